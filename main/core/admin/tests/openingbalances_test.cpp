#include "main/core/admin/openingbalances.h"

#include "common/db/numbers.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/tests/negativestocktext.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Admin;
using namespace Qt::StringLiterals;

namespace {

constexpr int Cement = 501;
constexpr int Steel = 502;
constexpr int Sand = 503;
constexpr int Warehouse = 200;

class OpeningBalancesTest : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES "
             "(501, '01.001', '水泥', 'P.O42.5', '吨'), (502, '01.002', '螺纹钢', 'HRB400', '吨'), "
             "(503, '02.%1', '中砂', '', '方')"_s);
    }

    QList<OpeningBalance> load(const QString &filter = QString())
    {
        Result<QList<OpeningBalance>> rows = loadInitData(m_db, filter);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
        return rows.ok() ? *rows : QList<OpeningBalance>();
    }
    Status save(const QList<OpeningEntry> &entries) { return saveInitData(m_db, entries); }

    // Current stock of an item without warehouse (or in `stockId`), and how many rows hold it.
    double stockQty(int item, const QVariant &stockId = QVariant())
    {
        return value(u"SELECT sum(fqty) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?"_s, {item, stockId}).toDouble();
    }
    double stockAmount(int item, const QVariant &stockId = QVariant())
    {
        return value(u"SELECT sum(famount) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?"_s, {item, stockId}).toDouble();
    }
    int rows(const QString &table, int item)
    {
        return value(u"SELECT count(*) FROM %1 WHERE fitemid = ?"_s.arg(table), {item}).toInt();
    }

    // A bill of one line of `qty` and `amount` in the warehouse: a receipt (1) or an issue (3).
    void bill(int interId, int type, int item, double qty, double amount)
    {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) VALUES (?, ?, ?, '2024-03-02', ?)"_s,
             {interId, u"B%1"_s.arg(interId), type, Warehouse});
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
             "VALUES (?, 1, 1, ?, ?, ?, ?)"_s,
             {interId, item, qty, amount / qty, amount});
    }
    void receive(int interId, int item, double qty, double amount) { bill(interId, 1, item, qty, amount); }
    void issue(int interId, int item, double qty, double amount) { bill(interId, 3, item, qty, amount); }
    void rebuild() { ASSERT_TRUE(Stock::updateStock(m_db).ok()); }

    // Every opening row and every current-stock row, to tell that a save changed nothing.
    QString openingsAndStock()
    {
        return Testing::rowsText(m_db,
                                 u"SELECT fitemid, fstockid, fqty, fprice, famount, fmemory FROM tblStockbal ORDER BY rowid"_s)
            + u" / "_s + Testing::rowsText(m_db, u"SELECT fitemid, fstockid, fqty, famount FROM tblTimeStock ORDER BY rowid"_s);
    }
    // The save, the negative-stock lists it asks kept in m_asked, each answered with `keep`.
    Status saveAsking(const QList<OpeningEntry> &entries, bool refused, bool keep)
    {
        m_asked.clear();
        return saveInitData(m_db, entries, refused, [this, keep](const Bills::NegativeStockWarning &warning) {
            m_asked.append(warning);
            return keep;
        });
    }
    static QString listed(const Bills::NegativeStockWarning &warning) { return Testing::negativeStockText(warning.rows); }

    QList<Bills::NegativeStockWarning> m_asked;

    // Current stock as stored equals a rebuild from balances and bills, row for row: no row that
    // holds nothing, which a rebuild leaves out.
    void expectStockEqualsRebuild()
    {
        const auto stored = Stock::readTimeStock(m_db);
        const auto computed = Stock::computeCurrentStock(m_db);
        ASSERT_TRUE(stored.ok() && computed.ok());
        ASSERT_EQ(stored->size(), computed->size());
        for (qsizetype i = 0; i < stored->size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(stored->at(i).itemId, computed->at(i).itemId);
            EXPECT_EQ(stored->at(i).stockId, computed->at(i).stockId);
            EXPECT_NEAR(stored->at(i).qty, computed->at(i).qty, 1e-9);
            EXPECT_NEAR(stored->at(i).amount, computed->at(i).amount, 1e-9);
        }
    }
};

} // namespace

