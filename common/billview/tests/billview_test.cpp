/*
 * Checks the viewer's rules piece by piece against a test account set, without opening a window.
 * The tests follow the order the viewer's data takes: findBill turns a bill id into type, name and
 * view, readViewerLayout reads the type's columns, loadBill fills the lines from the view, and
 * setSumCell recalculates them and returns the totals. Failures are told apart by problem code:
 * NoBill when the bill cannot be found or has no rows, another code when the definitions or the
 * view are broken.
 */
#include "common/billview/billview.h"

#include "bills/core/billkind.h"
#include "testsupport/accountsetfixture.h"

#include <cmath>

using namespace Dovrak;
using namespace Dovrak::BillView;
using namespace Qt::StringLiterals;

namespace {

class FindBill : public Testing::AccountSetTest
{
protected:
    // Stores only the id and the type, which is enough for findBill; loadBill also needs rows in
    // the type's view.
    void bill(int id, int type) { exec(u"INSERT INTO icstockbill (finterid, ftrantype) VALUES (?, ?)"_s, {id, type}); }
};

TEST_F(FindBill, TakesNameAndViewOfTheType)
{
    bill(7, 1);
    const Result<BillIdentity> found = findBill(m_db, 7);
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    EXPECT_EQ(found->billType, 1);
    EXPECT_EQ(found->name, u"采购入库单"_s);
    EXPECT_EQ(found->view, u"vGIn"_s);
}

TEST_F(FindBill, ABillThatIsGoneCannotBeRead)
{
    const Result<BillIdentity> found = findBill(m_db, 404);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.problem().code, int(ViewProblem::NoBill));
    EXPECT_EQ(found.error(), u"数据读取错误!"_s);
}

// With the type's rows gone from both definition tables, name and view come from the built-in bill
// kind, so the lookup still succeeds.
TEST_F(FindBill, ATypeWithoutItsRowsTakesTheKindsNameAndView)
{
    bill(8, 9);
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 9"_s);
    exec(u"DELETE FROM tblFindInfo WHERE ftypeid = 9"_s);
    const Result<BillIdentity> found = findBill(m_db, 8);
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    EXPECT_EQ(found->name, u"调拨单"_s);
    EXPECT_EQ(found->view, u"vDB"_s);
}

TEST_F(FindBill, ATypeNoKindKnowsCannotBeRead)
{
    bill(9, 2); // 完工入库单: no numbering row, no list row, no bill kind
    const Result<BillIdentity> found = findBill(m_db, 9);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.problem().code, int(ViewProblem::NoBill));
}

// fView is editable data that names a database object, so a name that matches no table or view
// must be refused, SQL fragments included. The problem code must differ from NoBill, so that a
// broken definition is not reported as a missing bill.
TEST_F(FindBill, TheViewMustBeATableOrViewOfTheAccountSet)
{
    bill(10, 1);
    for (const QString &view : {u"vMissing"_s, u"vGIn; DELETE FROM icstockbill"_s, u"icstockbill WHERE 1=1 --"_s}) {
        exec(u"UPDATE tblFindInfo SET fView = ? WHERE ftypeid = 1"_s, {view});
        const Result<BillIdentity> found = findBill(m_db, 10);
        ASSERT_FALSE(found.ok()) << qPrintable(view);
        EXPECT_NE(found.problem().code, int(ViewProblem::NoBill)) << "a broken definition, not a missing bill";
    }
    // The one bill inserted above is still there, so the DELETE carried in the second name was not
    // run.
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 1);
}

// Keeps the viewer's own names in step with the entry window's kind table: a kind added or renamed
// there without a change in kindNames fails here.
TEST(KindNames, AreTheKindTablesNamesAndViews)
{
    for (const Bills::BillKind &kind : Bills::billKinds()) {
        const std::optional<KindNames> names = kindNames(kind.type);
        ASSERT_TRUE(names.has_value()) << kind.type;
        EXPECT_EQ(names->name, kind.defaultName) << kind.type;
        EXPECT_EQ(names->view, kind.viewName) << kind.type;
        // The viewer shows signs where the entry window loads them.
        EXPECT_EQ(showsSignedFigures(kind.type), !kind.loadsAbsoluteValues) << kind.type;
    }
    // Types outside the kind table must give no names, which is what lets findBill fail for type 2
    // above.
    for (const int type : {0, 2, 4, 6, 7, 8, 10, 42})
        EXPECT_FALSE(kindNames(type).has_value()) << type;
}

