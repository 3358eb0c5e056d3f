// The stock ledger's and the detail list's windows driven as a user drives them: the query windows'
// defaults and checks, paging, 跳转, opening a line's bill, the rows' backgrounds, printing, export,
// closing and opening again, the detail list's kinds and its drill-down form.

#include "reports/ledger/windows/detailwindows.h"
#include "reports/ledger/windows/ledgerwindows.h"
#include "reports/ledger/windows/tests/ledgerwindowset.h"

#include "common/billview/frmmainbill1.h"
#include "common/db/connection.h"
#include "common/io/spreadsheetreader.h"
#include "common/platform/clock.h"
#include "common/platform/componentregistry.h"
#include "common/print/defaulttemplates.h"
#include "common/print/report.h"
#include "common/print/templatestore.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/filedialogs.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/cellfit.h"
#include "testsupport/headerdrag.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// Gives each test a fresh small account set with three items, two stocks and one bill for each
// kind of movement, and holds the helpers the tests share. A test creates a query window, runs it
// with cmdXPOK_Click() and takes the result window from resultWindow() for the stock ledger or
// from openDetailList() for the detail list. The expected row counts, ids and texts below all rest
// on the bills of SetUp(), so a change to that data moves them.
class LedgerWindowsTest : public Dovrak::Ledger::Testing::LedgerWindowSet
{
protected:
    // The time given here is the tests' today, and the windows' default dates follow from it. On
    // 2024-03-31 the stock ledger's query proposes 2024-03-01 to 2024-03-31, and the detail list's
    // starts on 2024-02-29.
    LedgerWindowsTest() : LedgerWindowSet(QStringLiteral("ledger-window-test"), QDateTime(QDate(2024, 3, 31), QTime(10, 0))) { }
    void SetUp() override
    {
        // The base class goes first, because the inserts below need the account set's database.
        LedgerWindowSet::SetUp();
        item(1, QStringLiteral("01"));
        item(2, QStringLiteral("02"));
        item(3, QStringLiteral("03"));
        exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (10, 'W1', '甲库'), (11, 'W2', '乙库')"));
        bill(1, 1, QStringLiteral("2024-03-05"), 10); // receipt of item 1
        line(1, 1, 5, 50);
        // For the transfer the first stock receives and the second one sends: the 1 piece goes
        // from 10 (甲库) to 11 (乙库). Item 2 has no other bill, which lets the tests tell an item
        // moved by transfers alone from items 1 and 3.
        bill(2, 9, QStringLiteral("2024-03-06"), 11, 10); // transfer of item 2 only
        line(2, 2, 1, 10);
        bill(3, 3, QStringLiteral("2024-03-07"), 10); // issue of item 3
        line(3, 3, 1, 10);
    }
    void TearDown() override
    {
        // A chooser set by a test may hold a reference to one of its local variables, so it is
        // dropped here, on the way out of each test, even one that stopped at a failed assertion.
        Dovrak::FileDialogs::setChooser(nullptr);
        // The property sits on the application object, which outlives the single test. Setting an
        // invalid QVariant removes it, so a pick made in one test doesn't reach the next.
        qApp->setProperty("fixturePick", QVariant());
        LedgerWindowSet::TearDown();
    }
    // The one line of bill `billId`.
    void line(qint64 billId, int itemId, double qty, double amount) { LedgerWindowSet::line(billId, 1, itemId, qty, amount); }
    // Opens the ledger of the query window's defaults, its bills opened by a recorder that notes their ids in `viewed`.
    Dovrak::Ledger::frmGoodsDetailByItemResult *openLedgerRecordingBills(QList<qint64> &viewed)
    {
        auto *find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
        // Set before the query runs, so that the ledger it opens already has the recorder and
        // shows no real bill window.
        find->setBillViewer([&viewed](QWidget *, qint64 billId) { viewed.append(billId); });
        find->show();
        find->cmdXPOK_Click();
        return find->resultWindow();
    }
    // The background each row of the grid shows in `columns`, one text per row: "line" (255, 255, 218),
    // "total" (251, 233, 138), "none" for the grid's own, or the colour's name.
    static QStringList rowShades(const Dovrak::Report::ResultGridView *grid, const QList<int> &columns)
    {
        QStringList shades;
        const QAbstractItemModel *model = grid->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            QStringList seen;
            for (const int column : columns) {
                const QVariant background = model->index(row, column).data(Qt::BackgroundRole);
                const QColor colour = background.value<QColor>();
                seen.append(!background.isValid()                 ? QStringLiteral("none")
                                : colour == QColor(255, 255, 218) ? QStringLiteral("line")
                                : colour == QColor(251, 233, 138) ? QStringLiteral("total")
                                                                  : colour.name());
            }
            // A row of one colour shrinks to a single word, while a mixed row keeps each different
            // one, as in "line/none". Comparing with plain "line" or "total" therefore also checks
            // that the columns asked for agree with each other.
            seen.removeDuplicates();
            shades.append(seen.join(u'/'));
        }
        return shades;
    }
    // The text of the report header's control `control` (from 1), or why there is none.
    static QString headerText(const Dovrak::Print::Report &report, int control)
    {
        const Dovrak::Result<QString> text = report.controlText(Dovrak::Print::BandKind::ReportHeader, control);
        // The error goes into the returned text, so a comparison that fails prints the reason
        // beside the expected value instead of an empty text.
        return text ? *text : QStringLiteral("(no control: ") + text.error() + u')';
    }
    static QAction *toolAction(QWidget *window, const QString &key)
    {
        // Actions are found by their object name, which is the same key the tests pass to the
        // toolbar's click handlers, such as "First" or "Exit".
        auto *found = window->findChild<QAction *>(key);
        if (!found)
            ADD_FAILURE() << "no action " << key.toStdString();
        return found;
    }
};

