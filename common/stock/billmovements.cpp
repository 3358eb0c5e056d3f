/*
 * Turns item selections and movement queries into id lists, row callbacks and per-place sums, and
 * writes prices back into bill lines. A selection is resolved to an ascending id list first, which
 * later steps search or loop over. Sums are built by callbacks that add into one hash, so opening
 * rows and later movements can share it. Failures travel back as a Status or Result, and partly
 * filled sums are then dropped. The price writer works the other way: it updates a line and raises
 * the bill's stamp only if the line changed.
 */
#include "common/stock/billmovements.h"

#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/stock/billtypes.h"
#include "common/stock/countedbills.h"
#include "common/stock/itemmovements.h"
#include "common/stock/openingstock.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace Dovrak::Stock {

// With no code or prefix condition a given id list is taken as it stands, without asking icitem
// whether the ids exist. With both, the ids found by code are cut down to those in the list.
Result<QList<qint64>> selectedItemIds(const QSqlDatabase &db, const ItemSelection &items)
{
    QList<qint64> ids;
    const QString column = QStringLiteral("fnumber");
    const Query::Condition codes = items.codes.condition(column, items.form) && Query::startsWith(column, items.prefix.trimmed());
    if (codes.isEmpty() && items.ids) {
        ids = *items.ids;
    } else {
        Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid FROM icitem") + codes.where(), codes.values());
        if (!query)
            return Result<QList<qint64>>(query.problem());
        while (query->next())
            ids.append(query->value(0).toLongLong());
        if (items.ids) {
            QList<qint64> wanted = *items.ids;
            // The caller's list may come in any order, and binary_search needs it ascending, so a
            // copy is sorted.
            std::sort(wanted.begin(), wanted.end());
            ids.removeIf([&](qint64 id) { return !std::binary_search(wanted.cbegin(), wanted.cend(), id); });
        }
    }
    // std::unique drops only neighbouring duplicates, so the sort must come first: 7, 3, 7 becomes
    // 3, 7, 7 and then 3, 7. Callers also search the result by bisection.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

Status forEachMovement(const QSqlDatabase &db, const MovementQuery &query, const std::function<bool(const Movement &)> &visit)
{
    return readMovements(db, query, false, visit);
}

// The items are not part of the SQL: the statement finds the items of all counted bills, and the
// selection is applied to the ids afterwards.
Result<QList<qint64>> itemsWithLines(const QSqlDatabase &db, const MovementQuery &query)
{
    const Query::Condition bills = billConditionOf(query);
    QList<qint64> wanted;
    if (!query.items.isAll()) {
        Result<QList<qint64>> selected = selectedItemIds(db, query.items);
        if (!selected)
            return selected;
        wanted = std::move(*selected);
        // An empty selection can match no line, so the bills are not read at all.
        if (wanted.isEmpty())
            return wanted;
    }
    const QString sql = QStringLiteral("SELECT DISTINCT b.fitemid FROM icstockbillentry AS b INNER JOIN icstockbill AS a"
                                       " ON a.finterid = b.finterid WHERE ")
        + countedBillsClause(query, bills);
    Result<QSqlQuery> lines = Db::select(db, sql, bills.values());
    if (!lines)
        return Result<QList<qint64>>(lines.problem());
    QList<qint64> ids;
    while (lines->next())
        ids.append(lines->value(0).toLongLong());
    // next() returns false at the end of the rows and on an error alike; only lastError() tells a
    // complete list from a broken one.
    if (lines->lastError().isValid())
        return Result<QList<qint64>>::failure(lines->lastError().text());
    std::sort(ids.begin(), ids.end());
    // `wanted` is filled only for a restricted selection. Without this test, a selection of every
    // item would be filtered against an empty list and lose all its ids.
    if (!query.items.isAll())
        ids.removeIf([&](qint64 id) { return !std::binary_search(wanted.cbegin(), wanted.cend(), id); });
    return ids;
}

namespace {

void addIntoPlaceTotals(PlaceTotals &sums, qint64 itemId, qint64 stockId, double qty, double amount)
{
    // The first row of a place creates its entry at zero. A place whose rows cancel out, such as
    // +5 and -5, stays in the hash with 0.
    QtyAmount &sum = sums[ItemStock{itemId, stockId}];
    sum.qty += qty;
    sum.amount += amount;
}

// Adds every movement the query selects to `sums`, by item and warehouse.
Status addMovementsIntoSums(const QSqlDatabase &db, const MovementQuery &query, PlaceTotals &sums)
{
    return forEachMovement(db, query, [&](const Movement &movement) {
        addIntoPlaceTotals(sums, movement.itemId, movement.stockId, movement.qty, movement.amount);
        return true;
    });
}

} // namespace

Result<PlaceTotals> sumMovements(const QSqlDatabase &db, const MovementQuery &query)
{
    PlaceTotals sums;
    const Status done = addMovementsIntoSums(db, query, sums);
    if (!done)
        return Result<PlaceTotals>(done.problem());
    return sums;
}

Status forEachOpeningRow(const QSqlDatabase &db, const ItemSelection &items, const std::function<bool(const OpeningRow &)> &visit)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return opening.problem();
    return forEachOpeningRow(db, *opening, items, visit);
}