// The line arithmetic on a layout of its own: 1 code (role 1), 2 quantity (5, summed), 3 price with
// tax (7), 4 rate in per cent (8), 5 price (6), 6 amount with tax (10, summed).
class LineArithmetic : public Testing::AccountSetTest
{
protected:
    // Type 42 belongs to no bill kind, so the layout comes from these six rows alone. roles is
    // indexed from 0 and columns count from 1, hence roles[c - 1]; fIsSum is set for columns 2 and
    // 6 only.
    void SetUp() override
    {
        AccountSetTest::SetUp();
        const int roles[] = {1, 5, 7, 8, 6, 10};
        for (int c = 1; c <= 6; ++c)
            exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsSum, fSystemTypeId) "
                 "VALUES (42, ?, ?, ?, 2, ?, ?)"_s,
                 {c, QString::number(c), u"f%1"_s.arg(c), c == 2 || c == 6 ? 1 : 0, roles[c - 1]});
        const Result<BillLayout> read = readViewerLayout(m_db, 42);
        ASSERT_TRUE(read.ok());
        m_layout = *read;
    }
    BillLayout m_layout;
};

// One line's five figures before and after setSumCell, with active as the column passed to it;
// what labels the case in failure messages.
struct LineCase
{
    const char *what;
    int active;
    // q, pt, r (per cent), p, a of one line; NAN: empty
    double in[5];
    double out[5];
};

// An empty cell becomes an invalid QVariant, not 0, because the rules treat a missing figure and a
// zero differently in some cases.
QVariant cell(double value)
{
    return std::isnan(value) ? QVariant() : QVariant(value);
}

class LineArithmeticCases : public LineArithmetic, public ::testing::WithParamInterface<LineCase>
{ };

TEST_P(LineArithmeticCases, RecalculatesTheLine)
{
    const LineCase &c = GetParam();
    ViewedBill bill;
    // Ten cells: the code, the five figures, and four empty ones for the spare columns that follow
    // the defined ones.
    bill.lines.append({u"01"_s, cell(c.in[0]), cell(c.in[1]), cell(c.in[2]), cell(c.in[3]), cell(c.in[4]), {}, {}, {}, {}});
    ViewedBillLines lines(bill);
    setSumCell(lines, m_layout, c.active);
    for (int i = 0; i < 5; ++i) {
        // Figure i sits in column i + 2, as columns count from 1 and column 1 holds the code.
        const std::optional<double> got = lines.number(0, i + 2);
        // NAN never compares equal, even to itself, so an expected empty cell needs its own
        // branch.
        if (std::isnan(c.out[i])) {
            EXPECT_FALSE(got.has_value()) << c.what << ": column " << i + 2;
        } else {
            ASSERT_TRUE(got.has_value()) << c.what << ": column " << i + 2;
            EXPECT_NEAR(*got, c.out[i], 1e-9) << c.what << ": column " << i + 2;
        }
    }
}

constexpr double E = NAN;
// The rate is in per cent: 113 / (10 × 1.13) gives the price 10, and 46.8 / 4 = 11.7 with tax
// gives 11.7 / 1.17 = 10 without. Where a needed figure is empty, or the quantity to divide by is
// 0, the old value stays. The last two cases hold figures that do not agree with each other, so
// any unwanted recalculation would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineArithmeticCases,
    ::testing::Values(
        //                      q   pt     r    p     a           q   pt     r    p     a
        LineCase{"rate: p = a / (q (1 + r))", 4, {10, E, 13, 1, 113}, {10, E, 13, 10, 113}},
        LineCase{"rate, no rate: r = 0", 4, {2, E, E, 1, 7}, {2, E, E, 3.5, 7}},
        LineCase{"rate, no quantity", 4, {E, E, 13, 4, 50}, {E, E, 13, 4, 50}},
        LineCase{"rate, quantity 0", 4, {0, E, 13, 4, 50}, {0, E, 13, 4, 50}},
        LineCase{"rate, no amount", 4, {2, E, 13, 4, E}, {2, E, 13, 4, E}},
        LineCase{"price with tax: p = pt / (1 + r)", 3, {2, 11.3, 13, 1, 7}, {2, 11.3, 13, 10, 7}},
        LineCase{"price with tax, none", 3, {2, E, 13, 4, 7}, {2, E, 13, 4, 7}},
        LineCase{"amount with tax: pt = a / q, p = pt / (1 + r)", 6, {4, 1, 17, 1, 46.8}, {4, 11.7, 17, 10, 46.8}},
        LineCase{"amount with tax, quantity 0: pt kept, p from it", 6, {0, 3, 10, 1, 9}, {0, 3, 10, 3 / 1.1, 9}},
        LineCase{"amount with tax, nothing to divide", 6, {E, E, 10, 1, 9}, {E, E, 10, 1, 9}},
        LineCase{"another column: the line as loaded", 2, {10, 5, 13, 1, 113}, {10, 5, 13, 1, 113}},
        LineCase{"no active column", -1, {10, 5, 13, 1, 113}, {10, 5, 13, 1, 113}}));

