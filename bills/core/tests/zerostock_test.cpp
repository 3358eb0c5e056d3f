#include "bills/core/billengine.h"
#include "bills/core/codelookup.h"
#include "bills/core/tests/billfixtures.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/stocksum.h"
#include "common/stock/tests/stockcheck.h"
#include "common/stock/zerorule.h"
#include "schema/accountset.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Issue;
using Testing::MainWarehouse;
using Testing::Receipt;
using Testing::SiteWarehouse;

constexpr int Steel = 7;

// Saves whose sums leave residues of doubles: zero is judged as the user sees it, and below zero at
// the decimals stock is held with.
class ZeroAsShown : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (7, '01.007', '螺纹钢', '吨')"_s);
    }
    // Saves with negative stock refused; records whether the negative-stock list was shown.
    Result<Bills::SavedBill> saveRefusingNegativeStock(const Bills::BillDraft &draft)
    {
        Bills::SaveOptions options = Testing::saveOptions();
        options.negativeStockRefused = true;
        m_listed.clear();
        return m_engine->insertBill(draft, options, [this](const Bills::NegativeStockWarning &warning) {
            m_listed.append(warning);
            return true;
        });
    }
    // Saves a bill that must be refused, changing nothing, for the one place it takes below zero; the
    // row the list shows of it.
    Stock::NegativeStockRow refusedForOnePlace(const Bills::BillDraft &draft)
    {
        const QString before = snapshot();
        EXPECT_EQ(Testing::refusalOf(saveRefusingNegativeStock(draft)), Bills::BillRefusal::NegativeStock);
        EXPECT_EQ(snapshot(), before);
        if (m_listed.size() != 1 || m_listed.first().rows.size() != 1) {
            ADD_FAILURE() << "one list of one place is shown";
            return {};
        }
        return m_listed.first().rows.first();
    }

    QList<Bills::NegativeStockWarning> m_listed;
};

TEST_F(ZeroAsShown, IssuingAllThatWasReceivedIsNoShortfallWhenNegativeStockIsRefused)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 9999999.7, 9999999.7}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.1, 0.1}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.2, 0.2}}));
    const Result<Bills::SavedBill> issue = saveRefusingNegativeStock(
        Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 10000000, 10000000}}));
    EXPECT_TRUE(issue.ok()) << qPrintable(issue.error());
    EXPECT_TRUE(m_listed.isEmpty());
    EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first)) << "no row of -1.86e-9 is left for the stock list";
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_F(ZeroAsShown, OneShownUnitShortIsStillRefused)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 9999999.7, 9999999.7}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.1, 0.1}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.2, 0.2}}));
    const Stock::NegativeStockRow row = refusedForOnePlace(
        Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 10000000.01, 10000000.01}}));
    EXPECT_NEAR(row.stockQty, -0.01, 1e-6);
}

// An issue's 数量 column at four decimals in a set that shows two, negative stock refused: an issue of
// 0.0040 from a stock of 0.0005 leaves -0.0035, below zero as stock is held though it shows as 0.00.
// The list says so at four decimals, and nothing is stored.
TEST_F(ZeroAsShown, BelowZeroIsJudgedAtTheDecimalsStockIsHeldWith)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid IN (1, 3) AND fFieldName = 'fqty'"_s);
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.0005, 0}}));
    const Stock::NegativeStockRow row = refusedForOnePlace(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 0.004, 0}}));
    EXPECT_NEAR(row.billQty, 0.004, 1e-15);
    EXPECT_NEAR(row.stockQty, -0.0035, 1e-15);
    EXPECT_NEAR(row.stockBefore, 0.0005, 1e-15);
    EXPECT_EQ(row.heldDecimals, 4);
}

TEST_F(ZeroAsShown, DeletingTheIssueBringsBackTheStockAndAnEmptiedRowGoes)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 1, 19127803.16}}));
    const int receipt = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 1, 603.92}}));
    const int issue = save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 2, 19128407.08}}));
    EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first)) << "no row of amount 3.7e-9";
    ASSERT_TRUE(m_engine->deleteBill({issue}).ok());
    EXPECT_NEAR(stock(Steel, MainWarehouse).second, 19128407.08, 1e-6);
    ASSERT_TRUE(m_engine->cancelBill({receipt}).ok());
    EXPECT_NEAR(stock(Steel, MainWarehouse).second, 19127803.16, 1e-6);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// The next issue's book cost: the emptied row is gone, so the cost is that of the next warehouse.