TEST_F(OpeningBalancesTest, ListsEveryItemInCodeOrderWithItsOpening)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fqty, fprice, famount, fmemory) VALUES (502, 4, 3800, 15200, '盘点')"_s);
    const QList<OpeningBalance> all = load();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].number, u"01.001"_s);
    EXPECT_EQ(all[0].openingRows, 0);
    EXPECT_EQ(all[0].qty, 0);
    EXPECT_EQ(all[1].name, u"螺纹钢"_s);
    EXPECT_EQ(all[1].model, u"HRB400"_s);
    EXPECT_EQ(all[1].unit, u"吨"_s);
    EXPECT_EQ(all[1].qty, 4);
    EXPECT_EQ(all[1].price, 3800);
    EXPECT_EQ(all[1].amount, 15200);
    EXPECT_EQ(all[1].memo, u"盘点"_s);
    EXPECT_EQ(all[1].openingRows, 1);
}

TEST_F(OpeningBalancesTest, CodeFilterMatchesAnywhereAndLiterally)
{
    const std::pair<const char16_t *, int> cases[] = {{u"001", 1}, {u"01.", 2}, {u"1", 3}, {u"%", 1}, {u"_", 0}, {u"x", 0}};
    for (const auto &[filter, expected] : cases)
        EXPECT_EQ(load(QString::fromUtf16(filter)).size(), expected) << QString::fromUtf16(filter).toStdString();
}

TEST_F(OpeningBalancesTest, FirstAndSecondSaveKeepCurrentStockInStep)
{
    ASSERT_TRUE(save({{Cement, 10, 5, 50, u"期初 O'Neil"_s}}).ok());
    EXPECT_EQ(rows(u"tblStockbal"_s, Cement), 1);
    EXPECT_EQ(value(u"SELECT fmemory FROM tblStockbal WHERE fitemid = 501"_s).toString(), u"期初 O'Neil"_s);
    EXPECT_TRUE(value(u"SELECT fstockid FROM tblStockbal WHERE fitemid = 501"_s).isNull());
    EXPECT_TRUE(value(u"SELECT ftypeid FROM tblStockbal WHERE fitemid = 501"_s).isNull());
    EXPECT_EQ(rows(u"tblTimeStock"_s, Cement), 1);
    EXPECT_EQ(stockQty(Cement), 10);
    EXPECT_EQ(stockAmount(Cement), 50);

    ASSERT_TRUE(save({{Cement, 12, 5, 60, QString()}}).ok());
    EXPECT_EQ(rows(u"tblStockbal"_s, Cement), 1);
    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE fitemid = 501"_s).toDouble(), 12);
    EXPECT_EQ(stockQty(Cement), 12);
    EXPECT_EQ(stockAmount(Cement), 60);
    expectStockEqualsRebuild();
}

TEST_F(OpeningBalancesTest, TheOpeningChangesStockByNewLessOld)
{
    receive(1, Cement, 100, 400); // stock in warehouse 200
    rebuild();
    ASSERT_TRUE(save({{Cement, 10, 5, 50, QString()}}).ok());
    EXPECT_EQ(stockQty(Cement), 10);
    ASSERT_TRUE(save({{Cement, 12, 5, 60, QString()}}).ok());
    EXPECT_EQ(stockQty(Cement), 12);
    EXPECT_EQ(stockQty(Cement, Warehouse), 100) << "other warehouses stay as they are";
    expectStockEqualsRebuild();
}