TEST_F(LedgerWindowsTest, TheQueryOpensOnThisMonthAndRefusesDatesOutOfOrderOrNoItems)
{
    auto *find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    find->show();
    auto *from = Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("DTPicker1"));
    auto *to = Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("DTPicker2"));
    EXPECT_EQ(from->date(), QDate(2024, 3, 1));
    EXPECT_EQ(to->date(), QDate(2024, 3, 31));
    EXPECT_EQ(Dovrak::Testing::control<QLabel>(find, QStringLiteral("Label5(0)"))->text(), QStringLiteral("货品代码："));
    EXPECT_FALSE(Dovrak::Testing::control<QCheckBox>(find, QStringLiteral("Check3"))->isChecked());

    // One day past the default end of 2024-03-31 is the smallest step that puts the dates out of
    // order.
    from->setDate(QDate(2024, 4, 1));
    find->cmdXPOK_Click();
    // Compares the whole list of messages, so a second message, for instance one from a query run
    // in spite of the dates, would fail here.
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{QStringLiteral("起始日期应小于或等于截止日期!")});
    from->setDate(QDate(2024, 3, 1));
    // The dates are in order again, so this run gets past the date check. txt(0) is the lower end
    // of the code range, and "09" lies above 01 to 03, so no item is left.
    Dovrak::Testing::control<QLineEdit>(find, QStringLiteral("txt(0)"))->setText(QStringLiteral("09"));
    find->cmdXPOK_Click();
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), QStringLiteral("没有符合条件的数据!"));
    // A refused query stays open for the user to correct and creates no result window.
    EXPECT_TRUE(find->isVisible());
    EXPECT_EQ(find->resultWindow(), nullptr);
}

TEST_F(LedgerWindowsTest, OkShowsTheFirstLedgerAndPagingFollowsTheList)
{
    auto *find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    find->show();
    // Only moved items, transfers aside: 01 and 03.
    Dovrak::Testing::control<QCheckBox>(find, QStringLiteral("Check3"))->setChecked(true);
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = find->resultWindow();
    ASSERT_NE(ledger, nullptr);
    EXPECT_TRUE(ledger->isVisible());
    EXPECT_FALSE(find->isVisible());
    // Item 2 was moved by the transfer alone, so the ticked box leaves it out and the list holds
    // two ids. Index 0 is then the first page and index 1 the last, which the button checks below
    // rely on.
    EXPECT_EQ(ledger->listIds(), (QList<qint64>{1, 3}));
    EXPECT_EQ(ledger->windowTitle(), QStringLiteral("库存台账"));
    auto *itemLine = Dovrak::Testing::control<QLabel>(ledger, QStringLiteral("Label2"));
    EXPECT_EQ(itemLine->text(), QStringLiteral("货品代码：01，货品名称：名01，规格型号：M"));
    EXPECT_FALSE(ledger->grid()->isColumnHidden(0));
    EXPECT_TRUE(ledger->grid()->isColumnHidden(1));
    // On the first page of several, the way back is closed and the way forward is open. One step
    // further, on the last page, the two have changed places.
    EXPECT_FALSE(toolAction(ledger, QStringLiteral("First"))->isEnabled());
    EXPECT_TRUE(toolAction(ledger, QStringLiteral("End"))->isEnabled());
    // The kind is also the number a print template is stored under: the print test below saves the
    // ledger's template as 74.
    EXPECT_EQ(ledger->run().kind, 74);

    ledger->Toolbar2_ButtonClick(QStringLiteral("Next"));
    EXPECT_EQ(ledger->listIndex(), 1);
    EXPECT_EQ(itemLine->text(), QStringLiteral("货品代码：03，货品名称：名03，规格型号：M"));
    EXPECT_TRUE(toolAction(ledger, QStringLiteral("Back"))->isEnabled());
    EXPECT_FALSE(toolAction(ledger, QStringLiteral("Next"))->isEnabled());
    // 明细账 does nothing.
    ledger->Toolbar2_ButtonClick(QStringLiteral("Detail"));
    // Paging was at the last item before the click, so an unchanged index shows that 明细账 neither
    // moved nor reset the list.
    EXPECT_EQ(ledger->listIndex(), 1);

    // 取消 of the query while the ledger is open only hides it; closing the ledger discards it.
    ledger->Toolbar2_ButtonClick(QStringLiteral("Filter"));
    EXPECT_TRUE(find->isVisible());
    Dovrak::Testing::control<QPushButton>(find, QStringLiteral("cmdXPClose"))->click();
    EXPECT_FALSE(find->isVisible());
    // QPointer becomes null when its object is destroyed, so it can be asked about the query
    // window after the ledger has gone, when `find` itself may no longer be used.
    QPointer<Dovrak::Ledger::frmGoodsDetailByItemFind> watched = find;
    ledger->Toolbar2_ButtonClick(QStringLiteral("Exit"));
    // Closing doesn't destroy the query window on the spot, so the pending deletions are run
    // before the pointer is checked.
    Dovrak::Testing::flushDeletes();
    EXPECT_TRUE(watched.isNull());
}

