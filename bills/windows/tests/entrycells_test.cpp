// The cells of a bill's lines hold what the sheet checked: each kind of cell typed reaches the stored
// row as typed; a price the program filled in follows its item, the warehouse the goods leave and
// the bill's colour while a typed one stays; the totals row leaves out no line, rounds as its lines
// and says when a total passes what a cell holds; a date nobody typed shows empty, and the set's
// blank date is no bill date; a code with blanks around it names its item, and Delete empties a
// look-up cell.

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/core/billkind.h"
#include "bills/windows/lookupwidgets.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/db/numbers.h"
#include "common/stock/tests/stockcheck.h"
#include "common/ui/sheet.h"
#include "schema/billviews.h"
#include "testsupport/datetyping.h"
#include "testsupport/sheettyping.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QClipboard>
#include <QDateEdit>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <optional>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int CellsItem = 1;
constexpr int CellsQty = 5;
constexpr int CellsPrice = 6;
constexpr int CellsAmount = 7;
constexpr int ThirdWarehouse = 202;

// A test on the fixture's account set whose stock is its opening, so that current stock is a rebuild
// from the bills from the start, every header field but the warehouses optional.
class EntryCellsTest : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
             "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
    }
    void openBill(int billType)
    {
        BillComponent::of(billType).initialise();
        openNew(billType);
        typeCombo(1, u"001"_s);
    }
    // Closes the window (nothing may be asked) and opens the bill it saved.
    void reopen()
    {
        const int billType = m_window->context().billType;
        const qint64 id = m_window->context().billId;
        Dovrak::Testing::messages().clear();
        close();
        EXPECT_EQ(messageTexts(), QStringList()) << "the bill was left unchanged";
        m_context = std::make_unique<BillContext>(billType, BillMode::Modify, id, QList<qint64>{id}, true);
        open(*m_context);
    }
    QStringList save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        return messageTexts();
    }
    const BillCell &modelCell(int row, int column) const { return m_window->model().cell(row, column); }
};

// A receipt whose lines also have a date (到期日, column 10) and a list entry (计量单位, column 11).
class CellKinds : public EntryCellsTest
{
protected:
    static constexpr int DueColumn = 10;
    static constexpr int UnitColumn = 11;

    void SetUp() override
    {
        EntryCellsTest::SetUp();
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fFieldType, fColId, fIsInsert, "
             "fIsVisible, fWidth) VALUES (1, 10, '到期日', 'fdue', 6, 0, 0, 1, 1, 1200), "
             "(1, 11, '计量单位', 'funitid', 3, 2, 6, 1, 1, 1200)"_s);
        exec(u"INSERT INTO tblSubType (fitemid, fnumber, fname, fitemclassid) VALUES (61, 'K1', '公斤', 6)"_s);
        ASSERT_TRUE(Schema::rebuildBillView(m_db, 1).ok());
        openBill(1);
    }
    QString storedLine()
    {
        return Dovrak::Testing::rowsText(
            m_db, u"SELECT fitemid, fqty, fprice, famount, fbatchno, fdue, funitid FROM icstockbillentry"_s);
    }
};

// A code, figures with a group separator, a text, a date typed with slashes and a list entry's code,
// each typed key by key, are held by the model as the record, figure, text and date the sheet took,
// stored as such, and shown so again when the bill is opened; the date emptied is stored as the
// set's blank date and opens empty.
TEST_F(CellKinds, EachKindOfCellGoesFromTheKeysTypedToTheStoredRow)
{
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"1,234.5"_s);
    typeCell(0, CellsPrice, u"12.5"_s);
    typeCell(0, 8, u"B-0315"_s);
    typeCell(0, DueColumn, u"2024/4/1"_s);
    typeCell(0, UnitColumn, u"k1"_s);

    EXPECT_EQ(modelCell(0, CellsItem).record.id, 7);
    EXPECT_EQ(modelCell(0, CellsQty).number(), 1234.5);
    EXPECT_EQ(modelCell(0, CellsPrice).number(), 12.5);
    EXPECT_EQ(modelCell(0, CellsAmount).number(), 15431.25);
    EXPECT_EQ(modelCell(0, 8).text(), u"B-0315"_s);
    EXPECT_EQ(modelCell(0, DueColumn).date(), QDate(2024, 4, 1));
    EXPECT_EQ(modelCell(0, UnitColumn).text(), u"公斤"_s);
    EXPECT_EQ(modelCell(0, UnitColumn).record.id, 61);
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(storedLine(), u"7|1234.5|12.5|15431.25|B-0315|2024-04-01|61"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    reopen();
    EXPECT_EQ(cellText(0, CellsQty), u"1234.50"_s);
    EXPECT_EQ(cellText(0, DueColumn), u"2024-04-01"_s);
    EXPECT_EQ(cellText(0, UnitColumn), u"公斤"_s);
    EXPECT_EQ(modelCell(0, DueColumn).date(), QDate(2024, 4, 1));
    moveTo(0, DueColumn);
    press(Qt::Key_F2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Tab);
    EXPECT_TRUE(modelCell(0, DueColumn).isEmpty());
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedLine(), u"7|1234.5|12.5|15431.25|B-0315|1900-01-01|61"_s);
    EXPECT_EQ(cellText(0, DueColumn), QString()) << "after the save";
    reopen();
    EXPECT_EQ(cellText(0, DueColumn), QString()) << "the blank date opens empty";
    EXPECT_TRUE(modelCell(0, DueColumn).isEmpty());
}