TEST_F(ZeroAsShown, TheNextBookCostDoesNotComeFromAnEmptiedRow)
{
    save(Testing::billDraft(Receipt, SiteWarehouse, 0, {{Steel, 2, 10}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 1, 19127803.16}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 1, 603.92}}));
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 2, 19128407.08}}));
    const Result<double> cost = Bills::itemBookCost(m_db, Steel, MainWarehouse);
    ASSERT_TRUE(cost.ok());
    EXPECT_EQ(*cost, 5.0);
}

// A row whose quantity is a residue but whose amount shows stays; its cost is 0, not 0.01 ÷ 1.86e-9.
TEST_F(ZeroAsShown, ABookCostIsNeverAnAmountOverAResidue)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 9999999.7, 99999997}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.1, 1}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.2, 2}}));
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 10000000, 99999999.99}}));
    EXPECT_NEAR(stock(Steel, MainWarehouse).second, 0.01, 1e-6);
    const Result<double> cost = Bills::itemBookCost(m_db, Steel, MainWarehouse);
    ASSERT_TRUE(cost.ok());
    EXPECT_EQ(*cost, 0.0);
}

// The same row held where stock is held at ten decimals, its quantity as an older version left it:
// the residue its doubles sum to (7.45e-10), which is no zero of the decimals, and only its sums show
// it to be a residue of large figures. (Posting now writes the decimal the figures come to, 0.)
TEST_F(ZeroAsShown, ABookCostIsNeverAnAmountOverAResidueHeldFinerThanItsDecimals)
{
    exec(u"UPDATE tblSystemInfo SET fvalue = '10' WHERE ftypeid = 8"_s);
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 10000000, 100000000.01}}));
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 0.2, 2}}));
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 0.1, 1}}));
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 9999999.7, 99999997}}));
    EXPECT_EQ(stock(Steel, MainWarehouse).first, 0);
    exec(u"UPDATE tblTimeStock SET fqty = ? WHERE fitemid = ?"_s,
         {Stock::StockSum::of({10000000, -0.2, -0.1, -9999999.7}).value(), Steel});
    ASSERT_FALSE(Stock::ZeroRule(10).isNoQuantity(stock(Steel, MainWarehouse).first))
        << "the row holds the residue of its doubles";
    EXPECT_NEAR(stock(Steel, MainWarehouse).second, 0.01, 1e-6);
    const Result<double> cost = Bills::itemBookCost(m_db, Steel, MainWarehouse);
    ASSERT_TRUE(cost.ok());
    EXPECT_EQ(*cost, 0.0);
}

// Receipts of large figures and an issue of exactly what they come to leave a residue of their
// doubles (-7.45e-9), which is no stock below zero however many decimals stock is held with: the
// issue is saved without a list, whether negative stock is refused or allowed, and leaves no row. An
// issue of one unit of the held decimals more is still refused. Large figures that came and went
// before (5e9 in and out, which a double holds exactly and sum to exactly 0) leave a small figure
// received after them what it is, at whatever decimals stock is held: a row of it, and an issue of one
// unit more refused with the list. The figures are received (above zero) and issued (below), at their
// quantity as amount, or at no amount where the row should not stand by its amount alone.
struct AllTheStockCase
{
    const char *name;
    const char *decimals;        // how the account set comes to hold stock at many decimals
    std::vector<double> figures; // received (above zero) and issued (below), in their order
    bool priced;                 // at their quantity as amount, or at none
    double unit;                 // of the last decimal stock is held at
};

class IssueOfAllTheStock : public ZeroAsShown, public ::testing::WithParamInterface<AllTheStockCase>
{
protected:
    void SetUp() override
    {
        ZeroAsShown::SetUp();
        exec(QString::fromUtf8(GetParam().decimals));
        for (const double figure : GetParam().figures)
            save(Testing::billDraft(figure > 0 ? Receipt : Issue, MainWarehouse, 0,
                                    {{Steel, std::fabs(figure), GetParam().priced ? std::fabs(figure) : 0}}));
    }
    // What the figures come to, as a rebuild sums them.
    static double figuresSum()
    {
        Stock::StockSum sum;
        for (const double figure : GetParam().figures)
            sum.add(figure);
        return sum.value();
    }
    // The decimal they come to: their sum to the 15 digits a double holds (Round takes figures below
    // 1e-9 for none).
    static double all() { return QString::number(figuresSum(), 'g', 15).toDouble(); }
    Bills::BillDraft issueOf(double more) const
    {
        const double qty = all() + more;
        return Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, qty, GetParam().priced ? qty : 0}});
    }
};

