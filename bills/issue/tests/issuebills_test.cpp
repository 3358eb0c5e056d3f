// Issue bills (bill type 3) through the bill model and the engine, as the entry and list windows save,
// change and change the state of them: the issue layout of the account set, one warehouse (fstockid1)
// that every line is taken out of, the negative-stock list, numbering and freed serials.

#include "bills/core/billengine.h"
#include "bills/core/billmessages.h"
#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/entrylayout.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"
#include "testsupport/storedtext.h"

#include <cmath>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::Amount;
using Bills::Role::Price;
using Bills::Role::Qty;

constexpr int Issue = Testing::Issue;
// The item ids match the last digit of the item codes: 8 is "01.008". setRows relies on this when
// it builds a code from an id.
constexpr int Cement = 8;
constexpr int Steel = 7;
constexpr int Sand = 9;
constexpr int MainWarehouse = Testing::MainWarehouse;
constexpr int SiteWarehouse = Testing::SiteWarehouse;

// One grid row of a test bill: item (0 for a blank row), quantity and price as typed.
struct Row
{
    int item = 0;
    // Without a value the cell is not set at all, which is different from a typed 0: the save
    // refuses the row because the cell is empty.
    std::optional<double> qty;
    std::optional<double> price;
};

// Fixture that builds a bill in the model as the entry window does, saves it through the engine
// and keeps the negative-stock warnings of the last save. The tests then compare the stored rows
// and the stock with the starting stock that SetUp inserts.
class IssueBills : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        // Most tests save without setting any rights. The test of the rights check switches this
        // to 0 before it gives the session a list of rights.
        session().userType = 1;
        // The materials are in item class 3, the class setRows passes to its code lookup, and the
        // project is in class 8.
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES "
             "(300, 'P01', '一号楼', 8, 1), "
             "(7, '01.007', '螺纹钢', 3, 1), (8, '01.008', '水泥', 3, 1), (9, '01.009', '砂', 3, 1)"_s);
        // Sand has no unit on purpose: the negative-stock list has to show NULL as an empty text.
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (7, '01.007', '螺纹钢', 'HRB400', '吨'), "
             "(8, '01.008', '水泥', 'P.O 42.5', '袋'), (9, '01.009', '砂', '', NULL)"_s);
        exec(u"INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (300, 'P01', '一号楼')"_s);
        // The stock before the issues: 8 bags of cement worth 80 in the main warehouse, 3 t of
        // steel worth 300 in the site warehouse.
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (8, 200, 8, 80), (7, 201, 3, 300)"_s);
    }

    Bills::BillModel model() { return entryModel(Issue); }
    int field(const Bills::BillModel &bill, const QString &name) const
    {
        const int index = bill.layout().headerFieldIndex(name);
        EXPECT_GE(index, 0) << qPrintable(name);
        return index;
    }
    void setWarehouse(Bills::BillModel &bill, int warehouse)
    {
        // A header record is given as id, code and name. The id is what reaches the bill row, as
        // the 200 read back from fstockid1 shows.
        bill.setHeaderRecord(field(bill, u"fstockid1"_s),
                             {warehouse, warehouse == MainWarehouse ? u"001"_s : u"002"_s,
                              warehouse == MainWarehouse ? u"主仓库"_s : u"工地仓库"_s});
    }
    // Fills the whole grid from the rows given. The ASSERT inside leaves only this function, so
    // after an unknown code the calling test goes on with a partly filled bill and reports the
    // failure as well.
    void setRows(Bills::BillModel &bill, const QList<Row> &rows)
    {
        bill.setRowCount(int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) {
            const Row &row = rows.at(r);
            if (row.item == 0) {
                bill.clearRow(r);
                continue;
            }
            // Item 8 gives "01.008". The fixed "01.00" in front means that this works for ids of
            // one digit only.
            const QString code = u"01.00%1"_s.arg(row.item);
            // The result has two layers: ok() says that the lookup ran, has_value() that it found
            // an item. That is why the record is taken out with two stars below.
            const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, code);
            ASSERT_TRUE(found.ok() && found->has_value()) << qPrintable(code);
            bill.setItem(r, **found);
            if (row.qty)
                bill.setCell(r, bill.layout().roleColumn(Qty), Bills::BillCell::number(*row.qty));
            if (row.price)
                bill.setCell(r, bill.layout().roleColumn(Price), Bills::BillCell::number(*row.price));
            // The amount is written as a cell of its own, since the stock is kept in quantity and
            // in value: 5 at 10 gives 50. An absent quantity or price counts as 0 here.
            bill.setCell(r, bill.layout().roleColumn(Amount),
                         Bills::BillCell::number(row.qty.value_or(0) * row.price.value_or(0)));
        }
    }
    // An issue to project 一号楼 from `warehouse`, dated 5 March 2024.
    Bills::BillModel issue(int warehouse, const QList<Row> &rows, bool red = false)
    {
        Bills::BillModel bill = model();
        // The date part of the bill number comes from this date: under a rule with year, month and
        // day the number starts with LL240305.
        bill.setDate(QDate(2024, 3, 5));
        bill.setRed(red);
        setWarehouse(bill, warehouse);
        bill.setHeaderRecord(field(bill, u"fProjectId"_s), {300, u"P01"_s, u"一号楼"_s});
        bill.setHeaderText(field(bill, u"fexplanation"_s), u"基础施工"_s);
        setRows(bill, rows);
        return bill;
    }
    // Saves the bill as the entry window does, answering the negative-stock list with `keep` and
    // recording what it was asked.
    Result<Bills::SavedBill> save(Bills::BillModel &bill, Bills::BillContext &context, bool keep = true,
                                  const Bills::SaveOptions &options = Testing::saveOptions())
    {
        // Emptied for each save, so the size of m_asked counts the questions of the latest save
        // and not those of earlier ones.
        m_asked.clear();
        // The handler is called from within the save, and its return value stands for the user's
        // answer: true for 继续, false for 关闭. It does not decide alone, as a save that refuses
        // negative stock ignores a true.
        return bill.save(*m_engine, context, options, [&](const Bills::NegativeStockWarning &warning) {
            m_asked.append(warning);
            return keep;
        });
    }
    // Takes the bill by value: the number and line ids that a save writes back go into the copy,
    // and the caller's model stays as it was built. Tests that look at what the window shows
    // afterwards call save() directly.
    int saveNew(Bills::BillModel bill)
    {
        Bills::BillContext context{Issue};
        const Result<Bills::SavedBill> saved = save(bill, context);
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        return saved->interId;
    }
    QString text(const QString &sql, const QVariantList &values = {}) { return value(sql, values).toString(); }

    // One entry for each time the negative-stock list was shown during the last save. Empty means
    // that the save asked nothing.
    QList<Bills::NegativeStockWarning> m_asked;
};