Status forEachOpeningRow(const QSqlDatabase &db, const OpeningStock &opening, const ItemSelection &items,
                         const std::function<bool(const OpeningRow &)> &visit)
{
    return readOpeningRows(db, opening, items, visit);
}

// Runs one statement once for all items, or once per selected id. A stop asked for by `visit`
// returns success, since `failed` is set only when a step fails.
Status readOpeningRows(const QSqlDatabase &db, const OpeningStock &opening, const ItemSelection &items,
                       const std::function<bool(const OpeningRow &)> &visit, const PreparedStatement &prepared)
{
    const Query::Condition balances = opening.balanceCondition(QStringLiteral("s"));
    QString sql = QStringLiteral(
                      "SELECT s.fitemid, s.fstockid, s.fqty, s.famount, s.fProjectId, s.funitid FROM tblStockbal AS s WHERE ")
        + balances.sql();
    Status failed;
    // Returns false once `visit` asked to stop or a row could not be read.
    const auto visitRows = [&](Db::SqliteStatement &query) {
        for (;;) {
            const int stepped = query.step();
            if (stepped == SQLITE_DONE)
                return true;
            if (stepped != SQLITE_ROW) {
                failed = query.failure();
                return false;
            }
            OpeningRow row;
            row.itemId = query.integer(0);
            row.stockId = query.integer(1);
            row.qty = query.number(2);
            row.amount = query.number(3);
            row.projectId = query.integer(4);
            row.unitId = query.integer(5);
            if (!visit(row))
                return false;
        }
    };
    std::optional<QList<qint64>> ids;
    if (!items.isAll()) {
        Result<QList<qint64>> selected = selectedItemIds(db, items);
        if (!selected)
            return selected.problem();
        ids = std::move(*selected);
        // The item's placeholder must stay last: its bind index is the number of balance values.
        // With two of those at 0 and 1, the id goes to 2.
        sql += QStringLiteral(" AND s.fitemid = ?");
    }
    // Declared out here because `query` may point into it until the function returns; it stays
    // empty when the caller supplies the statement.
    std::optional<Db::SqliteStatement> own;
    Db::SqliteStatement *query = nullptr;
    if (prepared) {
        const Result<Db::SqliteStatement *> kept = prepared(sql);
        if (!kept)
            return kept.problem();
        query = *kept;
        // A kept statement may still stand on a row from an earlier run, and SQLite refuses new
        // bindings until it is reset.
        query->reset();
    } else {
        query = &own.emplace(db);
        if (const Status done = query->prepare(sql); !done)
            return done;
    }
    // Bound once for the whole loop below, which renews only the id; SQLite keeps bindings across
    // a reset.
    if (const Status bound = query->bind(0, balances.values()); !bound)
        return bound;
    if (!ids) {
        visitRows(*query);
        return failed;
    }
    // The ids ascend, so rows arrive grouped by item in id order. An empty list visits nothing and
    // succeeds.
    for (const qint64 id : *ids) {
        query->reset();
        if (const Status bound = query->bind(int(balances.values().size()), id); !bound)
            return bound;
        if (!visitRows(*query))
            return failed;
    }
    return Status();
}