// Rows left as listed keep their openings; an item listed without one, nothing typed for it, gets no
// opening row: a row holding nothing would be written for nothing.
TEST_F(OpeningBalancesTest, UnchangedRowsKeepTheirOpeningAndNothingTypedWritesNoRow)
{
    // Steel has an opening in a warehouse, with a receipt on top.
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, fprice, famount, fmemory) "
         "VALUES (502, 200, 4.125, 3800, 15675, '盘点')"_s);
    receive(1, Steel, 2, 7600);
    rebuild();
    QList<OpeningEntry> entries;
    for (const OpeningBalance &b : load())
        entries.append({b.itemId, Dovrak::Round(b.qty, 2), b.price, b.amount, b.memo, false});
    ASSERT_TRUE(save(entries).ok());

    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE fitemid = 502"_s).toDouble(), 4.125)
        << "not rounded to the shown decimals";
    EXPECT_EQ(value(u"SELECT fstockid FROM tblStockbal WHERE fitemid = 502"_s).toInt(), Warehouse);
    EXPECT_EQ(stockQty(Steel, Warehouse), 6.125);
    for (int item : {Cement, Sand}) {
        EXPECT_EQ(rows(u"tblStockbal"_s, item), 0) << item << ": nothing typed, no opening row";
        EXPECT_EQ(rows(u"tblTimeStock"_s, item), 0) << item;
    }
    expectStockEqualsRebuild();
}

// An item without an opening row gets one only where something is typed for it: a quantity, an amount,
// a price or a memo that is not blank. Its row holds what was typed; whether marked changed or not.
TEST_F(OpeningBalancesTest, AFirstOpeningIsWrittenOnlyWhereSomethingIsTyped)
{
    struct Case
    {
        const char *typed;
        OpeningEntry entry; // of Cement, without opening rows
        QString row;        // its opening row afterwards (quantity|price|amount|memo), none
    };
    const Case cases[] = {
        {"nothing", {Cement, 0, 0, 0, QString()}, QString()},
        {"a blank memo", {Cement, 0, 0, 0, u"  "_s}, QString()},
        {"a quantity", {Cement, 0.001, 0, 0, QString()}, u"0.001|0.0|0.0|"_s},
        {"an amount", {Cement, 0, 0, 20, QString()}, u"0.0|0.0|20.0|"_s},
        {"a price", {Cement, 0, 5, 0, QString()}, u"0.0|5.0|0.0|"_s},
        {"a memo", {Cement, 0, 0, 0, u"待盘"_s}, u"0.0|0.0|0.0|待盘"_s},
    };
    for (const Case &c : cases) {
        for (const bool changed : {true, false}) {
            SCOPED_TRACE(std::string(c.typed) + (changed ? ", changed" : ", unchanged"));
            exec(u"DELETE FROM tblStockbal"_s);
            exec(u"DELETE FROM tblTimeStock"_s);
            OpeningEntry entry = c.entry;
            entry.changed = changed;
            ASSERT_TRUE(save({entry}).ok());
            EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fqty, fprice, famount, fmemory FROM tblStockbal WHERE fitemid = 501"_s),
                      c.row);
            EXPECT_EQ(rows(u"tblStockbal"_s, Cement), c.row.isEmpty() ? 0 : 1);
            expectStockEqualsRebuild();
        }
    }
}

// An item without opening figures keeps its memo and price in its opening row and gets no stock
// row; one whose opening without warehouse is taken back to nothing loses the stock row it held,
// while a row that still holds an amount stays.
TEST_F(OpeningBalancesTest, AnOpeningOfNothingLeavesNoStockRowWithoutWarehouse)
{
    exec(u"DELETE FROM tblSystemInfo WHERE ftypeid = 8"_s);
    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (8, '小数点位数', '2')"_s);
    ASSERT_TRUE(save({{Cement, 0, 5, 0, u"待盘"_s}, {Steel, 4, 3800, 15200, QString()}, {Sand, 0.001, 0, 0, QString()}}).ok());
    EXPECT_EQ(value(u"SELECT fmemory || '|' || fprice FROM tblStockbal WHERE fitemid = 501"_s).toString(), u"待盘|5.0"_s);
    EXPECT_EQ(rows(u"tblTimeStock"_s, Cement), 0);
    EXPECT_EQ(rows(u"tblTimeStock"_s, Sand), 0) << "0.001 shows as 0.00: nothing";
    EXPECT_EQ(stockQty(Steel), 4);
    expectStockEqualsRebuild();

    ASSERT_TRUE(save({{Steel, 0, 3800, 0, QString()}}).ok());
    EXPECT_EQ(rows(u"tblTimeStock"_s, Steel), 0);
    EXPECT_EQ(rows(u"tblStockbal"_s, Steel), 1) << "the item keeps its opening row, at 0";
    expectStockEqualsRebuild();

    ASSERT_TRUE(save({{Steel, 0, 0, 20, QString()}}).ok());
    EXPECT_EQ(stockAmount(Steel), 20) << "an amount without quantity is stock";
    expectStockEqualsRebuild();
}

