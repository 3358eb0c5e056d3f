#pragma once

#include "common/platform/result.h"
#include "common/query/condition.h"
#include "common/stock/openingstock.h"
#include "common/stock/stocksum.h"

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
// sums has at most those decimals, so a sum is a whole number of units of them or a residue of its
// figures (below): an empty row and below zero are judged at them and by the figures, and posting and
// the rebuild, judging alike, keep the same rows.
//
// A stock figure is a sum (opening rows and lines, each a double), and a sum of doubles leaves a
// residue where the decimals come to nothing: receipts of 38,424,956.33 and 2,550.69 less an issue of
// 38,427,507.02 leave -7.45e-9 however many decimals stock is held with. So a sum is judged by what its
// own figures can miss (StockSum: a residue of its figures is nothing), never by a share of it, by
// what else the place moved or by decimals alone: a quantity is nothing where it is zero at the held
// decimals, whatever they are (held at ten, 0.0000000009 is stock), or a residue of its figures; an
// amount (which has no decimals of its own: a cost run stores an issue line's amount as its quantity
// times its price, unrounded, 0.001 at 3.333… is 0.003333…) is nothing where it is below half a cent
// and a residue of its figures or within ZeroTolerance of zero.
//
// A stock row alone does not say what it sums. The clean-up removes at once the rows that surely hold
// nothing whatever they sum (isEmptyRow); a row that may hold a residue (mayBeResidueRow: no more than
// half a unit of quantity and half a cent) is judged by its sums (isEmptySum; StockPoster writes its
// item afresh from the bills), and so is a quantity below zero that may be a residue of large figures
// (mayBeResidue) before it is listed as below zero (isBelowZero of its sums).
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
    // half a unit of its last decimal, and never less than ZeroTolerance (common/db/numbers.h), below
    // which every figure is written as 0.
    static double zeroBound(int decimals);
    // Half a unit of the last of `decimals` decimals (0 to MaxDecimals), however small: how far from
    // zero a quantity held with them lies where it is one.
    static double halfUnit(int decimals);

    // A quantity and an amount that show as zero (zeroBound).
    bool isZeroQuantity(double qty) const;
    bool isZeroAmount(double amount) const;
    // A stock row that surely holds nothing, whatever it sums: its quantity zero at the held decimals
    // and its amount within ZeroTolerance of zero.
    bool isEmptyRow(double qty, double amount) const;
    // A quantity of a stock row that is nothing: below half a unit of the held decimals (halfUnit).
    bool isNoQuantity(double qty) const;
    // A quantity summed that is nothing: zero at the held decimals, or a residue of its figures.
    bool isNoQuantity(const StockSum &qty) const;
    // Stock summed that holds nothing: no quantity (isNoQuantity), and an amount below half a cent that
    // is a residue of its figures or within ZeroTolerance of zero. Every row isEmptyRow judges empty
    // is so.
    bool isEmptySum(const StockSum &qty, const StockSum &amount) const;
    // A stock row that isEmptySum may judge empty, as its figures decide: no more than half a unit of
    // quantity (at no decimals) and half a cent. The rows ZeroStockRowCondition (stockposting.h) finds.
    static bool mayBeResidueRow(double qty, double amount);
    // A quantity of a stock row held (not zero at the held decimals) that its figures may still show to
    // be a residue of large figures: less than half a unit at no decimals.
    bool mayBeResidue(double qty) const;
    // A quantity below zero at the held decimals: -0.0035 where stock is held at four decimals, even
    // where the set shows two. For a stock row, where mayBeResidue, its sums decide.
    bool isBelowZero(double qty) const;
    // A quantity summed that is below zero: below zero at the held decimals and no residue of its
    // figures.
    bool isBelowZero(const StockSum &qty) const;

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