TEST_P(IssueOfAllTheStock, HoldsWhatItsFiguresComeTo)
{
    if (all() == 0) {
        EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first)) << stock(Steel, MainWarehouse).first;
    } else {
        EXPECT_DOUBLE_EQ(stock(Steel, MainWarehouse).first, figuresSum());
    }
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_P(IssueOfAllTheStock, IsNoShortfallAndLeavesNoRow)
{
    if (all() == 0)
        GTEST_SKIP() << "nothing is held to issue";
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "allowed");
        Bills::SaveOptions options = Testing::saveOptions();
        options.negativeStockRefused = refused;
        m_listed.clear();
        const Result<Bills::SavedBill> issue = m_engine->insertBill(issueOf(0), options,
                                                                    [this](const Bills::NegativeStockWarning &warning) {
                                                                        m_listed.append(warning);
                                                                        return true;
                                                                    });
        ASSERT_TRUE(issue.ok()) << qPrintable(issue.error());
        EXPECT_TRUE(m_listed.isEmpty()) << "no question is asked";
        EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first)) << stock(Steel, MainWarehouse).first;
        EXPECT_TRUE(Testing::stockIsARebuild(m_db));
        ASSERT_TRUE(m_engine->deleteBill({issue->interId}).ok());
    }
}

// Where an amount is left (a cent the issue's price left behind), the row stays for it, and its
// quantity of -7.45e-9 is judged by its sums: no stock below zero.
TEST_P(IssueOfAllTheStock, LeavingACentIsNoShortfall)
{
    if (all() == 0)
        GTEST_SKIP() << "nothing is held to issue";
    const double qty = all();
    const double amount = (GetParam().priced ? qty : 0) - 0.01;
    m_listed.clear();
    const Result<Bills::SavedBill> saved = saveRefusingNegativeStock(
        Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, qty, amount}}));
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_TRUE(m_listed.isEmpty());
    EXPECT_NEAR(stock(Steel, MainWarehouse).second, 0.01, 1e-6);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_P(IssueOfAllTheStock, OneUnitMoreIsRefused)
{
    const Stock::NegativeStockRow row = refusedForOnePlace(issueOf(GetParam().unit));
    EXPECT_NEAR(row.stockQty, -GetParam().unit, GetParam().unit / 100);
}

// 5e9 in and out, and the same of other figures a double holds exactly, repeated.
std::vector<double> inAndOut(double figure, int times, double after)
{
    std::vector<double> figures(times, figure);
    figures.insert(figures.end(), times, -figure);
    figures.push_back(after);
    return figures;
}

const char HeldAtSix[] = "UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE fFieldName = 'fqty'";
const char HeldAtSeven[] = "UPDATE tblBillInfoEntry SET fNumberDec = 7 WHERE fFieldName = 'fqty'";
const char HeldAtTen[] = "UPDATE tblSystemInfo SET fvalue = '10' WHERE ftypeid = 8";

INSTANTIATE_TEST_SUITE_P(
    Cases, IssueOfAllTheStock,
    ::testing::Values(AllTheStockCase{"a_set_of_ten_decimals", HeldAtTen, {38424956.33, 2550.69}, true, 0.01},
                      AllTheStockCase{"quantity_columns_of_nine_decimals",
                                      "UPDATE tblBillInfoEntry SET fNumberDec = 9 WHERE fFieldName = 'fqty'",
                                      {38424956.33, 2550.69},
                                      true,
                                      0.01},
                      AllTheStockCase{"a_set_of_fifteen_decimals",
                                      "UPDATE tblSystemInfo SET fvalue = '15' WHERE ftypeid = 8",
                                      {9031238.52, 639.45},
                                      true,
                                      0.01},
                      AllTheStockCase{"five_billion_in_and_out", HeldAtSix, {5e9, -5e9}, false, 0.000001},
                      AllTheStockCase{"a_millionth_after_five_billion_in_and_out", HeldAtSix, inAndOut(5e9, 1, 0.000001), false,
                                      0.000001},
                      AllTheStockCase{"a_millionth_after_eleven_times_450_million_in_and_out", HeldAtSix,
                                      inAndOut(450000000, 11, 0.000001), false, 0.000001},
                      AllTheStockCase{"a_ten_millionth_after_five_times_99_999_999_in_and_out", HeldAtSeven,
                                      inAndOut(99999999, 5, 0.0000001), false, 0.0000001},
                      AllTheStockCase{"two_billionths_after_ten_million_in_and_out", HeldAtTen,
                                      inAndOut(10000000, 1, 0.000000002), false, 0.0000000001},
                      AllTheStockCase{"nine_tenths_of_a_billionth_alone", HeldAtTen, {0.0000000009}, false, 0.0000000001}),
    [](const ::testing::TestParamInfo<AllTheStockCase> &info) { return std::string(info.param.name); });