TEST_F(IssueBills, ABlueIssueIsStoredAsType3AndTakesItsLinesOutOfItsWarehouse)
{
    // The two empty rows in the middle test the line numbering. Steel has 3 t in the site
    // warehouse but none in the main one, so this single ton already takes the main warehouse to 0
    // - 1 = -1.
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 5, 10}, {}, {}, {Steel, 1, 100}});
    Bills::BillContext context{Issue};
    Bills::SaveOptions options = Testing::saveOptions();
    options.operatorId = 4;
    const Result<Bills::SavedBill> saved = save(bill, context, true, options);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->billNo, u"LL24030001"_s);
    EXPECT_EQ(bill.billNo(), u"LL24030001"_s) << "the window shows the stored number";
    EXPECT_EQ(context.billId, saved->interId);
    // Joining the columns lets one comparison cover the row. In SQL a NULL joined with || makes
    // the whole text NULL, so the match also proves that none of the twelve columns was left
    // empty.
    EXPECT_EQ(
        text(
            u"SELECT ftrantype || '|' || fyear || '|' || fperiod || '|' || frob || '|' || fstockid1 || '|' || fProjectId || '|' "
            "|| fexplanation || '|' || fOperator || '|' || fBillNumber || '|' || fdate || '|' || fstatus || '|' || fcancellation "
            "FROM icstockbill WHERE finterid = ?"_s,
            {saved->interId}),
        u"3|2024|3|0|200|300|基础施工|4|0001|2024-03-05|0|0"_s);
    EXPECT_EQ(Testing::rowsText(m_db,
                                u"SELECT fentryid, forderid, fitemid, fqty, famount FROM icstockbillentry WHERE finterid = ? "
                                "ORDER BY forderid"_s,
                                {saved->interId}, {u":"_s, u","_s}),
              u"1:1:8:5.0:50.0,2:2:7:1.0:100.0"_s)
        << "blank rows are skipped, lines run 1 to n";
    // 8 bags worth 80 less 5 bags worth 50 leave 3 bags worth 30.
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(3.0, 30.0));
    EXPECT_EQ(stock(Steel, MainWarehouse), std::make_pair(-1.0, -100.0)) << "no row there: one with the negated values";
    EXPECT_EQ(stock(Steel, SiteWarehouse), std::make_pair(3.0, 300.0)) << "other warehouses are not touched";
    // One question with one row: cement stays at 3 and is not listed, only steel falls below zero.
    ASSERT_EQ(m_asked.size(), 1);
    ASSERT_EQ(m_asked.first().rows.size(), 1);
    const Stock::NegativeStockRow &row = m_asked.first().rows.first();
    EXPECT_EQ(row.number, u"01.007"_s);
    EXPECT_EQ(row.name, u"螺纹钢"_s);
    EXPECT_EQ(row.model, u"HRB400"_s);
    EXPECT_EQ(row.unit, u"吨"_s);
    // The issued quantity is shown as a positive number, while stockQty is the stock after the
    // issue: 0 before, less 1, gives -1.
    EXPECT_EQ(row.billQty, 1.0);
    EXPECT_EQ(row.stockQty, -1.0);
    EXPECT_EQ(row.stockBefore, 0.0);
    EXPECT_TRUE(m_asked.first().continueOffered);
}

TEST_F(IssueBills, AnIssueThatStaysWithinTheStockAsksNothing)
{
    const int id = saveNew(issue(MainWarehouse, {{Cement, 5, 10}}));
    EXPECT_GT(id, 0);
    EXPECT_TRUE(m_asked.isEmpty());
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(3.0, 30.0));
}

TEST_F(IssueBills, AnIssueThatUsesUpTheStockRemovesTheRow)
{
    saveNew(issue(MainWarehouse, {{Cement, 8, 10}}));
    EXPECT_TRUE(m_asked.isEmpty());
    // stock() gives NaN when there is no row, which is not the same as a row of 0. NaN equals
    // nothing, not even itself, so this needs isnan and not a comparison. Here 8 - 8 and 80 - 80
    // are both 0.
    EXPECT_TRUE(std::isnan(stock(Cement, MainWarehouse).first));
}