// A receipt whose lines show the item's date fF (生产日期, column 10, stored in fmade): an item
// without the date, or with the set's blank date, fills the cell with no date; it is stored as the
// blank date and shows empty after the save and when the bill is opened again.
TEST_F(EntryCellsTest, AnItemsDateNobodyTypedShowsEmptyAndIsStoredAsTheBlankDate)
{
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fmade TEXT"_s);
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fSystemTypeId, fIsInsert, fIsVisible, "
         "fWidth) VALUES (1, 10, '生产日期', 'fmade', 6, 1005, 1, 1, 1200)"_s);
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 1).ok());
    openBill(1);
    const QVariant dates[] = {QVariant(), u"1900-01-01"_s, u"2024-01-31"_s};
    for (int row = 0; row < 3; ++row) {
        exec(u"UPDATE icitem SET fF = ? WHERE fitemid = 7"_s, {dates[row]});
        typeCell(row, CellsItem, u"01.007"_s);
        typeCell(row, CellsQty, u"1"_s);
    }
    const QStringList shown = {QString(), QString(), u"2024-01-31"_s};
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cellText(row, 10), shown.at(row)) << "before the save, row " << row;
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fmade FROM icstockbillentry ORDER BY forderid"_s),
              u"1900-01-01,1900-01-01,2024-01-31"_s);
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cellText(row, 10), shown.at(row)) << "after the save, row " << row;
    reopen();
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(cellText(row, 10), shown.at(row)) << "opened again, row " << row;
}

// The totals row sums every line: a line whose amount is past what a cell holds is not left out,
// and a total past the bound says so in the words of the save.
TEST_F(EntryCellsTest, TheTotalsRowLeavesOutNoLineAndSaysWhenItPassesTheBound)
{
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"2"_s);
    typeCell(0, CellsPrice, u"10"_s);
    typeCell(1, CellsItem, u"01.008"_s);
    typeCell(1, CellsQty, u"999999999999.99"_s);
    typeCell(1, CellsPrice, u"3950"_s);
    const QString pastTheBound = u"数值超出范围：最大 999,999,999,999.99"_s;
    EXPECT_EQ(total(CellsAmount), pastTheBound) << "never the other line's 20.00 alone";
    EXPECT_EQ(total(CellsQty), pastTheBound);

    typeCell(1, CellsQty, u"50000000000"_s);
    typeCell(1, CellsPrice, u"10"_s);
    EXPECT_EQ(total(CellsAmount), u"500000000020.00"_s) << "a figure again once the sum is one";
    EXPECT_EQ(total(CellsQty), u"50000000002.00"_s);
    typeCell(2, CellsItem, u"01.007"_s);
    typeCell(2, CellsQty, u"60000000000"_s);
    typeCell(2, CellsPrice, u"10"_s);
    EXPECT_EQ(total(CellsAmount), pastTheBound) << "1,100,000,000,020 in all";
}

// Another warehouse the goods leave takes the book costs of the lines again all or nothing: when the
// cost of the second line cannot be read the message says why and no line changes, so that the model
// and the screen show the same prices; once the costs can be read, the warehouse left again prices
// both lines there.
TEST_F(EntryCellsTest, ARetakeOfPricesThatFailsHalfWayLeavesEveryLineAsTheScreenShowsIt)
{
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 201, 4, 100), (8, 201, 2, 10)"_s);
    openBill(3);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"1"_s);
    typeCell(1, CellsItem, u"01.008"_s);
    typeCell(1, CellsQty, u"1"_s);
    const auto shown = [this](int row) { return QStringList{cellText(row, CellsPrice), cellText(row, CellsAmount)}.join(u'|'); };
    const auto held = [this](int row) {
        return QStringList{formatNumber(modelCell(row, CellsPrice).number().value_or(-1), u"0.00"_s),
                           formatNumber(modelCell(row, CellsAmount).number().value_or(-1), u"0.00"_s)}
            .join(u'|');
    };
    // The main warehouse's costs: steel 100 / 10, cement 80 / 20.
    ASSERT_EQ(shown(0), u"10.00|10.00"_s);
    ASSERT_EQ(shown(1), u"4.00|4.00"_s);

    // Cement's current stock cannot be read: an integer overflow while its rows are read.
    exec(u"ALTER TABLE tblTimeStock RENAME TO tblTimeStockHeld"_s);
    exec(u"CREATE VIEW tblTimeStock AS SELECT * FROM tblTimeStockHeld "
         "WHERE CASE WHEN fitemid = 8 THEN abs(-9223372036854775807 - 1) ELSE 1 END"_s);
    Dovrak::Testing::messages().clear();
    typeCombo(1, u"002"_s);
    EXPECT_EQ(messageTexts().size(), 1) << "the failure is said";
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(held(row), shown(row)) << "row " << row;
        EXPECT_EQ(shown(row), row == 0 ? u"10.00|10.00"_s : u"4.00|4.00"_s) << "row " << row;
    }

    exec(u"DROP VIEW tblTimeStock"_s);
    exec(u"ALTER TABLE tblTimeStockHeld RENAME TO tblTimeStock"_s);
    typeCombo(1, u"002"_s);
    // The site's costs: steel 100 / 4, cement 10 / 2.
    EXPECT_EQ(shown(0), u"25.00|25.00"_s);
    EXPECT_EQ(shown(1), u"5.00|5.00"_s);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(held(row), shown(row)) << "row " << row;
}

