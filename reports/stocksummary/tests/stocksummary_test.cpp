// The receive–issue–stock summary: rules the golden cases do not show one by one (which lines count at
// the held decimals, the warehouse, project and status choices, literal codes) and the grid rows made
// from records written by hand.

#include "reports/stocksummary/stocksummary.h"

#include "bills/core/billengine.h"
#include "bills/core/codelookup.h"
#include "common/db/numbers.h"
#include "reports/stocksummary/inoutdaily.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace {

namespace SS = Dovrak::StockSummary;

// A bill line as the tests write it. The members are filled by position, as in {1, 1.5, 15}, so
// their order must stay item, quantity, amount; the price is left out because saveBill works it
// out.
struct SummaryTestLine
{
    qint64 item = 0;
    double qty = 0;
    double amount = 0;
};

// Basic data goes into the tables by plain SQL, while bills go through the bill engine, so stock
// and stored lines are what a real save leaves. A test adds basics first, then saves bills, then
// reads the summary through records() or the grid through inOutSumRows().
class StockSummaryTest : public Dovrak::Testing::AccountSetTest
{
protected:
    // An item needs two rows under one id: tblItem with fisdetail 1, and icitem, which holds the
    // unit. The first is of class 3, as a category's is, and fisdetail tells them apart.
    void addItem(qint64 id, const QString &number, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                            "VALUES (?, ?, ?, 3, 0, 1, 1)"),
             {id, number, name});
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (?, ?, ?, '个')"), {id, number, name});
    }

    // A category has fisdetail 0 and no row in icitem. Its parent is 0, as an item's is in
    // addItem, so the tests can expect an item under a category only because its code begins with
    // the category's.
    void addCategory(qint64 id, const QString &number, const QString &name, int depth = 1)
    {
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                            "VALUES (?, ?, ?, 3, 0, 0, ?)"),
             {id, number, name, depth});
    }

    // The number serves as the name too. As with items, the two rows must carry the same id, the
    // one that saveBill and addBalance are given as the warehouse.
    void addWarehouse(qint64 id, const QString &number)
    {
        exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (?, ?, ?, 4, 1)"),
             {id, number, number});
        exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (?, ?, ?)"), {id, number, number});
    }

    void addProject(qint64 id, const QString &number)
    {
        exec(QStringLiteral("INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (?, ?, ?)"), {id, number, number});
    }

    // Adds a row to period 1 of 2024, which the summary of March counts into its opening. Calls
    // for the same place add rows and do not replace one: 5 and 7 for one item and warehouse open
    // at 12. Without a project the column is stored as NULL.
    void addBalance(qint64 item, qint64 stock, double qty, double amount, const QVariant &project = QVariant())
    {
        exec(QStringLiteral("INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount, fProjectId) "
                            "VALUES (2024, 1, 0, ?, ?, ?, ?, ?)"),
             {item, stock, qty, amount, project});
    }

    // Saves a bill through the bill engine; returns its id. Where negative stock is refused, a save that
    // asks about it fails the test.
    int saveBill(int type, const QDate &date, qint64 stock1, qint64 stock2, const QList<SummaryTestLine> &lines,
                 bool negativeStockRefused = false)
    {
        Dovrak::Bills::BillDraft draft;
        draft.billType = type;
        draft.date = date;
        // A stock2 of 0 means that the bill has one warehouse. For the transfer, type 9, stock1
        // receives and stock2 issues.
        draft.headerFields = {{QStringLiteral("fstockid1"), stock1}, {QStringLiteral("fstockid2"), stock2}};
        // The values of a line are matched to these names by position, so a column added here
        // needs its value at the same place in the loop below.
        draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"),
                             QStringLiteral("famount")};
        // The price is the amount divided by the quantity, 15 / 1.5 = 10 for instance; a quantity
        // of 0 gets the price 0 so that nothing is divided by zero.
        for (const SummaryTestLine &line : lines)
            draft.lines.append({0, {line.item, line.qty, line.qty == 0 ? 0.0 : line.amount / line.qty, line.amount}});
        Dovrak::Bills::SaveOptions options;
        options.operatorId = 1;
        // Year and period follow the bill's own date, so that a bill of 10 February is saved in
        // period 2 even in a test about March.
        options.year = date.year();
        options.period = date.month();
        options.negativeStockRefused = negativeStockRefused;
        Dovrak::Bills::BillEngine engine(m_db);
        // The engine calls the function when stock would go below zero. It answers true where that
        // is allowed, which lets tests issue without regard to stock; where it is refused, it
        // fails the test and answers false.
        const Dovrak::Result<Dovrak::Bills::SavedBill> saved = engine.insertBill(
            draft, options, [negativeStockRefused](const Dovrak::Bills::NegativeStockWarning &) {
                EXPECT_FALSE(negativeStockRefused) << "no stock goes below zero";
                return !negativeStockRefused;
            });
        // This is EXPECT and not ASSERT because ASSERT can be used only in functions that return
        // nothing. A failed save therefore goes on to return 0 in place of an id.
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return saved.ok() ? saved->interId : 0;
    }

    // Sets the period alone and leaves the other choices at their defaults, with which the tests
    // get subtotals, a row per warehouse and bills of either status. A test changes its own copy.
    SS::SummaryCriteria march() const
    {
        SS::SummaryCriteria criteria;
        criteria.from = QDate(2024, 3, 1);
        criteria.to = QDate(2024, 3, 31);
        return criteria;
    }

    // A failed query is reported here and gives an empty list, so callers check the size before
    // they take a row by its index. The records hold subtotals and items but no total row, which
    // is made with the grid.
    QList<SS::SummaryRecord> records(const SS::SummaryCriteria &criteria, int quantityDecimals = 0)
    {
        SS::SummarySettings settings;
        settings.quantityDecimals = quantityDecimals;
        const Dovrak::Result<QList<SS::SummaryRecord>> result = SS::summaryRecords(m_db, criteria, settings);
        EXPECT_TRUE(result.ok()) << qPrintable(result.error());
        return result.ok() ? *result : QList<SS::SummaryRecord>();
    }
};