// A line typed over moves stock by exactly what it changed, however small beside its figures: a cent
// on 400,000,000,000.00, a fourth decimal on 5,000,000,000, a sixth on 40,000,000. The stock row then
// holds the figure typed, to its last bit.
struct TypedOverCase
{
    const char *name;
    int decimals; // of the receipt's 数量 column
    double qtyBefore;
    double amountBefore;
    double qtyAfter;
    double amountAfter;
};

class LineTypedOver : public ZeroAsShown, public ::testing::WithParamInterface<TypedOverCase>
{ };

TEST_P(LineTypedOver, MovesStockByWhatItChanged)
{
    const TypedOverCase &c = GetParam();
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s, {c.decimals});
    const qint64 receipt = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, c.qtyBefore, c.amountBefore}}));
    const Result<Bills::SavedBill> changed = m_engine->updateBill(
        receipt, Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, c.qtyAfter, c.amountAfter}}), Testing::saveOptions(),
        Testing::keepTheBill);
    ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());
    EXPECT_EQ(stock(Steel, MainWarehouse).first, c.qtyAfter);
    EXPECT_EQ(stock(Steel, MainWarehouse).second, c.amountAfter);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineTypedOver,
    ::testing::Values(TypedOverCase{"a_cent_on_four_hundred_billion", 2, 1, 400000000000.00, 1, 400000000000.01},
                      TypedOverCase{"a_fourth_decimal_on_five_billion", 4, 5000000000, 1, 5000000000.0001, 1},
                      TypedOverCase{"a_sixth_decimal_on_forty_million", 6, 40000000, 1, 40000000.000001, 1},
                      TypedOverCase{"a_sixth_decimal_on_five_billion", 6, 5000000000, 1, 5000000000.000001, 1}),
    [](const ::testing::TestParamInfo<TypedOverCase> &info) { return std::string(info.param.name); });

// Stock held finer than shown: 数量小数位 2, an issue's 数量 column at four decimals. An issue of 9.9995
// of 10 received for 2,800 leaves 0.0005 worth 0.14; its book cost is 280, so that an issue of all of it
// takes all of its amount and leaves nothing, not 0.14 in a place without stock.
TEST_F(ZeroAsShown, TheBookCostOfStockHeldFinerThanShownTakesAllOfItsAmount)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 3 AND fFieldName = 'fqty'"_s);
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 10, 2800}}));
    ASSERT_TRUE(saveRefusingNegativeStock(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 9.9995, 2799.86}})).ok());
    EXPECT_NEAR(stock(Steel, MainWarehouse).second, 0.14, 1e-9);
    const Result<double> cost = Bills::itemBookCost(m_db, Steel, MainWarehouse);
    ASSERT_TRUE(cost.ok());
    EXPECT_NEAR(*cost, 280, 1e-6);
    const double amount = roundShown(0.0005 * *cost, 2);
    EXPECT_EQ(amount, 0.14);
    const Result<Bills::SavedBill> rest = saveRefusingNegativeStock(
        Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 0.0005, amount}}));
    ASSERT_TRUE(rest.ok()) << qPrintable(rest.error());
    EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first)) << "nothing is left";
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// Another program changes the decimals stock is judged at while this connection keeps them from its
// last save: the set's 数量小数位 and every 数量 column from 2 to 4 and back to 2 (the set's triggers
// raise row 48 to 4 on the way), and then row 48 to 2, as a tool that mends a set may, which the set
// passes over. The next save judges at 4, as a rebuild does: an issue of 0.001 more than was received
// leaves -0.001, stock below zero.
TEST_F(ZeroAsShown, DecimalsAnotherProgramChangesAreReadAgainBeforeTheNextSave)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 5, 50}}));
    for (const char *decimals : {"4", "2"}) {
        Testing::run(m_path, u"UPDATE tblSystemInfo SET fvalue = ? WHERE ftypeid = 8"_s, {QString::fromUtf8(decimals)});
        Testing::run(m_path, u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE fFieldName = 'fqty'"_s,
                     {QString::fromUtf8(decimals)});
    }
    Testing::run(m_path, u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 48"_s);
    ASSERT_EQ(Testing::queryText(m_path, u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 48"_s), u"4"_s);

    const Stock::NegativeStockRow row = refusedForOnePlace(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 5.001, 50}}));
    EXPECT_NEAR(row.stockQty, -0.001, 1e-12);
    EXPECT_EQ(row.heldDecimals, 4);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// A receipt whose 数量 and 金额 columns keep four decimals in a set that shows two: the rows of stock