TEST_F(IssueBills, TwoLinesOfOneItemPostTwiceAndAreListedOnceWithTheirSum)
{
    // Cement goes from 8 to 3 with its first line and to -1 with its second, in value 80 - 50 - 40
    // = -10. The list adds both lines to 9 against the 8 there were. Sand has no stock and ends at
    // -2.
    saveNew(issue(MainWarehouse, {{Cement, 5, 10}, {Sand, 2, 5}, {Cement, 4, 10}}));
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(-1.0, -10.0));
    ASSERT_EQ(m_asked.size(), 1);
    const QList<Stock::NegativeStockRow> &rows = m_asked.first().rows;
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0).number, u"01.008"_s) << "in code order";
    EXPECT_EQ(rows.at(0).billQty, 9.0);
    EXPECT_EQ(rows.at(0).stockQty, -1.0);
    EXPECT_EQ(rows.at(0).stockBefore, 8.0);
    EXPECT_EQ(rows.at(1).number, u"01.009"_s);
    EXPECT_EQ(rows.at(1).unit, QString()) << "an item without a unit shows an empty one";
}

// The negative-stock list: 继续 keeps the bill only while gYXFKC is 0; otherwise, or after 关闭,
// nothing of the bill is stored and no counter moves.
struct NegativeCase
{
    const char *name;
    bool refused; // gYXFKC 1
    bool keep;    // the answer: 继续
    // Expected outcome: true only where refused is false and keep is true.
    bool stored;
};

class IssueNegativeStock : public IssueBills, public ::testing::WithParamInterface<NegativeCase>
{ };

TEST_P(IssueNegativeStock, IsKeptOnlyWhenContinueIsOfferedAndChosen)
{
    const NegativeCase &c = GetParam();
    // Taken before the bill is built, so that the comparison at the end covers everything the
    // refused save could have left behind.
    const QString before = snapshot();
    // 10 bags against the 8 in stock: when kept, 8 - 10 = -2 remain, worth 80 - 100 = -20.
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 10, 10}});
    Bills::BillContext context{Issue};
    Bills::SaveOptions options = Testing::saveOptions();
    options.negativeStockRefused = c.refused;
    const Result<Bills::SavedBill> saved = save(bill, context, c.keep, options);
    // The list is shown in each of the four cases. A save that refuses negative stock still asks
    // once, only without offering to continue.
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked.first().continueOffered, !c.refused);
    EXPECT_EQ(saved.ok(), c.stored);
    if (c.stored) {
        EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(-2.0, -20.0));
        return;
    }
    EXPECT_EQ(Testing::refusalOf(saved), Bills::BillRefusal::NegativeStock);
    EXPECT_TRUE(saved.error().isEmpty()) << "the list was the only message";
    EXPECT_EQ(snapshot(), before) << "no bill, no stock change, no id or serial used up";
    // The context still holds no bill id, so the window goes on with an unsaved new bill.
    EXPECT_EQ(context.billId, 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, IssueNegativeStock,
                         ::testing::Values(NegativeCase{"continue", false, true, true},
                                           NegativeCase{"close", false, false, false},
                                           NegativeCase{"refused_even_when_kept", true, true, false},
                                           NegativeCase{"refused_and_closed", true, false, false}),
                         [](const ::testing::TestParamInfo<NegativeCase> &info) { return std::string(info.param.name); });

TEST_F(IssueBills, ARedIssueStoresItsRedColumnsNegatedAndRaisesTheStock)
{
    // The bill is entered with positive figures and the red flag. Stored as -5 and -50, its lines
    // are still taken out of the stock, which therefore rises: 8 + 5 = 13 and 80 + 50 = 130.
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 5, 10}}, true);
    const int id = saveNew(bill);
    EXPECT_EQ(Testing::rowsText(m_db,
                                u"SELECT frob, fqty, fprice, famount FROM icstockbill JOIN icstockbillentry USING (finterid) "
                                "WHERE finterid = ?"_s,
                                {id}),
              u"1|-5.0|10.0|-50.0"_s)
        << "the red-flagged quantity and amount are negated, the price is not";
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(13.0, 130.0));
    EXPECT_TRUE(m_asked.isEmpty());
}

TEST_F(IssueBills, TextCellsAreStoredAsTyped)
{
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 1, 10}});
    int memo = 0;
    // Columns count from 1 and rows from 0, as the setCell call below shows. This leaves 0 free to
    // mean that no such column was found.
    for (int c = 1; c <= bill.layout().columnCount(); ++c) {
        if (bill.layout().column(c).fieldName() == u"fmemory"_s)
            memo = c;
    }
    ASSERT_GT(memo, 0) << "the issue layout has a 备注 column";
    // The quote and the percent sign would be altered or break the statement if the text were
    // pasted into SQL or used as a format. They have to come back unchanged.
    bill.setCell(0, memo, Bills::BillCell::text(u"it's 100%"_s));
    const int id = saveNew(bill);
    EXPECT_EQ(text(u"SELECT fmemory FROM icstockbillentry WHERE finterid = ?"_s, {id}), u"it's 100%"_s);
}