// A line counts as stock counts it, whatever the decimals the report shows (none here): unless its
// quantity is nothing at the decimals stock is held with (two: the set's and its 数量 columns') and it
// moves no amount. Each item has a receipt of 1.5 for 15 and the line of its case.
TEST_F(StockSummaryTest, ALineCountsUnlessItIsNothingAtTheHeldDecimals)
{
    struct LineCase
    {
        const char *what;
        double qty;
        double amount;
        double receipts; // quantity and amount, the receipt of 1.5 for 15 with it
        double receiptAmount;
        // Differs from the receipts in the last case alone, because the closing is made of rounded
        // parts while the receipts keep 1.504.
        double closing;
    };
    // In the third case 0.004 is 0.00 at two decimals and moves no amount, so the receipts stay at
    // 1.5 for 15. The fourth has the same quantity but an amount of 3, so its line counts in full:
    // 1.5 + 0.004 = 1.504 and 15 + 3 = 18.
    const LineCase cases[] = {
        {"half a unit, nothing at no decimals", 0.5, 5, 2, 20, 2},
        {"a hundredth", 0.01, 0.1, 1.51, 15.1, 1.51},
        {"below the held decimals, without amount", 0.004, 0, 1.5, 15, 1.5},
        {"below the held decimals, with an amount", 0.004, 3, 1.504, 18, 1.5},
    };
    addWarehouse(200, u"001"_qs);
    QList<SummaryTestLine> lines;
    // The codes run 01 to 04 in the order of the cases. As the rows come by code, row k belongs to
    // case k, which the checks below rely on.
    for (qint64 k = 0; k < qint64(std::size(cases)); ++k) {
        addItem(1 + k, QStringLiteral("0%1").arg(1 + k), u"甲"_qs);
        lines.append({1 + k, 1.5, 15});
        lines.append({1 + k, cases[k].qty, cases[k].amount});
    }
    saveBill(1, QDate(2024, 3, 5), 200, 0, lines);
    const QList<SS::SummaryRecord> rows = records(march());
    // No category was added, so there are no subtotal rows and the count is one row per case.
    ASSERT_EQ(rows.size(), qsizetype(std::size(cases)));
    for (qsizetype k = 0; k < rows.size(); ++k) {
        const LineCase &c = cases[k];
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(rows[k].qty2, c.receipts, 1e-12);
        EXPECT_NEAR(rows[k].amount2, c.receiptAmount, 1e-12);
        // The closing rounds each part to the held decimals: 1.504 held at two is 1.50.
        EXPECT_NEAR(rows[k].qty4, c.closing, 1e-12);
        EXPECT_NEAR(rows[k].amount4, c.receiptAmount, 1e-12);
    }
}

