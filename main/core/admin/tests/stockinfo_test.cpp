/*
 * Checks how the account set's organisation data and system parameters are read, stored and
 * applied to a session, by writing rows, calling the load and save functions and reading the
 * tables back with SQL. A test loads the info, changes fields of that copy and saves it, so the
 * parameters it leaves alone go back as they were read. The item word as loaded travels along in
 * the copy, because the save renames captions from that word to the new one. The format and
 * session tests need no database. The last test carries a change of decimals through bill posting
 * and the stock rebuild.
 */
#include "main/core/admin/stockinfo.h"

#include "bills/core/billengine.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Admin;
using namespace Qt::StringLiterals;

namespace {

class StockInfoTest : public Testing::AccountSetTest
{
protected:
    QString systemValue(int typeId)
    {
        return value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?"_s, {typeId}).toString();
    }
    int count(const QString &sql, const QVariantList &values = {}) { return value(sql, values).toInt(); }

    // A failed load is only recorded with EXPECT, since gtest's ASSERT macros cannot be used in a
    // function that returns a value. The test then runs on with a default StockInfo, so later
    // failures may merely follow from this one.
    StockInfo load()
    {
        Result<StockInfo> info = loadStockInfo(m_db);
        EXPECT_TRUE(info.ok()) << qPrintable(info.error());
        return info.ok() ? *info : StockInfo();
    }
    // Passes on oldItemWord as the last load() left it. Renaming the item word twice therefore
    // needs a load() in between.
    Status save(const StockInfo &info) { return saveStockInfo(m_db, info.organisation, info.parameters, info.oldItemWord); }
};

} // namespace

TEST_F(StockInfoTest, MissingRowsShowTheWindowDefaults)
{
    // With these rows gone the load has nothing to read for the two decimals, the bill number
    // switch, negative stock and the item word, so what it returns are its own defaults.
    exec(u"DELETE FROM tblSystemInfo WHERE ftypeid IN (7, 8, 30, 42, 43)"_s);
    const StockInfo info = load();
    EXPECT_EQ(info.parameters.quantityDecimals, 2);
    EXPECT_EQ(info.parameters.priceDecimals, 6);
    EXPECT_FALSE(info.parameters.billNoEditable);
    EXPECT_TRUE(info.parameters.allowNegativeStock);
    EXPECT_EQ(info.parameters.itemWord, u"货品"_s);
    EXPECT_EQ(info.oldItemWord, u"货品"_s);

    // Saving then stores "0" for negative stock allowed.
    ASSERT_TRUE(save(info).ok());
    EXPECT_EQ(systemValue(42), u"0"_s);
    // The row was deleted above, so the save must create rows that are missing and not just update
    // existing ones.
    EXPECT_EQ(systemValue(30), u"6"_s);
}

TEST_F(StockInfoTest, NegativeStockIsStoredInverted)
{
    struct Case
    {
        QString stored;
        bool shownAllowed;
    };
    // Only the stored text "1" forbids negative stock. "0", an empty text and an unexpected "2"
    // all read as allowed.
    for (const Case &c : {Case{u"1"_s, false}, Case{u"0"_s, true}, Case{u""_s, true}, Case{u"2"_s, true}}) {
        exec(u"UPDATE tblSystemInfo SET fvalue = ? WHERE ftypeid = 42"_s, {c.stored});
        EXPECT_EQ(load().parameters.allowNegativeStock, c.shownAllowed) << qPrintable(c.stored);
    }
    StockInfo info = load();
    for (const bool allowed : {true, false}) {
        info.parameters.allowNegativeStock = allowed;
        ASSERT_TRUE(save(info).ok());
        EXPECT_EQ(systemValue(42), allowed ? u"0"_s : u"1"_s);
        // A new Session for each pass, so a value left by the pass before cannot satisfy the
        // check. The session keeps the polarity of the stored row: 0 is allowed, 1 is forbidden.
        Session s;
        applyParameters(s, info.parameters);
        EXPECT_EQ(s.gYXFKC, allowed ? 0 : 1);
    }
}