// A bill of each kind and colour opened with 修改 and saved unchanged three times keeps every stored
// column of its lines: a red tax column (税额) and a red per-cent column (扣率, a third) of a red bill
// keep their sign and every digit, a price and amount a cost run wrote below zero stay so, a figure
// left NULL stays NULL and the unit no layout names stays; current stock stays a rebuild.
TEST_F(EntryCellsTest, ABillOpenedAndSavedUnchangedKeepsEveryStoredColumn)
{
    // Stock enough at both warehouses that no bill asks about stock below zero.
    for (const char *table : {"tblTimeStock", "tblStockbal"})
        exec(u"INSERT INTO %1 (fitemid, fstockid, fqty, famount) VALUES (7, 201, 10, 100), (8, 201, 10, 40)"_s.arg(
            QLatin1String(table)));
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN ftax REAL"_s);
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdiscount REAL"_s);
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fextra REAL"_s);
    for (const int type : {1, 3, 5, 9}) {
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsRed, fNumberDec, fIsInsert, "
             "fIsVisible, fWidth) VALUES (?, 10, '税额', 'ftax', 2, 1, 2, 1, 1, 1200), "
             "(?, 11, '扣率', 'fdiscount', 7, 1, 2, 1, 1, 1200), (?, 12, '附加', 'fextra', 2, 0, 4, 1, 1, 1200)"_s,
             {type, type, type});
        ASSERT_TRUE(Schema::rebuildBillView(m_db, type).ok());
    }
    const std::pair<int, bool> bills[] = {{1, false}, {1, true}, {3, false}, {3, true}, {5, false}, {9, false}, {9, true}};
    for (const auto &[type, red] : bills) {
        SCOPED_TRACE(std::to_string(type) + (red ? " red" : " blue"));
        BillComponent::of(type).initialise();
        const double sign = red ? -1 : 1;
        BillDraft draft;
        draft.billType = type;
        draft.date = QDate(2024, 3, 5);
        draft.rob = red ? 1 : 0;
        draft.headerFields = {{u"fstockid1"_s, MainWarehouse}, {u"fstockid2"_s, SiteWarehouse}};
        draft.lineColumns = {u"fitemid"_s, u"funitid"_s, u"fqty"_s,      u"fprice"_s,
                             u"famount"_s, u"ftax"_s,    u"fdiscount"_s, u"fextra"_s};
        const double price = 41.234567891234567;
        draft.lines = {{0, {Steel, 61, sign * 3, price, sign * 3 * price, sign * 1.95, sign / 3, QVariant()}},
                       {0, {Cement, 62, sign * 2, -12.5, sign * -25, QVariant(), sign * 0.17, 2.5}}};
        SaveOptions options;
        options.operatorId = 1;
        options.year = 2024;
        options.period = 3;
        BillEngine engine(m_db);
        const Result<SavedBill> saved = engine.insertBill(draft, options, [](const NegativeStockWarning &) { return true; });
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
        // Every column of the header but the change stamp, and of the lines.
        const QString header = Dovrak::Testing::rowsText(
            m_db, u"SELECT name FROM pragma_table_info('icstockbill') WHERE name <> 'fChangeStamp'"_s, {}, {u"|"_s, u", "_s});
        const auto storedBill = [&]() -> QString {
            return Dovrak::Testing::rowsText(m_db, u"SELECT %1 FROM icstockbill WHERE finterid = ?"_s.arg(header),
                                             {saved->interId})
                + u'\n'
                + Dovrak::Testing::rowsText(m_db, u"SELECT * FROM icstockbillentry WHERE finterid = ? ORDER BY fentryid"_s,
                                            {saved->interId});
        };
        const QString stored = storedBill();
        m_context = std::make_unique<BillContext>(type, BillMode::Modify, saved->interId, QList<qint64>{saved->interId}, true);
        open(*m_context);
        EXPECT_EQ(cellText(0, 10), u"1.95"_s) << "a red column shows as typed";
        for (int time = 1; time <= 3; ++time) {
            ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s}) << time;
            EXPECT_EQ(storedBill(), stored) << time;
            EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db)) << time;
            reopen();
        }
        close();
    }
}

constexpr int CellsName = 2;

// A code with blanks around it, typed or pasted into the item's cell, names its item as the header's
// look-up fields and every other cell take it: the list under the cell offers its matches, the item
// and its name are filled, nothing is refused.
TEST_F(EntryCellsTest, ACodeWithBlanksAroundItNamesItsItem)
{
    openBill(1);
    Dovrak::Testing::messages().clear();
    typeCell(0, CellsItem, u" 01.007 "_s);
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(modelCell(0, CellsItem).record.id, 7);
    EXPECT_EQ(cellText(0, CellsItem), u"01.007"_s);
    EXPECT_EQ(cellText(0, CellsName), u"螺纹钢"_s);

    QGuiApplication::clipboard()->setText(u" 01.008 "_s);
    moveTo(1, CellsItem);
    press(Qt::Key_F2);
    press(Qt::Key_V, Qt::ControlModifier);
    auto *matches = control<SearchList>(u"cmbEntry"_s);
    ASSERT_TRUE(matches->isVisible());
    ASSERT_GE(matches->rowCount(), 1) << "the list under the cell matches the code without its blanks";
    EXPECT_EQ(matches->codeAt(0), u"01.008"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(messageTexts(), QStringList());
    EXPECT_EQ(modelCell(1, CellsItem).record.id, 8);
    EXPECT_EQ(cellText(1, CellsName), u"水泥"_s);

    typeCell(0, CellsQty, u"2"_s);
    typeCell(1, CellsQty, u"3"_s);
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fitemid, fqty FROM icstockbillentry ORDER BY forderid"_s),
              u"7|2.0,8|3.0"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// Delete on a look-up cell empties it, as on a date cell: the item's code and what it filled go,
// and the line is no line any more.
TEST_F(EntryCellsTest, DeleteEmptiesALookUpCell)
{
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    ASSERT_EQ(modelCell(0, CellsItem).record.id, 7);
    moveTo(0, CellsItem);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(0, CellsItem), QString());
    EXPECT_FALSE(modelCell(0, CellsItem).record.names());
    EXPECT_EQ(cellText(0, CellsName), QString());
    EXPECT_EQ(save(), QStringList{u"请录入明细!"_s});
}

// Delete or Backspace on a figure cell that is not being typed into empties it, as on a look-up cell:
// the line's amount follows from the emptied quantity. A locked cell (the item's name) keeps its text.
TEST_F(EntryCellsTest, DeleteAndBackspaceEmptyAFigureCellButNotALockedOne)
{
    openBill(1);
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace}) {
        SCOPED_TRACE(key == Qt::Key_Delete ? "delete" : "backspace");
        typeCell(0, CellsItem, u"01.007"_s);
        typeCell(0, CellsQty, u"3"_s);
        typeCell(0, CellsPrice, u"12"_s);
        ASSERT_EQ(cellText(0, CellsAmount), u"36.00"_s);
        moveTo(0, CellsQty);
        press(key);
        press(Qt::Key_Tab);
        EXPECT_EQ(cellText(0, CellsQty), QString());
        EXPECT_TRUE(modelCell(0, CellsQty).isEmpty());
        EXPECT_EQ(modelCell(0, CellsAmount).number(), 0.0) << "no quantity × 12";
        EXPECT_EQ(cellText(0, CellsPrice), u"12.00"_s) << "the price stays";

        moveTo(0, 2);
        press(key);
        press(Qt::Key_Tab);
        EXPECT_EQ(cellText(0, 2), u"螺纹钢"_s) << "a locked cell keeps its text";
        EXPECT_EQ(messageTexts(), QStringList());
    }
}