TEST_F(LedgerWindowsTest, SkipToAnItemOutsideTheListWarnsAndKeepsTheLedger)
{
    auto *find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    find->setPickerIdentity(QStringLiteral("Fixture.clsPicker"));
    // txt(1) is the upper end of the code range. With the lower end left open, "02" keeps items 1
    // and 2 and leaves item 3 outside the list.
    Dovrak::Testing::control<QLineEdit>(find, QStringLiteral("txt(1)"))->setText(QStringLiteral("02"));
    find->show();
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = find->resultWindow();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->listIds(), (QList<qint64>{1, 2}));
    // The stand-in picker hands back id 1 for any code it picks.
    qApp->setProperty("fixturePick", QStringLiteral("01"));
    // Goes to index 1 first, so that the jump to id 1 at index 0 is a change that can be seen.
    ledger->Toolbar2_ButtonClick(QStringLiteral("End"));
    EXPECT_EQ(ledger->listIndex(), 1);
    ledger->Toolbar2_ButtonClick(QStringLiteral("Skip"));
    EXPECT_EQ(ledger->listIndex(), 0);
    qApp->setProperty("fixturePick", QString());
    ledger->Toolbar2_ButtonClick(QStringLiteral("Skip"));
    EXPECT_EQ(ledger->listIndex(), 0);
    // The index was already 0 before this 跳转, so it can't tell a refused jump from one that landed
    // on the same item. The message does.
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), QStringLiteral("当前货品不在选定的范围内!"));
}

TEST_F(LedgerWindowsTest, AMovementLineOpensItsBillAndOpeningAndTotalRowsNothing)
{
    QList<qint64> viewed;
    // The default query takes in every item, so the ledger opens on item 1, whose one bill is the
    // receipt with id 1.
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = openLedgerRecordingBills(viewed);
    ASSERT_NE(ledger, nullptr);
    Dovrak::Report::ResultGridView *grid = ledger->grid();
    // Rows: the opening row, the receipt, the total.
    ASSERT_EQ(grid->table().rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        grid->setCurrentIndex(grid->model()->index(row, 4));
        // Makes sure the selection reached the row before the command runs. Otherwise a row that
        // opens nothing could pass just because it was never current.
        ASSERT_EQ(grid->currentDataRow(), row);
        ledger->MenuRelationReport_Click();
    }
    // All three rows were tried, so a single entry means that the opening row and the total added
    // nothing and the receipt was opened once.
    EXPECT_EQ(viewed, QList<qint64>{1});
}