// Stock kept finer than the set shows it: the set shows two decimals, the issue's 数量 column keeps
// four, and negative stock is refused. 04.001: 10 received for 2,800.00; 9.9995 issued at the book cost
// of 280 (2,799.86) leaves 0.0005 worth 0.14, which the next issue takes at its book cost (0.14 ÷ 0.0005
// = 280): nothing is left. 04.002: 2 received for 200.00; 1.9995 issued at 100 (199.95) leaves 0.0005
// worth 0.05. The summary issues what stock issued and closes where stock stands, and the daily report
// lists 04.001 on the day of its 0.0005.
TEST_F(StockSummaryTest, StockHeldFinerThanShownIsSummedAsStockHoldsIt)
{
    addItem(4, u"04.001"_qs, u"钢丝"_qs);
    addItem(5, u"04.002"_qs, u"铁丝"_qs);
    addWarehouse(200, u"001"_qs);
    // Both settings are changed before the first bill is saved. At two decimals 9.9995 would be
    // 10.00, and the remainder of 0.0005 on which the whole test rests would not arise.
    exec(u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8"_qs);
    // Type 3 is the issue, the type that issueAtBookCost saves. The receipts have whole quantities
    // and need no finer column.
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 3 AND fFieldName = 'fqty'"_qs);
    // The cost is read afresh at each call, since every issue changes what is left: 9.9995 × 280 =
    // 2,799.86 first, then 0.0005 × 280 = 0.14. A failed ASSERT leaves this function only, not the
    // test around it.
    const auto issueAtBookCost = [&](const QDate &date, qint64 item, double qty) {
        const Dovrak::Result<double> cost = Dovrak::Bills::itemBookCost(m_db, item, 200);
        ASSERT_TRUE(cost.ok()) << qPrintable(cost.error());
        // As the entry window prices a line: the quantity times the book cost, shown to cents.
        saveBill(3, date, 200, 0, {{item, qty, Dovrak::roundShown(qty * cost.value(), 2)}}, true);
    };
    // The receipt comes first and negative stock is refused from here on, so an issue that took
    // more than is held would fail in saveBill.
    saveBill(1, QDate(2024, 3, 2), 200, 0, {{4, 10, 2800}, {5, 2, 200}}, true);
    issueAtBookCost(QDate(2024, 3, 5), 4, 9.9995);
    issueAtBookCost(QDate(2024, 3, 5), 5, 1.9995);
    // 2,800.00 - 2,799.86 = 0.14. The next issue is priced from this remainder, so it is checked
    // before that issue is saved.
    EXPECT_NEAR(value(u"SELECT famount FROM tblTimeStock WHERE fitemid = 4"_qs).toDouble(), 0.14, 1e-9);
    issueAtBookCost(QDate(2024, 3, 6), 4, 0.0005);
    // The place has no row at all once its stock is used up; it does not stay with a quantity of
    // zero. The query for the held stock further down has to allow for that.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTimeStock WHERE fitemid = 4"_qs).toInt(), 0);

    SS::SummarySettings settings;
    settings.quantityDecimals = 2;
    const Dovrak::Result<SS::SummaryRows> rows = SS::inOutSumRows(m_db, march(), settings);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    ASSERT_EQ(rows->rowCount(), 3); // 04.001, 04.002, the total
    // 本期收入, 本期发出 and 期末结存, quantity and amount, as shown.
    const auto shown = [&](int r) {
        QStringList cells;
        for (const int c : {11, 13, 14, 16, 17, 19})
            cells.append(rows->displayText(r, c));
        return cells;
    };
    // The two issues add up to what was received: 9.9995 + 0.0005 = 10 and 2,799.86 + 0.14 =
    // 2,800.00. Nothing is left, and a closing of nothing shows as empty cells, not as zeros.
    EXPECT_EQ(shown(0), (QStringList{u"10"_qs, u"2,800.00"_qs, u"10"_qs, u"2,800.00"_qs, QString(), QString()}));
    EXPECT_EQ(rows->displayText(1, 16), u"199.95"_qs);
    EXPECT_EQ(rows->displayText(1, 19), u"0.05"_qs);
    // The issued quantity is 10 + 1.9995 = 11.9995, shown as 12 at two decimals, and the amount is
    // 2,800.00 + 199.95 = 2,999.95. mid(0, 4) leaves out the closing pair, whose amount is checked
    // on the next line.
    EXPECT_EQ(shown(2).mid(0, 4), (QStringList{u"12"_qs, u"3,000.00"_qs, u"12"_qs, u"2,999.95"_qs}));
    EXPECT_EQ(rows->displayText(2, 19), u"0.05"_qs);
    // Each row closes at the stock its place holds.
    for (const SS::SummaryRecord &row : records(march(), 2)) {
        SCOPED_TRACE(qPrintable(row.code));
        const QVariantList held = {row.code};
        // The sum over no rows is NULL in SQL, and 04.001 has no row left, so ifnull turns it into
        // the 0 that its closing must equal.
        const QString stock = u"SELECT %1 FROM tblTimeStock WHERE fitemid = (SELECT fitemid FROM icitem WHERE fnumber = ?)"_qs;
        EXPECT_NEAR(row.qty4, value(stock.arg(u"ifnull(sum(fqty), 0)"_qs), held).toDouble(), 1e-12);
        EXPECT_NEAR(row.amount4, value(stock.arg(u"ifnull(sum(famount), 0)"_qs), held).toDouble(), 1e-9);
    }

    SS::DailyCriteria day;
    // With 6 March as the only day, the receipts of 2 March and the issues of 5 March all fall
    // into the opening, which leaves 0.0005 of either item.
    day.from = day.to = QDate(2024, 3, 6);
    SS::DailySettings daily;
    daily.quantityDecimals = 2;
    const Dovrak::Result<QList<SS::DailyRecord>> listed = SS::dailyRecords(m_db, day, daily);
    ASSERT_TRUE(listed.ok()) << qPrintable(listed.error());
    ASSERT_EQ(listed->size(), 2);
    EXPECT_EQ(listed->at(0).code, u"04.001"_qs);
    // The opening of 0.0005 is issued on the day, so the closing is 0. The tolerance of 1e-12 is
    // far below the figure itself, so a quantity rounded to the two shown decimals would fail.
    EXPECT_NEAR(listed->at(0).qty1, 0.0005, 1e-12);
    EXPECT_NEAR(listed->at(0).qty3, 0.0005, 1e-12);
    EXPECT_NEAR(listed->at(0).qty4, 0, 1e-12);
    EXPECT_EQ(listed->at(1).code, u"04.002"_qs); // nothing moved, 0.0005 held
    EXPECT_NEAR(listed->at(1).qty4, 0.0005, 1e-12);
}

TEST_F(StockSummaryTest, TheClosingAmountAddsThePartsRoundedToThreeDecimals)
{
    addItem(1, u"01"_qs, u"甲"_qs);
    addWarehouse(200, u"001"_qs);
    // The three amounts are ties at the third decimal and go to the even digit: 1.0005 to 1.000,
    // 2.0015 to 2.002, 0.0025 to 0.002.
    addBalance(1, 200, 1, 1.0005);                            // RHE to 3 decimals: 1.000
    saveBill(1, QDate(2024, 3, 5), 200, 0, {{1, 1, 2.0015}}); // 2.002
    saveBill(3, QDate(2024, 3, 6), 200, 0, {{1, 1, 0.0025}}); // 0.002
    const QList<SS::SummaryRecord> rows = records(march());
    ASSERT_EQ(rows.size(), 1);
    // The rounded parts come to 3.000, while the amounts as entered would come to 2.9995; the
    // tolerance tells the two apart.
    EXPECT_NEAR(rows[0].amount4, 1.000 + 2.002 - 0.002, 1e-12);
    EXPECT_DOUBLE_EQ(rows[0].qty4, 1);
}

// A closing amount is a figure of three decimals, and so are the sums of them in the subtotals and the
// total: where one is a half of a cent, the error of the additions of doubles (251.995 + 2657.229 -
// 2631.259 comes to 277.96499999999969) does not show it a cent low.
TEST_F(StockSummaryTest, AClosingAmountAtAHalfOfACentShowsRoundedAwayFromZero)
{
    addCategory(10, u"01"_qs, u"类"_qs);
    addWarehouse(200, u"001"_qs);
    addItem(1, u"0101"_qs, u"甲"_qs);
    // Opening, receipt and issue come to exactly 277.965 in decimals, a half of a cent, which is
    // to show as 277.97. The amounts were picked for the error that doubles make in this very sum.
    addBalance(1, 200, 1, 251.995);
    saveBill(1, QDate(2024, 3, 5), 200, 0, {{1, 1, 2657.229}});
    saveBill(3, QDate(2024, 3, 6), 200, 0, {{1, 1, 2631.259}});
    // Three closing amounts that add up to -256.02, so that the total is 21.945 (21.944999999999936 added
    // up in the order of the rows).
    const double closings[] = {1757.883, -1208.336, -805.567};
    // These items have a balance and no bills, so the closing amount is the balance itself:
    // 1757.883 - 1208.336 - 805.567 = -256.020.
    for (qint64 k = 0; k < 3; ++k) {
        addItem(2 + k, QStringLiteral("020%1").arg(k + 1), u"乙"_qs);
        addBalance(2 + k, 200, 1, closings[k]);
    }
    addCategory(20, u"02"_qs, u"类"_qs);
    SS::SummaryCriteria criteria = march();
    // The checks below count on subtotal rows at 0 and 2, so the choice is set here and not left
    // to the default.
    criteria.graded = true;
    const Dovrak::Result<SS::SummaryRows> rows = SS::inOutSumRows(m_db, criteria, SS::SummarySettings());
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    // Column 19 is the closing amount, read as shown, so that the rounding to cents is part of
    // what is checked.
    const auto closingShown = [&](int r) { return rows->displayText(r, 19); };
    // 类 01, 0101, 类 02, 0201, 0202, 0203, the total.
    ASSERT_EQ(rows->rowCount(), 7);
    EXPECT_EQ(closingShown(0), u"277.97"_qs); // the subtotal of its one item
    EXPECT_EQ(closingShown(1), u"277.97"_qs);
    EXPECT_EQ(closingShown(2), u"-256.02"_qs);
    // 277.965 - 256.020 = 21.945, again a half of a cent. The sum in doubles lies just below it
    // and would show as 21.94 if it were rounded to cents directly.
    EXPECT_EQ(closingShown(6), u"21.95"_qs);
}

TEST_F(StockSummaryTest, WarehouseRangesArePrefixInclusiveOnTheWarehouseOfEachMovement)
{
    addItem(1, u"01"_qs, u"甲"_qs);
    addWarehouse(200, u"001"_qs);
    // This code begins with 001, so a range that ends at 001 must still take it in. A plain
    // comparison of the texts would leave it out, as 0011 sorts after 001.
    addWarehouse(201, u"0011"_qs);
    addWarehouse(202, u"002"_qs);
    // With receipts of 1, 2 and 4 and the transfer's 1 into 001, the open range gives 1 + 2 + 4 +
    // 1 = 8, up to 001 gives 1 + 2 + 1 = 4, from 002 gives 4, and 0011 alone gives 2.
    saveBill(1, QDate(2024, 3, 2), 200, 0, {{1, 1, 10}});
    saveBill(1, QDate(2024, 3, 3), 201, 0, {{1, 2, 20}});
    saveBill(1, QDate(2024, 3, 4), 202, 0, {{1, 4, 40}});
    // A transfer from 002 to 001: a receipt at 001, an issue at 002.
    saveBill(9, QDate(2024, 3, 5), 200, 202, {{1, 1, 10}});

    // An empty from or to leaves that end of the range open. The transfer is what makes the issues
    // differ: its 1 counts as issued only where the range takes in 002.
    struct WarehouseCase
    {
        QString from;
        QString to;
        double receipts;
        double issues;
    };
    const WarehouseCase cases[] = {
        {QString(), QString(), 8, 1}, // all three, and both sides of the transfer
        {QString(), u"001"_qs, 4, 0}, // 001 and 0011, which begins with 001
        {u"002"_qs, QString(), 4, 1}, // 002 only
        {u"0011"_qs, u"0011"_qs, 2, 0},
    };
    for (const WarehouseCase &c : cases) {
        SCOPED_TRACE(qPrintable(c.from + u".."_qs + c.to));
        SS::SummaryCriteria criteria = march();
        // Gathers the warehouses of the range into one row for the item. By warehouse there would
        // be a row for each, and the size check below would fail.
        criteria.byWarehouse = false;
        criteria.warehouses = {c.from, c.to};
        const QList<SS::SummaryRecord> rows = records(criteria);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows[0].qty2, c.receipts);
        EXPECT_DOUBLE_EQ(rows[0].qty3, c.issues);
    }
}

