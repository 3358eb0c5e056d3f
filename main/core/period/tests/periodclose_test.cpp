// The period close and its reverse: what the closing rows hold, what blocks a close, what a reverse
// close removes, and that a failure inside either transaction leaves everything as it was.

#include "main/core/period/tests/periodfixture.h"

#include "common/db/query.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class PeriodClose : public PeriodTest
{ };

// One March holds bills of most kinds around warehouse 10, and each bill changes its group by a
// different figure, so a bill left out or given the wrong sign shows in the totals. Groups are
// warehouse, item and unit.
TEST_F(PeriodClose, ClosingRowsSumTheOpeningRowsAndTheBillsOfThePeriod)
{
    setPeriods({2024, 1}, {2024, 3});
    // An opening row of March itself (kind 1) enters the sum with 5 and 50, unlike the opening
    // data below, which carries no year or period.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty, famount, famounttax) "
         "VALUES (2024, 3, 1, 10, 1, 1, 5, 50, 0)"_s);
    addOpening(1, 10, 1000, 1000); // opening data: not a row of the period
    addBill({.type = 1, .date = u"2024-03-01"_s, .stock1 = 10, .lines = {{1, 1, 10.0, 100, 117}}});
    addBill({.type = 3, .date = u"2024-03-02"_s, .stock1 = 10, .lines = {{1, 1, 4.0, 40, 0}}});
    // A red issue is stored negative and goes through the same subtraction as any issue: 4 issued
    // and -2 issued take away 2 in all.
    addBill({.type = 3, .date = u"2024-03-03"_s, .stock1 = 10, .lines = {{1, 1, -2.0, -20, 0}}, .red = 1});
    // A bill of type 5 is added with its own sign, so -3 lowers the stock.
    addBill({.type = 5, .date = u"2024-03-04"_s, .stock1 = 10, .lines = {{1, 1, -3.0, -30, 0}}});
    // A transfer counts twice: 6 go into warehouse 20 (fstockid1) and 6 come out of warehouse 10
    // (fstockid2).
    addBill({.type = 9, .date = u"2024-03-05"_s, .stock1 = 20, .stock2 = 10, .lines = {{1, 1, 6.0, 60, 0}}});
    // The same item and warehouse in unit 2 makes a row of its own, 10/1/2, and is not added to
    // the 4 of unit 1.
    addBill({.type = 2, .date = u"2024-03-06"_s, .stock1 = 10, .lines = {{1, 2, 7.0, 70, 0}}});
    // A time on the last day still belongs to March. As text this date sorts after "2024-03-31",
    // so an upper bound of that bare date would lose the bill and leave 6 in warehouse 20 instead
    // of 5.
    addBill({.type = 8, .date = u"2024-03-31 18:00:00"_s, .stock1 = 20, .lines = {{1, 1, 1.0, 10, 0}}});
    // An item received and issued alike: its group adds up to zero and is written all the same.
    addBill({.type = 1, .date = u"2024-03-07"_s, .stock1 = 10, .lines = {{2, 1, 3.0, 30, 0}}});
    // Type 4 takes away what type 1 brought in, 3 - 3 = 0, yet 10/2/1 is still expected as a row.
    addBill({.type = 4, .date = u"2024-03-08"_s, .stock1 = 10, .lines = {{2, 1, 3.0, 30, 0}}});
    // A line without a quantity counts as quantity 0.
    addBill({.type = 7, .date = u"2024-03-09"_s, .stock1 = 10, .lines = {{3, 1, QVariant(), 5, 0}}});
    // Not counted: a cancelled bill, bills of other months, an opening-data bill.
    addBill({.type = 1, .date = u"2024-03-10"_s, .stock1 = 10, .lines = {{1, 1, 100.0, 100, 0}}, .cancelled = 1});
    // This and the next bill lie on the days just outside March, 1 April and 29 February, where an
    // inclusive bound would let them in.
    addBill({.type = 1, .date = u"2024-04-01"_s, .stock1 = 10, .lines = {{1, 1, 100.0, 100, 0}}});
    addBill({.type = 1, .date = u"2024-02-29"_s, .stock1 = 10, .lines = {{1, 1, 100.0, 100, 0}}});
    addBill({.type = 0, .date = u"2024-03-11"_s, .stock1 = 10, .lines = {{1, 1, 100.0, 100, 0}}});

    const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
    ASSERT_TRUE(closed.ok()) << qPrintable(closed.error());
    EXPECT_EQ(*closed, (Period::YearPeriod{2024, 4}));
    EXPECT_EQ(current(), (Period::YearPeriod{2024, 4}));

    // 10/1/1: 5 + 10 - 4 + 2 - 3 - 6 = 4; 50 + 100 - 40 + 20 - 30 - 60 = 40; tax 117.
    // 20/1/1: 6 received by transfer, 1 issued: 5 and 50.
    const QStringList expected = {u"10/1/1/4.0/40.0/117.0"_s, u"10/1/2/7.0/70.0/0.0"_s, u"10/2/1/0.0/0.0/0.0"_s,
                                  u"10/3/1/0.0/5.0/0.0"_s, u"20/1/1/5.0/50.0/0.0"_s};
    // The closing rows of March (kind 2) and the opening rows of April (kind 1) must be the same
    // list, so that April starts from what March left.
    EXPECT_EQ(balanceRows(2, {2024, 3}), expected);
    EXPECT_EQ(balanceRows(1, {2024, 4}), expected);
    // The opening-data row, the only one without a year, is neither used up nor copied by the
    // close.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal WHERE fyear IS NULL"_s).toInt(), 1);
}