TEST_F(StockInfoTest, SaveWritesOneOrganisationRowAndTheTenParameterRows)
{
    // Adds one more organisation row so that the load has to choose; the save further down must
    // leave a single row.
    exec(u"INSERT INTO tblStockInfo (fOrgName) VALUES ('后一行')"_s);
    StockInfo info = load();
    EXPECT_EQ(info.organisation.orgName, u"后一行"_s) << "the last row read wins";

    // The blanks around the name and the address are there to be trimmed, while the quotes inside
    // the values must reach the table unchanged.
    info.organisation = {u"  O'Neil 建设 \"三公司\" "_s, u" 南京 "_s, u"025-1"_s, u"周'工"_s, u"211100"_s, u"a@b.cn"_s};
    info.parameters.quantityDecimals = 3;
    info.parameters.priceDecimals = 4;
    info.parameters.accountSetName = u"新账套'甲"_s;
    info.parameters.billNoEditable = true;
    info.parameters.receiptTakesPurchasePrice = true;
    info.parameters.showWarningAtStart = false;
    info.parameters.reuseFreedNumbers = true;
    info.parameters.issueTakesReceiptPrice = true;
    // A type the save does not write, to show that it replaces its own rows and does not empty the
    // table.
    exec(u"INSERT INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (99, '别的', 'x')"_s);
    ASSERT_TRUE(save(info).ok());

    EXPECT_EQ(count(u"SELECT count(*) FROM tblStockInfo"_s), 1);
    EXPECT_EQ(value(u"SELECT fOrgName FROM tblStockInfo"_s).toString(), u"O'Neil 建设 \"三公司\""_s);
    EXPECT_EQ(value(u"SELECT fAddress FROM tblStockInfo"_s).toString(), u"南京"_s);
    EXPECT_EQ(value(u"SELECT fLinker FROM tblStockInfo"_s).toString(), u"周'工"_s);

    // The expected rows spell out value, name and description. Type 7 is the one whose description
    // differs from its name. Types 42 and 43 are not changed by this test, so their values come
    // from the load: "0" is negative stock allowed, and the item word is still 货品.
    const struct
    {
        int typeId;
        const char16_t *value;
        const char16_t *name;
        const char16_t *description;
    } rows[] = {
        {7, u"1", u"单据编号可以修改", u"1:单据编号可以修改"},
        {8, u"3", u"小数点位数", u"小数点位数"},
        {30, u"4", u"单价小数位", u"单价小数位"},
        {19, u"1", u"是否自动填加断号", u"是否自动填加断号"},
        {20, u"0", u"启动时是否显示库存预警信息", u"启动时是否显示库存预警信息"},
        {31, u"1", u"采购入库单取采购价", u"采购入库单取采购价"},
        {34, u"1", u"出库单取入库价", u"出库单取入库价"},
        {15, u"新账套'甲", u"账套名称", u"账套名称"},
        {42, u"0", u"允许负库存", u"允许负库存"},
        {43, u"货品", u"物料名称", u"物料名称"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.typeId);
        EXPECT_EQ(systemValue(row.typeId), QString::fromUtf16(row.value));
        EXPECT_EQ(value(u"SELECT fname FROM tblSystemInfo WHERE ftypeid = ?"_s, {row.typeId}).toString(),
                  QString::fromUtf16(row.name));
        EXPECT_EQ(value(u"SELECT fdescription FROM tblSystemInfo WHERE ftypeid = ?"_s, {row.typeId}).toString(),
                  QString::fromUtf16(row.description));
    }
    // Rows the window does not own stay.
    EXPECT_EQ(systemValue(99), u"x"_s);
    // Type 1 was there before the save and is not among the ten rows, so it must survive just as
    // 99 does.
    EXPECT_FALSE(systemValue(1).isEmpty());

    const StockInfo reloaded = load();
    EXPECT_EQ(reloaded.parameters.quantityDecimals, 3);
    EXPECT_TRUE(reloaded.parameters.reuseFreedNumbers);
    EXPECT_EQ(reloaded.parameters.accountSetName, u"新账套'甲"_s);
}