// 关联单据查看 opens the bill of a line in the read-only viewer by its whole id: bills whose ids lie
// beyond 32 bits are the ones shown, in the stock ledger and in the detail list that the receive and
// issue summary drills down to, not bill 2 (the lower 32 bits of 2^32 + 2) nor none.
TEST_F(LedgerWindowsTest, ALineOpensItsBillByItsWholeIdBeyond32Bits)
{
    // The two ids go wrong in different ways if cut to 32 bits. 2^32 + 2 = 4294967298 becomes 2,
    // an existing bill, so the wrong one would show. 5000000043 - 2^32 = 705032747 is no bill
    // here, so none would show.
    constexpr qint64 AboveBill2 = (qint64(1) << 32) + 2;
    constexpr qint64 FarId = 5000000043;
    item(4, QStringLiteral("04"));
    bill(AboveBill2, 1, QStringLiteral("2024-03-08"), 10);
    line(AboveBill2, 4, 2, 20);
    bill(FarId, 1, QStringLiteral("2024-03-09"), 10);
    line(FarId, 4, 3, 30);
    // Opens the line `row` of `grid` and notes the id and the number of the bill the viewer shows.
    QStringList shown;
    const auto openBillOf = [&shown](Dovrak::Report::ResultGridView *grid, int row, const std::function<void()> &open) {
        grid->setCurrentIndex(grid->model()->index(row, 4));
        // The handler is set up before open() runs, since the viewer appears during that call. It
        // notes what it needs and then dismisses the viewer with reject(), so the next row can be
        // opened.
        Dovrak::Testing::whenOpen<Dovrak::BillView::frmMainBill1>([&shown](Dovrak::BillView::frmMainBill1 *viewer) {
            // Notes the id held by the viewer's bill and the number in its text box, so both the
            // loaded record and what the user sees must belong to the right bill.
            shown.append(QString::number(viewer->bill().billId) + u' '
                         + Dovrak::Testing::control<QLineEdit>(viewer, QStringLiteral("txtBillNo"))->text());
            viewer->reject();
        });
        open();
    };
    const QStringList expected{QStringLiteral("4294967298 B4294967298"), QStringLiteral("5000000043 B5000000043")};

    auto *ledgerFind = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    ledgerFind->show();
    // "04" as the lower end leaves item 4 alone, which has just the two bills with large ids.
    // Their receipts come in date order, 03-08 before 03-09, and `expected` lists them that way.
    Dovrak::Testing::control<QLineEdit>(ledgerFind, QStringLiteral("txt(0)"))->setText(QStringLiteral("04"));
    ledgerFind->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = ledgerFind->resultWindow();
    ASSERT_NE(ledger, nullptr);
    // Rows: the opening row, the two receipts, the total.
    ASSERT_EQ(ledger->grid()->table().rowCount(), 4);
    for (const int row : {1, 2})
        openBillOf(ledger->grid(), row, [ledger] { ledger->MenuRelationReport_Click(); });
    EXPECT_EQ(shown, expected) << "the stock ledger";
    ledger->Toolbar2_ButtonClick(QStringLiteral("Exit"));

    // Starts the notes afresh, so the detail list is compared on its own and can't pass on what
    // the ledger has shown.
    shown.clear();
    auto *detailFind = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    detailFind->show();
    detailFind->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsInOutDetailResult *list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    const Dovrak::Report::TableSource &rows = list->grid()->source();
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The detail list also holds bills 1 to 3 and a total, so the two large bills are picked
        // out by their key. Were the keys cut to 32 bits, they would be 2 and 705032747, both
        // below the limit of 2147483647. No row would then be opened, and the comparison below
        // would fail on an empty list.
        if (rows.drillKeys(row).billId > std::numeric_limits<qint32>::max())
            openBillOf(list->grid(), row, [list] { list->MenuRelationReport_Click(); });
    }
    EXPECT_EQ(shown, expected) << "the detail list";
    list->close();
}

TEST_F(LedgerWindowsTest, TheDetailQueryListsOnlyTheTickedKindsAndOpensOnAMonthBack)
{
    auto *find = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    find->show();
    // A month before 2024-03-31 would be 02-31, so the date falls back to the last day of
    // February, the 29th in the leap year 2024.
    EXPECT_EQ(Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("dtp1(0)"))->date(), QDate(2024, 2, 29));
    EXPECT_EQ(Dovrak::Testing::control<QComboBox>(find, QStringLiteral("PC(0)"))->currentText(), QStringLiteral("全部"));
    EXPECT_EQ(Dovrak::Testing::control<QCheckBox>(find, QStringLiteral("chk(6)"))->text(), QStringLiteral("仓库调拨单"));
    EXPECT_FALSE(Dovrak::Testing::control<QCheckBox>(find, QStringLiteral("chk(8)"))->isVisible());
    // With these boxes cleared the receipt and the issue drop out, and the transfer, whose box is
    // chk(6), is what remains of the three bills.
    for (const QString &box : {QStringLiteral("chk(0)"), QStringLiteral("chk(5)"), QStringLiteral("chk(7)")})
        Dovrak::Testing::control<QCheckBox>(find, box)->setChecked(false);
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsInOutDetailResult *list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_FALSE(find->isVisible());
    const Dovrak::Report::TableSource &rows = list->grid()->source();
    // The query's rows are kept compactly, not copied into a table.
    EXPECT_NE(dynamic_cast<const Dovrak::Report::DetailRows *>(&rows), nullptr);
    // Both halves of the transfer and the total.
    ASSERT_EQ(rows.rowCount(), 3);
    // The two halves of one transfer carry different kind names: the receiving half comes first as
    // 仓库调拨单, the sending half follows as 调拨单.
    EXPECT_EQ(rows.cellText(0, 3), QStringLiteral("仓库调拨单"));
    EXPECT_EQ(rows.cellText(1, 3), QStringLiteral("调拨单"));
    EXPECT_EQ(list->run().kind, 63);
    EXPECT_EQ(list->tipLabel()->text(),
              QStringLiteral("起始日期: 2024-02-29  截止日期: 2024-03-31\r\n货品代码: 全部 仓库代码： 全部 工程代码： 全部"));
    EXPECT_TRUE(toolAction(list, QStringLiteral("MenuPreview"))->isVisible());
    // Both halves open the transfer; the total row opens nothing.
    QList<qint64> viewed;
    list->setBillViewer([&viewed](QWidget *, qint64 billId) { viewed.append(billId); });
    for (int row = 0; row < 3; ++row) {
        list->grid()->setCurrentIndex(list->grid()->model()->index(row, 4));
        list->MenuRelationReport_Click();
    }
    // Two entries for three rows: each half leads to the same bill 2, and the total adds none.
    EXPECT_EQ(viewed, (QList<qint64>{2, 2}));

    // A second run replaces every row.
    list->Toolbar1_ButtonClick(QStringLiteral("Filter"));
    Dovrak::Testing::control<QCheckBox>(find, QStringLiteral("chk(6)"))->setChecked(false);
    Dovrak::Testing::control<QCheckBox>(find, QStringLiteral("chk(7)"))->setChecked(true);
    find->cmdXPOK_Click();
    // The issue of item 03 and the total. The source is asked for again here instead of using
    // `rows`, so the check doesn't depend on the list keeping the same source object between runs.
    ASSERT_EQ(list->grid()->source().rowCount(), 2);
    EXPECT_EQ(list->grid()->source().cellText(0, 6), QStringLiteral("03"));

    QPointer<Dovrak::Ledger::frmGoodsInOutDetailFind> watched = find;
    list->Toolbar1_ButtonClick(QStringLiteral("Exit"));
    Dovrak::Testing::flushDeletes();
    EXPECT_TRUE(watched.isNull());
    // openDetailList() gives the list that is open now, so after 关闭 and the pending deletions it
    // must be null and not point at the old window.
    EXPECT_EQ(Dovrak::Ledger::openDetailList(), nullptr);
}