// A code the item cell refused stops a save, which says so naming the cell, each time: the code is
// not stored and nothing else is.
TEST_F(EntryCellsTest, ASaveAfterARefusedCodeSaysWhichCellStopsIt)
{
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"2"_s);
    typeCell(1, CellsItem, u"zz"_s);
    ASSERT_EQ(messageTexts(), QStringList{u"货品代码录入错误!"_s});
    EXPECT_EQ(grid()->currentRow(), 1);
    const QString stops = u"第2行货品代码录入错误!"_s;
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_EQ(save(), QStringList{stops});
        EXPECT_EQ(Dovrak::Testing::messages().messages().last().icon, MessageIcon::Error);
        EXPECT_EQ(grid()->currentRow(), 1);
        EXPECT_EQ(grid()->currentColumn(), CellsItem) << "the cell that stops the save stays active";
    }
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);

    typeCell(1, CellsItem, u"01.008"_s);
    typeCell(1, CellsQty, u"1"_s);
    EXPECT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// At six decimals a cell shows figures below 1,000,000,000: one typed past it is refused as it is
// typed, in the words the cell would show for it, and the largest it shows is taken and shown as
// typed. At four decimals the same figure is shown as typed.
TEST_F(EntryCellsTest, AFigureTheCellCannotShowIsRefusedAsItIsTyped)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE ftypeid = 1 AND fFieldName = 'fprice'"_s);
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    session().intZeroNumber = 4;
    session().intPriceNumber = 6;
    publishSession();
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    const QString past = u"数值超出范围：最大 999,999,999.999999"_s;
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(*grid(),
                                                     {{0, CellsPrice, u"5,000,000,000"_s, past},
                                                      {0, CellsPrice, u"1000000000"_s, past},
                                                      {0, CellsPrice, u"999,999,999.999999"_s, {}},
                                                      {0, CellsQty, u"5,000,000,000"_s, {}}}),
              QStringList());
    EXPECT_EQ(cellText(0, CellsPrice), u"999999999.999999"_s);
    EXPECT_EQ(cellText(0, CellsQty), u"5000000000.0000"_s);
}

// A stored bill of three lines of each kind and colour: the second line's item emptied (Delete, then
// Tab) leaves its figures on screen but out of the totals row; the save is refused naming the row, on
// its item cell, and stores nothing; the row deleted, the save stores the two lines the window shows,
// as the totals row sums them, and current stock stays a rebuild.
struct EmptiedItemCase
{
    const char *name;
    int billType;
    bool red;
};

void PrintTo(const EmptiedItemCase &c, std::ostream *out)
{
    *out << c.name;
}

class EmptiedItem : public EntryCellsTest, public ::testing::WithParamInterface<EmptiedItemCase>
{ };

TEST_P(EmptiedItem, NoRowShownIsLeftOutOfTheSave)
{
    const EmptiedItemCase &c = GetParam();
    const double sign = c.red ? -1 : 1;
    // Stock enough at both warehouses that no save asks about stock below zero.
    for (const char *table : {"tblTimeStock", "tblStockbal"})
        exec(u"INSERT INTO %1 (fitemid, fstockid, fqty, famount) VALUES (7, 201, 10, 100), (8, 201, 10, 40)"_s.arg(
            QLatin1String(table)));
    BillDraft draft;
    draft.billType = c.billType;
    draft.date = QDate(2024, 3, 5);
    draft.rob = c.red ? 1 : 0;
    draft.headerFields = {{u"fstockid1"_s, MainWarehouse}, {u"fstockid2"_s, SiteWarehouse}};
    draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s, u"fPriceKept"_s};
    // Steel 2 × 10, cement 3 × 4, steel 1 × 10: 6 worth 42 in all.
    draft.lines = {{0, {Steel, sign * 2, 10.0, sign * 20, 1}},
                   {0, {Cement, sign * 3, 4.0, sign * 12, 1}},
                   {0, {Steel, sign * 1, 10.0, sign * 10, 1}}};
    SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    const Result<SavedBill> saved = BillEngine(m_db).insertBill(draft, options,
                                                                [](const NegativeStockWarning &) { return true; });
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    BillComponent::of(c.billType).initialise();
    m_context = std::make_unique<BillContext>(c.billType, BillMode::Modify, saved->interId, QList<qint64>{saved->interId}, true);
    open(*m_context);
    ASSERT_EQ(total(CellsQty), u"6.00"_s);
    ASSERT_EQ(total(CellsAmount), u"42.00"_s);
    const auto storedLines = [this] {
        return Dovrak::Testing::rowsText(m_db,
                                         u"SELECT fitemid, fqty, fprice, famount FROM icstockbillentry ORDER BY forderid"_s);
    };
    const QString stored = storedLines();

    moveTo(1, CellsItem);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(1, CellsItem), QString());
    EXPECT_EQ(cellText(1, CellsName), QString());
    EXPECT_EQ(cellText(1, CellsQty), u"3.00"_s) << "the figures typed stay for another item";
    EXPECT_EQ(cellText(1, CellsAmount), u"12.00"_s);
    EXPECT_EQ(total(CellsQty), u"3.00"_s) << "the totals row counts the lines the save stores";
    EXPECT_EQ(total(CellsAmount), u"30.00"_s);

    EXPECT_EQ(save(), QStringList{u"第2行没有货品，请录入货品代码或删除该行！"_s});
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), CellsItem);
    EXPECT_EQ(storedLines(), stored) << "nothing stored";
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    Dovrak::Testing::messages().answerNext(MessageAnswer::Yes);
    action(u"DeleteRow"_s)->trigger();
    EXPECT_EQ(total(CellsQty), u"3.00"_s);
    EXPECT_EQ(total(CellsAmount), u"30.00"_s);
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedLines(), c.red ? u"7|-2.0|10.0|-20.0,7|-1.0|10.0|-10.0"_s : u"7|2.0|10.0|20.0,7|1.0|10.0|10.0"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(KindsAndColours, EmptiedItem,
                         ::testing::Values(EmptiedItemCase{"issue", 3, false}, EmptiedItemCase{"red_issue", 3, true},
                                           EmptiedItemCase{"receipt", 1, false}, EmptiedItemCase{"red_receipt", 1, true},
                                           EmptiedItemCase{"stocktake", 5, false}, EmptiedItemCase{"transfer", 9, false},
                                           EmptiedItemCase{"red_transfer", 9, true}),
                         [](const ::testing::TestParamInfo<EmptiedItemCase> &info) { return std::string(info.param.name); });