TEST_F(StockSummaryTest, AProjectRangeTakesOnlyRowsOfProjectsInIt)
{
    addItem(1, u"01"_qs, u"甲"_qs);
    addWarehouse(200, u"001"_qs);
    addProject(300, u"P1"_qs);
    addProject(301, u"P2"_qs);
    // Project 300 is P1. Its 5 and the 7 without a project lie in the same warehouse, so only the
    // project range can separate them.
    addBalance(1, 200, 5, 50, 300);
    addBalance(1, 200, 7, 70); // no project: outside any project range
    const int p1 = saveBill(1, QDate(2024, 3, 2), 200, 0, {{1, 1, 10}});
    const int p2 = saveBill(1, QDate(2024, 3, 3), 200, 0, {{1, 2, 20}});
    saveBill(1, QDate(2024, 3, 4), 200, 0, {{1, 4, 40}});
    // saveBill writes no project, so the bills are given theirs afterwards by the ids it returned.
    // The third bill, of 4, stays without one.
    exec(u"UPDATE icstockbill SET fProjectId = ? WHERE finterid = ?"_qs, {300, p1});
    exec(u"UPDATE icstockbill SET fProjectId = ? WHERE finterid = ?"_qs, {301, p2});

    SS::SummaryCriteria criteria = march();
    // Without a project range nothing is left out, not even rows without a project: the opening is
    // 5 + 7 = 12 and the receipts are 1 + 2 + 4 = 7.
    QList<SS::SummaryRecord> rows = records(criteria);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].qty1, 12);
    EXPECT_DOUBLE_EQ(rows[0].qty2, 7);

    criteria.projects = {u"P1"_qs, u"P1"_qs};
    rows = records(criteria);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].qty1, 5);
    EXPECT_DOUBLE_EQ(rows[0].qty2, 1);

    // One filled end is enough to make it a project range: the balance of 7 and the receipt of 4
    // have no project and stay out although the upper end is open. P2 has no balance, so the
    // opening is 0.
    criteria.projects = {u"P2"_qs, QString()};
    rows = records(criteria);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_DOUBLE_EQ(rows[0].qty1, 0);
    EXPECT_DOUBLE_EQ(rows[0].qty2, 2);
}

TEST_F(StockSummaryTest, TheStatusChoiceNarrowsThePeriodOnlyAndTheOpeningTakesEveryStatus)
{
    addItem(1, u"01"_qs, u"甲"_qs);
    addWarehouse(200, u"001"_qs);
    saveBill(1, QDate(2024, 2, 10), 200, 0, {{1, 3, 30}}); // unaudited, before the start
    const int audited = saveBill(1, QDate(2024, 3, 2), 200, 0, {{1, 1, 10}});
    saveBill(1, QDate(2024, 3, 3), 200, 0, {{1, 2, 20}});
    Dovrak::Bills::BillEngine engine(m_db);
    // Only the receipt of 1 is audited. The receipt of 2 in March and that of 3 in February stay
    // unaudited.
    ASSERT_TRUE(engine.checkBill({audited}, 1).ok());

    struct StatusCase
    {
        SS::BillStatus status;
        double receipts;
    };
    // The receipts are 1 + 2 = 3 for both statuses, 1 audited and 2 unaudited. The opening stays 3
    // in each case, even for the audited choice, although the February bill behind it is
    // unaudited.
    for (const StatusCase &c :
         {StatusCase{SS::BillStatus::All, 3}, StatusCase{SS::BillStatus::Checked, 1}, StatusCase{SS::BillStatus::Unchecked, 2}}) {
        SS::SummaryCriteria criteria = march();
        criteria.status = c.status;
        const QList<SS::SummaryRecord> rows = records(criteria);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_DOUBLE_EQ(rows[0].qty1, 3) << int(c.status);
        EXPECT_DOUBLE_EQ(rows[0].qty2, c.receipts) << int(c.status);
    }
}