// Receipts of 19,127,803.16 and 603.92 and an issue of 19,128,407.08 come to nothing: the closing row
// holds 0, not the 3.7e-9 their doubles leave; one cent more is a cent. A closing row holds the decimal
// its figures come to: 38,424,956.33 and 2,550.69 received are 38,427,507.02, not the
// 38,427,507.019999996 their doubles sum to, and 0.000001 received after 5e9 in and out is 0.000001.
TEST_F(PeriodClose, AClosingRowThatIsAResidueOfItsFiguresHoldsNothing)
{
    setPeriods({2024, 1}, {2024, 3});
    addBill({.type = 1, .date = u"2024-03-01"_s, .stock1 = 10, .lines = {{1, 1, 19127803.16, 19127803.16, 0}}});
    addBill({.type = 1, .date = u"2024-03-02"_s, .stock1 = 10, .lines = {{1, 1, 603.92, 603.92, 0}}});
    addBill({.type = 3, .date = u"2024-03-03"_s, .stock1 = 10, .lines = {{1, 1, 19128407.08, 19128407.08, 0}}});
    // Item 2 repeats the receipts of item 1 but issues one cent less: 19,128,407.08 -
    // 19,128,407.07 leaves 0.01, which must not be cleared away as a residue.
    addBill({.type = 1, .date = u"2024-03-01"_s, .stock1 = 10, .lines = {{2, 1, 19127803.16, 19127803.16, 0}}});
    addBill({.type = 1, .date = u"2024-03-02"_s, .stock1 = 10, .lines = {{2, 1, 603.92, 603.92, 0}}});
    addBill({.type = 3, .date = u"2024-03-03"_s, .stock1 = 10, .lines = {{2, 1, 19128407.07, 19128407.07, 0}}});
    addBill({.type = 1, .date = u"2024-03-01"_s, .stock1 = 10, .lines = {{3, 1, 38424956.33, 38424956.33, 0}}});
    addBill({.type = 1, .date = u"2024-03-02"_s, .stock1 = 10, .lines = {{3, 1, 2550.69, 2550.69, 0}}});
    addBill({.type = 1, .date = u"2024-03-01"_s, .stock1 = 10, .lines = {{4, 1, 5e9, 0, 0}}});
    addBill({.type = 3, .date = u"2024-03-02"_s, .stock1 = 10, .lines = {{4, 1, 5e9, 0, 0}}});
    // Near 5e9 neighbouring doubles lie about 9.5e-7 apart. A plain sum that meets this figure
    // while 5e9 is still held would keep about 9.5e-7 of it instead of 1e-6.
    addBill({.type = 1, .date = u"2024-03-03"_s, .stock1 = 10, .lines = {{4, 1, 0.000001, 0, 0}}});
    ASSERT_TRUE(Period::closeStock(m_db).ok());
    // EXPECT_EQ asks for the very double that the literal gives, so a sum that is only close to it
    // fails here.
    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE ftypeid = 2 AND fitemid = 3"_s).toDouble(), 38427507.02);
    EXPECT_EQ(value(u"SELECT famount FROM tblStockbal WHERE ftypeid = 1 AND fitemid = 3"_s).toDouble(), 38427507.02);
    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE ftypeid = 2 AND fitemid = 4"_s).toDouble(), 0.000001);
    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE ftypeid = 2 AND fitemid = 1"_s).toDouble(), 0.0);
    EXPECT_EQ(value(u"SELECT famount FROM tblStockbal WHERE ftypeid = 2 AND fitemid = 1"_s).toDouble(), 0.0);
    // The cent is only checked to within 1e-8, enough to tell it from both 0 and two cents.
    EXPECT_NEAR(value(u"SELECT fqty FROM tblStockbal WHERE ftypeid = 2 AND fitemid = 2"_s).toDouble(), 0.01, 1e-8);
    EXPECT_NEAR(value(u"SELECT famount FROM tblStockbal WHERE ftypeid = 1 AND fitemid = 2"_s).toDouble(), 0.01, 1e-8);
}