// An opening kept in a warehouse (as the demonstration set and every carry-forward have them)
// stays there: a memo alone moves no stock, a changed figure moves that warehouse's stock by the
// difference, down to below what its bills left.
TEST_F(OpeningBalancesTest, AnOpeningInAWarehouseStaysThereAndMovesOnlyItsStock)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, fprice, famount, fmemory) "
         "VALUES (502, 200, 4.125, 3800, 15675, '盘点')"_s);
    receive(1, Steel, 2, 7600);
    rebuild();
    const auto opening = [&](const char *column) {
        return value(u"SELECT %1 FROM tblStockbal WHERE fitemid = 502"_s.arg(QLatin1String(column)));
    };

    // Listed to two decimals (4.13), with a memo typed: the figures are as listed.
    ASSERT_TRUE(save({{Steel, 4.13, 3800, 15675, u"复盘"_s}}).ok());
    EXPECT_EQ(opening("fmemory").toString(), u"复盘"_s);
    EXPECT_EQ(opening("fqty").toDouble(), 4.125) << "the figures stay as stored";
    EXPECT_EQ(opening("fstockid").toInt(), Warehouse);
    EXPECT_EQ(stockQty(Steel, Warehouse), 6.125);
    EXPECT_EQ(stockAmount(Steel, Warehouse), 23275);
    EXPECT_EQ(rows(u"tblTimeStock"_s, Steel), 1) << "no row without warehouse appears";
    expectStockEqualsRebuild();

    ASSERT_TRUE(save({{Steel, 6, 3800, 22800, u"复盘"_s}}).ok());
    EXPECT_EQ(rows(u"tblStockbal"_s, Steel), 1);
    EXPECT_EQ(opening("fstockid").toInt(), Warehouse);
    EXPECT_EQ(opening("fqty").toDouble(), 6);
    EXPECT_EQ(opening("famount").toDouble(), 22800);
    EXPECT_EQ(stockQty(Steel, Warehouse), 8);
    EXPECT_EQ(stockAmount(Steel, Warehouse), 30400);
    expectStockEqualsRebuild();

    // An opening lowered below what was issued since leaves the warehouse short, as it truly is, once
    // the user has read the negative-stock list and gone on.
    issue(2, Steel, 7, 26600);
    rebuild();
    ASSERT_TRUE(saveAsking({{Steel, 1, 3800, 3800, u"复盘"_s}}, false, true).ok());
    EXPECT_EQ(m_asked.size(), 1);
    EXPECT_EQ(stockQty(Steel, Warehouse), -4);
    EXPECT_EQ(rows(u"tblTimeStock"_s, Steel), 1);
    expectStockEqualsRebuild();
}