TEST_F(StockSummaryTest, UnderscoreAndPercentInCodesAreLiteralInRangesAndCategoryPrefixes)
{
    addItem(1, u"A_1"_qs, u"甲"_qs);
    addItem(2, u"Az9"_qs, u"乙"_qs); // 'z' lies above '_': inside only if "_" were a wildcard
    addItem(3, u"A%"_qs, u"丙"_qs);
    addCategory(10, u"A_"_qs, u"下划线类"_qs);
    addCategory(11, u"A%"_qs, u"百分号类"_qs);
    addWarehouse(200, u"001"_qs);
    // The quantities 1, 2 and 4 show by their sum which items a category took in.
    saveBill(1, QDate(2024, 3, 2), 200, 0, {{1, 1, 10}, {2, 2, 20}, {3, 4, 40}});

    SS::SummaryCriteria criteria = march();
    // Both ends are the same code, so the range holds the codes that begin with "A_". As a
    // wildcard the underscore would let Az9 in as well, for a third row and a subtotal of 3.
    criteria.items = {u"A_"_qs, u"A_"_qs};
    QList<SS::SummaryRecord> rows = records(criteria);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, u"A_"_qs);
    EXPECT_TRUE(rows[0].isSubtotal());
    EXPECT_DOUBLE_EQ(rows[0].qty2, 1);
    EXPECT_EQ(rows[1].code, u"A_1"_qs);

    // Every item: each category sums only the codes that truly begin with its own.
    rows = records(march());
    // Two rows have the code "A%", and insert keeps the later one, so the map is used for "A_"
    // alone; the rows of "A%" are looked at one by one below.
    QHash<QString, double> receipts;
    for (const SS::SummaryRecord &row : rows)
        receipts.insert(row.code, row.qty2);
    // The categories A_ and A%, and the items A_1, Az9 and A%. Az9 belongs to neither category and
    // is listed without a subtotal.
    EXPECT_EQ(rows.size(), 5);
    EXPECT_DOUBLE_EQ(receipts.value(u"A_"_qs), 1);
    int percentRows = 0;
    for (const SS::SummaryRecord &row : rows) {
        if (row.code == u"A%"_qs) {
            ++percentRows;
            // Holds for the category and the item alike. If the percent sign were a wildcard, the
            // category would take in all three items and sum 1 + 2 + 4 = 7.
            EXPECT_DOUBLE_EQ(row.qty2, 4);
        }
    }
    EXPECT_EQ(percentRows, 2); // the category and the item of the same code, the category first
}

TEST_F(StockSummaryTest, CategoryCodesMatchItemCodesWithoutRegardToLetterCase)
{
    addItem(1, u"ab01"_qs, u"甲"_qs);
    addCategory(10, u"AB"_qs, u"大写类"_qs);
    addWarehouse(200, u"001"_qs);
    saveBill(1, QDate(2024, 3, 2), 200, 0, {{1, 2, 20}});
    const QList<SS::SummaryRecord> rows = records(march());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].code, u"AB"_qs);
    // The item's 2 reaches the subtotal although "ab01" and "AB" differ in case; with a strict
    // comparison the category would have nothing to sum.
    EXPECT_DOUBLE_EQ(rows[0].qty2, 2);
}

// Grid rows from records written by hand.
class StockSummaryGridTest : public ::testing::Test
{
protected:
    // Makes an item's record without a database. The level stays at its default, which makes it an
    // item row, and the closing is opening + receipts - issues, left unrounded because the tests
    // pass whole numbers.
    static SS::SummaryRecord item(const QString &code, double qty1, double amount1, double qty2, double amount2, double qty3,
                                  double amount3)
    {
        SS::SummaryRecord record;
        record.code = code;
        record.name = u"名"_qs + code;
        record.stockName = u"主仓库"_qs;
        record.qty1 = qty1;
        record.amount1 = amount1;
        record.qty2 = qty2;
        record.amount2 = amount2;
        record.qty3 = qty3;
        record.amount3 = amount3;
        record.qty4 = qty1 + qty2 - qty3;
        record.amount4 = amount1 + amount2 - amount3;
        return record;
    }

    // The level is what makes a record a subtotal. The sums are worked out here from the given
    // items, so the grid's filters do not change them later; an empty list gives a subtotal of
    // zeros.
    static SS::SummaryRecord subtotal(const QString &code, int depth, const QList<SS::SummaryRecord> &items)
    {
        SS::SummaryRecord record;
        record.level = depth;
        record.code = code;
        record.name = u"类"_qs + code;
        for (const SS::SummaryRecord &i : items) {
            record.qty1 += i.qty1;
            record.amount1 += i.amount1;
            record.qty2 += i.qty2;
            record.amount2 += i.amount2;
            record.qty3 += i.qty3;
            record.amount3 += i.amount3;
            record.qty4 += i.qty4;
            record.amount4 += i.amount4;
        }
        return record;
    }

    // The records carry no dates, so the period filters nothing here; it reaches the text of
    // column 22 and the drill keys.
    static SS::SummaryCriteria criteria()
    {
        SS::SummaryCriteria c;
        c.from = QDate(2024, 3, 1);
        c.to = QDate(2024, 3, 31);
        return c;
    }
};