// Figures typed into a row before its item are neither counted nor dropped: the totals row leaves
// them out and the save is refused naming the row; with the item typed the row is a line, counted
// and stored. A quantity typed and emptied again, which leaves the amount the line's formula works
// out, is no entry.
TEST_F(EntryCellsTest, FiguresTypedBeforeTheItemAreRefusedNotDropped)
{
    openBill(3);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"2"_s);
    typeCell(1, CellsQty, u"3"_s);
    EXPECT_EQ(cellText(1, CellsQty), u"3.00"_s);
    EXPECT_EQ(total(CellsQty), u"2.00"_s);
    EXPECT_EQ(save(), QStringList{u"第2行没有货品，请录入货品代码或删除该行！"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);

    typeCell(1, CellsItem, u"01.008"_s);
    EXPECT_EQ(total(CellsQty), u"5.00"_s);
    typeCell(2, CellsQty, u"4"_s);
    moveTo(2, CellsQty);
    press(Qt::Key_F2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(2, CellsQty), QString());
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(Dovrak::Testing::rowsText(m_db, u"SELECT fitemid, fqty FROM icstockbillentry ORDER BY forderid"_s),
              u"7|2.0,8|3.0"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A receipt whose lines show the item's own fA (材质, column 10): Delete on the item's code empties
// it with the name, so that a line left with nothing but its item emptied is no row to refuse.
TEST_F(EntryCellsTest, DeleteOnTheItemEmptiesTheItemsOwnFields)
{
    exec(u"ALTER TABLE icstockbillentry ADD COLUMN fmaterial TEXT"_s);
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fSystemTypeId, fIsInsert, fIsVisible, "
         "fWidth) VALUES (1, 10, '材质', 'fmaterial', 3, 1000, 1, 1, 1200)"_s);
    exec(u"UPDATE icitem SET fA = 'Q235' WHERE fitemid = 7"_s);
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 1).ok());
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    ASSERT_EQ(cellText(0, 10), u"Q235"_s);
    moveTo(0, CellsItem);
    press(Qt::Key_Delete);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(0, CellsName), QString());
    EXPECT_EQ(cellText(0, 10), QString());
    EXPECT_EQ(save(), QStringList{u"请录入明细!"_s});
}

// The bill's date typed as 1900-01-01, the set's blank date that every list reads as no date, is
// refused when the bill is saved in words that say the date is missing; nothing is stored, and the
// bill saves once it has a date.
TEST_F(EntryCellsTest, TheBlankDateIsNoDateForABill)
{
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"2"_s);
    auto *date = control<QDateEdit>(u"thdate"_s);
    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::DoubleClick, u"1900-01-01"_s);
    EXPECT_EQ(save(), QStringList{u"请输入单据日期!"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    Dovrak::Testing::typeIntoDateBox(date, Dovrak::Testing::DateEntry::DoubleClick, u"2024-03-16"_s);
    EXPECT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(value(u"SELECT fdate FROM icstockbill"_s).toString(), u"2024-03-16"_s);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A stored receipt of one line whose figures lie on a half of the last decimal shown (a cost run
// writes amounts unrounded; the quantity decimals may have been lowered since): each total shows
// what its line shows, halves rounded away from zero, as every shown figure is.
TEST_F(EntryCellsTest, ATotalRoundsAsItsLines)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    BillDraft draft;
    draft.billType = 1;
    draft.date = QDate(2024, 3, 5);
    draft.headerFields = {{u"fstockid1"_s, MainWarehouse}};
    draft.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s};
    draft.lines = {{0, {Steel, 12.5, 0.01, 0.125}}};
    SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    const Result<SavedBill> saved = BillEngine(m_db).insertBill(draft, options);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    BillComponent::of(1).initialise();
    m_context = std::make_unique<BillContext>(1, BillMode::Modify, saved->interId, QList<qint64>{saved->interId}, true);
    open(*m_context);
    EXPECT_EQ(cellText(0, CellsQty), u"13"_s);
    EXPECT_EQ(total(CellsQty), u"13"_s) << "12.5 at no decimals";
    EXPECT_EQ(cellText(0, CellsAmount), u"0.13"_s);
    EXPECT_EQ(total(CellsAmount), u"0.13"_s) << "0.125 at two decimals";
}

// At four quantity decimals, quantities of 15 significant digits each may add up to a total of 16:
// the totals row says the total is past what a cell holds, never a figure with a wrong last digit,
// and the save is refused in those words; a total back within the bound is shown and saved.
TEST_F(EntryCellsTest, ATotalPastWhatACellHoldsSaysSoAndIsNotSaved)
{
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s);
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"1.2345"_s);
    typeCell(1, CellsItem, u"01.007"_s);
    typeCell(1, CellsQty, u"99999999999.9999"_s);
    typeCell(2, CellsItem, u"01.008"_s);
    typeCell(2, CellsQty, u"0.0001"_s);
    const QString past = u"数值超出范围：最大 99,999,999,999.9999"_s;
    EXPECT_EQ(cellText(1, CellsQty), u"99999999999.9999"_s) << "each line holds its figure";
    EXPECT_EQ(total(CellsQty), past) << "100,000,000,001.2345 has 16 digits";
    EXPECT_EQ(save(), QStringList{u"数量合计"_s + past});
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);

    typeCell(1, CellsQty, u"9999999999.9999"_s);
    EXPECT_EQ(total(CellsQty), u"10000000001.2345"_s);
    EXPECT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(value(u"SELECT sum(fqty) FROM icstockbillentry"_s).toDouble(), 10000000001.2345);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// The largest figure a quantity column holds, at six decimals and at four, is a total the totals row
