// The bill summary's windows driven as a user drives them: the filter bar's defaults and query, the
// total row after a query, the drill-down into the detail list, and the older query window.

#include "reports/ledger/windows/billsumwindows.h"
#include "reports/ledger/windows/detailwindows.h"
#include "reports/ledger/windows/tests/ledgerwindowset.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/platform/profile.h"
#include "common/report/windows/resultgrid.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/headerdrag.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QColor>
#include <QDateEdit>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

namespace SumWinCol = Dovrak::Ledger::BillSumCol;

// Gives each test the same small account: two items, two warehouses, three bills in March and one
// in February. The expected figures in the tests are worked out from the rows inserted here.
class BillSumWindowsTest : public Dovrak::Ledger::Testing::LedgerWindowSet
{
protected:
    // The clock stands at 2024-03-20, so the summary's default period is 2024-03-01 to 2024-03-20.
    BillSumWindowsTest() : LedgerWindowSet(QStringLiteral("billsum-window-test"), QDateTime(QDate(2024, 3, 20), QTime(10, 0))) { }
    void SetUp() override
    {
        LedgerWindowSet::SetUp();
        // The existing warehouses go first, so that ids 10 and 11 are free and just the two below
        // exist.
        exec(QStringLiteral("DELETE FROM tblStock"));
        // One code is the beginning of the other, which lets the tests tell an exact item match
        // from a prefix match.
        item(1, QStringLiteral("01"));
        item(2, QStringLiteral("011"));
        exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (10, 'W1', '甲库'), (11, 'W2', '乙库')"));
        // Bill 1 is a receipt into warehouse 10, with 5 of item 1 for 50 and 1 of item 2 for 7.
        // Bill 2 brings 2 of item 1 for 30 into warehouse 11.
        bill(1, 1, QStringLiteral("2024-03-05"), 10);
        line(1, 1, 1, 5, 50);
        line(1, 2, 2, 1, 7);
        bill(2, 1, QStringLiteral("2024-03-06"), 11);
        line(2, 1, 1, 2, 30);
        // Kind 3 is counted on the issue side: 1 of item 1 for 10, out of warehouse 10.
        bill(3, 3, QStringLiteral("2024-03-18"), 10);
        line(3, 1, 1, 1, 10);
        // Before this month: outside the default dates.
        bill(4, 1, QStringLiteral("2024-02-10"), 10);
        line(4, 1, 1, 100, 1000);
    }
    // The tests do not delete the returned window; they end it with close() or the Exit command.
    Dovrak::Ledger::frmGoodsBillSumResult *openSummary()
    {
        auto *summary = new Dovrak::Ledger::frmGoodsBillSumResult(m_context);
        summary->setPickerIdentity(QStringLiteral("Fixture.clsPicker"));
        summary->show();
        return summary;
    }
    // Takes the cell texts of one column from top to bottom. After a query the last entry belongs
    // to the total row, and a cell without a figure gives an empty string.
    static QStringList columnOf(const Dovrak::Report::TableSource &rows, int c)
    {
        QStringList cells;
        for (int r = 0; r < rows.rowCount(); ++r)
            cells.append(rows.cellText(r, c));
        return cells;
    }
    // Makes a cell in the visible Warehouse column current, as the Key column is hidden, and
    // checks that the grid reports the same data row. A failed ASSERT here leaves this helper but
    // not the calling test.
    static void selectRow(Dovrak::Report::ResultGridView *grid, int row)
    {
        grid->setCurrentIndex(grid->model()->index(row, SumWinCol::Warehouse));
        ASSERT_EQ(grid->currentDataRow(), row);
    }
};

