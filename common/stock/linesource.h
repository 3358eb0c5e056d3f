#pragma once

#include "common/platform/result.h"
#include "common/stock/billsoflines.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// Where the movement layer (itemmovements.h) reads the lines of a query from, chosen by what each way
// was measured to cost. For the sources of the stock library only.
namespace Dovrak::Stock {

// Where the lines of every item come from (itemmovements.h).
enum class LineSource {
    ItemIndex,    // every line through the covering item index, in the order of the item
    CountedBills, // the lines of the bills that count, through the index of the lines by bill
    Table,        // every line as stored
};

// Where every item's lines come from, of `stored` bills in all, for lines in the order of the item
// (`itemOrder`) or not, with the line's own fields (`lineFields`) or without: the lines of the bills
// that count alone where that costs less than every line.
LineSource lineSource(bool itemOrder, bool lineFields, const BillsOfLines &bills, qint64 stored);

// The rows of `table`, a name the stock library writes.
Result<qint64> storedRows(const QSqlDatabase &db, const QString &table);

// Whether the lines of the chosen items `ids` are read with every item's, the others' passed over,
// rather than item by item, each joined to its bill.
Result<bool> readWithEveryItem(const QSqlDatabase &db, const QList<qint64> &ids, bool lineFields);

} // namespace Dovrak::Stock
