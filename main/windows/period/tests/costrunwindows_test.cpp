// The cost-run windows on an account set: the dates they propose, their refusals, and a run as the
// user starts it from the main window's commands.

#include "main/windows/period/frmfifo.h"
#include "main/windows/period/frmhsdate.h"
#include "main/windows/period/frmhsoutprice.h"
#include "main/windows/period/periodwindows.h"

#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/platform/clock.h"
#include "common/ui/cellwidths.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetmodel.h"
#include "main/core/costing/tests/costruntesting.h"
#include "main/core/login.h"
#include "main/core/programdb.h"
#include "main/windows/programwindows.h"
#include "testsupport/cellfit.h"
#include "testsupport/datetyping.h"
#include "testsupport/goldentable.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Cement received twice and issued in March; rebar issued beyond what was received (CostRunMarchBills).
class CostRunWindows : public AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        ASSERT_TRUE(madeScenario(m_db, CostRunMarchBills));
        const Result<Session> login = Login::checkLogin(m_path, u"管理员"_s, QString(), Session());
        ASSERT_TRUE(login.ok()) << qPrintable(login.error());
        Login::startSession(*login);
        messages().clear();
    }
    void TearDown() override
    {
        ProgramWindows::clear();
        closeDB();
        AccountSetTest::TearDown();
    }
    QString text(const QString &sql)
    {
        const Result<QVariant> value = Db::scalar(m_db, sql);
        return value ? value->toString() : value.error();
    }
    static void click(QWidget *window, const QString &name)
    {
        auto *button = window->findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << qPrintable(name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

} // namespace

TEST_F(CostRunWindows, TheWeightedAverageWindowShowsTheLastRunAndRunsAfterTheQuestion)
{
    {
        frmHSOutPrice window;
        const SheetModel &sheet = *window.findChild<Sheet *>(u"fps1"_s)->sheetModel();
        EXPECT_EQ(sheet.text(0, 0), u"您没有做过出库核算！"_s);
        EXPECT_TRUE(sheet.value(1, 1).toString().isEmpty());
        EXPECT_EQ(sheet.value(2, 1).toDate(), Clock::today());
    }
    ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::LastCostRunDate, u"2024-03-01"_s).ok());
    frmHSOutPrice window;
    SheetModel &sheet = *window.findChild<Sheet *>(u"fps1"_s)->sheetModel();
    EXPECT_EQ(sheet.text(0, 0), u"最近一次核算日期："_s);
    EXPECT_EQ(sheet.value(0, 1).toDate(), QDate(2024, 3, 1));
    EXPECT_TRUE(sheet.isCellLocked(0, 1));
    EXPECT_EQ(sheet.value(1, 1).toDate(), QDate(2024, 3, 1));

    sheet.setValue(2, 1, QDate(2024, 3, 31));
    messages().answerNext(MessageAnswer::No);
    click(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"确定要核算吗？"_s});
    EXPECT_EQ(text(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 45"_s), u"2024-03-01"_s) << "No runs nothing";

    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    click(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), (QStringList{u"确定要核算吗？"_s, u"核算成功！"_s}));
    // Cement: 20 for 400, so 20 each; the 12 issued come to 240.
    EXPECT_EQ(text(u"SELECT famount FROM icstockbillentry WHERE fitemid = 8 AND fqty = 12"_s).toDouble(), 240.0);
    EXPECT_EQ(text(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 45"_s), u"2024-03-31"_s);
}

TEST_F(CostRunWindows, TheDateDialogProposesARangeAndRefusesAStartAfterTheEnd)
{
    frmHSDate dates;
    EXPECT_EQ(dates.findChild<QDateEdit *>(u"dtp1"_s)->date(), QDate(2024, 3, 1)) << "the earliest bill without a last run";
    EXPECT_EQ(dates.findChild<QDateEdit *>(u"dtp2"_s)->date(), Clock::today());
    dates.findChild<QDateEdit *>(u"dtp1"_s)->setDate(Clock::today().addDays(1));
    click(&dates, u"cmdOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"核算起始日期不能大于截止日期!"_s});
    EXPECT_EQ(dates.result(), int(QDialog::Rejected)) << "the dialog stays";
}

// Dates typed whole after a click or a double-click are the run's dates: the cells of 核算出库单价
// (本次核算单据日期 and 至) and the boxes of 请选择核算日期.
TEST_F(CostRunWindows, DatesTypedWholeAreTheRunsDates)
{
    for (const DateEntry entry : {DateEntry::Click, DateEntry::DoubleClick, DateEntry::Key}) {
        SCOPED_TRACE(dateEntryName(entry));
        ASSERT_TRUE(Db::SystemInfo::write(m_db, Db::SystemInfo::LastCostRunDate, u"2024-02-01"_s).ok());
        {
            frmHSOutPrice window;
            window.show();
            activate(&window);
            Sheet &sheet = *window.findChild<Sheet *>(u"fps1"_s);
            typeIntoDateCell(sheet, 1, 1, entry, u"2024-03-01"_s);
            // Enter takes the cell and opens the next one, which Escape closes as it was.
            key(Qt::Key_Return);
            key(Qt::Key_Escape);
            typeIntoDateCell(sheet, 2, 1, entry, u"2024-03-31"_s);
            key(Qt::Key_Tab);
            EXPECT_EQ(sheet.sheetModel()->value(1, 1).toDate(), QDate(2024, 3, 1));
            EXPECT_EQ(sheet.sheetModel()->value(2, 1).toDate(), QDate(2024, 3, 31));
            messages().clear();
            messages().answerNext(MessageAnswer::Yes);
            click(&window, u"cmdXPOK"_s);
            EXPECT_EQ(messages().texts(), (QStringList{u"确定要核算吗？"_s, u"核算成功！"_s}));
            EXPECT_EQ(text(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 45"_s), u"2024-03-31"_s);
        }
        frmHSDate dates;
        dates.show();
        activate(&dates);
        typeIntoDateBox(dates.findChild<QDateEdit *>(u"dtp1"_s), entry, u"2024-03-02"_s);
        key(Qt::Key_Tab);
        typeIntoDateBox(dates.findChild<QDateEdit *>(u"dtp2"_s), entry, u"2024-03-30"_s);
        messages().clear();
        click(&dates, u"cmdOK"_s);
        EXPECT_TRUE(messages().texts().isEmpty()) << qPrintable(messages().texts().join(u'|'));
        EXPECT_EQ(dates.result(), int(QDialog::Accepted));
        EXPECT_EQ(dates.range().start, QDate(2024, 3, 2));
        EXPECT_EQ(dates.range().end, QDate(2024, 3, 30));
    }
}

// A text that is no date is refused in words where it was typed, and no run starts on it: 核算 refuses
// it before it asks whether to run.
TEST_F(CostRunWindows, ATypedTextThatIsNoDateIsRefused)
{
    frmHSOutPrice window;
    window.show();
    activate(&window);
    Sheet &sheet = *window.findChild<Sheet *>(u"fps1"_s);
    const QString lastRun = text(u"SELECT ifnull(max(fvalue), '') FROM tblSystemInfo WHERE ftypeid = 45"_s);
    typeIntoDateCell(sheet, 2, 1, DateEntry::DoubleClick, u"2024-02-30"_s);
    messages().clear();
    key(Qt::Key_Tab);
    EXPECT_EQ(messages().texts(), QStringList{u"日期格式不正确!"_s});
    EXPECT_TRUE(sheet.isEditing());
    EXPECT_EQ(sheet.currentRow(), 2);
    EXPECT_EQ(sheet.sheetModel()->value(2, 1).toDate(), Clock::today());
    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    click(&window, u"cmdXPOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"日期格式不正确!"_s});
    EXPECT_TRUE(sheet.isEditing()) << "the cell stays open on what was typed";
    EXPECT_EQ(text(u"SELECT ifnull(max(fvalue), '') FROM tblSystemInfo WHERE ftypeid = 45"_s), lastRun);

    frmHSDate dates;
    dates.show();
    activate(&dates);
    auto *end = dates.findChild<QDateEdit *>(u"dtp2"_s);
    typeIntoDateBox(end, DateEntry::Click, u"2024-13-01"_s);
    messages().clear();
    key(Qt::Key_Return);
    EXPECT_EQ(messages().texts(), QStringList{u"日期格式不正确!"_s});
    EXPECT_EQ(dates.result(), int(QDialog::Rejected)) << "the dialog stays";
    EXPECT_EQ(end->date(), Clock::today());
    EXPECT_EQ(QApplication::focusWidget(), end);
    // 确定(&O) by its shortcut, the text still typed: refused the same, and the dialog stays.
    messages().clear();
    key(Qt::Key_O, Qt::AltModifier);
    QTest::qWait(200); // a shortcut clicks its button after a short animation
    EXPECT_EQ(messages().texts(), QStringList{u"日期格式不正确!"_s});
    EXPECT_TRUE(dates.isVisible());
    EXPECT_EQ(dates.result(), int(QDialog::Rejected));
    EXPECT_EQ(QApplication::focusWidget(), end);
}

// The end of the range emptied (Backspace in its cell) is refused before the question, whether the
// cell was left or is still being typed into; the start may be empty (the run then prices from the
// first bill).
TEST_F(CostRunWindows, AnEmptiedEndIsRefusedBeforeTheQuestion)
{
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "the cell left" : "the cell still open");
        frmHSOutPrice window;
        window.show();
        activate(&window);
        Sheet &sheet = *window.findChild<Sheet *>(u"fps1"_s);
        ASSERT_TRUE(sheet.setCurrentCell(2, 1));
        sheet.setFocus();
        key(Qt::Key_F2);
        key(Qt::Key_Backspace);
        if (left)
            key(Qt::Key_Return);
        EXPECT_TRUE(sheet.sheetModel()->value(1, 1).isNull()) << "no run yet: no start";
        messages().clear();
        messages().answerNext(MessageAnswer::Yes);
        click(&window, u"cmdXPOK"_s);
        EXPECT_EQ(messages().texts(), QStringList{u"请输入核算截止日期!"_s});
        EXPECT_TRUE(sheet.sheetModel()->value(2, 1).isNull());
        EXPECT_EQ(text(u"SELECT ifnull(max(fvalue), '') FROM tblSystemInfo WHERE ftypeid = 45"_s), QString()) << "nothing ran";
    }
}

// The end of a run typed as 1900-1-1, the set's blank date, is no end: 核算 of the weighted-average
// window and 确定 of the first-in-first-out dates refuse it in words that ask for the end, with the
// start before it, and no run starts.
TEST_F(CostRunWindows, TheBlankDateIsNoEndOfARun)
{
    const QString lastRun = text(u"SELECT ifnull(max(fvalue), '') FROM tblSystemInfo WHERE ftypeid = 45"_s);
    {
        frmHSOutPrice window;
        window.show();
        activate(&window);
        Sheet &sheet = *window.findChild<Sheet *>(u"fps1"_s);
        typeIntoDateCell(sheet, 1, 1, DateEntry::DoubleClick, u"1899-12-01"_s);
        key(Qt::Key_Return);
        key(Qt::Key_Escape);
        typeIntoDateCell(sheet, 2, 1, DateEntry::DoubleClick, u"1900-1-1"_s);
        key(Qt::Key_Tab);
        messages().clear();
        messages().answerNext(MessageAnswer::Yes);
        click(&window, u"cmdXPOK"_s);
        EXPECT_EQ(messages().texts(), QStringList{u"请输入核算截止日期!"_s});
    }
    frmHSDate dates;
    dates.show();
    activate(&dates);
    typeIntoDateBox(dates.findChild<QDateEdit *>(u"dtp1"_s), DateEntry::DoubleClick, u"1899-12-01"_s);
    key(Qt::Key_Tab);
    typeIntoDateBox(dates.findChild<QDateEdit *>(u"dtp2"_s), DateEntry::DoubleClick, u"1900-1-1"_s);
    messages().clear();
    click(&dates, u"cmdOK"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"请输入核算截止日期!"_s});
    EXPECT_EQ(dates.result(), int(QDialog::Rejected)) << "the dialog stays";
    EXPECT_EQ(text(u"SELECT ifnull(max(fvalue), '') FROM tblSystemInfo WHERE ftypeid = 45"_s), lastRun) << "no run";
}

TEST_F(CostRunWindows, TheRunPricesTheTickedItemsAndSumsUpInRed)
{
    frmFIFO window(CostRunMarch);
    SheetModel &list = *window.findChild<Sheet *>(u"fps1"_s)->sheetModel();
    ASSERT_EQ(list.rowCount(), 2);
    EXPECT_EQ(list.text(0, 2), u"01.007"_s);
    EXPECT_EQ(list.text(0, 4), u"HRB400"_s);

    click(&window, u"cmdHS"_s);
    EXPECT_EQ(messages().texts(), QStringList{u"请选择需核算的物料!"_s});

    click(&window, u"Command4"_s);
    EXPECT_TRUE(list.value(0, 0).toBool() && list.value(1, 0).toBool()) << "反选 of nothing ticked ticks all";
    messages().clear();
    click(&window, u"cmdHS"_s);
    EXPECT_TRUE(messages().texts().isEmpty()) << qPrintable(messages().texts().join(u'|'));
    EXPECT_EQ(list.text(0, 1), QString()) << "rebar is short and fails";
    EXPECT_EQ(list.text(1, 1), u"完成"_s);
    auto *bar = window.findChild<QProgressBar *>(u"pb"_s);
    EXPECT_EQ(bar->maximum(), 2);
    EXPECT_EQ(bar->value(), 1);
    auto *hint = window.findChild<QLabel *>(u"Label1"_s);
    EXPECT_EQ(hint->text(), u"提示：共计核算2个物料，其中1个物料成功，1个物料失败！,请重新调整即时库存！"_s);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // Cement: layers 10 at 30 (newest) and 10 at 10; the 12 take 10 at 10 and 2 at 30.
    EXPECT_NEAR(text(u"SELECT famount FROM icstockbillentry WHERE fitemid = 8 AND fqty = 12"_s).toDouble(), 160.0, 1e-6);

    click(&window, u"Command3"_s);
    EXPECT_FALSE(list.value(0, 0).toBool() || list.value(1, 0).toBool());
}

// A run the database fails writes nothing, and its error is shown with the wait cursor already gone.
TEST_F(CostRunWindows, AFailedRunIsShownAfterTheWaitCursorIsGone)
{
    frmFIFO window(CostRunMarch);
    SheetModel &list = *window.findChild<Sheet *>(u"fps1"_s)->sheetModel();
    click(&window, u"Command4"_s);
    ASSERT_TRUE(Db::execute(m_db, u"DROP TABLE tblInInfo"_s).ok());
    QList<bool> waitCursorOverMessage;
    messages().onShow = [&](const Message &) { waitCursorOverMessage.append(QApplication::overrideCursor() != nullptr); };
    click(&window, u"cmdHS"_s);
    messages().onShow = nullptr;

    ASSERT_EQ(messages().messages().size(), 1);
    EXPECT_EQ(messages().messages().first().icon, MessageIcon::Error);
    EXPECT_EQ(waitCursorOverMessage, QList<bool>{false});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(list.text(0, 1), QString()) << "no item is marked done";
    EXPECT_EQ(list.text(1, 1), QString());
}

// The hint names each item as it is priced and sums the run up in a long line: it wraps within the
// window, which stays on the screen, rather than widening the window past the screen's edge.
TEST_F(CostRunWindows, TheRunsHintWrapsWithinTheScreen)
{
    frmFIFO window(CostRunMarch);
    window.show();
    const QRect screen = window.screen()->availableGeometry();
    click(&window, u"Command2"_s);
    click(&window, u"cmdHS"_s);
    QCoreApplication::processEvents();
    auto *hint = window.findChild<QLabel *>(u"Label1"_s);
    ASSERT_TRUE(hint->text().startsWith(u"提示：共计核算2个物料"_s)) << qPrintable(hint->text());
    EXPECT_TRUE(screen.contains(window.frameGeometry()))
        << window.frameGeometry().width() << " px wide on a screen of " << screen.width();
    EXPECT_LE(window.minimumWidth(), screen.width()) << "where nothing maximises it, it widens itself to that";
    EXPECT_GE(hint->width(), hint->minimumSizeHint().width()) << "the hint is not cut at its right";
    EXPECT_GE(hint->height(), hint->heightForWidth(hint->width())) << "every line of the hint shows";
}

// At the size it opens at, the list's name and model share the room the other columns leave, and
// each shows whole, a long model too.
TEST_F(CostRunWindows, TheItemsNameAndModelTakeTheRoomTheListLeaves)
{
    ASSERT_TRUE(Db::execute(m_db, u"UPDATE icitem SET fmodel = 'HW200×200×8×12 Q235B 热轧H型钢' WHERE fitemid = 8"_s));
    frmFIFO window(CostRunMarch);
    window.show();
    QCoreApplication::processEvents();
    const Sheet &list = *window.findChild<Sheet *>(u"fps1"_s);
    const int name = 3;
    const int model = 4;
    EXPECT_EQ(list.horizontalHeader()->length(), list.viewport()->width()) << "no room is left over";
    QList<int> rows;
    for (int row = 0; row < list.sheetModel()->rowCount(); ++row)
        rows.append(row);
    const int roomyName = list.columnWidth(name);
    EXPECT_GT(roomyName, wholeTextWidth(list, name, rows)) << "the name has a share of the room";
    EXPECT_GT(list.columnWidth(model), wholeTextWidth(list, model, rows)) << "the model has a share of the room";
    expectEveryCellWhole(list);

    // A narrower window shares out less, and still shows each name and model whole.
    window.setWindowState(Qt::WindowNoState);
    window.resize(700, 500);
    QCoreApplication::processEvents();
    EXPECT_LT(list.columnWidth(name), roomyName);
    expectEveryCellWhole(list);
}

TEST_F(CostRunWindows, TheMainWindowsCommandsOpenTheRuns)
{
    installPeriodWindows();
    QStringList opened;
    whenOpen<QDialog>([&](QDialog *window) {
        opened.append(window->objectName());
        window->reject();
    });
    ProgramWindows::show(ProgramWindows::HSOutPrice, nullptr);
    whenOpen<QDialog>(
        [&](QDialog *window) {
            opened.append(window->objectName());
            click(window, u"cmdOK"_s);
        },
        u"frmHSDate"_s);
    whenOpen<QDialog>(
        [&](QDialog *window) {
            opened.append(window->objectName());
            window->reject();
        },
        u"frmFIFO"_s);
    ProgramWindows::show(ProgramWindows::HSDate, nullptr);
    EXPECT_EQ(opened, (QStringList{u"frmHSOutPrice"_s, u"frmHSDate"_s, u"frmFIFO"_s}));
}
