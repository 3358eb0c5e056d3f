#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/result.h"
#include "common/stock/billmovements.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// How the movement layer (billmovements.h) reads bill lines, as the stock rebuild and the plain
// readings of the benchmarks do: where every item is asked, the bills that count are read once into a
// table by id (a few bytes a bill), then the lines once, each line's bill found in that table by its
// id, without a look-up of the bill in the database for every line. Where the lines come from depends
// on what the query needs:
//
//   - chosen items: each item's lines through the item index of the bill lines, item by item, each line
//     joined to its bill (a few items' lines are far fewer than the bills that count, which are then
//     not read into a table); where the chosen items' lines are many (a category's), each joined line
//     would cost more than the bills read once, which they then are, each line finding its bill in them;
//   - chosen items that are half the items or more, the line's own fields not asked: as every item
//     through the covering item index, the lines of the other items passed over;
//   - every item, and the bills that count are few or stand together (a month's, say): the lines of
//     those bills alone, through the index of the lines by bill, in the order of bill and line;
//   - else every item, the line's own fields not asked (unit, price, memo, …): every line through the
//     covering item index, in the order of item, bill and line;
//   - else every item, the line's own fields asked: every line as stored in the table, which is the
//     order of bill and line only until a bill is edited (a saved edit stores the bill's lines anew,
//     after every other line). Read through the index of the lines by bill instead, the lines cost a
//     quarter more.
//
// In the order of the item, an item's sums stay in the caches while its lines go by. The lines of an
// item come in the order of bill and line in every way but the last.
//
//   Stock::MovementQuery query;
//   query.items.ids = ids;
//   query.bills = opening.billCondition(u"a"_s);
//   Stock::forEachMovementByItem(db, query, [&](const Stock::Movement &line) { … return true; });
namespace Dovrak::Stock {

class BillDateTexts;

// Hands every movement of the query to `visit` as forEachMovement does (the same lines, signs and
// conditions, the bill condition on table alias "a"), but always in the order of the item id, and
// within an item in the order of bill and line; `visit` returns false to stop early. Only the plain
// fields of Movement are filled (and `marked`): the query's withDetail, withBillFields, withUnit,
// withAmountTax and withBillNoAndMemo are not read.
Status forEachMovementByItem(const QSqlDatabase &db, const MovementQuery &query,
                             const std::function<bool(const Movement &)> &visit);

// Where the readings of the movement layer take a statement from: the statement of `sql` prepared on
// the connection they read, kept by a MovementReader (movementreader.h) from one reading to the next.
// Without one, a reading prepares its own statements and lets go of them at its end. For the sources
// of the stock library only.
using PreparedStatement = std::function<Result<Db::SqliteStatement *>(const QString &sql)>;

// The one reading of bill lines behind forEachMovement (itemOrder false) and forEachMovementByItem
// (itemOrder true: always in the order of item, bill and line, the plain fields only), the lines of
// chosen items read item by item through `prepared` where given, the texts of their bills' dates kept
// in `dates` where given. For the sources of the stock library only.
Status readMovements(const QSqlDatabase &db, const MovementQuery &query, bool itemOrder,
                     const std::function<bool(const Movement &)> &visit, const PreparedStatement &prepared = {},
                     BillDateTexts *dates = nullptr);

// The one reading of opening rows behind forEachOpeningRow, its statement taken through `prepared`
// where given. For the sources of the stock library only.
Status readOpeningRows(const QSqlDatabase &db, const OpeningStock &opening, const ItemSelection &items,
                       const std::function<bool(const OpeningRow &)> &visit, const PreparedStatement &prepared = {});

} // namespace Dovrak::Stock
