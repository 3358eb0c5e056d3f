#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"

#include "common/platform/result.h"

namespace Dovrak::BasicData {

inline const QString MsgBelowZeroSuffix = QStringLiteral("不能为负数!");

// "<minimum's caption>不能大于<maximum's caption>!"
QString minimumAboveMaximumMessage(const QString &minimumCaption, const QString &maximumCaption);

// The figures of an item record that may not be below zero, as they will be stored, a blank one as 0:
// its prices (采购价 fInPrice and 销售价 fOutPrice, which a new line of a bill takes as its price) and
// its stock levels (最低库存 fMinQty and 最高库存 fMaxQty); and the minimum level may not lie above
// the maximum, or the stock-level list would find every stock short or over. The refusal names the
// field by its caption ("采购价不能为负数!"). Records of other classes, and an item class without
// these fields, pass. `input` holds numbers in these fields (storedValue has accepted them).
Status checkItemFigures(const ItemClass &itemClass, const RecordInput &input);

} // namespace Dovrak::BasicData