// shows as that figure, and the save stores it as shown; one least step more on another line is a
// total past it, shown in the bound's words and refused by the save.
TEST_F(EntryCellsTest, TheLargestFigureAColumnHoldsIsShownAsItselfInTheTotals)
{
    const struct
    {
        int decimals;
        QString largest;
        QString step;
        QString past;
    } cases[] = {
        {6, u"999999999.999999"_s, u"0.000001"_s, u"数值超出范围：最大 999,999,999.999999"_s},
        {4, u"99999999999.9999"_s, u"0.0001"_s, u"数值超出范围：最大 99,999,999,999.9999"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.decimals);
        exec(u"DELETE FROM icstockbillentry"_s);
        exec(u"DELETE FROM icstockbill"_s);
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s, {c.decimals});
        openBill(1);
        typeCell(0, CellsItem, u"01.007"_s);
        typeCell(0, CellsQty, c.largest);
        EXPECT_EQ(cellText(0, CellsQty), c.largest);
        EXPECT_EQ(total(CellsQty), c.largest);
        EXPECT_EQ(save(), QStringList{u"数据保存成功！"_s});
        EXPECT_EQ(value(u"SELECT fqty FROM icstockbillentry"_s).toDouble(), c.largest.toDouble());

        typeCell(1, CellsItem, u"01.008"_s);
        typeCell(1, CellsQty, c.step);
        EXPECT_EQ(total(CellsQty), c.past);
        EXPECT_EQ(save(), QStringList{u"数量合计"_s + c.past});
        EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry"_s).toInt(), 1);
        Dovrak::Testing::messages().answerNext(MessageAnswer::No);
        close();
    }
}

// An amount worked out from a quantity and a price past what a cell holds shows the bound's words,
// as a total does, and the save says so: no cell shows a figure with a wrong last digit.
TEST_F(EntryCellsTest, AnAmountPastWhatACellHoldsSaysSo)
{
    openBill(1);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"999999999999.99"_s);
    typeCell(0, CellsPrice, u"3760"_s);
    const QString past = u"数值超出范围：最大 999,999,999,999.99"_s;
    EXPECT_EQ(cellText(0, CellsAmount), past) << "3,759,999,999,999,962.4 has 18 digits";
    EXPECT_EQ(cellText(0, CellsQty), u"999999999999.99"_s);
    EXPECT_EQ(save(), QStringList{u"第1行金额"_s + past});
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);

    typeCell(0, CellsQty, u"2.5"_s);
    EXPECT_EQ(cellText(0, CellsAmount), u"9400.00"_s);
}

// How a kind prices a line going out of a warehouse (the purchase price for a receipt under gFPrice1,
// none for one without it, else the book cost there), and the price typed into the other line.
struct FollowCase
{
    const char *name;
    int billType;
    bool purchasePrices; // gFPrice1 1
};

void PrintTo(const FollowCase &c, std::ostream *out)
{
    *out << c.name;
}

// Stock, each row its opening: the book costs differ by item and warehouse, cement's at the third
// warehouse has no end of decimals.
struct CellsStock
{
    int item;
    int warehouse;
    double qty;
    double amount;
};
const CellsStock FollowStock[] = {{Steel, MainWarehouse, 10, 2500}, {Cement, MainWarehouse, 20, 600},
                                  {Steel, SiteWarehouse, 4, 1200},  {Cement, SiteWarehouse, 10, 400},
                                  {Steel, ThirdWarehouse, 2, 700},  {Cement, ThirdWarehouse, 3, 100}};
const double SteelPurchasePrice = 3950;
const double CementPurchasePrice = 260;
const double TypedPrice = 99;

