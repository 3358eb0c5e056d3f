#pragma once

// A negative-stock list as text, for the tests of every write that judges stock.

#include "common/stock/stockposting.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Dovrak::Testing {

// "item@warehouse: 出库数/出库后库存/出库前库存" of each row (warehouse 0 for none), joined by ", ".
inline QString negativeStockText(const QList<Stock::NegativeStockRow> &rows)
{
    QStringList texts;
    for (const Stock::NegativeStockRow &row : rows)
        texts.append(QStringLiteral("%1@%2: %3/%4/%5")
                         .arg(row.itemId)
                         .arg(row.stockId.toInt())
                         .arg(row.billQty)
                         .arg(row.stockQty)
                         .arg(row.stockBefore));
    return texts.join(QStringLiteral(", "));
}

} // namespace Dovrak::Testing