// Numbering of issue bills: the type-3 rule, freed serials, typed numbers.
TEST_F(IssueBills, TheNumberFollowsTheType3RuleAndTakesTheLowestFreedSerialWhenReused)
{
    // The counter holds the last serial used, so the next one is 41 + 1 = 42, filled up to the
    // length of 4 as 0042. With the date in between this gives LL240305-0042.
    exec(u"UPDATE tblMaxBillNo SET fPreLetter = 'LL年月日-序号', fbillno = 41, flength = 4, fYLength = NULL WHERE ftypeid = 3"_s);
    // Type 3 has 0007 and 0003 to give back, of which 0003 comes first. The 0001 of type 9 is
    // lower still, but must not be taken for an issue bill.
    exec(u"INSERT INTO tblBillNoAdd (finterid, ftypeid, fOrder) VALUES ('0007', 3, 2), ('0003', 3, 1), ('0001', 9, 1)"_s);
    Bills::BillContext first{Issue};
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 1, 10}});
    // Freed serials exist already, yet this save runs without the reuse option and so takes its
    // number from the counter.
    ASSERT_TRUE(save(bill, first).ok());
    EXPECT_EQ(bill.billNo(), u"LL240305-0042"_s) << "an empty year length gives two digits";
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 3"_s).toInt(), 42);

    // The first argument switches on the reuse of freed serials, the second one, used further
    // down, typed bill numbers.
    Bills::SaveOptions reuse = Testing::saveOptions(true);
    Bills::BillContext second{Issue};
    Bills::BillModel again = issue(MainWarehouse, {{Cement, 1, 10}});
    const Result<Bills::SavedBill> saved = save(again, second, true, reuse);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->billNo, u"LL240305-0003"_s);
    EXPECT_EQ(text(u"SELECT fBillNumber FROM icstockbill WHERE finterid = ?"_s, {saved->interId}), u"0003"_s);
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 3"_s).toInt(), 42) << "a freed serial leaves the rule";
    // The serial taken must be gone from the table, or the next bill would get it again. The other
    // one of type 3 and the one of type 9 stay.
    EXPECT_EQ(
        text(
            u"SELECT group_concat(ftypeid || ':' || finterid, ',') FROM (SELECT * FROM tblBillNoAdd ORDER BY ftypeid, fOrder)"_s),
        u"3:0007,9:0001"_s);
}

TEST_F(IssueBills, WithoutAType3RuleANewBillIsRefusedUnlessItsNumberIsTyped)
{
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 3"_s);
    const QString before = snapshot();
    Bills::BillContext context{Issue};
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 1, 10}});
    const Result<Bills::SavedBill> refused = save(bill, context);
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::NoNumberingRule);
    EXPECT_EQ(refused.error(), Bills::MsgNoNumberingRule);
    EXPECT_EQ(Bills::refusalIcon(refused.problem()), MessageIcon::Error);
    EXPECT_EQ(snapshot(), before);

    bill.setBillNo(u"LL-手工-1"_s);
    // The same model and context are saved again: the refusal left both usable, and a typed number
    // does without the numbering rule.
    const Result<Bills::SavedBill> typed = save(bill, context, true, Testing::saveOptions(false, true));
    ASSERT_TRUE(typed.ok()) << qPrintable(typed.error());
    EXPECT_EQ(text(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {typed->interId}), u"LL-手工-1"_s);
}

TEST_F(IssueBills, ATypedNumberIsStoredTrimmedAndRefusedWhenAnyBillHasIt)
{
    const Bills::SaveOptions typed = Testing::saveOptions(false, true);
    // A stored receipt, type 1, provides a number that is in use by another kind of bill.
    m_engine->insertBill(Testing::billDraft(Testing::Receipt, MainWarehouse, 0, {{Cement, 1, 10}}), Testing::saveOptions());
    const QString receiptNo = text(u"SELECT fbillno FROM icstockbill WHERE ftrantype = 1"_s);
    ASSERT_FALSE(receiptNo.isEmpty());

    Bills::BillContext context{Issue};
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 1, 10}});
    // The blanks around the number test the order of steps: the clash is found only if the text is
    // trimmed before it is compared.
    bill.setBillNo(u"  "_s + receiptNo + u" "_s);
    const QString before = snapshot();
    const Result<Bills::SavedBill> clash = save(bill, context, true, typed);
    EXPECT_EQ(Testing::refusalOf(clash), Bills::BillRefusal::DuplicateNumber);
    EXPECT_EQ(clash.error(), u"单据编号不能重复!"_s) << "bills of every type count";
    EXPECT_EQ(Bills::refusalIcon(clash.problem(), bill.kind().typedNumberClashIsCritical), MessageIcon::Error);
    EXPECT_EQ(snapshot(), before);

    bill.setBillNo(QString());
    EXPECT_EQ(save(bill, context, true, typed).error(), u"请输入单据编号!"_s);
    // The typed text becomes fbillno, without its blanks, while fBillNumber still receives the
    // serial 0001 from the rule. Number and serial are thus independent of each other for typed
    // bills.
    bill.setBillNo(u" LL-001 "_s);
    const Result<Bills::SavedBill> saved = save(bill, context, true, typed);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(text(u"SELECT fbillno || '|' || fBillNumber FROM icstockbill WHERE finterid = ?"_s, {saved->interId}),
              u"LL-001|0001"_s);
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 3"_s).toInt(), 1) << "the rule's serial still moves on";
}