TEST_F(StockSummaryGridTest, TheGridHasTwentyFiveColumnsTwoHeaderRowsAndTheDrillKeys)
{
    const SS::SummaryRecord a = item(u"0101"_qs, 3, 10, 0, 0, 0, 0);
    const Dovrak::Report::Table table = SS::summaryTable({subtotal(u"01"_qs, 1, {a}), a}, criteria(), SS::SummarySettings());
    ASSERT_EQ(table.columnCount(), 25);
    EXPECT_EQ(table.headerRows(), 2);
    // Hidden columns are still filled and read by number: 0 holds the level of a subtotal, 22 the
    // period and 23 the code.
    for (const int hidden : {0, 5, 6, 22, 23, 24})
        EXPECT_TRUE(table.column(hidden).hidden) << hidden;
    EXPECT_FALSE(table.column(1).hidden); // by warehouse
    EXPECT_EQ(table.column(8).title(0), u"期初结存"_qs);
    EXPECT_EQ(table.column(9).title(1), u"单价"_qs);
    EXPECT_EQ(table.column(2).title(0), u"货品代码"_qs);
    // spanAt answers for a covered cell too: column 12 of the first header row lies under the
    // group title that starts at 11, and the second header row of column 20 belongs to a title
    // that starts in row 0.
    ASSERT_NE(table.spanAt(0, 12), nullptr);
    EXPECT_EQ(table.spanAt(0, 12)->column, 11);
    ASSERT_NE(table.spanAt(1, 20), nullptr);
    EXPECT_EQ(table.spanAt(1, 20)->row, 0);

    ASSERT_EQ(table.rowCount(), 3);
    // A subtotal shows its name with a suffix and has its code in column 23, from which the tests
    // read the codes of items and subtotals alike.
    EXPECT_EQ(table.cellText(0, 3), u"类01(小计)"_qs);
    EXPECT_EQ(table.cellText(0, 23), u"01"_qs);
    EXPECT_EQ(table.cellText(1, 22), u"2024-03-01,2024-03-31"_qs);
    EXPECT_EQ(table.cellText(1, 1), u"主仓库"_qs);
    EXPECT_EQ(table.row(0).drill.code, u"01"_qs);
    EXPECT_EQ(table.row(1).drill.to, QDate(2024, 3, 31));
    EXPECT_EQ(table.row(2).kind, Dovrak::Report::RowKind::Total);
    EXPECT_TRUE(table.row(2).drill.code.isEmpty());
    // 10 ÷ 3 to 9 decimals, shown to the price decimals.
    EXPECT_DOUBLE_EQ(table.number(1, 9), 3.333333333);
    EXPECT_EQ(table.displayText(1, 9), u"3.33"_qs);
    EXPECT_DOUBLE_EQ(table.number(2, 9), 3.333333333);
}

TEST_F(StockSummaryGridTest, NotByWarehouseHidesTheWarehouseColumn)
{
    SS::SummaryCriteria c = criteria();
    c.byWarehouse = false;
    const Dovrak::Report::Table table = SS::summaryTable({}, c, SS::SummarySettings());
    // The column is hidden and not taken out, so the numbers of the columns after it stay the
    // same.
    EXPECT_TRUE(table.column(1).hidden);
    EXPECT_EQ(table.rowCount(), 0); // no rows, no total row
}