// Openings in several warehouses keep their rows: an increase goes to the first row, a decrease is
// taken from the last row up, no row giving more than it holds; each warehouse's stock moves by its
// own row's change, and a row emptied goes with the stock row it alone held.
TEST_F(OpeningBalancesTest, OpeningsInSeveralWarehousesEachMoveTheirOwnStock)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, fprice, famount) VALUES (502, 200, 4, 3800, 15200)"_s);
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, fprice, famount, fmemory) "
         "VALUES (502, 201, 1, 3900, 3900, '二库')"_s);
    receive(1, Steel, 2, 7600);
    rebuild();
    const QList<OpeningBalance> listed = load(u"01.002"_s);
    ASSERT_EQ(listed.size(), 1) << "several opening rows show as one";
    EXPECT_EQ(listed[0].qty, 5);
    EXPECT_EQ(listed[0].amount, 19100);
    EXPECT_EQ(listed[0].price, 3820);
    EXPECT_EQ(listed[0].openingRows, 2);

    ASSERT_TRUE(save({{Steel, 6, 3820, 22920, u"一库"_s}}).ok());
    EXPECT_EQ(stockQty(Steel, Warehouse), 7) << "the increase goes to the first row's warehouse";
    EXPECT_EQ(stockAmount(Steel, Warehouse), 15200 + 3820 + 7600);
    EXPECT_EQ(stockQty(Steel, 201), 1);
    EXPECT_EQ(value(u"SELECT fmemory FROM tblStockbal WHERE fitemid = 502 AND fstockid = 200"_s).toString(), u"一库"_s);
    EXPECT_EQ(value(u"SELECT fmemory FROM tblStockbal WHERE fitemid = 502 AND fstockid = 201"_s).toString(), u"二库"_s);
    expectStockEqualsRebuild();

    // Down to 4: warehouse 201 gives its 1 whole and goes, 200 gives the rest.
    ASSERT_TRUE(save({{Steel, 4, 3820, 15280, u"一库"_s}}).ok());
    EXPECT_EQ(rows(u"tblStockbal"_s, Steel), 1);
    EXPECT_EQ(value(u"SELECT fstockid FROM tblStockbal WHERE fitemid = 502"_s).toInt(), Warehouse);
    EXPECT_EQ(stockQty(Steel, 201), 0);
    EXPECT_EQ(rows(u"tblTimeStock"_s, Steel), 1) << "warehouse 201 held only its opening";
    EXPECT_EQ(stockQty(Steel, Warehouse), 6);
    EXPECT_EQ(stockQty(Steel), 0) << "nothing without warehouse";
    expectStockEqualsRebuild();
}

// Taking the opening out of a warehouse row that held only it, give or take the residue of large
// sums, leaves no row: the row is judged empty as posting judges it.
TEST_F(OpeningBalancesTest, AnOpeningTakenOutLeavesNoResidueRow)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, fprice, famount) VALUES (502, 200, 1, 603.92, 603.92)"_s);
    receive(1, Steel, 1, 19127803.16);
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) VALUES (2, 'CK2', 3, '2024-03-03', 200)"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
         "VALUES (2, 1, 1, 502, 1, 19127803.16, 19127803.16)"_s);
    rebuild();
    ASSERT_TRUE(save({{Steel, 0, 603.92, 0, QString()}}).ok());
    EXPECT_EQ(rows(u"tblTimeStock"_s, Steel), 0);
    EXPECT_EQ(rows(u"tblStockbal"_s, Steel), 1) << "the item keeps its opening row, at 0";
    expectStockEqualsRebuild();
}

// An opening lowered is a write like any other: where it takes a warehouse's stock below zero, the
// save is refused with the list where negative stock is refused, and put to the user where it is
// allowed, 继续 saving it and 关闭 leaving everything as it was. An opening lowered to what the
// warehouse still holds, or raised, asks nothing.
struct NegativeOpeningCase
{
    const char *name;
    bool refused; // negative stock refused (gYXFKC 1)
    bool keep;    // the answer to the list: 继续
    bool saved;
};

void PrintTo(const NegativeOpeningCase &c, std::ostream *out)
{
    *out << c.name;
}

class NegativeOpening : public OpeningBalancesTest, public ::testing::WithParamInterface<NegativeOpeningCase>
{ };

