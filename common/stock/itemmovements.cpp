#include "common/stock/itemmovements.h"

#include "common/db/sqlitestatement.h"
#include "common/stock/billsoflines.h"
#include "common/stock/countedbills.h"
#include "common/stock/linemovements.h"
#include "common/stock/linesource.h"
#include "common/stock/linestatements.h"

#include <algorithm>
#include <optional>

namespace Dovrak::Stock {

namespace {

// The lines of the chosen items `ids`, one item at a time, through the item index of the bill lines,
// each joined to its bill: a few items' lines are far fewer than the bills that count, which are then
// not read into a table.
Status visitChosenItems(const QSqlDatabase &db, const MovementQuery &query, const QList<qint64> &ids, LineMovements &movements,
                        const PreparedStatement &prepared)
{
    ItemLines lines(query, movements.places());
    std::optional<Db::SqliteStatement> own;
    Db::SqliteStatement *rows = nullptr;
    if (prepared) {
        const Result<Db::SqliteStatement *> kept = prepared(lines.sql());
        if (!kept)
            return kept.problem();
        rows = *kept;
    } else {
        rows = &own.emplace(db);
        if (const Status done = rows->prepare(lines.sql()); !done)
            return done;
    }
    if (const Status bound = lines.use(*rows); !bound)
        return bound;
    for (const qint64 id : ids) {
        if (const Status started = lines.start(id); !started)
            return started;
        if (!movements.visitJoinedRows(lines.rows(), lines.billColumn()))
            return movements.failed();
    }
    return {};
}

// The statement of `sql`: taken through `prepared` where given, else prepared into `own`.
Result<Db::SqliteStatement *> statementOf(const QSqlDatabase &db, const QString &sql, const PreparedStatement &prepared,
                                          std::optional<Db::SqliteStatement> &own)
{
    if (prepared)
        return prepared(sql);
    Db::SqliteStatement *rows = &own.emplace(db);
    if (const Status done = rows->prepare(sql); !done)
        return done.problem();
    return rows;
}

// Whether the bills that count are read once into a table for the lines of `chosen` items read item by
// item, rather than each line joined to its bill. A joined line finds its bill in the table on its own,
// lines of every date (the item index knows no dates), each about two and a half times the cost of a
// bill read as stored; the bills that count read once cost one pass over every bill at most. So where
// the chosen items' lines, taken as their share of the items of every line stored, cost more joined than
// that pass (a category of a tenth of the items: 100,000 lines beside 95,000 bills), the bills are read
// once; a few items' lines keep to the join. The rows stored are taken as the highest row ids, found at
// the end of each table without counting its rows.
Result<bool> readsBillsOnce(const QSqlDatabase &db, qsizetype chosen, const PreparedStatement &prepared)
{
    std::optional<Db::SqliteStatement> own;
    const Result<Db::SqliteStatement *> sizes = statementOf(
        db,
        QStringLiteral("SELECT (SELECT ifnull(max(rowid), 0) FROM icitem), (SELECT ifnull(max(rowid), 0) FROM icstockbillentry),"
                       " (SELECT ifnull(max(rowid), 0) FROM icstockbill)"),
        prepared, own);
    if (!sizes)
        return sizes.problem();
    Db::SqliteStatement &row = **sizes;
    row.reset();
    if (row.step() != SQLITE_ROW)
        return row.failure().problem();
    const double items = double(std::max<qint64>(row.integer(0), 1));
    const double lines = double(row.integer(1));
    const double bills = double(row.integer(2));
    row.reset();
    // lines × chosen ÷ items × 2.5 > bills
    return double(chosen) * lines * 5 > bills * items * 2;
}

// The lines of the chosen items `ids`, one item at a time, through the item index of the bill lines, each
// line's bill found in `bills`, the bills that count read once.
Status visitChosenItemLines(const QSqlDatabase &db, const QList<qint64> &ids, const BillsOfLines &bills, LineMovements &movements,
                            const PreparedStatement &prepared)
{
    std::optional<Db::SqliteStatement> own;
    const Result<Db::SqliteStatement *> statement = statementOf(db, itemLinesSql(movements.places()), prepared, own);
    if (!statement)
        return statement.problem();
    Db::SqliteStatement *rows = *statement;
    for (const qint64 id : ids) {
        rows->reset();
        if (const Status bound = rows->bind(0, id); !bound)
            return bound;
        if (!movements.visitRows(*rows, bills))
            return movements.failed();
    }
    return {};
}

// The lines of the bills `ids` (ascending), one range for each run of consecutive ids, so that bills
// stored one after another are read in one pass.
Status visitCountedBills(const QSqlDatabase &db, const BillsOfLines &bills, LineMovements &movements)
{
    const std::vector<qint64> &ids = bills.ids();
    Db::SqliteStatement lines(db);
    if (const Status prepared = lines.prepare(billRunLinesSql(movements.places())); !prepared)
        return prepared;
    for (size_t first = 0; first < ids.size();) {
        size_t last = first;
        while (last + 1 < ids.size() && ids[last + 1] == ids[last] + 1)
            ++last;
        lines.reset();
        Status bound = lines.bind(0, ids[first]);
        if (bound)
            bound = lines.bind(1, ids[last]);
        if (!bound)
            return bound;
        if (!movements.visitRows(lines, bills))
            return movements.failed();
        first = last + 1;
    }
    return {};
}

// Every line in one statement: through the covering item index in its order, or as stored.
Status visitEveryLine(const QSqlDatabase &db, LineSource source, const BillsOfLines &bills, LineMovements &movements)
{
    Db::SqliteStatement lines(db);
    if (const Status prepared = lines.prepare(everyLineSql(movements.places(), source == LineSource::ItemIndex)); !prepared)
        return prepared;
    movements.visitRows(lines, bills);
    return movements.failed();
}

} // namespace

Status readMovements(const QSqlDatabase &db, const MovementQuery &query, bool itemOrder,
                     const std::function<bool(const Movement &)> &visit, const PreparedStatement &prepared, BillDateTexts *dates)
{
    const bool lineFields = !itemOrder && (readsBillNoAndMemo(query) || query.withUnit || query.withAmountTax);
    LineMovements movements(query, linePlaces(query, lineFields), visit, dates);
    std::optional<ChosenItems> chosen;
    if (!query.items.isAll()) {
        Result<QList<qint64>> ids = selectedItemIds(db, query.items);
        if (!ids)
            return ids.problem();
        if (ids->isEmpty())
            return {};
        const Result<bool> withEvery = readWithEveryItem(db, *ids, lineFields);
        if (!withEvery)
            return withEvery.problem();
        if (!*withEvery) {
            const Result<bool> billsOnce = readsBillsOnce(db, ids->size(), prepared);
            if (!billsOnce)
                return billsOnce.problem();
            if (!*billsOnce)
                return visitChosenItems(db, query, *ids, movements, prepared);
            BillsOfLines bills;
            if (const Status read = bills.read(db, query); !read)
                return read;
            if (bills.count() == 0)
                return {};
            return visitChosenItemLines(db, *ids, bills, movements, prepared);
        }
        chosen.emplace(std::move(*ids));
        movements.keepOnly(&*chosen);
    }

    BillsOfLines bills;
    if (const Status read = bills.read(db, query); !read)
        return read;
    if (bills.count() == 0)
        return {};
    qint64 stored = 0;
    if (!itemOrder && !chosen) {
        const Result<qint64> counted = storedRows(db, QStringLiteral("icstockbill"));
        if (!counted)
            return counted.problem();
        stored = *counted;
    }
    // Chosen items read with every item keep to the order of the item, as they do one by one.
    switch (const LineSource source = lineSource(itemOrder || chosen.has_value(), lineFields, bills, stored)) {
    case LineSource::CountedBills:
        return visitCountedBills(db, bills, movements);
    case LineSource::ItemIndex:
    case LineSource::Table:
        return visitEveryLine(db, source, bills, movements);
    }
    return {};
}

Status forEachMovementByItem(const QSqlDatabase &db, const MovementQuery &query,
                             const std::function<bool(const Movement &)> &visit)
{
    MovementQuery plain = query;
    plain.withDetail = false;
    plain.withBillFields = false;
    plain.withUnit = false;
    plain.withAmountTax = false;
    plain.withBillNoAndMemo = false;
    return readMovements(db, plain, true, visit);
}

} // namespace Dovrak::Stock