TEST_F(StockSummaryGridTest, FiltersSkipRecordsAndDisplayChoicesHideRowsThatStayInTheGrid)
{
    const SS::SummaryRecord idle = item(u"0101"_qs, 5, 50, 0, 0, 0, 0);     // no movement
    const SS::SummaryRecord emptied = item(u"0102"_qs, 2, 20, 0, 0, 2, 20); // closing 0
    const SS::SummaryRecord moved = item(u"0103"_qs, 0, 0, 4, 40, 1, 10);
    // The subtotal has an opening of 5 + 2 = 7, receipts of 4 and a closing of 5 + 0 + 3 = 8, so
    // it passes both filters; zeroSub is zero throughout and is dropped by either.
    const SS::SummaryRecord sub = subtotal(u"01"_qs, 1, {idle, emptied, moved});
    const SS::SummaryRecord zeroSub = subtotal(u"02"_qs, 1, {});
    const QList<SS::SummaryRecord> records{sub, idle, emptied, moved, zeroSub};

    // The codes show which records the filters left out, and the flags which rows are in the grid
    // but not shown. The total follows the first and not the second.
    struct GridCase
    {
        const char *name;
        bool hideWithoutMovement;
        bool hideZeroBalance;
        bool graded;
        SS::Display display;
        QStringList codes; // column 23 of each row, the total row last ("")
        QList<bool> hidden;
        double totalQty1;
    };
    // The total opening adds the item rows that were kept: 5 + 2 + 0 = 7 for everything, 2 when
    // 0101 is skipped for want of movement, 5 when 0102 is skipped for its zero balance. With
    // subtotals only it is still 7, as the hidden items count.
    const GridCase cases[] = {
        {"everything",
         false,
         false,
         true,
         SS::Display::DetailAndSubtotals,
         {u"01"_qs, u"0101"_qs, u"0102"_qs, u"0103"_qs, u"02"_qs, QString()},
         {false, false, false, false, false, false},
         7},
        {"without movement",
         true,
         false,
         true,
         SS::Display::DetailAndSubtotals,
         {u"01"_qs, u"0102"_qs, u"0103"_qs, QString()},
         {false, false, false, false},
         2},
        {"zero balance",
         false,
         true,
         true,
         SS::Display::DetailAndSubtotals,
         {u"01"_qs, u"0101"_qs, u"0103"_qs, QString()},
         {false, false, false, false},
         5},
        {"not graded",
         false,
         false,
         false,
         SS::Display::DetailAndSubtotals,
         {u"0101"_qs, u"0102"_qs, u"0103"_qs, QString()},
         {false, false, false, false},
         7},
        {"detail only",
         false,
         false,
         true,
         SS::Display::DetailOnly,
         {u"01"_qs, u"0101"_qs, u"0102"_qs, u"0103"_qs, u"02"_qs, QString()},
         {true, false, false, false, true, false},
         7},
        {"subtotals only",
         false,
         false,
         true,
         SS::Display::SubtotalsOnly,
         {u"01"_qs, u"0101"_qs, u"0102"_qs, u"0103"_qs, u"02"_qs, QString()},
         {false, true, true, true, false, false},
         7},
    };
    for (const GridCase &c : cases) {
        SCOPED_TRACE(c.name);
        SS::SummaryCriteria crit = criteria();
        crit.hideWithoutMovement = c.hideWithoutMovement;
        crit.hideZeroBalance = c.hideZeroBalance;
        crit.graded = c.graded;
        crit.display = c.display;
        const Dovrak::Report::Table table = SS::summaryTable(records, crit, SS::SummarySettings());
        QStringList codes;
        QList<bool> hidden;
        for (int r = 0; r < table.rowCount(); ++r) {
            codes.append(table.cellText(r, 23));
            hidden.append(table.row(r).hidden);
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(hidden, c.hidden);
        // Guards the index of the last row, the total, on the next line.
        ASSERT_GT(table.rowCount(), 0);
        EXPECT_DOUBLE_EQ(table.number(table.rowCount() - 1, 8), c.totalQty1);
    }
}

TEST_F(StockSummaryGridTest, ZeroCellsAreEmptyAndAnAmountWithoutQuantityHasNoPrice)
{
    // An amount of 50 with no quantity has no price, as that would be a division by zero: the
    // price cell stays empty while the amount is still shown.
    SS::SummaryRecord record = item(u"0101"_qs, 0, 50, 0, 0, 0, 0);
    record.qty4 = 0;
    record.amount4 = 50;
    const Dovrak::Report::Table table = SS::summaryTable({record}, criteria(), SS::SummarySettings());
    EXPECT_TRUE(table.cell(0, 8).isEmpty());
    EXPECT_TRUE(table.cell(0, 9).isEmpty());
    EXPECT_EQ(table.displayText(0, 10), u"50.00"_qs);
    EXPECT_TRUE(table.cell(0, 20).isEmpty()); // lowest stock 0
    EXPECT_TRUE(table.cell(0, 11).isEmpty());
}

TEST_F(StockSummaryGridTest, TheCompactRowsShowWhatTheTableHolds)
{
    const SS::SummaryRecord a = item(u"0101"_qs, 3, 10, 2, 7, 1, 4);
    SS::SummaryRecord b = item(u"0102"_qs, 0, 50, 0, 0, 0, 0);
    b.minQty = 2;
    const SS::SummaryRecord still = item(u"0103"_qs, 5, 5, 0, 0, 0, 0);
    SS::SummaryCriteria crit = criteria();
    crit.hideWithoutMovement = true; // 0102 and 0103 move nothing
    crit.display = SS::Display::SubtotalsOnly;
    // The subtotal is summed before the filter drops 0102 and 0103, so it keeps their figures
    // while the total row does not. That is why the closing amounts checked below differ, 68
    // against 13.
    const QList<SS::SummaryRecord> records{subtotal(u"01"_qs, 1, {a, b, still}), a, b, still};
    const SS::SummaryRows rows(records, crit, SS::SummarySettings());
    // The table is made from the same rows, so the loop shows that the two agree, and the figures
    // worked by hand after it show that they are right.
    const Dovrak::Report::Table table = rows.toTable();
    // The subtotal, 0101 (hidden: subtotals only) and the total.
    ASSERT_EQ(rows.rowCount(), 3);
    ASSERT_EQ(table.rowCount(), 3);
    ASSERT_EQ(rows.columnCount(), 25);
    EXPECT_EQ(rows.headerRows(), 2);
    ASSERT_NE(rows.spanAt(0, 9), nullptr);
    EXPECT_EQ(rows.spanAt(0, 9)->column, 8);
    for (int r = 0; r < rows.rowCount(); ++r) {
        EXPECT_EQ(rows.rowKind(r), table.rowKind(r)) << r;
        EXPECT_EQ(rows.rowHidden(r), table.rowHidden(r)) << r;
        EXPECT_EQ(rows.drillKeys(r).code, table.drillKeys(r).code) << r;
        EXPECT_EQ(rows.drillKeys(r).from, table.drillKeys(r).from) << r;
        for (int c = 0; c < rows.columnCount(); ++c) {
            EXPECT_EQ(rows.value(r, c), table.value(r, c)) << r << "/" << c;
            EXPECT_EQ(rows.cellText(r, c), table.cellText(r, c)) << r << "/" << c;
            EXPECT_EQ(rows.displayText(r, c), table.displayText(r, c)) << r << "/" << c;
        }
    }
    // Worked by hand. The subtotal sums all three items: opening 8 for 65, closing 9 for 68.
    EXPECT_EQ(rows.rowKind(0), Dovrak::Report::RowKind::Subtotal);
    EXPECT_FALSE(rows.rowHidden(0));
    EXPECT_EQ(rows.cellText(0, 3), u"类01(小计)"_qs);
    EXPECT_EQ(rows.value(0, 0), QVariant(1.0));
    EXPECT_EQ(rows.value(0, 8), QVariant(8.0));
    EXPECT_EQ(rows.value(0, 19), QVariant(68.0));
    EXPECT_TRUE(rows.cellText(0, 2).isEmpty());
    // 0101: opening 3 for 10 (price 10 / 3), receipts 2 for 7 (3.5), issues 1 for 4, closing 4 for 13.
    EXPECT_TRUE(rows.rowHidden(1));
    EXPECT_EQ(rows.cellText(1, 1), u"主仓库"_qs);
    EXPECT_EQ(rows.cellText(1, 2), u"0101"_qs);
    EXPECT_EQ(rows.displayText(1, 9), u"3.33"_qs);
    // The prices are the amount divided by the quantity of the same group: 7 / 2 = 3.5 for the
    // receipts, 4 / 1 = 4 for the issues and 13 / 4 = 3.25 for the closing.
    EXPECT_EQ(rows.value(1, 12), QVariant(3.5));
    EXPECT_EQ(rows.value(1, 15), QVariant(4.0));
    EXPECT_EQ(rows.value(1, 18), QVariant(3.25));
    // An empty cell is an invalid QVariant here, not a zero.
    EXPECT_FALSE(rows.value(1, 20).isValid()); // lowest stock 0
    EXPECT_EQ(rows.cellText(1, 22), u"2024-03-01,2024-03-31"_qs);
    EXPECT_EQ(rows.cellText(1, 23), u"0101"_qs);
    EXPECT_EQ(rows.drillKeys(1).to, QDate(2024, 3, 31));
    // The total sums the item rows left (0101 alone), hidden ones included.
    EXPECT_EQ(rows.rowKind(2), Dovrak::Report::RowKind::Total);
    EXPECT_EQ(rows.cellText(2, 3), u"合计"_qs);
    EXPECT_EQ(rows.value(2, 11), QVariant(2.0));
    EXPECT_EQ(rows.value(2, 19), QVariant(13.0));
    // The total row has neither a level nor a lowest stock, and its drill keys have no code, since
    // it stands for no single item.
    EXPECT_FALSE(rows.value(2, 0).isValid());
    EXPECT_FALSE(rows.value(2, 20).isValid());
    EXPECT_TRUE(rows.drillKeys(2).code.isEmpty());
}

TEST_F(StockSummaryGridTest, ABlockOfFiguresHoldsWhatEachCellHolds)
{
    // 0102 has an amount without a quantity (no price), 0103 moves nothing (empty cells); the total row
    // and the subtotal's level come in the blocks as well.
    const SS::SummaryRecord a = item(u"0101"_qs, 3, 10, 2, 7, 1, 4);
    SS::SummaryRecord b = item(u"0102"_qs, 0, 50, 0, 0, 0, 0);
    b.minQty = 2;
    const SS::SummaryRecord still = item(u"0103"_qs, 5, 5, 0, 0, 0, 0);
    // No filter is set, so the rows are the subtotal at 0, the items at 1 to 3 and the total at 4.
    const SS::SummaryRows rows({subtotal(u"01"_qs, 1, {a, b, still}), a, b, still}, criteria(), SS::SummarySettings());
    ASSERT_EQ(rows.rowCount(), 5);
    // One block starts at the top and one in the middle, so that a mix-up between the row and the
    // place in the block would show.
    for (const int first : {0, 2}) {
        for (int c = 0; c < rows.columnCount(); ++c) {
            // The size of the block sets how many rows are read. The filling of 0.5 is neither NaN
            // nor a figure of these records, so a place that figures() did not write would fail
            // either check.
            std::vector<double> block(size_t(rows.rowCount() - first), 0.5);
            rows.figures(c, first, block);
            for (size_t i = 0; i < block.size(); ++i) {
                // An empty cell is an empty optional here; a block of doubles has no such value,
                // so NaN stands for it there.
                const std::optional<double> cell = rows.figure(first + int(i), c);
                if (cell)
                    EXPECT_EQ(block[i], *cell) << first + int(i) << "/" << c;
                else
                    EXPECT_TRUE(std::isnan(block[i])) << first + int(i) << "/" << c;
            }
        }
    }
    // Worked by hand: 0102 shows no opening price, 0103 no receipts, the total its closing 16 for 68.
    std::vector<double> prices(5);
    rows.figures(9, 0, prices);
    EXPECT_TRUE(std::isnan(prices[2]));
    // The price is kept to 9 decimals in the block as in the cell, not to the two that are shown.
    EXPECT_DOUBLE_EQ(prices[1], Dovrak::Round(10.0 / 3, 9));
    std::vector<double> receipts(5);
    rows.figures(11, 0, receipts);
    EXPECT_EQ(receipts[1], 2.0);
    EXPECT_TRUE(std::isnan(receipts[3]));
    std::vector<double> closing(1);
    // A block of one, for the total row alone. It adds the items, 13 + 50 + 5 = 68, and not the
    // subtotal as well, which would make 136.
    rows.figures(19, 4, closing);
    EXPECT_EQ(closing[0], 68.0);
}

TEST_F(StockSummaryGridTest, EachRowKeepsTheTextsOfItsOwnItemAndWarehouse)
{
    // One item in two warehouses, another item between, and a record of the first code with texts of
    // its own: every row shows its own record's texts.
    SS::SummaryRecord a1 = item(u"0101"_qs, 1, 1, 0, 0, 0, 0);
    // Has the code and name of a1 and differs in the warehouse, so texts shared between rows of an
    // item must not carry the warehouse along.
    SS::SummaryRecord a2 = a1;
    a2.stockName = u"分仓库"_qs;
    a2.qty1 = 2;
    SS::SummaryRecord b = item(u"0102"_qs, 3, 3, 0, 0, 0, 0);
    b.model = u"B型"_qs;
    // Has the code of a1 but another name and unit, so the code alone does not tell which texts a
    // row shows.
    SS::SummaryRecord c = item(u"0101"_qs, 4, 4, 0, 0, 0, 0);
    c.name = u"另名"_qs;
    c.unit = u"箱"_qs;
    c.stockName = u"分仓库"_qs;
    const SS::SummaryRows rows({a1, a2, b, c}, criteria(), SS::SummarySettings());
    ASSERT_EQ(rows.rowCount(), 5);
    // The columns compared are warehouse, code, name, model, unit and opening quantity, in the
    // order in which the loop reads them; {} is an empty text.
    const QList<QStringList> expected{{u"主仓库"_qs, u"0101"_qs, u"名0101"_qs, {}, {}, u"1"_qs},
                                      {u"分仓库"_qs, u"0101"_qs, u"名0101"_qs, {}, {}, u"2"_qs},
                                      {u"主仓库"_qs, u"0102"_qs, u"名0102"_qs, u"B型"_qs, {}, u"3"_qs},
                                      {u"分仓库"_qs, u"0101"_qs, u"另名"_qs, {}, u"箱"_qs, u"4"_qs}};
    for (int r = 0; r < 4; ++r) {
        const QStringList shown{rows.cellText(r, 1), rows.cellText(r, 2), rows.cellText(r, 3),
                                rows.cellText(r, 4), rows.cellText(r, 7), rows.cellText(r, 8)};
        EXPECT_EQ(shown, expected[r]) << r;
        EXPECT_EQ(rows.drillKeys(r).code, expected[r][1]) << r;
    }
    EXPECT_EQ(rows.cellText(4, 8), u"10"_qs); // the total of the openings
}

TEST(StockSummaryTexts, CriteriaTextsAndTheTip)
{
    SS::SummaryCriteria criteria;
    criteria.from = QDate(2024, 2, 29);
    criteria.to = QDate(2024, 3, 29);
    // The text for an open range begins with a space, which gives the gap after the colon in the
    // tip below.
    EXPECT_EQ(SS::itemRangeText(criteria), u" 全部"_qs);
    EXPECT_EQ(SS::dateRangeText(criteria), u"日期：2024-02-29至2024-03-29"_qs);
    EXPECT_EQ(SS::tipText(criteria, u"物料"_qs), u"物料代码: 全部  日期：2024-02-29至2024-03-29"_qs);
    criteria.items = {u" 01 "_qs, u"02"_qs};
    // The blanks around a code are trimmed, so " 01 " shows as 01, and a filled range has no space
    // in front.
    EXPECT_EQ(SS::itemRangeText(criteria), u"01--02"_qs);
}

} // namespace