TEST_P(NegativeOpening, IsJudgedAsEveryWriteIs)
{
    const NegativeOpeningCase &c = GetParam();
    // Steel: an opening of 10 in the warehouse, 7 issued since; stock 3 there.
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, fprice, famount) VALUES (502, 200, 10, 3800, 38000)"_s);
    issue(1, Steel, 7, 26600);
    rebuild();
    ASSERT_TRUE(saveAsking({{Steel, 7, 3800, 26600, QString()}}, c.refused, c.keep).ok());
    EXPECT_TRUE(m_asked.isEmpty()) << "down to nothing left there: no place below zero";
    ASSERT_TRUE(saveAsking({{Steel, 8, 3800, 30400, QString()}, {Cement, 5, 10, 50, QString()}}, c.refused, c.keep).ok());
    EXPECT_TRUE(m_asked.isEmpty());
    const QString before = openingsAndStock();

    // Down to 1: the warehouse gives 7 of the 1 it holds.
    const Status done = saveAsking({{Steel, 1, 3800, 3800, QString()}, {Cement, 6, 10, 60, QString()}}, c.refused, c.keep);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked.first().continueOffered, !c.refused);
    EXPECT_EQ(listed(m_asked.first()), u"502@200: 7/-6/1"_s);
    if (!c.saved) {
        EXPECT_EQ(done.kind(), c.refused ? Failure::Refused : Failure::Cancelled);
        EXPECT_TRUE(done.is(Bills::BillRefusal::NegativeStock));
        EXPECT_TRUE(done.error().isEmpty()) << "the list was the message";
        EXPECT_EQ(openingsAndStock(), before) << "nothing is saved, Cement neither";
        return;
    }
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    EXPECT_EQ(stockQty(Steel, Warehouse), -6);
    EXPECT_EQ(stockAmount(Steel, Warehouse), -22800);
    EXPECT_EQ(stockQty(Cement), 6);
    expectStockEqualsRebuild();
}

INSTANTIATE_TEST_SUITE_P(Answers, NegativeOpening,
                         ::testing::Values(NegativeOpeningCase{"refused", true, true, false},
                                           NegativeOpeningCase{"allowed_and_closed", false, false, false},
                                           NegativeOpeningCase{"allowed_and_continued", false, true, true}),
                         [](const ::testing::TestParamInfo<NegativeOpeningCase> &info) { return std::string(info.param.name); });

// The list is asked with no transaction open: another program writes meanwhile. 继续 saves again in a
// new transaction, which finds the warehouse lower than listed and asks again with what it finds now.
TEST_F(OpeningBalancesTest, TheNegativeStockListIsAskedAfterTheRollbackAndTheSaveDoneAgain)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, fprice, famount) VALUES (502, 200, 10, 3800, 38000)"_s);
    issue(1, Steel, 7, 26600);
    rebuild();
    int asked = 0;
    QStringList lists;
    const Status saved = saveInitData(m_db, {{Steel, 1, 3800, 3800, QString()}}, false,
                                      [&](const Bills::NegativeStockWarning &warning) {
                                          lists.append(listed(warning));
                                          if (++asked == 1) {
                                              // Another program issues 1 more while the user reads the list.
                                              Testing::run(m_path,
                                                           u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, "
                                                           "fdate, fstockid1) VALUES (2, 'CK2', 3, '2024-03-04', 200)"_s);
                                              Testing::run(m_path,
                                                           u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, "
                                                           "fitemid, fqty, fprice, famount) VALUES (2, 1, 1, 502, 1, "
                                                           "3800, 3800)"_s);
                                              Testing::run(m_path,
                                                           u"UPDATE tblTimeStock SET fqty = fqty - 1, famount = famount "
                                                           "- 3800 WHERE fitemid = 502 AND fstockid = 200"_s);
                                          }
                                          return true;
                                      });
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(lists, (QStringList{u"502@200: 9/-6/3"_s, u"502@200: 9/-7/2"_s}));
    EXPECT_EQ(stockQty(Steel, Warehouse), -7);
    expectStockEqualsRebuild();
}

TEST_F(OpeningBalancesTest, PeriodRowsAreNeverTouched)
{
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) VALUES "
         "(2024, 2, 2, 200, 501, 7, 70), (2024, 3, 1, 200, 501, 7, 70)"_s);
    ASSERT_TRUE(save({{Cement, 10, 5, 50, QString()}}).ok());
    EXPECT_EQ(rows(u"tblStockbal"_s, Cement), 3);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblStockbal WHERE fitemid = 501 AND ftypeid IN (1, 2)"_s).toInt(), 2);
    EXPECT_EQ(load(u"01.001"_s).value(0).qty, 10) << "period rows are not the opening";
}

