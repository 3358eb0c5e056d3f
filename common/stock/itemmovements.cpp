#include "common/stock/itemmovements.h"

#include "common/db/sqlitestatement.h"
#include "common/stock/billsoflines.h"
#include "common/stock/countedbills.h"
#include "common/stock/linemovements.h"
#include "common/stock/linesource.h"
#include "common/stock/linestatements.h"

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
        if (!*withEvery)
            return visitChosenItems(db, query, *ids, movements, prepared);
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
