#pragma once

#include "bills/core/billdraft.h"
#include "common/platform/result.h"
#include "common/stock/openingrows.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The opening balances of items: the opening-data rows of tblStockbal (rows without a period type
// 1 or 2; see common/stock/openingstock.h), each in the warehouse it stands in (or none), kept in
// step with current stock (tblTimeStock).
namespace Dovrak::Admin {

// One item with its opening balance as the opening-balance window lists it. An item with several
// opening-data rows (written by an import or an older version) is listed once, with their sums.
struct OpeningBalance
{
    qint64 itemId = 0;
    QString number;
    QString name;
    QString model;
    QString unit;
    double qty = 0;
    double price = 0;
    double amount = 0;
    QString memo;
    int openingRows = 0; // how many opening-data rows the item has
};

// Every item (icitem) in the order of its code, with its opening balance (zeros without one). A
// non-empty `codeContains` lists only the items whose code contains that text anywhere.
Result<QList<OpeningBalance>> loadInitData(const QSqlDatabase &db, const QString &codeContains = QString());

// The opening balance an item shall have after the save.
struct OpeningEntry
{
    qint64 itemId = 0;
    double qty = 0;
    double price = 0;
    double amount = 0;
    QString memo;
    // False when the user left the row as it was listed: an item that already has its opening
    // rows keeps them (and its current stock) untouched, memo included.
    bool changed = true;
    // The item's code and name as the window lists them, for a refusal that names the item.
    QString number = QString();
    QString name = QString();
};

// The save, all items in one transaction or none, each item's opening rows changed by the one rule the
// item import follows too (Stock::changeOpening, common/stock/openingrows.h). An item marked unchanged
// that has its opening rows keeps them (and its current stock) untouched. An item without an opening
// row gets one without warehouse and period, its figures added to its current stock without
// warehouse, unless nothing was typed for it (no quantity, amount or price, no memo: it gets no row).
// An item with opening rows keeps them where they stand, each in its warehouse: when its quantity and
// amount equal what its rows hold as the window lists them (OpeningPrecision::shown), only the memo is
// written, to its first row (and the price of a single row of no quantity); otherwise its rows change
// as spreadOpening says, and the current stock of each row's warehouse changes by just what that row
// changed, so that the item's total changes by the new opening less the old and no other warehouse's
// stock moves. Period rows of tblStockbal never change.
//
// What the openings move is posted to current stock as one write, judged as every write of a bill is
// (Stock::PostingPlan): a change moves stock by just what the rows changed, a current-stock row left
// holding nothing goes, and current stock stays what a rebuild from balances and bills gives, row for
// row. A save that takes a warehouse's stock of an item below zero where it lowers it is rolled back
// and the list is put to `handler` with no transaction open (Bills::NegativeStockWarning): where
// negative stock is refused (`negativeStockRefused`, gYXFKC 1) the list offers no 继续 and the save is
// refused (Bills::BillRefusal::NegativeStock, no text: the list was the message); where it is allowed,
// 继续 saves again in a new transaction, which commits only when the places below zero are still the
// ones listed (else the new list is asked), and 关闭 or no handler cancel it. Nothing is saved unless
// the whole save is.
//
// An entry to be written (changed, or of an item without an opening row, however `changed` is marked)
// with a figure that is not finite or reaches StoredNumberLimit is refused ("数值超出范围: …"),
// nothing saved. So is an entry to be written whose item is gone, deleted by another window after
// it was listed (Stock::OpeningRefusal::ItemGone, looked up inside the save's write, again when 继续
// writes it anew), named by its place among `entries` as the window's row, its code and its name:
// "第3行货品 01.0003（螺纹钢）：该记录已经被删除，不能保存！".
Status saveInitData(const QSqlDatabase &db, const QList<OpeningEntry> &entries, bool negativeStockRefused = false,
                    const Bills::NegativeStockHandler &handler = {});

// The amount a row works out from its quantity and price, and the price of a row whose amount was
// typed: Stock::openingAmountOf and Stock::openingPriceFromAmount, by which the item import takes its
// figures as typed here too.
inline double amountOf(double qty, double price)
{
    return Stock::openingAmountOf(qty, price);
}
inline std::optional<double> priceFromAmount(std::optional<double> qty, double price, std::optional<double> amount)
{
    return Stock::openingPriceFromAmount(qty, price, amount);
}

inline const QString MsgInitSaved = QStringLiteral("保存成功！");

} // namespace Dovrak::Admin
