/*
 * Builds the SQL that reads bill lines, from a query's flags to the finished text. linePlaces
 * numbers the optional columns and lineColumns writes them out in the same order, so that a reader
 * fetches each by its place. ItemLines adds the bill's columns and the condition on the bills,
 * then binds the prepared statement: use() once, before start() for each item.
 */
#include "common/stock/linestatements.h"

#include "common/stock/countedbills.h"

#include <utility>

namespace Dovrak::Stock {

LinePlaces linePlaces(const MovementQuery &query, bool lineFields)
{
    LinePlaces places;
    if (query.withLineId)
        places.line = places.count++;
    if (query.withAmount)
        places.amount = places.count++;
    // Stopping here keeps the statement to columns the covering item index holds.
    if (!lineFields)
        return places;
    if (query.withDetail || query.withUnit)
        places.unit = places.count++;
    if (query.withDetail)
        places.price = places.count++;
    if (readsBillNoAndMemo(query))
        places.memo = places.count++;
    if (query.withDetail && query.withBatchAndTax)
        places.batchNo = places.count++;
    if ((query.withDetail && query.withBatchAndTax) || query.withAmountTax)
        places.amountTax = places.count++;
    return places;
}

QString lineColumns(const LinePlaces &places)
{
    QString sql = QStringLiteral("SELECT b.fitemid, b.finterid, b.fqty");
    // In the order linePlaces hands out its numbers: the columns are appended in turn, so another
    // order here would put values at the wrong places.
    const std::pair<int, const char *> fields[] = {
        {places.line, "fentryid"}, {places.amount, "famount"},   {places.unit, "funitid"},        {places.price, "fprice"},
        {places.memo, "fmemory"},  {places.batchNo, "fbatchno"}, {places.amountTax, "famountTax"}};
    for (const auto &[place, column] : fields) {
        if (place >= 0)
            sql += QStringLiteral(", b.") + QLatin1StringView(column);
    }
    return sql;
}

QString everyLineSql(const LinePlaces &places, bool itemOrder)
{
    QString sql = lineColumns(places) + QStringLiteral(" FROM icstockbillentry AS b");
    if (itemOrder)
        sql += QStringLiteral(" ORDER BY b.fitemid, b.finterid, b.fentryid");
    return sql;
}

QString itemLinesSql(const LinePlaces &places)
{
    return lineColumns(places)
        + QStringLiteral(" FROM icstockbillentry AS b WHERE b.fitemid = ? ORDER BY b.finterid, b.fentryid");
}

QString billRunLinesSql(const LinePlaces &places)
{
    return lineColumns(places)
        + QStringLiteral(" FROM icstockbillentry AS b WHERE b.finterid BETWEEN ? AND ? ORDER BY b.finterid, b.fentryid");
}

namespace {

// The bill columns of a line statement joined to its bills, as JoinedField orders them.
QString joinedBillColumns(const MovementQuery &query)
{
    QString sql = QStringLiteral(", a.fdate, a.ftrantype, a.fstockid1, a.fstockid2, ");
    // Without a marking the constant 0 holds the Marked place, so that BillNo and the fields after
    // it do not shift.
    sql += query.marking.isEmpty() ? QStringLiteral("0") : u'(' + query.marking.sql() + u')';
    sql += QStringLiteral(", a.fbillno");
    if (readsBillFields(query))
        sql += QStringLiteral(", a.fstatus, a.fProjectId, a.fsupplyid, a.fcustomerid, a.fdeptid");
    return sql;
}

} // namespace

ItemLines::ItemLines(const MovementQuery &query, const LinePlaces &places)
    : m_markingValues(query.marking.values()), m_billColumn(places.count)
{
    const Query::Condition bills = billConditionOf(query);
    m_sql = lineColumns(places) + joinedBillColumns(query)
        + QStringLiteral(" FROM icstockbillentry AS b INNER JOIN icstockbill AS a ON a.finterid = b.finterid"
                         " WHERE b.fitemid = ? AND ")
        + countedBillsClause(query, bills) + QStringLiteral(" ORDER BY b.finterid, b.fentryid");
    m_billValues = bills.values();
    // The places in the order the statement names them: the marking's in the columns, the item's, the
    // bills' condition's.
    m_itemPlace = int(m_markingValues.size());
}

Status ItemLines::use(Db::SqliteStatement &rows)
{
    m_rows = &rows;
    // SQLite refuses new values while a statement is partway through its rows. The reset keeps
    // values already bound, so start() binds only the item again.
    m_rows->reset();
    const Status bound = m_rows->bind(0, m_markingValues);
    // With two marking values at places 0 and 1, the item takes 2 and the bills' values follow
    // from 3.
    return bound ? m_rows->bind(m_itemPlace + 1, m_billValues) : bound;
}

} // namespace Dovrak::Stock
