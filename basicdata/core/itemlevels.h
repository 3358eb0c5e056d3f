#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"

#include "common/platform/result.h"

#include <functional>
#include <optional>

namespace Dovrak::BasicData {

inline const QString MsgBelowZeroSuffix = QStringLiteral("不能为负数!");

// "<minimum's caption>不能大于<maximum's caption>!"
QString minimumAboveMaximumMessage(const QString &minimumCaption, const QString &maximumCaption);

// A figure field of an item record as it will be stored, a blank one as 0: its caption and value.
struct ItemFigure
{
    QString caption;
    double value = 0;
};
// The figure a record gives the field named `fieldName` (fInPrice, …); none when the record has no
// such field, or it is valued from a list.
using ItemFigureOf = std::function<std::optional<ItemFigure>(const QString &fieldName)>;

// The one rule of an item's figures, whatever route the item comes in by (the record window, the
// spreadsheet import): its prices (采购价 fInPrice and 销售价 fOutPrice, which a new line of a bill
// takes as its price) and its stock levels (最低库存 fMinQty and 最高库存 fMaxQty) may not be below
// zero, and the minimum level may not lie above the maximum, or the stock-level list would find every
// stock short or over. The refusal names the field by its caption ("采购价不能为负数!"). A record
// without these fields passes.
Status checkItemFigures(const ItemFigureOf &figureOf);

// checkItemFigures for a record typed into the record window; records of other classes pass.
// `input` holds numbers in these fields (storedValue has accepted them).
Status checkItemFigures(const ItemClass &itemClass, const RecordInput &input);

} // namespace Dovrak::BasicData
