/*
 * Supplies the entry window with lists of records: matches for a text being typed, and items
 * gathered elsewhere for a bill. searchCodes picks one of three SELECTs, which share their first
 * three columns and their parameters, so one filter and one reading loop serve them all.
 * readItemInput reads the gathered rows through readItemColumns and leaves the book cost at 0;
 * addBookCosts fills it in as a separate step once the warehouse is known.
 */
#include "bills/core/codesearch.h"

#include "common/db/identifiers.h"
#include "common/db/numbers.h"
#include "common/db/query.h"

namespace Dovrak::Bills {

namespace {

constexpr int SearchItemClass = 3;

} // namespace

Result<QList<CodeMatch>> searchCodes(const QSqlDatabase &db, CodeKind kind, int classId, const QString &text, int qtyDecimals,
                                     int priceDecimals)
{
    using Found = Result<QList<CodeMatch>>;
    // An empty text gives "%%", which matches any code, so the first SearchLimit records are
    // offered.
    const QString pattern = u'%' + Db::escapeLike(text) + u'%';
    // The parentheses matter: AND binds tighter than OR, so without them a match on the name would
    // bring in records of other classes and locked ones.
    const QString matching = QStringLiteral(" AND (t.fnumber LIKE ?") + Db::LikeEscapeClause
        + QStringLiteral(" OR t.fname LIKE ?") + Db::LikeEscapeClause + QStringLiteral(") ");
    const bool items = kind == CodeKind::ClassRecord && classId == SearchItemClass;
    QString sql;
    if (items) {
        // Stock is summed to one row per item before the join, so an item held in three warehouses
        // is listed once. The left joins keep items that have no stock or no icitem row.
        sql = QStringLiteral(
            "SELECT t.fnumber, t.fname, t.fitemid, ifnull(b.fmodel, ''), ifnull(b.funit, ''), ifnull(d.fqty, 0), "
            "ifnull(d.famount, 0) "
            "FROM tblItem AS t LEFT JOIN icitem AS b ON b.fitemid = t.fitemid "
            "LEFT JOIN (SELECT fitemid, sum(fqty) AS fqty, sum(famount) AS famount FROM tblTimeStock GROUP BY fitemid) AS d "
            "ON d.fitemid = t.fitemid "
            "WHERE ifnull(t.fisdetail, 1) = 1 AND ifnull(t.fislock, 0) = 0 AND t.fitemclassid = ?");
    } else if (kind == CodeKind::ClassRecord) {
        sql = QStringLiteral("SELECT t.fnumber, t.fname, t.fitemid FROM tblItem AS t "
                             "WHERE ifnull(t.fisdetail, 1) = 1 AND ifnull(t.fislock, 0) = 0 AND t.fitemclassid = ?");
    } else {
        // List entries have no lock or detail test here, in line with checkItemNumber.
        sql = QStringLiteral("SELECT t.fnumber, t.fname, t.fitemid FROM tblSubType AS t WHERE t.fitemclassid = ?");
    }
    // The id settles the order of equal codes, so the cut at the limit falls at the same place
    // each time.
    sql += matching + QStringLiteral("ORDER BY t.fnumber, t.fitemid LIMIT %1").arg(SearchLimit);
    Result<QSqlQuery> query = Db::select(db, sql, {classId, pattern, pattern});
    if (!query)
        return Found::failure(query.error());
    QList<CodeMatch> matches;
    while (query->next()) {
        const QSqlQuery &row = *query;
        CodeMatch match;
        // These queries select code, name, id, so the id is read from column 2.
        match.record = RecordRef{storedRecordId(row.value(2)), row.value(0).toString(), row.value(1).toString()};
        if (items) {
            match.model = row.value(3).toString();
            match.unit = row.value(4).toString();
            const double qty = row.value(5).toDouble();
            const double amount = row.value(6).toDouble();
            // The figures as they are shown: halves away from zero.
            match.qty = cleanZero(roundShown(qty, qtyDecimals));
            match.amount = cleanZero(roundShown(amount, 2));
            // The price is taken from the unrounded figures. A quantity of 2.5 worth 10 at 0
            // quantity decimals shows as 3, yet its price is 4, not 3.33.
            match.price = isZero(qty) ? 0.0 : cleanZero(roundShown(amount / qty, priceDecimals));
        }
        matches.append(match);
    }
    return matches;
}

Result<QList<ItemInput>> readItemInput(const QSqlDatabase &db, const QString &userId)
{
    using Found = Result<QList<ItemInput>>;
    // Rows without an order (the parts of an assembly) come first, as the database sorts empty
    // values first; rows of one order keep the order they were written in.
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral(
            "SELECT a.fitemid, a.fqty, b.fnumber, b.fname, b.fmodel, b.funit, b.fInPrice, b.fOutPrice, b.fA, b.fB, b.fC, "
            "b.fD, b.fE, b.fF, b.fG, b.fH, e.fnumber, e.fname "
            "FROM tblItemInput AS a LEFT JOIN icitem AS b ON b.fitemid = a.fitemid "
            "LEFT JOIN tblItem AS e ON e.fitemid = b.fH "
            "WHERE a.fuserid = ? ORDER BY a.fEntryId, a.rowid"),
        {userId.toLongLong()});
    if (!query)
        return Found::failure(query.error());
    QList<ItemInput> rows;
    while (query->next()) {
        const QSqlQuery &row = *query;
        ItemInput input;
        CodeRecord &item = input.item;
        // The id comes from the gathered row itself, so an item without an icitem row still
        // appears, with empty texts and zero prices.
        item.record = RecordRef{storedRecordId(row.value(0)), columnTextOr(row.value(2), QString()),
                                columnTextOr(row.value(3), QString())};
        input.qty = row.value(1).toDouble();
        // Starts at 4, after id, quantity, code and name; the SELECT must keep the order that
        // readItemColumns expects.
        readItemColumns(row, 4, item);
        rows.append(input);
    }
    return rows;
}

// Works in place and stops at the first failure; items before it already have their cost, so the
// list should not be used after a failure.
Status addBookCosts(const QSqlDatabase &db, QList<ItemInput> &items, const QVariant &warehouse)
{
    for (ItemInput &input : items) {
        const Result<double> cost = itemBookCost(db, input.item.record.id, warehouse);
        if (!cost)
            return Status::failure(cost.error());
        input.item.bookCost = *cost;
        input.item.bookCostWarehouse = warehouse;
    }
    return {};
}

} // namespace Dovrak::Bills