TEST_F(LedgerWindowsTest, ADrillDownLoadsTheListWithoutPrintCommandsOrFilter)
{
    Dovrak::Ledger::DetailListDrillDown filler(m_context);
    // A table without lines is enough here, since the test is about the window's commands, tip and
    // criteria. It also serves the last check, that the command does nothing without a line to
    // open.
    Dovrak::Report::Table rows = Dovrak::Report::detailTable({});
    filler.showDrillDownOf(std::move(rows), QStringLiteral("提示"),
                           {.from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31), .code = QStringLiteral("01")});
    Dovrak::Ledger::frmGoodsInOutDetailResult *list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->isPreparedForDrillDown());
    // These same commands are present on a list opened from its own query, as the test above
    // checks for MenuPreview. The drill-down hides them but keeps the actions, so they can still
    // be found by name.
    for (const QString &name : {QStringLiteral("MenuPreview"), QStringLiteral("MenuPrint"), QStringLiteral("MenuPrintModle"),
                                QStringLiteral("Preview"), QStringLiteral("Print"), QStringLiteral("Filter")})
        EXPECT_FALSE(toolAction(list, name)->isVisible()) << name.toStdString();
    EXPECT_TRUE(toolAction(list, QStringLiteral("Exit"))->isVisible());
    EXPECT_EQ(toolAction(list, QStringLiteral("MenuRelationBillSeek"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(list->tipLabel()->text(), QStringLiteral("提示"));
    EXPECT_EQ(list->run().kind, 63);
    // The code handed over with the drill-down must reach the run's criteria, although no query
    // window has set them.
    EXPECT_EQ(list->run().criteriaText(3), QStringLiteral("01"));
    // An empty list opens nothing.
    QList<qint64> viewed;
    list->setBillViewer([&viewed](QWidget *, qint64 billId) { viewed.append(billId); });
    list->MenuRelationReport_Click();
    EXPECT_TRUE(viewed.isEmpty());
    list->close();
}

TEST_F(LedgerWindowsTest, TheLedgerShowsItsOpeningAndTotalRowsApartFromItsMovements)
{
    auto *find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    find->show();
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = find->resultWindow();
    ASSERT_NE(ledger, nullptr);
    // The bill id, the date, the project, the balance and the memo, across the row.
    const QList<int> columns{0, 4, 11, 14, 18, 20, 21};
    // Item 01: the opening row, the receipt, 本期合计.
    EXPECT_EQ(rowShades(ledger->grid(), columns),
              (QStringList{QStringLiteral("total"), QStringLiteral("line"), QStringLiteral("total")}));
    // Item 02: both halves of the transfer are movements.
    ledger->Toolbar2_ButtonClick(QStringLiteral("Next"));
    EXPECT_EQ(rowShades(ledger->grid(), columns),
              (QStringList{QStringLiteral("total"), QStringLiteral("line"), QStringLiteral("line"), QStringLiteral("total")}));
    ledger->Toolbar2_ButtonClick(QStringLiteral("Exit"));
}

TEST_F(LedgerWindowsTest, TheDetailListShowsItsLinesAndItsTotalRowOnTheirBackgroundsHoweverItIsFilled)
{
    const QList<int> columns{1, 3, 6, 10, 13, 15, 17};
    auto *find = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    find->show();
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsInOutDetailResult *list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    // The receipt, the issue, both halves of the transfer, the total.
    EXPECT_EQ(rowShades(list->grid(), columns),
              (QStringList{QStringLiteral("line"), QStringLiteral("line"), QStringLiteral("line"), QStringLiteral("line"),
                           QStringLiteral("total")}));
    list->Toolbar1_ButtonClick(QStringLiteral("Exit"));
    Dovrak::Testing::flushDeletes();
    // The second half must fill a new window. Were the first list still open, the backgrounds
    // checked below could be left over from the query's run.
    ASSERT_EQ(Dovrak::Ledger::openDetailList(), nullptr);

    // A drill-down's rows come as a table.
    const Dovrak::Result<Dovrak::Report::Table> rows = Dovrak::Report::getDetail(m_db, QDate(2024, 3, 1), QDate(2024, 3, 31),
                                                                                 QStringLiteral("02"), {});
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    Dovrak::Ledger::DetailListDrillDown filler(m_context);
    filler.showDrillDownOf(*rows, QStringLiteral("提示"),
                           {.from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31), .code = QStringLiteral("02")});
    list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowShades(list->grid(), columns),
              (QStringList{QStringLiteral("line"), QStringLiteral("line"), QStringLiteral("total")}));
    list->close();
}