TEST_F(IssueBills, TheSaveChecksInTheWindowsOrder)
{
    // With user type 0 the save looks at the rights. The list carries a comma at both ends, so
    // each code in it stands between two commas.
    session().userType = 0;
    session().rights = u",B01,"_s;
    Bills::BillContext context{Issue};
    // The row has an item and a price but no quantity. The message counts from 1 and names row 1
    // and column 5.
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, std::nullopt, 10}});
    EXPECT_EQ(save(bill, context).error(), u"第1行第5列不能为空！"_s);
    // Now two things are lacking at once, the lines and the project. The message names the
    // project, so the header is checked before the empty grid.
    setRows(bill, {});
    bill.clearHeaderValue(field(bill, u"fProjectId"_s));
    EXPECT_EQ(save(bill, context).error(), u"工程不能为空"_s);
    bill.setHeaderRecord(field(bill, u"fProjectId"_s), {300, u"P01"_s, u"一号楼"_s});
    EXPECT_EQ(save(bill, context).error(), u"请录入明细!"_s);
    // The bill is complete again and B01 is the one right absent from the list, so this refusal
    // can only come from the rights check.
    session().rights = u",B02,B03,D01,"_s;
    setRows(bill, {{Cement, 1, 10}});
    EXPECT_EQ(save(bill, context).error(), u"您无此权限！请与系统管理员联系"_s) << "saving needs B01";
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
}

// Changes of a stored issue bill.
class IssueChanges : public IssueBills
{
protected:
    // A stored issue of 5 bags of cement from the main warehouse, loaded as the list window opens it.
    void SetUp() override
    {
        IssueBills::SetUp();
        // Cement is left at 8 - 5 = 3 worth 30. Sand has no stock and goes to -1, which saveNew
        // accepts by answering the list with 继续.
        m_id = saveNew(issue(MainWarehouse, {{Cement, 5, 10}, {Sand, 1, 5}}));
        // Modify together with the stored id points load() and the later saves at this bill, so
        // that they change it and do not add a new one.
        m_context = Bills::BillContext{Issue, Bills::BillMode::Modify, m_id};
        // A fresh model is loaded from the database, so the tests start from what was stored and
        // not from what was typed.
        m_bill = model();
        ASSERT_TRUE(m_bill.load(m_db, m_context).ok());
    }
    Result<Bills::SavedBill> change(bool keep = true, const Bills::SaveOptions &options = Testing::saveOptions())
    {
        return save(m_bill, m_context, keep, options);
    }
    int m_id = 0;
    Bills::BillContext m_context;
    // A model cannot be made without a layout. This empty one only fills the member until SetUp
    // assigns the real one.
    Bills::BillModel m_bill = Bills::BillModel(Bills::BillLayout());
};

TEST_F(IssueChanges, ALowerQuantityGivesTheDifferenceBack)
{
    ASSERT_EQ(stock(Cement, MainWarehouse), std::make_pair(3.0, 30.0));
    // Quantity and amount are changed together because the stock follows both: 3 + 5 - 3 = 5 bags,
    // worth 30 + 50 - 30 = 50.
    m_bill.setCell(0, m_bill.layout().roleColumn(Qty), Bills::BillCell::number(3));
    m_bill.setCell(0, m_bill.layout().roleColumn(Amount), Bills::BillCell::number(30));
    ASSERT_TRUE(change().ok());
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(5.0, 50.0)) << "5 back, 3 out";
    EXPECT_EQ(text(u"SELECT fbillno || '|' || fBillNumber || '|' || fyear || '|' || fperiod || '|' || ftrantype FROM icstockbill "
                   "WHERE finterid = ?"_s,
                   {m_id}),
              u"LL24030001|0001|2024|3|3"_s)
        << "number, serial, period and type stay";
}

TEST_F(IssueChanges, AnotherWarehouseGetsTheOldLinesBackAndLosesTheNewOnes)
{
    // The old lines go back to the warehouse they came from: cement 3 + 5 = 8, sand -1 + 1 = 0.
    // The new lines leave the site warehouse, which has neither, so both items are listed there
    // with cement at 0 - 5 = -5.
    setWarehouse(m_bill, SiteWarehouse);
    ASSERT_TRUE(change().ok());
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(8.0, 80.0));
    EXPECT_TRUE(std::isnan(stock(Sand, MainWarehouse).first)) << "the sand back at the main warehouse comes to 0: the row goes";
    EXPECT_EQ(stock(Cement, SiteWarehouse), std::make_pair(-5.0, -50.0));
    ASSERT_EQ(m_asked.size(), 1);
    ASSERT_EQ(m_asked.first().rows.size(), 2);
    EXPECT_EQ(m_asked.first().rows.first().stockId.toInt(), SiteWarehouse) << "the warning looks at the new warehouse";
}

TEST_F(IssueChanges, LoadedLinesKeepTheirIdsAndAnAddedLineContinuesAfterTheHighest)
{
    m_bill.insertRow(0);
    // This fills the grid anew, so the ids of the two loaded lines are set again by hand at their
    // new places, rows 1 and 2. Row 0 stays without one and is numbered 2 + 1 = 3.
    setRows(m_bill, {{Steel, 1, 100}, {Cement, 5, 10}, {Sand, 1, 5}});
    m_bill.setEntryId(1, 1);
    m_bill.setEntryId(2, 2);
    ASSERT_TRUE(change().ok());
    // Each part reads order, line id, item. The steel line is first in order but has the newest
    // id, so ids follow the time a line was added and not its place.
    EXPECT_EQ(text(u"SELECT group_concat(forderid || ':' || fentryid || ':' || fitemid, ',') "
                   "FROM (SELECT * FROM icstockbillentry WHERE finterid = ? ORDER BY forderid)"_s,
                   {m_id}),
              u"1:3:7,2:1:8,3:2:9"_s);
    EXPECT_EQ(m_bill.entryId(0), 3) << "the window keeps the new id, so saving again does not renumber";
    ASSERT_TRUE(change().ok());
    EXPECT_EQ(value(u"SELECT max(fentryid) FROM icstockbillentry WHERE finterid = ?"_s, {m_id}).toInt(), 3);
}

