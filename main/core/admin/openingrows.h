#pragma once

#include "common/stock/zerorule.h"

#include <QList>
#include <QVariant>

namespace Dovrak::Admin {

// One opening-data row of an item in tblStockbal, with the warehouse it stands in (null for none).
struct OpeningRow
{
    qint64 rowId = 0;
    QVariant stockId;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

// The figures an item's opening shall come to: the sums of its rows.
struct OpeningFigures
{
    double qty = 0;
    double price = 0;
    double amount = 0;
};

// What the opening rows of an item hold once its figures become `figures`; every row keeps its
// warehouse, so that the stock of each warehouse changes by just what its own row changes. Rows
// whose sums already equal `figures` (as `rule` judges a difference of quantity and amount) keep
// their figures: they were left as listed. Only a single row of no quantity takes the price then,
// which changes no figure. A single row otherwise takes `figures` as they stand. Of several rows, an
// increase, or a change of the amount alone, goes to the first row (the one whose price and memo the
// window lists); a decrease is taken from the last row up, each row giving at most the quantity it
// holds, with its own share of amount (its amount × taken ÷ its quantity), so that no warehouse loses
// more than its opening held. What the rows cannot give (a total below zero) and the rest of the amount
// the user changed fall to the first row, whose price becomes its amount over its quantity. `rows` must
// not be empty.
QList<OpeningRow> spreadOpening(const QList<OpeningRow> &rows, const OpeningFigures &figures, const Stock::ZeroRule &rule);

} // namespace Dovrak::Admin