// Column 6 adds 0.125 + 0.2 and counts the text cell as zero, giving 0.325; rounding to two places
// would show up here. Only the columns marked as summed get a key in the result.
TEST_F(LineArithmetic, TotalsCountEmptyCellsAsZeroAndAreNotRounded)
{
    ViewedBill bill;
    bill.lines.append({u"01"_s, 0.1, {}, {}, {}, 0.125, {}, {}, {}, {}});
    bill.lines.append({u"02"_s, {}, {}, {}, {}, 0.2, {}, {}, {}, {}});
    bill.lines.append({u"03"_s, 0.2, {}, {}, {}, u"不是数"_s, {}, {}, {}, {}});
    ViewedBillLines lines(bill);
    const QMap<int, double> totals = setSumCell(lines, m_layout, 1);
    EXPECT_EQ(totals.keys(), (QList<int>{2, 6}));
    EXPECT_DOUBLE_EQ(totals.value(2), 0.1 + 0.2);
    EXPECT_DOUBLE_EQ(totals.value(6), 0.325);
}

class LoadBill : public Testing::AccountSetTest
{ };

// findBill succeeds because the bill's own row exists; the failure comes from loadBill, which
// finds no row for bill 3 in the view.
TEST_F(LoadBill, AViewWithoutTheBillsRowsCannotBeRead)
{
    exec(u"INSERT INTO icstockbill (finterid, ftrantype) VALUES (3, 1)"_s);
    const Result<BillIdentity> found = findBill(m_db, 3);
    ASSERT_TRUE(found.ok());
    const Result<BillLayout> layout = readViewerLayout(m_db, 1);
    ASSERT_TRUE(layout.ok());
    const Result<ViewedBill> bill = loadBill(m_db, *found, *layout);
    ASSERT_FALSE(bill.ok());
    EXPECT_EQ(bill.problem().code, int(ViewProblem::NoBill));
}

// A table takes the view's place and does hold a row for bill 3, so the only thing wrong is the
// absent fstockid1Name. The error must name that column and must not pass for a missing bill.
TEST_F(LoadBill, AViewLackingAColumnSaysWhich)
{
    exec(u"INSERT INTO icstockbill (finterid, ftrantype) VALUES (3, 1)"_s);
    exec(u"DROP VIEW vGIn"_s);
    exec(u"CREATE TABLE vGIn (finterid, forderid, fbillno, fdate, fOperatorName, fCheckerName, fstatus, frob)"_s);
    exec(u"INSERT INTO vGIn VALUES (3, 1, 'RK1', '2024-03-01', 'a', 'b', 0, 0)"_s);
    const Result<BillIdentity> found = findBill(m_db, 3);
    ASSERT_TRUE(found.ok());
    const Result<BillLayout> layout = readViewerLayout(m_db, 1);
    ASSERT_TRUE(layout.ok());
    const Result<ViewedBill> bill = loadBill(m_db, *found, *layout);
    ASSERT_FALSE(bill.ok());
    EXPECT_NE(bill.problem().code, int(ViewProblem::NoBill));
    EXPECT_TRUE(bill.error().contains(u"fstockid1Name"_s)) << qPrintable(bill.error());
}

} // namespace