struct StateCase
{
    const char *name;
    // Takes the bill's finterid as its one bound value.
    const char16_t *statement;
    Bills::BillRefusal refusal;
    const char16_t *message;
};

class IssueChangeRefused : public IssueChanges, public ::testing::WithParamInterface<StateCase>
{ };

TEST_P(IssueChangeRefused, LeavesBillAndStockAlone)
{
    // The state changes in the database after the bill was loaded, as when another user works on
    // it. The model knows nothing of it, so the save has to read the stored state again before it
    // writes.
    exec(QString::fromUtf16(GetParam().statement), {m_id});
    const QString before = snapshot();
    // A real change of quantity, so that a save which went through by mistake would move the stock
    // and show in the snapshot.
    m_bill.setCell(0, m_bill.layout().roleColumn(Qty), Bills::BillCell::number(1));
    const Result<Bills::SavedBill> refused = change();
    EXPECT_EQ(Testing::refusalOf(refused), GetParam().refusal);
    EXPECT_EQ(refused.error(), QString::fromUtf16(GetParam().message));
    EXPECT_EQ(snapshot(), before);
}

INSTANTIATE_TEST_SUITE_P(States, IssueChangeRefused,
                         ::testing::Values(StateCase{"checked", u"UPDATE icstockbill SET fstatus = 1 WHERE finterid = ?",
                                                     Bills::BillRefusal::WrongState, u"该单据已经审核,不能修改,操作不成功"},
                                           StateCase{"cancelled", u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?",
                                                     Bills::BillRefusal::WrongState, u"该单据已经作废,不能修改,操作不成功！"},
                                           StateCase{"deleted", u"DELETE FROM icstockbill WHERE finterid = ?",
                                                     Bills::BillRefusal::NotFound, u"数据读取错误!"}),
                         [](const ::testing::TestParamInfo<StateCase> &info) { return std::string(info.param.name); });

TEST_F(IssueChanges, ATypedNumberMayStayTheBillsOwnButNotBecomeAnothers)
{
    const int other = saveNew(issue(MainWarehouse, {{Cement, 1, 10}}));
    const QString otherNo = text(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {other});
    const Bills::SaveOptions typed = Testing::saveOptions(false, true);
    // The check for duplicates has to leave out the bill itself, or no stored bill could be saved
    // again with its number unchanged.
    EXPECT_TRUE(change(true, typed).ok()) << "its own number unchanged";
    m_bill.setBillNo(otherNo);
    const Result<Bills::SavedBill> clash = change(true, typed);
    // A change reports the clash with a shorter text than a new bill, which says 单据编号不能重复!.
    EXPECT_EQ(clash.error(), u"编号不能重复!"_s);
    EXPECT_EQ(text(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {m_id}), u"LL24030001"_s);
}

TEST_F(IssueChanges, AChangeClosedAtTheNegativeStockListChangesNothing)
{
    const QString before = snapshot();
    m_bill.setCell(0, m_bill.layout().roleColumn(Qty), Bills::BillCell::number(12));
    const Result<Bills::SavedBill> vetoed = change(false);
    EXPECT_EQ(Testing::refusalOf(vetoed), Bills::BillRefusal::NegativeStock);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked.first().rows.first().billQty, 7.0) << "what the change takes out: 12 less the 5 stored";
    // The rows come in code order, so the cement, 01.008, is first whether or not the sand,
    // 01.009, is listed too. The figures agree: 3 - 7 = -4.
    EXPECT_EQ(m_asked.first().rows.first().stockQty, -4.0) << "the stock after the change";
    EXPECT_EQ(m_asked.first().rows.first().stockBefore, 3.0) << "the stock before the change: 8 less the 5 stored";
    EXPECT_EQ(snapshot(), before);
}

// The list window's operations on issue bills.
class IssueListOperations : public IssueBills
{
protected:
    Status run(Status (Bills::BillEngine::*operation)(const QList<qint64> &, QList<qint64> *, const Bills::SaveOptions &,
                                                      const Bills::NegativeStockHandler &),
               const QList<qint64> &ids)
    {
        // A pointer to a member function does not carry default arguments, so all four are passed
        // here: no result list, default options and an empty handler for the negative-stock
        // question.
        return (m_engine.get()->*operation)(ids, nullptr, {}, {});
    }
};

TEST_F(IssueListOperations, DeleteGivesTheLinesBackAtTheWarehouseAndFreesTheSerial)
{
    // 8 - 5 - 3 = 0, so after both saves the stock row is gone and the first delete has to make it
    // anew.
    const int first = saveNew(issue(MainWarehouse, {{Cement, 5, 10}}));
    const int second = saveNew(issue(MainWarehouse, {{Cement, 3, 10}}));
    EXPECT_TRUE(std::isnan(stock(Cement, MainWarehouse).first)) << "both used the stock up";
    ASSERT_TRUE(m_engine->deleteBill({first}).ok());
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(5.0, 50.0)) << "no row: one is made with the line's values";
    ASSERT_TRUE(m_engine->deleteBill({second}).ok());
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(8.0, 80.0));
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry"_s).toInt(), 0);
    // Each delete puts its serial on the list, in the order in which the bills were deleted.
    EXPECT_EQ(text(u"SELECT group_concat(ftypeid || ':' || finterid, ',') FROM (SELECT * FROM tblBillNoAdd ORDER BY fOrder)"_s),
              u"3:0001,3:0002"_s);

    const Result<Bills::SavedBill> reused = [&] {
        Bills::BillContext context{Issue};
        Bills::BillModel bill = issue(MainWarehouse, {{Cement, 1, 10}});
        return save(bill, context, true, Testing::saveOptions(true));
    }();
    ASSERT_TRUE(reused.ok());
    EXPECT_EQ(reused->serial, u"0001"_s) << "the freed serial comes back, lowest first";
}