// The opening rule is read once and supplies both the balance rows and the condition on the bills
// added to them, so the two halves follow the same rule.
Result<PlaceTotals> openingSums(const QSqlDatabase &db, const ItemSelection &items, const QDate &day, bool checkedOnly)
{
    const Result<OpeningStock> opening = OpeningStock::read(db);
    if (!opening)
        return Result<PlaceTotals>(opening.problem());

    PlaceTotals sums;
    const Status rows = forEachOpeningRow(db, *opening, items, [&](const OpeningRow &row) {
        addIntoPlaceTotals(sums, row.itemId, row.stockId, row.qty, row.amount);
        return true;
    });
    if (!rows)
        return Result<PlaceTotals>(rows.problem());
    if (!day.isValid())
        return sums;

    MovementQuery before;
    before.items = items;
    // `to` is inclusive, so the day before is the last one counted: for 1 March 2024 that is 29
    // February. `from` stays invalid, which leaves the start open.
    before.to = day.addDays(-1);
    before.checkedOnly = checkedOnly;
    before.bills = opening->billCondition(QStringLiteral("a"));
    // Adds to the sums that already hold the opening rows: 10 at opening and an issue of 3 give 7.
    const Status done = addMovementsIntoSums(db, before, sums);
    if (!done)
        return Result<PlaceTotals>(done.problem());
    return sums;
}

class LinePriceWriter::Statement : public Db::SqliteStatement
{
public:
    using Db::SqliteStatement::SqliteStatement;
};

// A constructor cannot return a Status, so a failed preparation is kept in m_prepared and handed
// out by write(). In the condition, IS NOT compares NULL as a value, so a line with no price yet
// is still updated. For quantity 4 and price 2.5, a line is skipped only if it holds 2.5, 10 and
// mark 0.
LinePriceWriter::LinePriceWriter(const QSqlDatabase &db)
    : m_statement(std::make_unique<Statement>(db)), m_stamp(std::make_unique<Statement>(db))
{
    // The condition leaves a line that holds the price, its amount and the mark already as it is: the
    // statement then changes no row, and its bill is not touched.
    m_prepared = m_statement->prepare(
        QStringLiteral("UPDATE icstockbillentry SET fprice = ?1, famount = fqty * ?1, fPriceKept = 0 "
                       "WHERE finterid = ?2 AND fentryid = ?3 "
                       "AND (fprice IS NOT ?1 OR famount IS NOT fqty * ?1 OR fPriceKept IS NOT 0)"));
    if (m_prepared)
        m_prepared = m_stamp->prepare(
            QStringLiteral("UPDATE icstockbill SET fChangeStamp = fChangeStamp + 1 WHERE finterid = ?"));
}

// Defined here because unique_ptr needs the complete Statement to delete it, and the header only
// declares that class.
LinePriceWriter::~LinePriceWriter() = default;

Status LinePriceWriter::write(qint64 billId, qint64 lineId, double price)
{
    if (!m_prepared)
        return m_prepared;
    m_statement->reset();
    Status bound = m_statement->bind(0, price);
    if (bound)
        bound = m_statement->bind(1, billId);
    if (bound)
        bound = m_statement->bind(2, lineId);
    if (!bound)
        return bound;
    if (m_statement->step() != SQLITE_DONE)
        return m_statement->failure();
    // No changed row, whether the line already matched or no such line exists, is a success and
    // leaves the stamp alone.
    return m_statement->changes() > 0 ? raiseStamp(billId) : Status();
}

Status LinePriceWriter::raiseStamp(qint64 billId)
{
    // The lines come in the order of bill and line: most changed lines belong to the bill stamped last.
    if (billId == m_lastStamped || m_stamped.contains(billId)) {
        // Also remembers a bill found only in the set, so its next lines need just the one
        // comparison.
        m_lastStamped = billId;
        return {};
    }
    m_stamp->reset();
    if (const Status bound = m_stamp->bind(0, billId); !bound)
        return bound;
    if (m_stamp->step() != SQLITE_DONE)
        return m_stamp->failure();
    // Recorded only after the update succeeded, so a bill whose stamp failed does not count as
    // stamped.
    m_stamped.insert(billId);
    m_lastStamped = billId;
    return {};
}

} // namespace Dovrak::Stock