// hold what the columns hold, and stock equals a rebuild after every save.
class ColumnDecimals : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (7, '01.007', '螺纹钢', '吨')"_s);
        exec(u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8"_s);
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName IN ('fqty', 'famount')"_s);
    }
};

TEST_F(ColumnDecimals, AChangedFigureLandsOnTheRowItLeft)
{
    const qint64 receipt = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.0001, 0}}));
    EXPECT_EQ(stock(Steel, MainWarehouse).first, 0.0001) << "a figure of the column's last decimal is stock";
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    Bills::BillDraft changed = Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 2, 0}});
    changed.lines[0].entryId = 1;
    ASSERT_TRUE(m_engine->updateBill(receipt, changed, Testing::saveOptions()).ok());
    EXPECT_NEAR(stock(Steel, MainWarehouse).first, 2, 1e-12);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_F(ColumnDecimals, ALaterReceiptAddsToWhatTheRowHeld)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.0001, 0}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 2, 0}}));
    EXPECT_NEAR(stock(Steel, MainWarehouse).first, 2.0001, 1e-12);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

TEST_F(ColumnDecimals, AnAmountOfTheColumnsLastDecimalStaysWithoutQuantity)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 1, 0.0001}}));
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 1, 0}}));
    EXPECT_EQ(stock(Steel, MainWarehouse), std::make_pair(0.0, 0.0001));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 1, 5}}));
    EXPECT_NEAR(stock(Steel, MainWarehouse).second, 5.0001, 1e-12);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// Residues of the sums still go: they lie far below half a unit of the fourth decimal.
TEST_F(ColumnDecimals, AResidueOfTheSumsStillLeavesNoRow)
{
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 9999999.7, 9999999.7}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.1, 0.1}}));
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, 0.2, 0.2}}));
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 10000000, 10000000}}));
    EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first));
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// Decimals lowered after a line was stored with more: 3.0004 received at four decimals and 3 issued
// leave 0.0004 in stock, which the bills still hold however the decimals are shown afterwards. The
// change is made as the parameter window and the bill designer make it (the held decimals kept first,
// in its transaction), by another program that knows nothing of them, or by an older version in a set
// that is opened by this one afterwards; every later posting, the clean-up of a delete and the rebuild
// keep the row.
struct LoweringCase
{
    const char *name;
    const char *before;   // the decimals the receipt is stored with, statements apart by "; "
    double received;      // the receipt's quantity; 3 are issued
    const char *lowering; // the change of decimals
};

class LoweredDecimals : public Testing::EngineTest, public ::testing::WithParamInterface<LoweringCase>
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (7, '01.007', '螺纹钢', '吨'), "
             "(8, '01.008', '盘条', '吨')"_s);
    }
    static QStringList statementsOf(const char *statements)
    {
        return QString::fromUtf8(statements).split(u"; "_s, Qt::SkipEmptyParts);
    }
    void execAll(const char *statements)
    {
        for (const QString &statement : statementsOf(statements))
            exec(statement);
    }
    // The receipt and the issue; what they leave.
    double receiveAndIssue()
    {
        const LoweringCase &c = GetParam();
        execAll(c.before);
        save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Steel, c.received, 30}}));
        save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, 3, 30}}));
        const double left = c.received - 3;
        EXPECT_NEAR(stock(Steel, MainWarehouse).first, left, 1e-12);
        return left;
    }
    // Every later posting keeps the row that holds `left`.
    void expectTheRowKept(double left);
};