TEST_F(StockInfoTest, RenamingTheItemWordChangesExactCaptionsOnly)
{
    // One caption that must be renamed and two that must not: 货品规格 begins with the item word but
    // is not one of the three renamed captions, and 新货品名称 merely contains one of them.
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName) "
         "VALUES (9, 40, '货品编码', 'fx'), (9, 41, '货品规格', 'fy'), (9, 42, '新货品名称', 'fz')"_s);
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName) VALUES (9, 90, 'fx', '货品编码')"_s);
    const int billCaptions = count(
        u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption IN ('货品编码', '货品代码', '货品名称')"_s);
    const int listTitles = count(
        u"SELECT count(*) FROM tblFindInfoEntry WHERE fTitleName IN ('货品编码', '货品代码', '货品名称')"_s);
    const int queryTitles = count(
        u"SELECT count(*) FROM tblFindInfoEntry2 WHERE fTitleName IN ('货品编码', '货品代码', '货品名称')"_s);
    // Without these lower bounds the comparisons after the save could hold as 0 = 0. One matching
    // bill caption and one list title were inserted above, so the bounds also demand rows that the
    // account set brought itself; no query title was inserted, hence 0 there.
    ASSERT_GT(billCaptions, 3);
    ASSERT_GT(listTitles, 1);
    ASSERT_GT(queryTitles, 0);

    StockInfo info = load();
    info.parameters.itemWord = u"材料"_s;
    ASSERT_TRUE(save(info).ok());

    // Equal counts mean that each matching caption was renamed and none was lost or doubled on the
    // way.
    EXPECT_EQ(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption IN ('材料编码', '材料代码', '材料名称')"_s),
              billCaptions);
    EXPECT_EQ(count(u"SELECT count(*) FROM tblFindInfoEntry WHERE fTitleName IN ('材料编码', '材料代码', '材料名称')"_s),
              listTitles);
    EXPECT_EQ(count(u"SELECT count(*) FROM tblFindInfoEntry2 WHERE fTitleName IN ('材料编码', '材料代码', '材料名称')"_s),
              queryTitles);
    // 新货品名称 does not begin with 货品 and so is not counted here; the next check covers it.
    EXPECT_EQ(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption LIKE '货品%'"_s), 1) << "货品规格 stays";
    EXPECT_EQ(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption = '新货品名称'"_s), 1);
    EXPECT_EQ(value(u"SELECT fItemName FROM tblItemClass WHERE fitemclassid = 3"_s).toString(), u"材料"_s);
    EXPECT_EQ(systemValue(43), u"材料"_s);

    // And back again, from the word now stored.
    info = load();
    // The reload matters: the copy used for the first save still names 货品 as the old word, and no
    // caption to be renamed carries that word any more.
    EXPECT_EQ(info.oldItemWord, u"材料"_s);
    info.parameters.itemWord = u"货品"_s;
    ASSERT_TRUE(save(info).ok());
    EXPECT_EQ(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption IN ('货品编码', '货品代码', '货品名称')"_s),
              billCaptions);
}

// Unlike the organisation's name and address, the item word is not trimmed. Captions are the word
// followed directly by the suffix, so ' 物料 ' and 名称 give ' 物料 名称' with the blank in the middle.
TEST_F(StockInfoTest, AnItemWordWithBlanksIsKeptAsTyped)
{
    StockInfo info = load();
    info.parameters.itemWord = u" 物料 "_s;
    ASSERT_TRUE(save(info).ok());
    EXPECT_EQ(systemValue(43), u" 物料 "_s);
    EXPECT_GT(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption = ' 物料 名称'"_s), 0);
}

TEST_F(StockInfoTest, DecimalsReachColumnsAndListFormats)
{
    StockInfo info = load();
    info.parameters.quantityDecimals = 3;
    info.parameters.priceDecimals = 0;
    ASSERT_TRUE(save(info).ok());
    // The first count shows that no quantity column kept another number of decimals, the second
    // that there are such columns at all.
    EXPECT_EQ(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fFieldName = 'fqty' AND fNumberDec <> 3"_s), 0);
    EXPECT_GT(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fFieldName = 'fqty' AND fNumberDec = 3"_s), 0);
    EXPECT_GT(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fFieldName = 'fprice' AND fNumberDec = 0"_s), 0);
    // Three decimals give three # after the point; with none the point goes too.
    EXPECT_EQ(value(u"SELECT fDataFormat FROM tblFindInfoEntry WHERE fFieldName = 'fqty'"_s).toString(), u"#,###.###"_s);
    EXPECT_EQ(value(u"SELECT fDataFormat FROM tblFindInfoEntry WHERE fFieldName = 'fprice'"_s).toString(), u"#,###"_s);
}

// The point is added only from one decimal up, so -1 gives the same format as 0.
TEST(DecimalsFormat, FollowsTheNumberOfDecimals)
{
    const std::pair<int, const char16_t *> cases[] = {
        {-1, u"#,###"}, {0, u"#,###"}, {1, u"#,###.#"}, {2, u"#,###.##"}, {6, u"#,###.######"}};
    for (const auto &[places, format] : cases)
        EXPECT_EQ(decimalsFormat(places), QString::fromUtf16(format)) << places;
}

TEST_F(StockInfoTest, RefusedOrFailedSavesWriteNothing)
{
    const StockInfo before = load();
    const QString orgBefore = value(u"SELECT fOrgName FROM tblStockInfo"_s).toString();

    // The organisation name is changed along with the blank word, so a save that wrote anything
    // before refusing would show in the checks at the end.
    StockInfo blank = before;
    blank.organisation.orgName = u"别名"_s;
    blank.parameters.itemWord = u"  "_s;
    const Status refused = save(blank);
    EXPECT_EQ(refused.error(), MsgEnterItemWord);

    StockInfo tooMany = before;
    tooMany.parameters.quantityDecimals = 16;
    EXPECT_EQ(save(tooMany).error(), MsgDecimalsOutOfRange);

    // A statement that fails half-way rolls back the rows written before it.
    exec(u"CREATE TRIGGER refuse_rename BEFORE UPDATE ON tblFindInfoEntry2 BEGIN SELECT RAISE(ABORT, 'kaputt'); END"_s);
    // The new item word makes the save update the query titles, which sets off the trigger. In
    // SQLite, ABORT undoes only the failing statement, so the rows written earlier vanish only if
    // the save rolls back its own transaction.
    StockInfo failing = before;
    failing.organisation.orgName = u"别名"_s;
    failing.parameters.quantityDecimals = 5;
    failing.parameters.itemWord = u"材料"_s;
    const Status failed = save(failing);
    EXPECT_FALSE(failed.ok());
    EXPECT_TRUE(failed.error().contains(u"kaputt"_s)) << qPrintable(failed.error());

    // These checks run after all three saves and look at values the attempts tried to change: the
    // name, the decimals (5) and the item word with its captions.
    EXPECT_EQ(value(u"SELECT fOrgName FROM tblStockInfo"_s).toString(), orgBefore);
    EXPECT_EQ(systemValue(8), QString::number(before.parameters.quantityDecimals));
    EXPECT_EQ(systemValue(43), u"货品"_s);
    EXPECT_EQ(value(u"SELECT fItemName FROM tblItemClass WHERE fitemclassid = 3"_s).toString(), u"货品"_s);
    EXPECT_EQ(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fcaption LIKE '材料%'"_s), 0);
}

// The switches become 1 or 0 in the session. Negative stock is the inverted one: false here gives
// gYXFKC 1, whereas issueTakesReceiptPrice false gives gFPrice4 0.
TEST(ApplyParameters, SetsTheSessionValuesOfTheSameNames)
{
    SystemParameters p;
    p.quantityDecimals = 3;
    p.priceDecimals = 5;
    p.billNoEditable = true;
    p.reuseFreedNumbers = true;
    p.receiptTakesPurchasePrice = true;
    p.issueTakesReceiptPrice = false;
    p.allowNegativeStock = false;
    p.itemWord = u"材料"_s;
    Session s;
    applyParameters(s, p);
    EXPECT_EQ(s.intZeroNumber, 3);
    EXPECT_EQ(s.intPriceNumber, 5);
    EXPECT_EQ(s.gIsUpdateBillNo, 1);
    EXPECT_EQ(s.gIsAddDelNumber, 1);
    EXPECT_EQ(s.gFPrice1, 1);
    EXPECT_EQ(s.gFPrice4, 0);
    EXPECT_EQ(s.gYXFKC, 1);
    EXPECT_EQ(s.gItemAllName, u"材料"_s);
}

// 数量小数位 lowered from 4 to 2 after a receipt of 3.0004 and an issue of 3: the bills hold 0.0004,
// and so does stock through the next posting of any bill and the rebuild (the save keeps the decimals
// stock is held with). The engine saving the bills stays open on the connection across the change.
TEST_F(StockInfoTest, LoweredQuantityDecimalsLeaveStockAsItsBillsHoldIt)
{
    StockInfo info = load();
    info.parameters.quantityDecimals = 4;
    ASSERT_TRUE(save(info).ok());
    // The bills name items 7 and 8 in warehouse 1.
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname) VALUES (7, '01.007', '螺纹钢'), (8, '01.008', '水泥')"_s);
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (1, '001', '主仓库')"_s);
    Bills::BillEngine engine(m_db);
    Bills::SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    // Builds a one-line bill for warehouse 1; type 1 is the receipt and type 3 the issue. The
    // values of the line must stand in the order of lineColumns: item, quantity, amount.
    const auto bill = [](int type, int item, double qty, double amount) {
        Bills::BillDraft draft;
        draft.billType = type;
        draft.date = QDate(2024, 3, 5);
        draft.headerFields = {{u"fstockid1"_s, 1}, {u"fstockid2"_s, 0}};
        draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"famount"_s};
        draft.lines.append({0, {item, qty, amount}});
        return draft;
    };
    const auto keep = [](const Bills::NegativeStockWarning &) { return true; };
    ASSERT_TRUE(engine.insertBill(bill(1, 7, 3.0004, 30), options, keep).ok());
    ASSERT_TRUE(engine.insertBill(bill(3, 7, 3, 30), options, keep).ok());
    // Reads the row anew at each call and returns the QVariant itself, so that a missing row can
    // be told from a quantity of zero.
    const auto held = [this] { return value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7 AND fstockid = 1"_s); };
    // 3.0004 - 3 leaves 0.0004, which rounding to two decimals would turn into 0. The comparison
    // has a tolerance because the difference is not exact in binary floating point.
    ASSERT_NEAR(held().toDouble(), 0.0004, 1e-12);

    info = load();
    info.parameters.quantityDecimals = 2;
    ASSERT_TRUE(save(info).ok());
    EXPECT_EQ(count(u"SELECT count(*) FROM tblBillInfoEntry WHERE fFieldName = 'fqty' AND fNumberDec <> 2"_s), 0);
    // Item 8 is posted, not item 7, to show that a posting under the lower decimals does not round
    // or remove the remainder of an item it does not touch.
    ASSERT_TRUE(engine.insertBill(bill(1, 8, 1, 10), options, keep).ok());
    ASSERT_TRUE(held().isValid()) << "the posting of another item's bill left the row of 0.0004";
    EXPECT_NEAR(held().toDouble(), 0.0004, 1e-12);
    // Has to come before updateStock, which rebuilds the stock itself and would leave nothing of
    // the posted rows to compare.
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    EXPECT_NEAR(held().toDouble(), 0.0004, 1e-12) << "the rebuild";
}
