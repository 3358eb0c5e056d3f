#pragma once

#include "common/platform/result.h"
#include "common/stock/postingplan.h"
#include "common/stock/zerorule.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace Dovrak::Db {
class Statements;
}

// An item's opening rows: the opening-data rows of tblStockbal (no period type 1 or 2; see
// openingstock.h), each in the warehouse it stands in (or none). 货品初始数据 and the item import
// change them by this one rule, each row where it stands, and post what each warehouse's stock moves
// through a PostingPlan:
//
//   Db::Statements statements(db);
//   Stock::PostingPlan plan;
//   const auto rows = Stock::readOpeningRows(statements, itemId);
//   Stock::changeOpening(statements, *rows, {itemId, figures, memo, Stock::OpeningPrecision::shown(rule)}, plan);
//   poster.post(plan.changes());
//
// An opening row that holds nothing (isEmptyOpening) is no history of its item: it neither keeps the
// item's unit (hasStockHistory) nor stops its delete.
namespace Dovrak::Stock {

// The condition that makes a tblStockbal row of alias `alias` an opening-data row: the one definition
// of opening stock without its carry-forward rows, which belong to a period.
QString openingDataCondition(const QString &alias);

// One opening-data row of an item, with the warehouse it stands in (null for none).
struct OpeningDataRow
{
    qint64 rowId = 0;
    QVariant stockId;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

// The figures an item's opening shall come to: the sums of its rows, and the price the first row
// takes where it takes one.
struct OpeningFigures
{
    double qty = 0;
    double price = 0;
    double amount = 0;
};

// An opening row (or the figures of one) that holds nothing: its quantity and its amount both zero,
// as every figure is compared with zero (isZero, within ZeroTolerance), whatever the decimals stock is
// held with. Such a row may keep a memo or a price, and is no history of its item.
bool isEmptyOpening(double qty, double amount);

// How closely figures given for an item's opening are set beside what its rows hold: a quantity or an
// amount that differs by less than the bound is the one the rows hold.
struct OpeningPrecision
{
    double quantity = 0;
    double amount = 0;

    // As a window lists the rows: quantities at the decimals the account set shows, amounts in cents
    // (a row of 4.125 listed as 4.13 and saved so is left as it is).
    static OpeningPrecision shown(const ZeroRule &rule);
    // As a file gives them, each figure as stored: quantities at the decimals stock is held with,
    // amounts within ZeroTolerance.
    static OpeningPrecision held(const ZeroRule &rule);

    bool isSameQuantity(double difference) const;
    bool isSameAmount(double difference) const;
    // Whether `figures` are what rows summing to `held` hold: quantity and amount alike.
    bool isSame(const OpeningFigures &held, const OpeningFigures &figures) const;
};

// What the opening rows of an item hold once its figures become `figures`; every row keeps its
// warehouse, so that the stock of each warehouse changes by just what its own row changes. Rows
// whose sums already equal `figures` (as `precision` sets them beside each other) keep their figures:
// they were left as given. Only a single row of no quantity takes the price then, which changes no
// figure. A single row otherwise takes `figures` as they stand. Of several rows, an increase, or a
// change of the amount alone, goes to the first row (the one whose price and memo the window lists);
// a decrease is taken from the last row up, each row giving at most the quantity it holds, with its
// own share of amount (its amount × taken ÷ its quantity), so that no warehouse loses more than its
// opening held. What the rows cannot give (a total below zero) and the rest of the amount changed fall
// to the first row, whose price becomes its amount over its quantity. `rows` must not be empty.
QList<OpeningDataRow> spreadOpening(const QList<OpeningDataRow> &rows, const OpeningFigures &figures,
                                    const OpeningPrecision &precision);
// The same, the figures given as a window lists the rows (OpeningPrecision::shown).
QList<OpeningDataRow> spreadOpening(const QList<OpeningDataRow> &rows, const OpeningFigures &figures, const ZeroRule &rule);

// The price an item's opening is listed with: the price of its first row, or, of several rows with a
// quantity, what their sums come to.
double listedOpeningPrice(qsizetype rowCount, double firstPrice, double qty, double amount);

// The amount an opening works out from its quantity and price: quantity × price to cents, rounded as
// the amount is shown (halves away from zero), so that what the row shows is what it stores.
double openingAmountOf(double qty, double price);

// The price of an opening whose amount was typed: amount / quantity to 15 significant digits (halves
// away from zero, as a bill line's price from its amount), when the amount differs from the amount
// the row works out (openingAmountOf) and the quantity is not zero; otherwise nothing, so that a typed
// price of more decimals than cents is kept beside the amount worked out from it. An empty quantity
// or amount leaves the price as it is.
std::optional<double> openingPriceFromAmount(std::optional<double> qty, double price, std::optional<double> amount);

// The figures of an opening given by its quantity and amount alone (a file has no price), as
// 货品初始数据 takes them typed over the rows `rows`: the price listed for the rows, or, where the
// amount is not what that price works out, the price worked out from the amount.
OpeningFigures givenOpening(const QList<OpeningDataRow> &rows, double qty, double amount);

// The opening-data rows of the item, in the order they were written.
Result<QList<OpeningDataRow>> readOpeningRows(Db::Statements &statements, qint64 itemId);

// What an item's opening shall be.
struct OpeningChange
{
    qint64 itemId = 0;
    OpeningFigures figures;
    // The first row's memo; none keeps the memo it has.
    std::optional<QString> memo;
    OpeningPrecision precision;
};

// Whether an opening given for an item without opening rows has nothing typed in it: its figures hold
// nothing (isEmptyOpening), its price is zero and its memo is empty or blank. Such an opening writes
// no row.
bool isNothingTyped(const OpeningChange &change);

// Why changeOpening refused: the item (icitem) is gone, deleted by another window after it was listed.
enum class OpeningRefusal { ItemGone = 1 };
inline const QString MsgOpeningItemGone = QStringLiteral("货品：该记录已经被删除，不能保存期初数据！");

// Changes the item's opening rows `rows` (as readOpeningRows read them) to `change`. An item without
// rows gets one without warehouse and period, unless nothing is typed (isNothingTyped); its figures
// move the item's stock without warehouse. The rows of an item that has them change where they stand
// as spreadOpening says, and each row's change moves the stock of its warehouse in `plan`: the first
// row takes the price (and the memo where one is given, also when its figures stay) and is kept when
// it holds nothing, a further row is written only when it changed and goes when it is left holding
// nothing (isEmptyOpening). Period rows never change.
// Before it writes anything the item is looked up, inside the caller's write (unless nothing is typed
// for an item without rows, which writes nothing): an item that is gone is refused
// (OpeningRefusal::ItemGone, MsgOpeningItemGone).
Status changeOpening(Db::Statements &statements, const QList<OpeningDataRow> &rows, const OpeningChange &change,
                     PostingPlan &plan);

// Whether the item has a history in stock: lines of any bill (in any state), period rows of
// tblStockbal (period type 1 or 2), rows of current stock, or an opening row that holds something
// (isEmptyOpening). Such an item keeps its unit's factor and is not deleted.
Result<bool> hasStockHistory(Db::Statements &statements, qint64 itemId);

} // namespace Dovrak::Stock
