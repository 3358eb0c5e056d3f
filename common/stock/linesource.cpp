#include "common/stock/linesource.h"

#include "common/db/sqlitestatement.h"

namespace Dovrak::Stock {

// Measured on a year of 1,000,000 lines in 95,000 bills, interleaved by type: through the covering
// item index every line costs a seventh of a microsecond, as stored a fifth; through the index by bill a
// line costs about half a microsecond (each found in the table on its own), and each run of consecutive
// bills about three more (a search of the index by bill). So the receipts of a year (40 % of the bills,
// in 22,600 runs) are read twice as fast with every line, the stocktakes (5 %) or a month's bills twice
// or five times as fast alone.
LineSource lineSource(bool itemOrder, bool lineFields, const BillsOfLines &bills, qint64 stored)
{
    if (itemOrder)
        return LineSource::ItemIndex;
    // The cost of reading the bills that count alone, in units of one bill's lines read with every line.
    const qint64 alone = lineFields ? bills.count() * 2 + bills.runs() : bills.count() * 3 + bills.runs() * 2;
    if (alone < stored)
        return LineSource::CountedBills;
    return lineFields ? LineSource::Table : LineSource::ItemIndex;
}

Result<qint64> storedRows(const QSqlDatabase &db, const QString &table)
{
    Db::SqliteStatement count(db);
    if (const Status prepared = count.prepare(QStringLiteral("SELECT count(*) FROM ") + table); !prepared)
        return prepared.problem();
    if (count.step() != SQLITE_ROW)
        return count.failure().problem();
    return count.integer(0);
}

// Where the chosen items are half the items or more, their lines are nearly all the lines, read sooner through the
// covering item index at once than item by item each joined to its bill. That index holds none of a
// line's own fields.
Result<bool> readWithEveryItem(const QSqlDatabase &db, const QList<qint64> &ids, bool lineFields)
{
    if (lineFields)
        return false;
    const Result<qint64> items = storedRows(db, QStringLiteral("icitem"));
    if (!items)
        return items.problem();
    return qint64(ids.size()) * 2 >= *items;
}

} // namespace Dovrak::Stock
