#pragma once

#include "common/billlayout/billlayout.h"
#include "common/platform/result.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Dovrak::BillView {

// The read-only bill viewer's rules, apart from its window: which bill type, name and view a bill
// has, the layout the viewer builds for it, the bill's cells read from its view, and the line
// arithmetic and totals. The window (common/billview/windows) shows what these return.
//
//   const Result<BillIdentity> bill = findBill(db, billId);          // type, name, view
//   const Result<BillLayout> layout = readViewerLayout(db, bill->billType);
//   Result<ViewedBill> viewed = loadBill(db, *bill, *layout);         // header, lines, stamps
//   ViewedBillLines lines(*viewed);
//   const QMap<int, double> totals = setSumCell(lines, *layout, 1);   // recalculated lines, totals
using Bills::BillLayout;

// The message of a bill that cannot be read.
inline const QString MsgReadError = QStringLiteral("数据读取错误!");

// The codes of the refusals below.
enum class ViewProblem {
    NoBill = 1, // the bill is not (or no longer) there, its type is unknown, or its view has no row for it
};

// A bill's type, the name shown as its title and the view its header and lines are read from.
struct BillIdentity
{
    qint64 billId = 0;
    int billType = 0;
    QString name; // tblMaxBillNo.fNewBillName, else the kind's name
    QString view; // tblFindInfo.fView, else the kind's view; checked to name a table or view
};

// The name and view of a bill kind, for a type that lacks its numbering or list row; nothing for a
// type that is no bill kind (receipt 1, issue 3, stocktake 5, transfer 9).
struct KindNames
{
    QString name;
    QString view;
};
std::optional<KindNames> kindNames(int billType);

// Looks up the bill `billId`: its type in icstockbill, its name and its view. Refused with
// ViewProblem::NoBill ("数据读取错误!") when the bill is not there or its type has no name or view;
// a failure when the view is no table or view of the account set or the database fails.
Result<BillIdentity> findBill(const QSqlDatabase &db, qint64 billId);

// Whether the bill type's quantities, prices and amounts show with the sign they are stored with
// (a stocktake's gains and losses) rather than as absolute values (the red lines of the other kinds).
bool showsSignedFigures(int billType);

// The viewer's layout rules: four spare columns, roles 5 to 10 bounded by 0, every column with its
// own formula.
Bills::LayoutRules viewerLayoutRules();
Result<BillLayout> readViewerLayout(const QSqlDatabase &db, int billType);

// The bill as the viewer shows it.
struct ViewedBill
{
    QString billNo;            // fbillno
    QString operatorName;      // fOperatorName: 制单
    QString checkerName;       // fCheckerName: 审核
    QString date;              // fdate as stored
    QStringList headerTexts;   // one per header field of the layout, in its order: F + "Name" of a
                               // look-up field, F of another, trimmed
    QList<QVariantList> lines; // one per line; cells of the columns 1 to columnCount() at [column - 1],
                               // an invalid QVariant for an empty cell; numbers as doubles
    bool checked = false;      // fstatus 1
    bool red = false;          // frob 1
};

// Fills the bill from its view rows (in forderid order; at least one): the header from the first
// row, one line per row, the flags from the last row. The item code, name, model and unit go to the
// columns of roles 1 to 4 where the layout has them; every other defined column whose in-view flag
// is 1 and that has a field name F takes F + "Name" (a column of a class) or F: the absolute value
// for roles 5, 6, 7, 9 and 10 (the value as it is for a type that shows signed figures), the
// absolute value × 100 for role 8 (a fraction shown as per cent), the value as it is for the
// others; the column of role 20 stays empty, and so does a column whose field holds two names (two
// definitions of one column). Fails when the rows lack a column it must read (the roles 1 to 4
// excepted).
Result<ViewedBill> fillBill(const BillLayout &layout, const QList<QSqlRecord> &rows);

// Reads the view rows of `bill` (the id bound, the view quoted) and fills them. Refused with
// ViewProblem::NoBill when the view has no row for it.
Result<ViewedBill> loadBill(const QSqlDatabase &db, const BillIdentity &bill, const BillLayout &layout);

// The cells of the lines, as the line arithmetic reads and writes them: lines from 0, columns as
// the layout numbers them. An empty cell, or one that holds no number, has no number.
class LineCells
{
public:
    virtual ~LineCells() = default;
    virtual int lineCount() const = 0;
    virtual std::optional<double> number(int line, int column) const = 0;
    virtual void setNumber(int line, int column, double value) = 0;
};

// The lines of a ViewedBill.
class ViewedBillLines : public LineCells
{
public:
    explicit ViewedBillLines(ViewedBill &bill) : m_bill(bill) { }
    int lineCount() const override { return int(m_bill.lines.size()); }
    std::optional<double> number(int line, int column) const override;
    void setNumber(int line, int column, double value) override;

private:
    ViewedBill &m_bill;
};

// The number in a cell value; nothing for an empty value or a text that is no number.
std::optional<double> numberOf(const QVariant &value);

// setSumCell: recalculates the lines for the column `column` and returns the totals. With q, p, pt,
// r and a the cells of roles 5, 6, 7, 8 and 10 of a line (quantity, price, price with tax, tax rate
// shown as per cent and taken as r / 100, amount with tax):
//   the column of role 8:  p = a / (q × (1 + r)) on every line
//   the column of role 10: pt = a / q, then p = pt / (1 + r) on every line
//   the column of role 7:  p = pt / (1 + r) on every line
// An empty rate counts 0; an empty q, a or pt, q = 0 or r = -100 % leaves the line as it is, so
// that no cell gets a value that is no number. Then the total of every summed column over the
// lines (an empty cell counts 0, unrounded), by column.
QMap<int, double> setSumCell(LineCells &lines, const BillLayout &layout, int column);

} // namespace Dovrak::BillView
