#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/recordsave.h"

#include "common/platform/result.h"

namespace Dovrak::BasicData {

inline const QString MsgLevelBelowZeroSuffix = QStringLiteral("不能为负数!");

// "<minimum's caption>不能大于<maximum's caption>!"
QString minimumAboveMaximumMessage(const QString &minimumCaption, const QString &maximumCaption);

// The stock levels of an item record (最低库存 fMinQty and 最高库存 fMaxQty of the item class) as they
// will be stored, a blank level as 0: neither may be below zero, and the minimum may not lie above
// the maximum, or the stock-level list would find every stock short or over. The refusal names the
// field by its caption. Records of other classes, and an item class without these fields, pass.
// `input` holds numbers in these fields (storedValue has accepted them).
Status checkStockLevels(const ItemClass &itemClass, const RecordInput &input);

} // namespace Dovrak::BasicData
