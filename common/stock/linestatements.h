#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"
#include "common/stock/billmovements.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// The statements the movement layer (itemmovements.h) and the stock rebuild read bill lines with: the
// columns they read and the one statement of an item's lines each joined to its bill. For the sources
// of the stock library only.
namespace Dovrak::Stock {

// Column positions of the line statements that every one reads: the item, the bill and the quantity,
// of the covering item index; the line's other columns follow at the places LinePlaces holds.
namespace LineField {
enum : int { Item, Bill, Qty };
}

// Where a line statement holds the columns the query asks for beyond LineField's, -1 for a column not
// read: the line's id and amount, which the covering item index holds as well, then the line's own
// fields, which only the table holds.
struct LinePlaces
{
    int line = -1;
    int amount = -1;
    int unit = -1;
    int price = -1;
    int memo = -1;
    int batchNo = -1;
    int amountTax = -1;
    int count = LineField::Qty + 1; // the line's columns in all
};

// The places of the columns `query` asks for: the line's id and amount where it asks for them, the line's
// own fields where they are read (`lineFields`).
LinePlaces linePlaces(const MovementQuery &query, bool lineFields);

// The columns of a line statement on table alias b: LineField's, then the others at their `places`.
QString lineColumns(const LinePlaces &places);

// Every line: through the covering item index in the order of item, bill and line (`itemOrder`), or as
// stored.
QString everyLineSql(const LinePlaces &places, bool itemOrder);

// The lines of one item, its id in place 0, through the item index of the bill lines in the order of
// bill and line, without their bills (found by the caller in the bills read once).
QString itemLinesSql(const LinePlaces &places);

// The lines of a run of consecutive bills, its first and last id in places 0 and 1, through the index
// of the lines by bill in the order of bill and line.
QString billRunLinesSql(const LinePlaces &places);

// The columns a line statement joined to its bills (table alias a) reads after the line's own: those of
// BillsOfLines, in this order. The bill's number always, so that the fields after it keep their places
// (it is read only with the query's detail), its other fields with the bill's fields.
namespace JoinedField {
enum : int { Date, Type, Stock1, Stock2, Marked, BillNo, Status, Project, Supplier, Customer, Department };
}

// The lines of one item at a time, each joined to its bill, of the bills that count for a query
// (countedBillsClause), through the item index of the bill lines in the order of bill and line: its
// statement prepared once (by the caller, so that a statement kept from an earlier reading serves),
// then started for item after item. Its columns: the line's as lineColumns(places) names them, then
// the bill's as JoinedField orders them from billColumn() on.
//
//   ItemLines lines(query, places);
//   Db::SqliteStatement rows(db);
//   Status done = rows.prepare(lines.sql());
//   if (done)
//       done = lines.use(rows);
//   for (qint64 item : items) {
//       if (done)
//           done = lines.start(item);
//       while (done && lines.rows().step() == SQLITE_ROW) … lines.rows().number(LineField::Qty) …
//   }
class ItemLines
{
public:
    ItemLines(const MovementQuery &query, const LinePlaces &places);

    // The statement's text.
    const QString &sql() const { return m_sql; }
    // Reads through `rows`, prepared on sql(), binding the query's values to it.
    Status use(Db::SqliteStatement &rows);
    // Starts the statement over on the lines of `itemId`.
    Status start(qint64 itemId)
    {
        m_rows->reset();
        return m_rows->bind(m_itemPlace, itemId);
    }

    Db::SqliteStatement &rows() { return *m_rows; }
    // The column of the bill's first field (JoinedField::Date).
    int billColumn() const { return m_billColumn; }

private:
    QString m_sql;
    QVariantList m_markingValues;
    QVariantList m_billValues;
    Db::SqliteStatement *m_rows = nullptr;
    int m_itemPlace = 0;
    int m_billColumn = 0;
};

} // namespace Dovrak::Stock