TEST_F(LedgerWindowsTest, ADoubleClickOrEnterOnAMovementLineOpensItsBill)
{
    QList<qint64> viewed;
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = openLedgerRecordingBills(viewed);
    ASSERT_NE(ledger, nullptr);
    Dovrak::Report::ResultGridView *grid = ledger->grid();
    ASSERT_EQ(grid->model()->rowCount(), 3); // the opening row, the receipt, the total
    for (int row = 0; row < 3; ++row) {
        const QModelIndex cell = grid->model()->index(row, 6);
        // Mouse events of an item view are handled by its viewport, so they are sent there, at the
        // middle of the cell. Key presses, further down, go to the grid itself.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
        // `viewed` grows over the loop: nothing after the opening row, bill 1 after the receipt,
        // and still bill 1 alone after the total. A bill opened by the single click as well would
        // appear twice.
        EXPECT_EQ(viewed, row == 0 ? QList<qint64>{} : QList<qint64>{1}) << "double click on row " << row;
    }
    // Cleared so that the Enter key is judged by itself. Without this, the entry left by the
    // double click would be counted too.
    viewed.clear();
    for (int row = 0; row < 3; ++row) {
        grid->setCurrentIndex(grid->model()->index(row, 6));
        QTest::keyClick(grid, Qt::Key_Return);
    }
    EXPECT_EQ(viewed, QList<qint64>{1});
    ledger->Toolbar2_ButtonClick(QStringLiteral("Exit"));
}