TEST_F(OpeningBalancesTest, AFailingItemLeavesEveryItemAsItWas)
{
    ASSERT_TRUE(save({{Cement, 10, 5, 50, QString()}}).ok());
    exec(u"CREATE TRIGGER refuse_sand BEFORE INSERT ON tblStockbal WHEN new.fitemid = 503 BEGIN "
         "SELECT RAISE(ABORT, 'kaputt'); END"_s);
    const Status failed = save({{Cement, 20, 5, 100, QString()}, {Steel, 1, 1, 1, QString()}, {Sand, 1, 1, 1, QString()}});
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(stockQty(Cement), 10);
    EXPECT_EQ(value(u"SELECT fqty FROM tblStockbal WHERE fitemid = 501"_s).toDouble(), 10);
    EXPECT_EQ(rows(u"tblStockbal"_s, Steel), 0);
    EXPECT_EQ(rows(u"tblTimeStock"_s, Steel), 0);
}

// Every entry that is written is checked, however the caller marks it: an item without an opening
// row gets one written also when its row is marked unchanged.
TEST_F(OpeningBalancesTest, AFigureOutOfBoundsIsRefusedAndNothingIsSaved)
{
    ASSERT_TRUE(save({{Cement, 10, 5, 50, QString()}}).ok());
    receive(1, Steel, 2, 7600);
    rebuild();
    const double refusedFigures[] = {1e308, -1e12, std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN()};
    for (const bool changed : {true, false}) {
        for (const double figure : refusedFigures) {
            SCOPED_TRACE(testing::Message() << figure << (changed ? " changed" : " unchanged"));
            const Status refused = save({{Steel, 1, 1, 1, QString(), changed}, {Sand, 2, 1, figure, QString(), changed}});
            EXPECT_TRUE(refused.wasRefused());
            EXPECT_EQ(refused.error(), numberOutOfRangeMessage(QString::number(figure)));
            EXPECT_TRUE(refused.error().startsWith(u"数值超出范围"_s)) << qPrintable(refused.error());
            EXPECT_EQ(rows(u"tblStockbal"_s, Steel) + rows(u"tblStockbal"_s, Sand), 0);
            EXPECT_EQ(rows(u"tblTimeStock"_s, Sand), 0);
            EXPECT_EQ(stockQty(Steel, Warehouse), 2);
            EXPECT_EQ(stockQty(Cement), 10);
            expectStockEqualsRebuild();
        }
    }
    // An unchanged item that keeps its opening rows writes nothing, so nothing of it is judged.
    EXPECT_TRUE(save({{Cement, 1e308, 5, 50, QString(), false}}).ok());
    EXPECT_EQ(stockQty(Cement), 10);
}

TEST(PriceFromAmount, DerivesThePriceOnlyWhenItCan)
{
    struct Case
    {
        std::optional<double> qty;
        double price;
        std::optional<double> amount;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {8, 0, 100, 12.5},
        {8, 12.5, 100, std::nullopt}, // already in step
        {0, 3, 100, std::nullopt},    // no quantity
        {std::nullopt, 3, 100, std::nullopt},
        {8, 3, std::nullopt, std::nullopt},
        // The quotient to 15 significant digits, as a bill line's price from its amount.
        {3, 1, 100, 33.3333333333333},
        {2, 0, 0.25, 0.125},
        {3, 1.0001, 3.0, std::nullopt}, // the amount worked out to cents from a price of four decimals
        {3, 1.0001, 3.01, 1.00333333333333},
    };
    for (const Case &c : cases) {
        const std::optional<double> price = priceFromAmount(c.qty, c.price, c.amount);
        EXPECT_EQ(price.has_value(), c.expected.has_value()) << c.qty.value_or(-1) << ' ' << c.amount.value_or(-1);
        if (price && c.expected) {
            EXPECT_EQ(*price, *c.expected);
        }
    }
}
