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

// Zero and below zero of stock. Sums of doubles leave residues (receipts of 19,127,803.16 and 603.92
// less an issue of 19,128,407.08 come to 3.7e-9, not 0), so stock is never compared with zero as the
// doubles hold it. A figure shows as zero when it lies less than half a unit of its last shown decimal
// from zero: a quantity at the quantity decimals of the account set (小数点位数, tblSystemInfo row 8),
// an amount in cents. Stock itself is judged at the decimals it is held with (below). Posting, the
// clean-up of empty stock rows, the rebuild and the negative-stock check all judge through this one
// rule, so that current stock always equals a rebuild.
//
// Quantities are held at the held decimals: a bill column may keep more decimals than the account set
// shows (a receipt's 数量 at four decimals in a set of two), and a row of 0.0001 removed as "zero"
// would be lost to every later posting while a rebuild still counts it. So the held decimals are the
// most of the set's decimals, those of every quantity column (fqty) of the bill types that move stock
// and the most quantity decimals stock was ever held with (tblSystemInfo row 48). Every quantity a row
// sums has at most those decimals, so a sum is either a residue far below half a unit of them or a
// unit at least: an empty row and below zero are judged at them, and posting and the rebuild, judging
// alike, keep the same rows.
//
// Amounts have no such decimals: a cost run stores an issue line's amount as its quantity times its
// price, unrounded (0.001 at 3.333… is 0.003333…). So an amount is nothing only where it is a residue
// of the figures it sums: within ResidueUlps units in the last place of the sum of their magnitudes
// (residueBound), or within ZeroTolerance of zero, where every value counts as zero. A stock row alone
// does not say what it sums: the clean-up removes at once the rows whose amount lies within
// ZeroTolerance (isEmptyRow), and the sums of the bills judge the rows a write has left without
// quantity and with less than half a cent (isEmptySum; StockPoster::removeZeroRows writes their items
// afresh from the bills).
//
// Decimals are lowered after lines were stored with more (数量小数位 from 4 to 2 in the parameter
// window, a 数量 column from 4 to 2 in the bill designer): the lines keep their 0.0004, and so must
// stock. The account set raises row 48 before any write changes or removes the decimals of the set or
// of a quantity column (its triggers, whatever writes them), and every write of this program that
// changes them calls keepHeldDecimals first, in its transaction, so that the rule its connections keep
// is read again: the held decimals never fall, and stock is judged as the lines were kept however the
// layout changes.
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
    // How many units in the last place of the magnitude of its terms a sum of doubles may miss its
    // exact value by: the rounding errors of a sum of thousands of figures, which go both ways, stay
    // within it, and a figure a bill or a cost run stores lies far outside it.
    static constexpr double ResidueUlps = 64;

    // The rule of `quantityDecimals` shown; quantities of stock rows held with at most
    // `heldQuantityDecimals` (fewer than those shown count as those shown).
    explicit ZeroRule(int quantityDecimals = DefaultQuantityDecimals, int heldQuantityDecimals = 0);

    // The rule of the account set on `db`: its quantity decimals as the login reads them (an empty
    // value is 0 decimals, a missing row the default; a value that is no whole number fails), and the
    // held decimals of the quantity columns of the bill types that move stock
    // (tblBillInfoEntry.fNumberDec) and of row 48, read afresh.
    static Result<ZeroRule> read(const QSqlDatabase &db);
    // The same through the prepared statements of a connection, kept with them and read again only
    // when the account set may have changed it (see above): what every save calls.
    static Result<ZeroRule> read(Db::Statements &statements);

    // To be called by every write that changes the decimals the rule reads (the set's quantity
    // decimals, tblSystemInfo row 8; the decimals of a bill column, tblBillInfoEntry.fNumberDec),
    // inside its transaction and before it writes them: raises row 48 to the decimals stock is held
    // with now, so that lowering the decimals never judges a stored row empty, and makes every
    // connection of this process read the rule again.
    static Status keepHeldDecimals(const QSqlDatabase &db);

    int quantityDecimals() const { return m_quantityDecimals; }
    // The decimals an empty stock row and below zero are judged at (see above).
    int heldQuantityDecimals() const { return m_heldQuantityDecimals; }

    // How far from zero a value shown with `decimals` decimals must lie to show as other than zero:
    // half a unit of its last decimal, and never less than ZeroTolerance (common/db/numbers.h).
    static double zeroBound(int decimals);
    // How far a sum of terms whose magnitudes add up to `magnitude` may lie from its exact value:
    // ResidueUlps units in the last place of that magnitude.
    static double residueBound(double magnitude);

    // A quantity and an amount that show as zero.
    bool isZeroQuantity(double qty) const;
    bool isZeroAmount(double amount) const;
    // A stock row that surely holds nothing, whatever it sums: its quantity zero at the held decimals
    // and its amount within ZeroTolerance of zero.
    bool isEmptyRow(double qty, double amount) const;
    // A sum of stock that holds nothing, the magnitudes of its amount's terms adding up to
    // `amountMagnitude`: its quantity zero at the held decimals, and its amount below half a cent and
    // a residue of its terms (residueBound) or within ZeroTolerance of zero. Every row isEmptyRow
    // judges empty is so.
    bool isEmptySum(double qty, double amount, double amountMagnitude) const;
    // A stock row that isEmptySum may judge empty, as the magnitudes of what it sums decide.
    bool mayBeEmptySum(double qty, double amount) const;
    // A quantity below zero at the held decimals: -0.0035 where stock is held at four decimals, even
    // where the set shows two.
    bool isBelowZero(double qty) const;

    // isEmptyRow in SQL, over the expressions `qty` and `amount` (NULL counts as 0), with its values.
    Query::Condition emptyRowCondition(const QString &qty, const QString &amount) const;

private:
    int m_quantityDecimals;
    int m_heldQuantityDecimals;
    double m_quantityBound;
    double m_amountBound;
    double m_heldQuantityBound;
};

} // namespace Dovrak::Stock