TEST_F(LedgerWindowsTest, TheLedgerPrintsItsDatesAndItemLineWithTheShippedTemplate)
{
    Dovrak::Print::Report shipped;
    shipped.setTemplate(Dovrak::Print::stockLedgerTemplate());
    // Stored under 74, the kind of the ledger's run, and before the ledger asks for its report, so
    // that newReport() finds this template.
    ASSERT_TRUE(Dovrak::Print::saveReportPrint(m_db, 74, shipped.toBytes()).ok());
    auto *find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    find->show();
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = find->resultWindow();
    ASSERT_NE(ledger, nullptr);
    // The last of the three items is 03, so the header's item line must follow the page being
    // shown and not the first item of the list.
    ledger->Toolbar2_ButtonClick(QStringLiteral("End"));

    std::unique_ptr<Dovrak::Print::Report> report = ledger->newReport();
    ASSERT_NE(report, nullptr);
    // The order matters: the report is prepared first, then its records are fetched, and after
    // that the header texts and the record count are read.
    report->prepare();
    // The rows become records in steps, as the preview's preparation fills them off the window's thread.
    ASSERT_TRUE(report->fetchRecordsInSteps());
    const auto header = [&report](int control) { return headerText(*report, control); };
    EXPECT_EQ(header(2), QStringLiteral("起始日期: 2024-03-01"));
    EXPECT_EQ(header(3), QStringLiteral("截止日期: 2024-03-31"));
    EXPECT_EQ(header(4), QStringLiteral("货品代码：03，货品名称：名03，规格型号：M"));
    // The opening row, the issue and the total.
    EXPECT_EQ(report->records().count(), 3);

    const QString pdf = Dovrak::Testing::programFolder() + QStringLiteral("/台账.pdf");
    ASSERT_TRUE(report->exportPdf(pdf).ok());
    QProcess tool;
    // The final "-" makes pdftotext write to standard output, where the test reads the text
    // without a second file.
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The wait also fails when the program couldn't be started. The test is then skipped from here
    // on, after the report's header, its record count and the export itself have been checked.
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    QString text = QString::fromUtf8(tool.readAllStandardOutput());
    // The layout mode pads texts with blanks and breaks lines, which could split an expected text.
    // None of the expected texts contains a blank, so removing them from the output is enough.
    text.remove(u' ').remove(u'\n');
    for (const QString &expected : {QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"),
                                    QStringLiteral("货品代码：03，货品名称：名03"), QStringLiteral("B3")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    ledger->Toolbar2_ButtonClick(QStringLiteral("Exit"));
}

// In a set without a template of its kind, the detail list prints what its window shows: the headings
// of its receipts' and issues' groups before their columns' titles, and its criteria with the labels of
// its criteria label.
TEST_F(LedgerWindowsTest, TheDetailListWithoutATemplatePrintsItsGroupsAndLabelledCriteria)
{
    // Done before newReport(), so that no stored template can be picked up and the report has to
    // be laid out from the window.
    exec(QStringLiteral("DELETE FROM tblReportPrint"));
    auto *find = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    find->show();
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsInOutDetailResult *list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    std::unique_ptr<Dovrak::Print::Report> report = list->newReport();
    ASSERT_NE(report, nullptr);
    report->prepare();
    ASSERT_TRUE(report->fetchRecordsInSteps());

    QStringList titles;
    for (const Dovrak::Print::Column &column : report->layout().table.columns)
        titles.append(column.title);
    // There are 17 columns: nine for the bill and the item, then four for receipts and four for
    // issues. Without the group heading in front, 单位, 数量, 单价 and 金额 would each appear twice with
    // nothing to tell them apart.
    EXPECT_EQ(
        titles,
        (QStringList{QStringLiteral("日期"), QStringLiteral("单据编号"), QStringLiteral("单据类型"), QStringLiteral("仓库"),
                     QStringLiteral("工程"), QStringLiteral("货品代码"), QStringLiteral("货品名称"), QStringLiteral("规格型号"),
                     QStringLiteral("备注"), QStringLiteral("入库单位"), QStringLiteral("入库数量"), QStringLiteral("入库单价"),
                     QStringLiteral("入库金额"), QStringLiteral("出库单位"), QStringLiteral("出库数量"),
                     QStringLiteral("出库单价"), QStringLiteral("出库金额")}));
    const auto header = [&report](int control) { return headerText(*report, control); };
    // Each control: the label, the blank every appended text gets, and the criteria text as the
    // window's tip shows it (a code range's " 全部" with its own blank).
    EXPECT_EQ(header(2), QStringLiteral("起始日期: 2024-02-29"));
    EXPECT_EQ(header(3), QStringLiteral("截止日期: 2024-03-31"));
    EXPECT_EQ(header(4), QStringLiteral("货品代码:  全部"));
    list->Toolbar1_ButtonClick(QStringLiteral("Exit"));
}

TEST_F(LedgerWindowsTest, ClosedAndOpenedAgainTheLedgerStartsFromItsDefaultsWithTheWidthsTheUserSet)
{
    auto *find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    find->show();
    // Any date other than the default of 2024-03-01 will do. It lets the second opening show that
    // the date was not remembered, while the column width was.
    Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("DTPicker1"))->setDate(QDate(2024, 3, 10));
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsDetailByItemResult *ledger = find->resultWindow();
    ASSERT_NE(ledger, nullptr);
    // The edge is dragged as a user would do it, because a width set by hand is what has to
    // survive closing, while columns nobody dragged are fitted to their contents.
    Dovrak::Testing::dragColumnEdge(*ledger->grid()->horizontalHeader(), 6, 150);
    ledger->Toolbar2_ButtonClick(QStringLiteral("Exit"));
    // Lets both old windows go for good before the new query is created, so what remains of the
    // width must have been kept outside them.
    Dovrak::Testing::flushDeletes();

    find = new Dovrak::Ledger::frmGoodsDetailByItemFind(m_context);
    find->show();
    EXPECT_EQ(Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("DTPicker1"))->date(), QDate(2024, 3, 1));
    find->cmdXPOK_Click();
    ledger = find->resultWindow();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->grid()->columnWidth(6), 150);
    // The opening row is dated with the first day of the query, so this shows that the default
    // date was used for the run and not just displayed.
    EXPECT_EQ(ledger->grid()->model()->index(0, 4).data().toString(), QStringLiteral("2024-03-01"));
    ledger->Toolbar2_ButtonClick(QStringLiteral("Exit"));
}