// The month after 12 is period 1 of the next year. The reverse close then has to cross the year
// the other way.
TEST_F(PeriodClose, DecemberClosesIntoJanuaryAndTheReverseCloseGoesBack)
{
    // The start period lies before December, otherwise the reverse close back into it would not be
    // tested freely of the start-period rule.
    setPeriods({2009, 6}, {2009, 12});
    addBill({.type = 1, .date = u"2009-12-15"_s, .stock1 = 10, .lines = {{1, 1, 2.0, 20, 0}}});
    const QString before = snapshot();

    const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
    ASSERT_TRUE(closed.ok()) << qPrintable(closed.error());
    EXPECT_EQ(*closed, (Period::YearPeriod{2010, 1}));
    EXPECT_EQ(balanceRows(2, {2009, 12}), QStringList{u"10/1/1/2.0/20.0/0.0"_s});
    EXPECT_EQ(balanceRows(1, {2010, 1}), QStringList{u"10/1/1/2.0/20.0/0.0"_s});

    const Result<Period::YearPeriod> reopened = Period::unCloseStock(m_db);
    ASSERT_TRUE(reopened.ok()) << qPrintable(reopened.error());
    EXPECT_EQ(*reopened, (Period::YearPeriod{2009, 12}));
    // Equal snapshots mean that both sets of rows, December's closing and January's opening, are
    // gone and the current period is back at 2009/12.
    EXPECT_EQ(snapshot(), before);
}

// With nothing to sum no balance row is written, but the current period moves on from 2 to 3 all
// the same.
TEST_F(PeriodClose, APeriodWithoutBillsOrRowsStillMovesOn)
{
    setPeriods({2024, 1}, {2024, 2});
    const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
    ASSERT_TRUE(closed.ok()) << qPrintable(closed.error());
    EXPECT_EQ(current(), (Period::YearPeriod{2024, 3}));
    EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal"_s).toInt(), 0);
}

// Which unchecked bills block the close.
struct UncheckedCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char *name;
    // Only type, date, status and cancellation matter here; the test fills in the warehouse and
    // the line.
    PeriodBill bill;
    bool blocks;
};

class UncheckedBills : public PeriodTest, public ::testing::WithParamInterface<UncheckedCase>
{ };

