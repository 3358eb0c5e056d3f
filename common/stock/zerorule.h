#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"
#include "common/stock/openingstock.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Db {
class Statements;
}

namespace Dovrak::Stock {

// Zero and below zero at the precision users see. Sums of doubles leave residues (receipts of
// 19,127,803.16 and 603.92 less an issue of 19,128,407.08 come to 3.7e-9, not 0), so stock is
// judged as it is shown: quantities at the quantity decimals of the account set (小数点位数,
// tblSystemInfo row 8), amounts in cents. A value is zero when it shows as zero — it lies less than
// half a unit of its last shown decimal from zero. Posting, the clean-up of empty stock rows, the
// rebuild and the negative-stock check all judge through this one rule, so that current stock always
// equals a rebuild.
//
// A stock row is empty only when it holds nothing at the decimals its figures are kept with: a bill
// column may keep more decimals than the account set shows (a receipt's 数量 at four decimals in a set
// of two), and a row of 0.0001 removed as "zero" would be lost to every later posting while a rebuild
// still counts it. So the empty row is judged at the held decimals: for quantities the most of the
// set's decimals, those of every quantity column (fqty) of the bill types that move stock and the
// most quantity decimals stock was ever held with (tblSystemInfo row 48); for amounts the most of
// cents, those of every amount column (famount) and row 49. Every figure a row sums has at most
// those decimals, so a sum is either a residue far below half a unit of them or a unit at least:
// posting and the rebuild, judging alike, keep the same rows, and below zero is judged at them too.
//
// Decimals are lowered after lines were stored with more (数量小数位 from 4 to 2 in the parameter
// window, a 数量 column from 4 to 2 in the bill designer): the lines keep their 0.0004, and so must
// stock. The account set raises row 48 before any write changes or removes the decimals of the set or
// of a quantity column (its triggers, whatever writes them), and every write of this program that
// changes the decimals the rule reads calls keepHeldDecimals first, in its transaction, which raises
// rows 48 and 49 to the held decimals before the change and makes its connections read the rule
// again: the held decimals never fall, and stock is judged as the lines were kept however the layout
// changes.
//
// A save reads the rule through its connection's statements, which keep it: it is read again only
// when another connection has committed since (PRAGMA data_version) or this process has changed the
// decimals (keepHeldDecimals), not by every save.
//
//   const Result<ZeroRule> rule = ZeroRule::read(db);
//   if (rule->isBelowZero(stockQty)) …                                  // list it as negative
//   const Query::Condition empty = rule->emptyRowCondition(u"fqty"_s, u"famount"_s);  // the same in SQL
class ZeroRule
{
public:
    // The quantity decimals of an account set without the parameter row (the parameter window's default).
    static constexpr int DefaultQuantityDecimals = 2;
    static constexpr int AmountDecimals = 2;
    // Decimals beyond this are taken as this many (the parameter window accepts 0 to 15).
    static constexpr int MaxDecimals = 15;

    // The rule of `quantityDecimals` shown; quantities and amounts of stock rows held with at most
    // `heldQuantityDecimals` and `heldAmountDecimals` (fewer than those shown count as those shown).
    explicit ZeroRule(int quantityDecimals = DefaultQuantityDecimals, int heldQuantityDecimals = 0,
                      int heldAmountDecimals = AmountDecimals);

    // The rule of the account set on `db`: its quantity decimals as the login reads them (an empty
    // value is 0 decimals, a missing row the default; a value that is no whole number fails), and the
    // held decimals of the quantity and amount columns of the bill types that move stock
    // (tblBillInfoEntry.fNumberDec) and of rows 48 and 49, read afresh.
    static Result<ZeroRule> read(const QSqlDatabase &db);
    // The same through the prepared statements of a connection, kept with them and read again only
    // when the account set may have changed it (see above): what every save calls.
    static Result<ZeroRule> read(Db::Statements &statements);

    // To be called by every write that changes the decimals the rule reads (the set's quantity
    // decimals, tblSystemInfo row 8; the decimals of a bill column, tblBillInfoEntry.fNumberDec),
    // inside its transaction and before it writes them: raises rows 48 and 49 to the decimals stock is
    // held with now, so that lowering the decimals never judges a stored row empty, and makes every
    // connection of this process read the rule again.
    static Status keepHeldDecimals(const QSqlDatabase &db);

    int quantityDecimals() const { return m_quantityDecimals; }
    // The decimals an empty stock row and below zero are judged at (see above).
    int heldQuantityDecimals() const { return m_heldQuantityDecimals; }
    int heldAmountDecimals() const { return m_heldAmountDecimals; }

    // How far from zero a value shown with `decimals` decimals must lie to show as other than zero:
    // half a unit of its last decimal, and never less than ZeroTolerance (common/db/numbers.h).
    static double zeroBound(int decimals);

    // A quantity and an amount that show as zero.
    bool isZeroQuantity(double qty) const;
    bool isZeroAmount(double amount) const;
    // A stock row that holds nothing: quantity and amount both zero at the held decimals.
    bool isEmptyRow(double qty, double amount) const;
    // A quantity below zero at the held decimals: -0.0035 where stock is held at four decimals, even
    // where the set shows two.
    bool isBelowZero(double qty) const;

    // isEmptyRow in SQL, over the expressions `qty` and `amount` (NULL counts as 0), with its values.
    Query::Condition emptyRowCondition(const QString &qty, const QString &amount) const;

private:
    int m_quantityDecimals;
    int m_heldQuantityDecimals;
    int m_heldAmountDecimals;
    double m_quantityBound;
    double m_amountBound;
    double m_heldQuantityBound;
    double m_heldAmountBound;
};

} // namespace Dovrak::Stock