TEST_F(BillSumWindowsTest, OpensOnThisMonthWithAnEmptyGridAndItsOwnCommands)
{
    // Set before the window is made, because the window gets its context on construction and
    // titles its columns from it.
    m_context.itemAllName = QStringLiteral("物料");
    Dovrak::Ledger::frmGoodsBillSumResult *summary = openSummary();
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("收发单据汇总表"));
    EXPECT_EQ(Dovrak::Testing::control<QDateEdit>(summary, QStringLiteral("dtp(0)"))->date(), QDate(2024, 3, 1));
    EXPECT_EQ(Dovrak::Testing::control<QDateEdit>(summary, QStringLiteral("dtp(1)"))->date(), QDate(2024, 3, 20));
    for (const QString &box : {QStringLiteral("txt(0)"), QStringLiteral("txt(1)"), QStringLiteral("txt(2)"),
                               QStringLiteral("txt(3)"), QStringLiteral("txt(4)"), QStringLiteral("txt(5)")})
        EXPECT_TRUE(Dovrak::Testing::control<QLineEdit>(summary, box)->text().isEmpty());
    EXPECT_EQ(Dovrak::Testing::control<QPushButton>(summary, QStringLiteral("cmdXPOK"))->text(), QStringLiteral("查询(&F)"));
    EXPECT_EQ(Dovrak::Testing::control<QPushButton>(summary, QStringLiteral("cmdXPClose"))->text(), QStringLiteral("关闭(&C)"));
    // The label is fixed; the grid's columns follow the item word.
    QStringList labels;
    for (const QLabel *label : summary->findChildren<QLabel *>())
        labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("货品代码：")));
    EXPECT_FALSE(summary->tipLabel()->isVisible());
    const Dovrak::Report::TableSource &rows = summary->grid()->source();
    // The columns and both header rows are there before any query; only the data rows are missing.
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(rows.headerRows(), 2);
    EXPECT_EQ(rows.column(SumWinCol::ItemCode).title(0), QStringLiteral("物料代码"));
    EXPECT_TRUE(summary->grid()->isColumnHidden(SumWinCol::Key));
    EXPECT_EQ(summary->run().kind, 62);

    QStringList keys;
    // Separators are passed over, so the comparison below covers the commands and their order.
    for (const QAction *action : summary->toolbar()->actions()) {
        if (!action->isSeparator())
            keys.append(action->objectName());
    }
    EXPECT_EQ(
        keys,
        (QStringList{QStringLiteral("Filter"), QStringLiteral("Preview"), QStringLiteral("Print"), QStringLiteral("Exit")}));
    EXPECT_EQ(Dovrak::Testing::control<QAction>(summary, QStringLiteral("MenuClose"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(Dovrak::Testing::control<QAction>(summary, QStringLiteral("MenuLockCols"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(Dovrak::Testing::control<QAction>(summary, QStringLiteral("MenuRelationReport"))->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_NE(summary->findChild<QAction *>(QStringLiteral("MenuEditExcel")), nullptr);
    EXPECT_NE(summary->findChild<QAction *>(QStringLiteral("MenuRestoreWidth")), nullptr);
    EXPECT_EQ(Dovrak::Testing::control<QMenu>(summary, QStringLiteral("MenuReport"))->title(), QStringLiteral("关联报表(&R)"));

    // A drill-down on the empty grid does nothing.
    summary->MenuRelationReport_Click();
    EXPECT_EQ(Dovrak::Ledger::openDetailList(), nullptr);
    summary->close();
}

TEST_F(BillSumWindowsTest, QueryFillsTheRowsLeavesTheTotalCurrentAndASecondQueryReplacesThem)
{
    Dovrak::Ledger::frmGoodsBillSumResult *summary = openSummary();
    // Just the lower bound is filled, so the range is open upwards: 011 sorts after 01 and both
    // items are found.
    Dovrak::Testing::control<QLineEdit>(summary, QStringLiteral("txt(0)"))->setText(QStringLiteral("01"));
    auto *ok = Dovrak::Testing::control<QPushButton>(summary, QStringLiteral("cmdXPOK"));
    ok->click();
    // Run after each of two identical queries. If the second one added rows instead of replacing
    // them, every list would be twice as long.
    const auto check = [&] {
        const Dovrak::Report::TableSource &rows = summary->grid()->source();
        // 01 at 甲库 (in 5 / 50, out 1 / 10), 01 at 乙库 (in 2 / 30), 011 at 甲库 (in 1 / 7), the total.
        EXPECT_EQ(columnOf(rows, SumWinCol::Key),
                  (QStringList{QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("011"), QString()}));
        // For item 01, 乙库 (W2) comes before 甲库 (W1), so the rows do not follow the warehouse
        // codes.
        EXPECT_EQ(columnOf(rows, SumWinCol::Warehouse),
                  (QStringList{QStringLiteral("乙库"), QStringLiteral("甲库"), QStringLiteral("甲库"), QStringLiteral("合计")}));
        // The total is 2 + 5 + 1 = 8. The February receipt of 100 would show here if the default
        // start date were not applied.
        EXPECT_EQ(columnOf(rows, SumWinCol::InQty),
                  (QStringList{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("8")}));
        // Prices are amount over quantity: 30 / 2 = 15, 50 / 5 = 10, 7 / 1 = 7. The total is not a
        // sum of prices but 87 / 8 = 10.875, shown as 10.88.
        EXPECT_EQ(columnOf(rows, SumWinCol::InPrice),
                  (QStringList{QStringLiteral("15"), QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("10.88")}));
        // Rows without an issue show an empty cell, not 0; just 甲库 has one, for item 01.
        EXPECT_EQ(columnOf(rows, SumWinCol::OutQty),
                  (QStringList{QString(), QStringLiteral("1"), QString(), QStringLiteral("1")}));
        // Row 3 is the total, the last of four rows, and it is current without any click.
        EXPECT_EQ(summary->grid()->currentDataRow(), 3);
    };
    check();
    ok->click();
    check();
    // The tip names the dates and the item range; the warehouse and project ranges, left empty, do
    // not appear in it.
    EXPECT_EQ(summary->tipLabel()->text(), QStringLiteral("起始日期：2024-03-01截止日期： 2024-03-20\r\n货品代码： 大于等于01"));
    EXPECT_EQ(summary->run().criteriaText(3), QStringLiteral(" 大于等于01"));
    // The summary and the total row have their own backgrounds.
    const QModelIndex first = summary->grid()->model()->index(0, SumWinCol::InQty);
    const QModelIndex total = summary->grid()->model()->index(3, SumWinCol::InQty);
    EXPECT_EQ(first.data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 218));
    EXPECT_EQ(total.data(Qt::BackgroundRole).value<QColor>(), QColor(251, 233, 138));
    summary->close();
}

TEST_F(BillSumWindowsTest, ADrillDownListsTheExactItemOverTheQueryDatesModally)
{
    Dovrak::Ledger::frmGoodsBillSumResult *summary = openSummary();
    Dovrak::Testing::control<QPushButton>(summary, QStringLiteral("cmdXPOK"))->click();
    Dovrak::Report::ResultGridView *grid = summary->grid();
    // The total row, current after the query, leads nowhere.
    summary->MenuRelationReport_Click();
    EXPECT_EQ(Dovrak::Ledger::openDetailList(), nullptr);

    // The dates changed without a new query: the list keeps to the grid's query.
    Dovrak::Testing::control<QDateEdit>(summary, QStringLiteral("dtp(0)"))->setDate(QDate(2024, 2, 1));
    // Row 1 belongs to one warehouse, yet the list below also has the line of 乙库: the drill-down
    // goes by item, not by warehouse.
    selectRow(grid, 1); // 01 at 甲库
    QStringList codes;
    QStringList dates;
    // The starting values are the opposite of what is expected, so the checks fail if the callback
    // never runs.
    bool modal = false;
    bool printable = true;
    bool filter = true;
    QString tip;
    // Has to be registered before the drill-down, which does not return while the modal list is
    // open. What the checks need is copied into locals, because the list is gone by the time they
    // run.
    Dovrak::Testing::whenOpen<Dovrak::Ledger::frmGoodsInOutDetailResult>([&](Dovrak::Ledger::frmGoodsInOutDetailResult *list) {
        modal = list->isModal();
        const Dovrak::Report::Table &lines = list->grid()->table();
        for (int r = 0; r < lines.rowCount(); ++r) {
            // Column 6 holds the item code and column 1 the date; the total row has no code, and
            // 合计 stands in its date column.
            codes.append(lines.cellText(r, 6));
            dates.append(lines.cellText(r, 1));
        }
        printable = list->findChild<QAction *>(QStringLiteral("MenuPrint"))->isVisible();
        filter = list->findChild<QAction *>(QStringLiteral("Filter"))->isVisible();
        tip = list->tipLabel()->text();
        // Closes the list, which ends the modal call and lets the test go on.
        list->reject();
    });
    summary->MenuRelationReport_Click();
    EXPECT_TRUE(modal);
    // Every warehouse of item 01 (not 011), in March to the 20th, and the total row.
    EXPECT_EQ(codes, (QStringList{QStringLiteral("01"), QStringLiteral("01"), QStringLiteral("01"), QString()}));
    // The receipt of 2024-02-10 would come up here too if the list had read the changed date box
    // instead of the dates of the query.
    EXPECT_EQ(dates,
              (QStringList{QStringLiteral("2024-03-05"), QStringLiteral("2024-03-06"), QStringLiteral("2024-03-18"),
                           QStringLiteral("合计")}));
    EXPECT_FALSE(printable);
    EXPECT_FALSE(filter);
    // The drill-down takes over the summary's tip, which still describes the query that filled the
    // grid.
    EXPECT_EQ(tip, summary->tipLabel()->text());
    // Deletion is deferred when the list closes, so the pending deletes must run before
    // openDetailList() can be expected to return null.
    Dovrak::Testing::flushDeletes();
    EXPECT_EQ(Dovrak::Ledger::openDetailList(), nullptr);
    summary->close();
}

TEST_F(BillSumWindowsTest, ADrillDownIntoTheOpenDetailListRefillsItModallyWithItsPrintCommands)
{
    // Loads the list directly and not through a drill-down, so it has not been prepared for one
    // and still has its print commands.
    Dovrak::Ledger::frmGoodsInOutDetailResult *open = Dovrak::Ledger::detailList(m_context);
    open->showList(false);
    ASSERT_FALSE(open->isModal());
    Dovrak::Ledger::frmGoodsBillSumResult *summary = openSummary();
    Dovrak::Testing::control<QPushButton>(summary, QStringLiteral("cmdXPOK"))->click();
    // Row 2 is item 011, which has a single line in the period.
    selectRow(summary->grid(), 2); // 011
    bool modal = false;
    // Starts as false here, since this time the print commands are expected to be visible.
    bool printable = false;
    int lines = -1;
    Dovrak::Testing::whenOpen<Dovrak::Ledger::frmGoodsInOutDetailResult>([&](Dovrak::Ledger::frmGoodsInOutDetailResult *list) {
        modal = list->isModal();
        printable = list->findChild<QAction *>(QStringLiteral("MenuPrint"))->isVisible();
        lines = list->grid()->table().rowCount();
        list->reject();
    });
    summary->MenuRelationReport_Click();
    // The list was open modeless; the drill-down turns the same window into a modal one.
    EXPECT_TRUE(modal);
    // A drill-down takes the print commands away only from a list that it loads itself, so a list
    // already open keeps them.
    EXPECT_TRUE(printable);
    EXPECT_EQ(lines, 2); // the line of 011 and the total
    summary->close();
}

TEST_F(BillSumWindowsTest, TheOlderQueryWindowFillsOneRowPerItemAndClosesWithTheSummary)
{
    Dovrak::Ledger::frmGoodsBillSumResult *summary = openSummary();
    QDate openedOn;
    bool modal = false;
    // Registered first, because the Filter command below does not return until the query window
    // has been dealt with. The callback fills in the window and presses OK, which hides it.
    Dovrak::Testing::whenOpen<Dovrak::Ledger::frmGoodsBillSumFind>([&](Dovrak::Ledger::frmGoodsBillSumFind *find) {
        modal = find->isModal();
        openedOn = Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("dtp(0)"))->date();
        // This window starts on today's date, unlike the filter bar, which starts on the first of
        // the month. Without the change no bill would fall in the period, as the last one is of
        // 2024-03-18.
        Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("dtp(0)"))->setDate(QDate(2024, 3, 1));
        Dovrak::Testing::control<QLineEdit>(find, QStringLiteral("txt(1)"))->setText(QStringLiteral("01"));
        Dovrak::Testing::control<QPushButton>(find, QStringLiteral("cmdXPOK"))->click();
    });
    summary->Toolbar1_ButtonClick(QStringLiteral("Filter"));
    EXPECT_TRUE(modal);
    EXPECT_EQ(openedOn, QDate(2024, 3, 20));
    // A guarded pointer, so that the checks further down can see when the window is deleted. After
    // OK it still exists but is hidden.
    QPointer<Dovrak::Ledger::frmGoodsBillSumFind> find = summary->findWindow();
    ASSERT_FALSE(find.isNull());
    EXPECT_FALSE(find->isVisible());
    const Dovrak::Report::TableSource &rows = summary->grid()->source();
    // 01 and 011 (under the upper code 01), each over both warehouses, then the total.
    EXPECT_EQ(columnOf(rows, SumWinCol::Key), (QStringList{QStringLiteral("01"), QStringLiteral("011"), QString()}));
    // An item's row covers both warehouses and so names none; the total row puts its label in the
    // same column.
    EXPECT_EQ(columnOf(rows, SumWinCol::Warehouse), (QStringList{QString(), QString(), QStringLiteral("合计")}));
    // Item 01 now has 5 + 2 = 7 in one row, where the filter bar's query gives a row for each
    // warehouse.
    EXPECT_EQ(columnOf(rows, SumWinCol::InQty), (QStringList{QStringLiteral("7"), QStringLiteral("1"), QStringLiteral("8")}));
    EXPECT_EQ(summary->tipLabel()->text(), QStringLiteral("起始日期：2024-03-01截止日期： 2024-03-20\r\n货品代码： 小于等于01"));

    // Shown again it keeps its entries; 取消 unloads it.
    Dovrak::Testing::whenOpen<Dovrak::Ledger::frmGoodsBillSumFind>([](Dovrak::Ledger::frmGoodsBillSumFind *again) {
        EXPECT_EQ(Dovrak::Testing::control<QLineEdit>(again, QStringLiteral("txt(1)"))->text(), QStringLiteral("01"));
        Dovrak::Testing::control<QPushButton>(again, QStringLiteral("cmdXPClose"))->click();
    });
    summary->Toolbar1_ButtonClick(QStringLiteral("Filter"));
    // The closed window is deleted later, not inside the click, so the guarded pointer becomes
    // null only after this.
    Dovrak::Testing::flushDeletes();
    EXPECT_TRUE(find.isNull());

    // Loaded again, it goes when the summary closes.
    Dovrak::Testing::whenOpen<Dovrak::Ledger::frmGoodsBillSumFind>([](Dovrak::Ledger::frmGoodsBillSumFind *again) {
        Dovrak::Testing::control<QPushButton>(again, QStringLiteral("cmdXPOK"))->click();
    });
    summary->Toolbar1_ButtonClick(QStringLiteral("Filter"));
    // The earlier window is gone, so this is the new one that the Filter command has just made. OK
    // leaves it hidden but loaded.
    find = summary->findWindow();
    ASSERT_FALSE(find.isNull());
    // Closing the summary must also remove the hidden query window, which no user could reach any
    // more.
    summary->Toolbar1_ButtonClick(QStringLiteral("Exit"));
    Dovrak::Testing::flushDeletes();
    EXPECT_TRUE(find.isNull());
}

TEST_F(BillSumWindowsTest, LockedColumnsAndWidthsAreKeptUnderTheSummarysKeys)
{
    Dovrak::Ledger::frmGoodsBillSumResult *summary = openSummary();
    // Answers the column count dialog with 2. It is registered before the menu call because the
    // dialog is modal.
    Dovrak::Testing::whenOpen<QInputDialog>([](QInputDialog *box) {
        box->setTextValue(QStringLiteral("2"));
        box->accept();
    });
    summary->MenuLockCols_Click();
    EXPECT_EQ(summary->grid()->frozenColumns(), 2);
    Dovrak::Testing::dragColumnEdge(*summary->grid()->horizontalHeader(), SumWinCol::ItemName, 200);
    // The settings are checked after leaving through Exit, once the window has had the chance to
    // store them.
    summary->Toolbar1_ButtonClick(QStringLiteral("Exit"));
    // The question mark is the default for a missing entry, so a key that was not written cannot
    // pass for a stored 2.
    EXPECT_EQ(Dovrak::GetIniS(QStringLiteral("LockCols"), QStringLiteral("ReportA1"), QStringLiteral("?")), QStringLiteral("2"));
    // One row is expected for every column of the grid, although only the width of the item name
    // column was changed.
    EXPECT_EQ(
        value(QStringLiteral("SELECT count(*) FROM t_QV_tableInfo WHERE ftablename = 'frmGoodsBillSumResult' AND ftype = 1"))
            .toInt(),
        SumWinCol::Count);

    // A second window has to start with the stored values, which shows that reading uses the same
    // keys as writing.
    Dovrak::Ledger::frmGoodsBillSumResult *again = openSummary();
    EXPECT_EQ(again->grid()->frozenColumns(), 2);
    EXPECT_EQ(again->grid()->columnWidth(SumWinCol::ItemName), 200);
    again->close();
}

} // namespace