// Each case puts a single bill beside a current period of March 2024, so that bill alone decides
// the outcome. A refused close must also leave the snapshot as it was.
TEST_P(UncheckedBills, BlockTheCloseOnlyWhenInThePeriodUncancelledAndNotOpeningData)
{
    setPeriods({2024, 1}, {2024, 3});
    PeriodBill bill = GetParam().bill;
    bill.stock1 = 10;
    bill.lines = {{1, 1, 1.0, 1, 0}};
    addBill(bill);
    const QString before = snapshot();
    const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
    if (GetParam().blocks) {
        EXPECT_TRUE(closed.wasRefused());
        EXPECT_EQ(closed.error(), Period::MsgUncheckedBills);
        EXPECT_EQ(snapshot(), before);
    } else {
        EXPECT_TRUE(closed.ok()) << qPrintable(closed.error());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UncheckedBills,
    ::testing::Values(UncheckedCase{"Unchecked", {.type = 1, .date = u"2024-03-31"_s, .status = 0}, true},
                      UncheckedCase{"UncheckedIssue", {.type = 3, .date = u"2024-03-01 08:00:00"_s, .status = 0}, true},
                      UncheckedCase{
                          "UncheckedCancelled", {.type = 1, .date = u"2024-03-10"_s, .status = 0, .cancelled = 1}, false},
                      UncheckedCase{"UncheckedNextMonth", {.type = 1, .date = u"2024-04-01"_s, .status = 0}, false},
                      UncheckedCase{"UncheckedLastMonth", {.type = 1, .date = u"2024-02-29"_s, .status = 0}, false},
                      UncheckedCase{"UncheckedOpeningData", {.type = 0, .date = u"2024-03-10"_s, .status = 0}, false},
                      UncheckedCase{"Checked", {.type = 1, .date = u"2024-03-10"_s, .status = 1}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PeriodClose, ReverseCloseIsRefusedInTheStartAndTheCarryForwardPeriod)
{
    // Start and current period are equal, so there is no earlier period to reopen.
    setPeriods({2024, 3}, {2024, 3});
    QString before = snapshot();
    Result<Period::YearPeriod> reopened = Period::unCloseStock(m_db);
    EXPECT_TRUE(reopened.wasRefused());
    EXPECT_EQ(reopened.error(), Period::MsgStartPeriod);
    EXPECT_EQ(snapshot(), before);

    // The start now lies two months back, so the second refusal can only come from the
    // carry-forward rows.
    setPeriods({2024, 1}, {2024, 3});
    // Rows 46 and 47 hold year and period of the carry-forward; 2024 and 3 equal the current
    // period.
    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (46, '结转年度', '2024'), (47, '结转期间', '3')"_s);
    // Taken again because the snapshot includes the period rows just changed; the first one would
    // no longer match.
    before = snapshot();
    reopened = Period::unCloseStock(m_db);
    EXPECT_TRUE(reopened.wasRefused());
    EXPECT_EQ(reopened.error(), Period::MsgCarryForwardPeriod);
    EXPECT_EQ(snapshot(), before);
}

// The message names the row by its label and its number, so the user can tell which of the period
// rows is missing.
TEST_F(PeriodClose, AMissingPeriodRowIsRefusedByName)
{
    exec(u"DELETE FROM tblSystemInfo WHERE ftypeid = 5"_s);
    const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
    EXPECT_TRUE(closed.wasRefused());
    EXPECT_EQ(closed.error(), Period::MsgBadPeriodRow.arg(u"当前期间"_s).arg(5));

    // Writes row 5 back, so that the reverse close meets only the missing start year, row 1.
    setPeriods({2024, 1}, {2024, 3});
    exec(u"DELETE FROM tblSystemInfo WHERE ftypeid = 1"_s);
    const Result<Period::YearPeriod> reopened = Period::unCloseStock(m_db);
    EXPECT_TRUE(reopened.wasRefused());
    EXPECT_EQ(reopened.error(), Period::MsgBadPeriodRow.arg(u"账套启用年份"_s).arg(1));
}

// A failure forced at the last statement of each transaction leaves every table and the period rows
// as they were.
TEST_F(PeriodClose, AFailureInsideTheCloseOrTheReverseCloseChangesNothing)
{
    setPeriods({2024, 1}, {2024, 3});
    // One row for each thing a reverse close from March removes: March's opening row (kind 1) and
    // February's closing row (kind 2). A reverse close that was not rolled back would show as a
    // missing row.
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty, famount, famounttax) "
         "VALUES (2024, 3, 1, 10, 1, 1, 5, 50, 0), (2024, 2, 2, 10, 1, 1, 5, 50, 0)"_s);
    addBill({.type = 1, .date = u"2024-03-01"_s, .stock1 = 10, .lines = {{1, 1, 10.0, 100, 0}}});
    raiseOn(u"BEFORE INSERT ON tblSystemInfo WHEN NEW.ftypeid = 5"_s);
    const QString before = snapshot();

    const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
    EXPECT_FALSE(closed.ok());
    // The trigger's own text in the error shows that the failure came from the forced statement
    // and not from an earlier refusal.
    EXPECT_TRUE(closed.error().contains(u"refused by the test"_s)) << qPrintable(closed.error());
    EXPECT_EQ(snapshot(), before);

    const Result<Period::YearPeriod> reopened = Period::unCloseStock(m_db);
    EXPECT_FALSE(reopened.ok());
    EXPECT_TRUE(reopened.error().contains(u"refused by the test"_s)) << qPrintable(reopened.error());
    EXPECT_EQ(snapshot(), before);

    // Nothing is left behind that stops the next close.
    exec(u"DROP TRIGGER refuse_in_test"_s);
    // The bill and the March opening row are still there, so this close does the work that the
    // failed one had to give up.
    EXPECT_TRUE(Period::closeStock(m_db).ok());
}

} // namespace