class FilledPrices : public EntryCellsTest, public ::testing::WithParamInterface<FollowCase>
{
protected:
    void SetUp() override
    {
        EntryCellsTest::SetUp();
        exec(u"DELETE FROM tblTimeStock"_s);
        exec(u"DELETE FROM tblStockbal"_s);
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (202, '003', '三号库', 4, 1)"_s);
        exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (202, '003', '三号库')"_s);
        for (const CellsStock &row : FollowStock) {
            exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)"_s,
                 {row.item, row.warehouse, row.qty, row.amount});
            exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
                 "VALUES (2024, 1, 0, ?, ?, ?, ?)"_s,
                 {row.warehouse, row.item, row.qty, row.amount});
        }
        exec(u"UPDATE icitem SET fInPrice = ? WHERE fitemid = ?"_s, {SteelPurchasePrice, Steel});
        exec(u"UPDATE icitem SET fInPrice = ? WHERE fitemid = ?"_s, {CementPurchasePrice, Cement});
        session().gFPrice1 = GetParam().purchasePrices ? 1 : 0;
        publishSession();
    }
    bool isTransfer() const { return GetParam().billType == 9; }
    std::optional<double> kindPrice(int item, int warehouse) const
    {
        if (GetParam().billType == 1) {
            if (!GetParam().purchasePrices)
                return std::nullopt;
            return item == Steel ? SteelPurchasePrice : CementPurchasePrice;
        }
        for (const CellsStock &row : FollowStock) {
            if (row.item == item && row.warehouse == warehouse)
                return row.amount / row.qty;
        }
        return std::nullopt;
    }
    // The price of the first line is the kind's, its amount quantity × price to cents; the second
    // line keeps the price typed.
    void expectPrices(const std::optional<double> &expected, const char *after)
    {
        SCOPED_TRACE(after);
        const BillCell &price = modelCell(0, CellsPrice);
        if (!expected) {
            EXPECT_TRUE(price.isEmpty());
            EXPECT_EQ(modelCell(0, CellsAmount).number().value_or(0), 0);
        } else {
            ASSERT_TRUE(price.number().has_value());
            EXPECT_DOUBLE_EQ(*price.number(), *expected);
            EXPECT_EQ(cellText(0, CellsPrice), formatNumber(*expected, u"0.00"_s));
            EXPECT_EQ(modelCell(0, CellsAmount).number(), roundShown(2 * *expected, 2));
        }
        EXPECT_EQ(modelCell(1, CellsPrice).number(), TypedPrice) << "the price typed stays";
    }
    QString storedLines()
    {
        return Dovrak::Testing::rowsText(m_db,
                                         u"SELECT fitemid, fqty, fprice, famount FROM icstockbillentry ORDER BY forderid"_s);
    }
};