TEST_F(IssueListOperations, CancelAndUncancelMoveTheStockBackAndOutAgain)
{
    // Cement comes to 0 and loses its row, steel has none and goes to -1. The cancel reverses
    // both: cement is back at 8 worth 80, and steel comes to 0.
    const int id = saveNew(issue(MainWarehouse, {{Cement, 8, 10}, {Steel, 1, 100}}));
    EXPECT_TRUE(std::isnan(stock(Cement, MainWarehouse).first));
    ASSERT_TRUE(m_engine->cancelBill({id}).ok());
    EXPECT_EQ(value(u"SELECT fcancellation FROM icstockbill WHERE finterid = ?"_s, {id}).toInt(), 1);
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(8.0, 80.0));
    EXPECT_TRUE(std::isnan(stock(Steel, MainWarehouse).first)) << "-1 and 1 make 0: the row goes";
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillNoAdd"_s).toInt(), 0) << "a cancelled bill keeps its number";

    // The restore takes steel below zero again: kept, as the save kept it.
    ASSERT_TRUE(m_engine->unCancelBill({id}, nullptr, Testing::saveOptions(), Testing::keepTheBill).ok());
    // Restoring posts the lines once more, so the stock is again what the save left: cement 8 - 8
    // = 0 without a row, steel 0 - 1 = -1.
    EXPECT_EQ(value(u"SELECT fcancellation FROM icstockbill WHERE finterid = ?"_s, {id}).toInt(), 0);
    EXPECT_TRUE(std::isnan(stock(Cement, MainWarehouse).first));
    EXPECT_EQ(stock(Steel, MainWarehouse), std::make_pair(-1.0, -100.0)) << "no row: one with the negated values, unchecked";
}

TEST_F(IssueListOperations, CheckAndUncheckMoveNoStock)
{
    const int id = saveNew(issue(MainWarehouse, {{Cement, 5, 10}}));
    // The second argument is stored as fchecker. Unchecking sets both the status and the checker
    // back to 0.
    ASSERT_TRUE(m_engine->checkBill({id}, 4).ok());
    EXPECT_EQ(text(u"SELECT fstatus || '|' || fchecker FROM icstockbill WHERE finterid = ?"_s, {id}), u"1|4"_s);
    // The stock moved when the bill was saved, 8 - 5 = 3, so checking must not take the 5 out a
    // second time.
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(3.0, 30.0));
    ASSERT_TRUE(m_engine->unCheckBill({id}).ok());
    EXPECT_EQ(text(u"SELECT fstatus || '|' || fchecker FROM icstockbill WHERE finterid = ?"_s, {id}), u"0|0"_s);
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(3.0, 30.0));
}

TEST_F(IssueListOperations, ABillOfAnEarlierPeriodIsTreatedLikeAnyOther)
{
    Bills::BillModel bill = issue(MainWarehouse, {{Cement, 5, 10}});
    bill.setDate(QDate(2023, 11, 20));
    // Date, year and period are all moved to November 2023, which makes the bill older than the
    // March 2024 ones of the other tests.
    Bills::SaveOptions november = Testing::saveOptions();
    november.year = 2023;
    november.period = 11;
    Bills::BillContext context{Issue};
    ASSERT_TRUE(save(bill, context, true, november).ok());
    // The save has put the new bill's id into the context, from where the list operations take it.
    // In all the stock goes 8 - 5 + 5 - 5 + 5 = 8.
    EXPECT_TRUE(m_engine->cancelBill({context.billId}).ok());
    EXPECT_TRUE(m_engine->unCancelBill({context.billId}).ok());
    EXPECT_TRUE(m_engine->deleteBill({context.billId}).ok());
    EXPECT_EQ(stock(Cement, MainWarehouse), std::make_pair(8.0, 80.0));
}

// The list window's operations as the refusal table calls them.
Status deleteBills(Bills::BillEngine &engine, const QList<qint64> &ids)
{
    return engine.deleteBill(ids);
}
Status cancelBills(Bills::BillEngine &engine, const QList<qint64> &ids)
{
    return engine.cancelBill(ids);
}
Status unCancelBills(Bills::BillEngine &engine, const QList<qint64> &ids)
{
    return engine.unCancelBill(ids);
}
Status checkBills(Bills::BillEngine &engine, const QList<qint64> &ids)
{
    return engine.checkBill(ids, 4);
}
Status unCheckBills(Bills::BillEngine &engine, const QList<qint64> &ids)
{
    return engine.unCheckBill(ids);
}

// A refusal names the first bill in the wrong state and changes none of the selection.
struct RefusalCase
{
    const char *name;
    const char16_t *allStates;   // the state of every selected bill in which the operation may run (empty: as saved)
    const char16_t *secondState; // the state of the second bill that refuses it
    // A plain function pointer: the wrappers above fill in the default arguments and the checker
    // 4, which gives all five operations the same signature.
    Status (*operation)(Bills::BillEngine &, const QList<qint64> &);
    // The message after the bill number, which the test puts in front of it.
    const char16_t *ending;
};