TEST_P(LoweredDecimals, LeaveNoStockRowThatItsLinesHold)
{
    const double left = receiveAndIssue();
    const Status lowered = Db::inTransaction(m_db, [&]() -> Status {
        if (const Status kept = Stock::ZeroRule::keepHeldDecimals(m_db); !kept)
            return kept;
        execAll(GetParam().lowering);
        return {};
    });
    ASSERT_TRUE(lowered.ok()) << qPrintable(lowered.error());
    expectTheRowKept(left);
}

TEST_P(LoweredDecimals, LeaveNoStockRowThatItsLinesHoldWhateverWritesThem)
{
    const double left = receiveAndIssue();
    for (const QString &statement : statementsOf(GetParam().lowering))
        Testing::run(m_path, statement);
    expectTheRowKept(left);
}

// A set of an older version, which lowered decimals and kept nothing of them: opened by this version,
// it holds its stock at the decimals its quantities are stored with.
TEST_P(LoweredDecimals, LeaveNoStockRowThatItsLinesHoldInAnOlderSet)
{
    const double left = receiveAndIssue();
    QStringList older;
    const QString triggers = value(u"SELECT group_concat(name) FROM sqlite_master WHERE type = 'trigger'"_s).toString();
    for (const QString &trigger : triggers.split(u',', Qt::SkipEmptyParts))
        older.append(u"DROP TRIGGER "_s + trigger);
    older.append(u"DELETE FROM tblSystemInfo WHERE ftypeid IN (48, 49)"_s);
    older.append(statementsOf(GetParam().lowering));
    older.append(u"PRAGMA user_version = 9"_s);
    for (const QString &statement : std::as_const(older))
        Testing::run(m_path, statement);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    expectTheRowKept(left);
}

void LoweredDecimals::expectTheRowKept(double left)
{
    // The next posting of any bill, and the clean-up of a delete.
    const qint64 other = save(Testing::billDraft(Receipt, SiteWarehouse, 0, {{8, 1, 10}}));
    EXPECT_NEAR(stock(Steel, MainWarehouse).first, left, 1e-12) << "the posting of a bill of another item";
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    ASSERT_TRUE(m_engine->deleteBill({other}).ok());
    EXPECT_NEAR(stock(Steel, MainWarehouse).first, left, 1e-12) << "the clean-up after a delete";
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    EXPECT_NEAR(stock(Steel, MainWarehouse).first, left, 1e-12) << "the rebuild";

    // Issuing what is left empties the row, as ever.
    save(Testing::billDraft(Issue, MainWarehouse, 0, {{Steel, left, 0}}));
    EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first));
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(Changes, LoweredDecimals,
                         ::testing::Values(
                             // 账套参数设置: 数量小数位 from 4 to 2, which sets every 数量 column too.
                             LoweringCase{"the_sets_decimals_from_four_to_two",
                                          "UPDATE tblSystemInfo SET fvalue = '4' WHERE ftypeid = 8; "
                                          "UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE fFieldName = 'fQty'",
                                          3.0004,
                                          "UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8; "
                                          "UPDATE tblBillInfoEntry SET fNumberDec = 2 WHERE fFieldName = 'fQty'"},
                             LoweringCase{"the_sets_decimals_from_two_to_none", "", 3.49,
                                          "UPDATE tblSystemInfo SET fvalue = '0' WHERE ftypeid = 8; "
                                          "UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE fFieldName = 'fQty'"},
                             // The bill designer: the receipt's 数量 column from 4 to 2.
                             LoweringCase{"a_receipts_quantity_column_from_four_to_two",
                                          "UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'",
                                          3.0004,
                                          "UPDATE tblBillInfoEntry SET fNumberDec = 2 WHERE ftypeid = 1 AND fFieldName = 'fqty'"},
                             LoweringCase{"every_kinds_quantity_column_from_three_to_one",
                                          "UPDATE tblBillInfoEntry SET fNumberDec = 3 WHERE fFieldName = 'fqty'", 3.004,
                                          "UPDATE tblBillInfoEntry SET fNumberDec = 1 WHERE fFieldName = 'fqty'"}),
                         [](const ::testing::TestParamInfo<LoweringCase> &info) { return std::string(info.param.name); });

} // namespace