// An item typed over another takes its own price; another warehouse the goods leave (the sending
// warehouse of a transfer changed after the lines, the one warehouse of the other kinds) and the
// bill turned red (a red transfer takes from its receiving warehouse) price the line again, the
// amount following, while the typed price stays throughout. The saved bill leaves current stock a
// rebuild from the bills, and opened again it keeps every stored figure, left or saved unchanged.
TEST_P(FilledPrices, FollowTheirItemWarehouseAndColourWhileATypedPriceStays)
{
    openBill(GetParam().billType);
    if (isTransfer())
        typeCombo(2, u"002"_s);
    typeCell(0, CellsItem, u"01.007"_s);
    EXPECT_EQ(modelCell(0, CellsPrice).number(), kindPrice(Steel, MainWarehouse));
    typeCell(0, CellsItem, u"01.008"_s);
    typeCell(0, CellsQty, u"2"_s);
    // The second line's price typed, or worked out from the amount where the price is locked.
    typeCell(1, CellsItem, u"01.007"_s);
    typeCell(1, CellsQty, u"1"_s);
    const bool pricesLocked = GetParam().billType == 5;
    typeCell(1, pricesLocked ? CellsAmount : CellsPrice, QString::number(TypedPrice));
    expectPrices(kindPrice(Cement, MainWarehouse), "another item typed over the first");

    typeCombo(1, u"003"_s);
    expectPrices(kindPrice(Cement, ThirdWarehouse), "another warehouse the goods leave");

    action(u"Red"_s)->trigger();
    const bool red = m_window->model().isRed();
    EXPECT_TRUE(red || GetParam().billType == 5) << "only a stocktake may keep to blue";
    expectPrices(kindPrice(Cement, isTransfer() && red ? SiteWarehouse : ThirdWarehouse), "the bill's colour changed");

    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    const QString stored = storedLines();
    const std::optional<double> price = kindPrice(Cement, isTransfer() && red ? SiteWarehouse : ThirdWarehouse);
    const QList<QVariantList> prices = Dovrak::Testing::storedRows(m_db,
                                                                   u"SELECT fprice FROM icstockbillentry ORDER BY forderid"_s);
    ASSERT_EQ(prices.size(), 2);
    EXPECT_EQ(prices.at(0).at(0).toDouble(), price.value_or(0)) << "the price stored whole";
    EXPECT_EQ(prices.at(1).at(0).toDouble(), TypedPrice);

    reopen();
    EXPECT_FALSE(m_window->isChanged());
    reopen();
    EXPECT_EQ(storedLines(), stored) << "opened and left";
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(storedLines(), stored) << "opened and saved unchanged";
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A bill opened again or copied prices its lines as a new one: the price the program filled in takes
// the book cost of another item typed over the line's and of another warehouse the goods leave, while
// the price typed (or worked out from a typed amount) stays through both, and a receipt's loaded
// price stays. A stocktake's copy takes the book cost of its warehouse as it is now. Every save
// leaves current stock of both warehouses a rebuild from the bills.
TEST_P(FilledPrices, FollowTheirItemAndWarehouseOnABillOpenedAgainOrCopied)
{
    const bool receipt = GetParam().billType == 1;
    const bool stocktake = GetParam().billType == 5;
    openBill(GetParam().billType);
    if (isTransfer())
        typeCombo(2, u"002"_s);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"2"_s);
    typeCell(1, CellsItem, u"01.007"_s);
    typeCell(1, CellsQty, u"1"_s);
    typeCell(1, stocktake ? CellsAmount : CellsPrice, QString::number(TypedPrice));
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));

    // A receipt keeps the price it was stored with (its purchase price, or none).
    const double receiptPrice = kindPrice(Steel, MainWarehouse).value_or(0);
    const auto reopenedPrice = [&](int item, int warehouse) {
        return receipt ? std::optional<double>(receiptPrice) : kindPrice(item, warehouse);
    };
    reopen();
    typeCombo(1, u"003"_s);
    expectPrices(reopenedPrice(Steel, ThirdWarehouse), "opened again, another warehouse the goods leave");
    typeCell(0, CellsItem, u"01.008"_s);
    // A stocktake prices any item typed into a line at its book cost, its second line keeps its item.
    if (!stocktake)
        typeCell(1, CellsItem, u"01.008"_s);
    expectPrices(reopenedPrice(Cement, ThirdWarehouse), "opened again, another item typed over the lines");
    ASSERT_EQ(save(), QStringList{u"数据修改成功！"_s});
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
    const double third = reopenedPrice(Cement, ThirdWarehouse).value_or(0);
    const QList<QVariantList> stored = Dovrak::Testing::storedRows(
        m_db, u"SELECT fitemid, fprice, famount FROM icstockbillentry ORDER BY forderid"_s);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.at(0), (QVariantList{Cement, third, Round(2 * third, 2)})) << "the price filled in, stored whole";
    EXPECT_EQ(stored.at(1), (QVariantList{stocktake ? Steel : Cement, TypedPrice, TypedPrice})) << "the price typed";

    action(u"Copy"_s)->trigger();
    if (stocktake) {
        // The stocktake just saved added 2 cement at the third warehouse: 3 + 2 = 5 worth
        // 100 + 66.67 = 166.67.
        const double bookCost = 166.67 / 5;
        expectPrices(bookCost, "a stocktake copied");
    } else {
        // An issue or a transfer just saved took both lines' cement from the third warehouse, 3
        // worth 100: 2 at 100 ÷ 3 and 1 at the typed 99 leave none there, so that a copy's filled
        // price, at today's book cost, is 0. A receipt keeps its price.
        expectPrices(receipt ? reopenedPrice(Cement, ThirdWarehouse) : std::optional<double>(0), "copied");
        typeCombo(1, u"001"_s);
        expectPrices(reopenedPrice(Cement, MainWarehouse), "copied, another warehouse the goods leave");
    }
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A copy is priced as a new bill: a price the program filled in is taken at the book cost of today
// (goods received since at another cost changed it), while a price typed, or worked out from a
// typed amount, stays; a receipt keeps its prices, also when the item's purchase price changed
// since. The copy is stored as it shows, and current stock stays a rebuild.
TEST_P(FilledPrices, ACopyTakesTodaysBookCostWhileTypedPricesStay)
{
    const bool stocktake = GetParam().billType == 5;
    openBill(GetParam().billType);
    if (isTransfer())
        typeCombo(2, u"002"_s);
    typeCell(0, CellsItem, u"01.007"_s);
    typeCell(0, CellsQty, u"2"_s);
    typeCell(1, CellsItem, u"01.008"_s);
    typeCell(1, CellsQty, u"1"_s);
    typeCell(1, stocktake ? CellsAmount : CellsPrice, QString::number(TypedPrice));
    expectPrices(kindPrice(Steel, MainWarehouse), "the bill typed");
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});

    // Since then: 10 steel received into the main warehouse at 300, and steel's purchase price
    // raised.
    BillDraft receipt;
    receipt.billType = 1;
    receipt.date = QDate(2024, 3, 15);
    receipt.headerFields = {{u"fstockid1"_s, MainWarehouse}};
    receipt.lineColumns = {u"fitemid"_s, u"fqty"_s, u"fprice"_s, u"famount"_s, u"fPriceKept"_s};
    receipt.lines = {{0, {Steel, 10, 300.0, 3000.0, 1}}};
    SaveOptions options;
    options.operatorId = 1;
    options.year = 2024;
    options.period = 3;
    ASSERT_TRUE(BillEngine(m_db).insertBill(receipt, options).ok());
    exec(u"UPDATE icitem SET fInPrice = 4100 WHERE fitemid = ?"_s, {Steel});

    reopen();
    // A receipt stored without a price opens with its stored 0.
    const std::optional<double> loaded = GetParam().billType == 1
        ? std::optional<double>(kindPrice(Steel, MainWarehouse).value_or(0))
        : kindPrice(Steel, MainWarehouse);
    expectPrices(loaded, "opened again");
    action(u"Copy"_s)->trigger();
    // Steel at the main warehouse was 10 worth 2,500. An issue or a transfer took 2 at 250 (8 worth
    // 2,000), a stocktake added 2 at 250 (12 worth 3,000); the receipt added 10 worth 3,000.
    std::optional<double> today = loaded;
    if (GetParam().billType == 3 || isTransfer())
        today = 5000.0 / 18;
    else if (stocktake)
        today = 6000.0 / 22;
    expectPrices(today, "copied");
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    const QList<QVariantList> copy = Dovrak::Testing::storedRows(
        m_db, u"SELECT fprice, famount FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s,
        {m_window->context().billId});
    ASSERT_EQ(copy.size(), 2);
    EXPECT_EQ(copy.at(0), (QVariantList{today.value_or(0), roundShown(2 * today.value_or(0), 2)})) << "stored as shown";
    EXPECT_EQ(copy.at(1), (QVariantList{TypedPrice, TypedPrice}));
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(Kinds, FilledPrices,
                         ::testing::Values(FollowCase{"receipt", 1, false}, FollowCase{"receipt_at_purchase_prices", 1, true},
                                           FollowCase{"issue", 3, false}, FollowCase{"stocktake", 5, false},
                                           FollowCase{"transfer", 9, false}),
                         [](const ::testing::TestParamInfo<FollowCase> &info) { return std::string(info.param.name); });

TEST(FilledPriceKinds, EveryKindOfBillIsPriced)
{
    const QList<int> priced = {1, 3, 5, 9};
    for (const BillKind &kind : billKinds())
        EXPECT_TRUE(priced.contains(kind.type)) << "bill type " << kind.type << " has no case";
}

} // namespace