class IssueListRefusal : public IssueListOperations, public ::testing::WithParamInterface<RefusalCase>
{ };

TEST_P(IssueListRefusal, NamesTheBillAndChangesNothing)
{
    const RefusalCase &c = GetParam();
    // The three bills take 5 + 1 + 1 = 7 of the 8 bags, so no negative stock gets in the way. They
    // are numbered in the order saved, which makes the second one LL24030002.
    const int first = saveNew(issue(MainWarehouse, {{Cement, 5, 10}}));
    const int second = saveNew(issue(MainWarehouse, {{Cement, 1, 10}}));
    const int third = saveNew(issue(MainWarehouse, {{Cement, 1, 10}}));
    // The states are set directly: a refused operation reads them and moves no stock.
    if (!QString::fromUtf16(c.allStates).isEmpty())
        exec(QString::fromUtf16(c.allStates));
    // Runs after allStates, so that it changes the second bill only and leaves the other two ready
    // for the operation.
    exec(QString::fromUtf16(c.secondState), {second});
    const QString before = snapshot();
    // The bill that refuses is in the middle of the selection. An operation that checked and
    // changed bill by bill would already have changed the third one, and the snapshot would show
    // it.
    const Status refused = c.operation(*m_engine, {third, second, first});
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::WrongState);
    EXPECT_EQ(refused.error(), u"编号为:LL24030002"_s + QString::fromUtf16(c.ending));
    EXPECT_EQ(Bills::refusalIcon(refused.problem()), MessageIcon::Warning);
    EXPECT_EQ(snapshot(), before);
}

// Two cases leave the second bill in both states. In uncancel_checked it is cancelled and checked,
// and the message names the check; in uncheck_cancelled it is checked and cancelled, and the
// message names the cancellation. So the state that stands in the way is reported, not the one the
// operation would undo.
INSTANTIATE_TEST_SUITE_P(
    States, IssueListRefusal,
    ::testing::Values(
        RefusalCase{"delete_checked", u"", u"UPDATE icstockbill SET fstatus = 1 WHERE finterid = ?", deleteBills,
                    u"的单据已经审核!操作不成功"},
        RefusalCase{"delete_cancelled", u"", u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?", deleteBills,
                    u"的单据作废!操作不成功"},
        RefusalCase{"cancel_checked", u"", u"UPDATE icstockbill SET fstatus = 1 WHERE finterid = ?", cancelBills,
                    u"的单据已经审核!操作不成功"},
        RefusalCase{"cancel_cancelled", u"", u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?", cancelBills,
                    u"的单据已经作废!操作不成功"},
        RefusalCase{"uncancel_valid", u"UPDATE icstockbill SET fcancellation = 1",
                    u"UPDATE icstockbill SET fcancellation = 0 WHERE finterid = ?", unCancelBills, u"的单据未作废!操作不成功"},
        RefusalCase{"uncancel_checked", u"UPDATE icstockbill SET fcancellation = 1",
                    u"UPDATE icstockbill SET fstatus = 1 WHERE finterid = ?", unCancelBills, u"的单据已经审核!操作不成功"},
        RefusalCase{"check_cancelled", u"", u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?", checkBills,
                    u"的单据已经作废!操作不成功"},
        RefusalCase{"uncheck_unchecked", u"UPDATE icstockbill SET fstatus = 1",
                    u"UPDATE icstockbill SET fstatus = 0 WHERE finterid = ?", unCheckBills, u"的单据未审核!操作不成功"},
        RefusalCase{"uncheck_cancelled", u"UPDATE icstockbill SET fstatus = 1",
                    u"UPDATE icstockbill SET fcancellation = 1 WHERE finterid = ?", unCheckBills, u"的单据已经作废!操作不成功"}),
    [](const ::testing::TestParamInfo<RefusalCase> &info) { return std::string(info.param.name); });

TEST_F(IssueListOperations, ASelectionOfBillsThatAreGoneIsADataReadError)
{
    // This test saves no bill, so neither id exists. The result is NotFound and not WrongState, as
    // there is no bill whose number could be named.
    const Status gone = m_engine->deleteBill({41, 42});
    EXPECT_EQ(Testing::refusalOf(gone), Bills::BillRefusal::NotFound);
    // Ends in the full-width ！, while the change of a deleted bill reports the same words with a
    // plain !. The two texts are not interchangeable in a comparison.
    EXPECT_EQ(gone.error(), u"数据读取错误！"_s);
}

TEST_F(IssueListOperations, EveryOperationThatMovesStockClearsTheZeroRowsOfTheWholeSet)
{
    const int id = saveNew(issue(MainWarehouse, {{Cement, 5, 10}}));
    // The order matters because one bill goes through all three: restoring needs a cancelled bill,
    // and a cancelled bill cannot be deleted, so the restore stands between the two.
    for (auto operation : {&Bills::BillEngine::cancelBill, &Bills::BillEngine::unCancelBill, &Bills::BillEngine::deleteBill}) {
        // A zero row of sand in the site warehouse, which the bill touches with neither its item
        // nor its warehouse. Only a clearing of the whole table removes it, and since each round
        // does so, it is inserted anew each time.
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (9, 201, 0, 0)"_s);
        ASSERT_TRUE(run(operation, {id}).ok());
        EXPECT_EQ(value(u"SELECT count(*) FROM tblTimeStock WHERE fqty = 0 AND famount = 0"_s).toInt(), 0);
    }
}

} // namespace