// The detail list opened on small figures and closed, then opened again after a receipt of far more:
// every column nobody dragged is fitted to the figures shown now, the receipt's and the total's.
TEST_F(LedgerWindowsTest, TheDetailListOpenedAgainShowsWiderFiguresWhole)
{
    auto *find = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    find->show();
    find->cmdXPOK_Click();
    ASSERT_NE(Dovrak::Ledger::openDetailList(), nullptr);
    Dovrak::Ledger::openDetailList()->Toolbar1_ButtonClick(QStringLiteral("Exit"));
    Dovrak::Testing::flushDeletes();

    // Added after the first list has closed, so that list was fitted to amounts such as 50 and any
    // widths kept from it would be too narrow for 633998451.83.
    bill(4, 1, QStringLiteral("2024-03-08"), 10);
    line(4, 1, 123456.5, 633998451.83);
    find = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    find->show();
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsInOutDetailResult *list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    Dovrak::Testing::expectEveryCellWhole(*list->grid());
    list->Toolbar1_ButtonClick(QStringLiteral("Exit"));
}

TEST_F(LedgerWindowsTest, TheTransfersOfLastMonthExportBothSidesAndTheListOpensAgainFromItsDefaults)
{
    auto *find = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    find->show();
    for (const QString &box : {QStringLiteral("chk(0)"), QStringLiteral("chk(5)"), QStringLiteral("chk(7)")})
        Dovrak::Testing::control<QCheckBox>(find, box)->setChecked(false);
    find->cmdXPOK_Click();
    Dovrak::Ledger::frmGoodsInOutDetailResult *list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);

    const QString path = Dovrak::Testing::programFolder() + QStringLiteral("/收发明细.xlsx");
    // Answers the file dialog with a fixed path. The function holds a reference to `path`, which
    // lives until the end of this test, and TearDown() removes it afterwards.
    Dovrak::FileDialogs::setChooser([&path](const Dovrak::FileDialogs::Request &) { return path; });
    list->MenuExportExcel_Click();
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), QStringLiteral("导出成功!"));
    const Dovrak::Result<QList<QVariantList>> sheet = Dovrak::readSpreadsheet(path);
    ASSERT_TRUE(sheet.ok()) << qPrintable(sheet.error());
    // Two header rows, the transfer received at 乙库 and sent from 甲库, the total; column 0 stays out.
    ASSERT_EQ(sheet->size(), 5);
    // The grid's column 0 is left out, so sheet column n is grid column n + 1: the kind is in
    // column 3 of the grid and in column 2 here. Column 10 is the receipts' 数量 and column 14 the
    // issues'.
    EXPECT_EQ(sheet->at(1).value(10).toString(), QStringLiteral("数量"));
    EXPECT_EQ(sheet->at(2).value(2).toString(), QStringLiteral("仓库调拨单"));
    EXPECT_EQ(sheet->at(2).value(3).toString(), QStringLiteral("乙库"));
    EXPECT_EQ(sheet->at(2).value(5).toString(), QStringLiteral("02"));
    EXPECT_DOUBLE_EQ(sheet->at(2).value(10).toDouble(), 1);
    EXPECT_EQ(sheet->at(3).value(2).toString(), QStringLiteral("调拨单"));
    EXPECT_EQ(sheet->at(3).value(3).toString(), QStringLiteral("甲库"));
    // The sending half has its figures in the issue columns, 1 piece in column 14 and the amount
    // of 10 in column 16, while the receiving half above has its quantity in column 10.
    EXPECT_DOUBLE_EQ(sheet->at(3).value(14).toDouble(), 1);
    EXPECT_DOUBLE_EQ(sheet->at(3).value(16).toDouble(), 10);
    EXPECT_EQ(sheet->at(4).value(0).toString(), QStringLiteral("合计"));

    Dovrak::Testing::dragColumnEdge(*list->grid()->horizontalHeader(), 2, 140);
    list->Toolbar1_ButtonClick(QStringLiteral("Exit"));
    Dovrak::Testing::flushDeletes();
    find = new Dovrak::Ledger::frmGoodsInOutDetailFind(m_context);
    find->show();
    // The box cleared for the first run is ticked again: the choice of kinds belongs to one query
    // window and is not kept, unlike the column width checked below.
    EXPECT_TRUE(Dovrak::Testing::control<QCheckBox>(find, QStringLiteral("chk(0)"))->isChecked());
    EXPECT_EQ(Dovrak::Testing::control<QDateEdit>(find, QStringLiteral("dtp1(0)"))->date(), QDate(2024, 2, 29));
    find->cmdXPOK_Click();
    list = Dovrak::Ledger::openDetailList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->grid()->columnWidth(2), 140);
    // The receipt, the issue, both halves of the transfer and the total make five rows, which
    // shows that the restored ticks also take effect in the run.
    EXPECT_EQ(list->grid()->model()->rowCount(), 5); // every kind again
    list->Toolbar1_ButtonClick(QStringLiteral("Exit"));
}

} // namespace
