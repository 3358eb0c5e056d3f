// Running a report: the keys asked for, F7 pickers, the run with its checks, the preview's records,
// stopping a long run.

#include "selfreport/windows/frmreportfind.h"
#include "selfreport/windows/tests/selfreportwindowtest.h"

#include "common/platform/clock.h"
#include "common/print/designer/pagesetupdialog.h"
#include "common/print/pageview.h"
#include "common/print/printpreview.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/report.h"
#include "common/print/reportwindows.h"
#include "common/print/templateformat.h"
#include "common/print/valueformat.h"
#include "common/session/session.h"
#include "common/ui/sheet.h"
#include "testsupport/pdftext.h"
#include "testsupport/sheettyping.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace selfreport_run_window_test {

using namespace Dovrak;
using namespace Dovrak::SelfReport;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

using Col = frmReportFind::Column;

class SelfReportRunWindow : public SelfReport::Testing::SelfReportWindowTest
{
protected:
    void SetUp() override
    {
        SelfReportWindowTest::SetUp();
        exec(u"INSERT INTO tblReportKey (noid, fkey, fkeyName, ftypeid, fFieldType, fitemclassid, fNumberName) VALUES "
             "(1, '{起始日期}', '起始日期', 0, 6, 0, 0), (2, '{货品}', '货品', 1, 3, 3, 1), (3, '{n}', '倍数', 0, 1, 0, 0), "
             "(4, '{unused}', '不用', 0, 3, 0, 0), (5, '{Item}', '大小写', 0, 3, 0, 0), (6, '{无类}', '无类', 1, 3, 0, 1)"_s);
    }
    void addReport(int noid, const QString &sql, const QVariant &module = QVariant(QMetaType(QMetaType::QByteArray)))
    {
        exec(u"INSERT INTO tblSelfReport (noid, freportname, freporttype, fsql, fModuleName) VALUES (?, 'r', '1', ?, ?)"_s,
             {noid, sql, module});
    }
    // A template whose detail table shows three fields, named in a case of their own.
    static QByteArray threeFieldTemplate()
    {
        Print::Template t;
        t.fields = {{u"FNUMBER"_s, 1}, {u"fName"_s, 1}, {u"Total"_s, 3}};
        for (const Print::FieldDef &f : t.fields) {
            Print::Column column;
            column.field = f.name;
            column.title = f.name;
            t.table.columns.append(column);
        }
        return Print::serializeTemplate(t);
    }
    static QStringList sheetColumn(frmReportFind &window, int column)
    {
        QStringList texts;
        for (int row = 0; row < window.grid()->sheetModel()->rowCount(); ++row)
            texts.append(window.grid()->sheetModel()->text(row, column));
        return texts;
    }
    // Records what the preview would show.
    struct PreviewSeen
    {
        int shown = 0;
        QString title;
        QStringList fields;
        QList<QVariantList> rows;
        QList<QStringList> printed; // each record's texts as its table's columns print them
        QString madeBy;             // the report footer's second control: "制表人:" and the user's name
    };
    static void capturePreview(frmReportFind &window, PreviewSeen &seen)
    {
        window.showPreview = [&seen](Print::Report &report, QWidget *) {
            ++seen.shown;
            // The records are made as the preview makes them as it opens.
            EXPECT_TRUE(report.fetchRecordsInSteps());
            seen.title = report.title();
            const Result<QString> madeBy = report.controlText(Print::BandKind::ReportFooter, 2);
            seen.madeBy = madeBy.ok() ? madeBy.value() : QString();
            for (const Print::FieldDef &f : report.records().fields())
                seen.fields.append(f.name);
            for (int r = 0; r < report.records().count(); ++r) {
                seen.rows.append(QVariantList(report.records().row(r).begin(), report.records().row(r).end()));
                QStringList texts;
                for (const Print::Column &column : report.layout().table.columns)
                    texts.append(Print::formatValue(report.records().value(r, column.field), column.format));
                seen.printed.append(texts);
            }
        };
    }
    // Runs report `id` as 确定 does, and gives what its preview showed.
    PreviewSeen previewOf(int id)
    {
        frmReportFind window(*m_context, id);
        PreviewSeen seen;
        capturePreview(window, seen);
        EXPECT_TRUE(window.cmdXPOK_Click()) << recorder().lastText().toStdString();
        return seen;
    }
    // Shows the window modal over the program, as the catalogue opens it, with the wait window due
    // `waitDelayMs` after a run starts.
    static void openModal(frmReportFind &window, int waitDelayMs)
    {
        window.setWindowModality(Qt::ApplicationModal);
        window.waitWindowDelayMs = waitDelayMs;
        window.show();
        activate(&window);
    }
    // Presses 确定 and calls `step` at every turn of the window's events until it returns true; then
    // expects the run stopped and the window closed, without a preview or a message. A run that
    // never ends fails after a minute.
    static void expectStoppedAndClosed(frmReportFind &window, const std::function<bool()> &step)
    {
        recorder().clear();
        PreviewSeen seen;
        capturePreview(window, seen);
        bool stepsDone = false;
        QTimer steps;
        QObject::connect(&steps, &QTimer::timeout, [&] {
            stepsDone = step();
            if (stepsDone)
                steps.stop();
        });
        steps.start(0);
        bool hung = false;
        QTimer::singleShot(60'000, &window, [&] {
            hung = true;
            window.reject();
        });
        EXPECT_FALSE(window.cmdXPOK_Click());
        EXPECT_TRUE(stepsDone);
        EXPECT_FALSE(hung);
        EXPECT_FALSE(window.isRunning());
        EXPECT_EQ(seen.shown, 0);
        EXPECT_TRUE(recorder().messages().isEmpty()) << recorder().lastText().toStdString();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(window.result(), QDialog::Rejected);
    }
    // The run window's wait window, once it shows.
    static QDialog *shownWaitWindow(frmReportFind &window)
    {
        auto *wait = window.findChild<QDialog *>(u"frmReportWait"_s);
        return wait && wait->isVisible() ? wait : nullptr;
    }
    // Runs `act` on the wait window as soon as it shows.
    static void whenWaitShows(frmReportFind &window, std::function<void(QDialog *)> act)
    {
        auto *timer = new QTimer(&window);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, &window, act = std::move(act)] {
            QDialog *wait = shownWaitWindow(window);
            if (!wait)
                return;
            timer->stop();
            timer->deleteLater();
            act(wait);
        });
        timer->start();
    }
    // A press or a release of the left button on the window's control, as the window system hands it
    // to the program: through the control's window, where a modal window would hold it back.
    static void mouseOn(frmReportFind &window, const QString &control, bool press)
    {
        auto *widget = Dovrak::Testing::control<QWidget>(&window, control);
        ASSERT_NE(widget, nullptr);
        const QPoint at = widget->mapTo(&window, widget->rect().center());
        if (press)
            QTest::mousePress(window.windowHandle(), Qt::LeftButton, {}, at);
        else
            QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, {}, at);
    }
    static void pickCode(QWidget *picker, const QString &code)
    {
        auto *grid = control<ListGrid>(picker, u"vsf1"_s);
        if (!grid)
            return;
        int codeColumn = -1;
        for (int column = 0; column < grid->listModel()->columnCount(); ++column) {
            if (grid->listModel()->column(column).title == u"代码"_s)
                codeColumn = column;
        }
        for (int row = 0; row < grid->listModel()->rowCount(); ++row) {
            if (grid->listModel()->value(row, codeColumn).toString() == code) {
                grid->setCurrentRow(row);
                QTest::keyClick(grid, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "no record " << code.toStdString();
    }
};

TEST_F(SelfReportRunWindow, TheKeysOfTheStatementAreAskedForInTheirOrderWithEditorsByType)
{
    addReport(1, u"select '{n}', '{货品}', '{起始日期}', '{item}', '{起始日期}'"_s);
    frmReportFind window(*m_context, 1);
    EXPECT_EQ(window.windowTitle(), u"自定义报表查询"_s);
    EXPECT_EQ(sheetColumn(window, Col::ColKey), (QStringList{u"{起始日期}"_s, u"{货品}"_s, u"{n}"_s}));
    EXPECT_EQ(sheetColumn(window, Col::ColCaption), (QStringList{u"起始日期"_s, u"货品"_s, u"倍数"_s}));
    const SheetModel *model = window.grid()->sheetModel();
    EXPECT_EQ(model->cellType(0, Col::ColValue).kind, CellKind::Date);
    EXPECT_EQ(model->value(0, Col::ColValue).toDate(), Clock::today());
    EXPECT_EQ(model->cellType(1, Col::ColValue).kind, CellKind::Text);
    EXPECT_EQ(model->cellType(2, Col::ColValue).kind, CellKind::Number);
    for (int column : {int(Col::ColKey), int(Col::ColClass), int(Col::ColSource), int(Col::ColType), int(Col::ColPart)})
        EXPECT_TRUE(window.grid()->isColumnHidden(column)) << column;
    EXPECT_FALSE(window.grid()->isColumnHidden(Col::ColCaption));
    EXPECT_FALSE(window.grid()->isColumnHidden(Col::ColValue));
}

// The window opens with the keyboard in the first key's value cell: what is typed first is that
// value, a text or a date, and 确定 runs the statement with it.
TEST_F(SelfReportRunWindow, OpensWithTheKeyboardInTheFirstKeysValue)
{
    const struct
    {
        const char *what;
        QString sql;
        QString typed;
        QVariant value;
    } cases[] = {
        {"a text key", u"select '{货品}' as v, '{n}' as n"_s, u"01.002"_s, u"01.002"_s},
        {"a date key", u"select '{起始日期}' as v"_s, u"2024-01-05"_s, QDate(2024, 1, 5)},
    };
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        addReport(++id, c.sql);
        frmReportFind window(*m_context, id);
        PreviewSeen seen;
        capturePreview(window, seen);
        window.show();
        activate(&window);
        EXPECT_TRUE(window.grid()->hasFocus());
        EXPECT_EQ(window.grid()->currentRow(), 0);
        EXPECT_EQ(window.grid()->currentColumn(), int(Col::ColValue));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        keys(c.typed);
        key(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(window.grid()->sheetModel()->value(0, Col::ColValue), c.value);
        ASSERT_TRUE(window.cmdXPOK_Click()) << recorder().lastText().toStdString();
        ASSERT_EQ(seen.rows.size(), 1);
        EXPECT_EQ(seen.rows.at(0).at(0), c.typed);
    }
}

TEST_F(SelfReportRunWindow, OkRunsTheStatementWithTheValuesAndPreviewsTheRecordsPairedByName)
{
    const QString sql = u"select fnumber, fname as FNAME, {n} * 2 as total, 'x' as extra from icitem "
                        "where fnumber = '{货品}' and '{起始日期}' <> ''"_s;
    addReport(1, sql, threeFieldTemplate());
    frmReportFind window(*m_context, 1);
    PreviewSeen seen;
    capturePreview(window, seen);
    window.show();
    SheetModel *model = window.grid()->sheetModel();
    model->setValue(1, Col::ColValue, u"01.002"_s);
    model->setValue(2, Col::ColValue, 1.5);
    EXPECT_TRUE(window.cmdXPOK_Click());
    EXPECT_TRUE(recorder().messages().isEmpty()) << recorder().lastText().toStdString();
    EXPECT_EQ(seen.shown, 1);
    EXPECT_EQ(seen.title, u"自定义报表"_s);
    EXPECT_EQ(seen.fields, (QStringList{u"FNUMBER"_s, u"fName"_s, u"Total"_s}));
    ASSERT_EQ(seen.rows.size(), 1);
    // 01.002 is 螺纹钢 in the demonstration set; 1.5 × 2 = 3.
    EXPECT_EQ(seen.rows.at(0), (QVariantList{u"01.002"_s, u"螺纹钢"_s, 3.0}));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(value(u"SELECT fsql FROM tblSelfReport WHERE noid = 1"_s).toString(), sql);
}

TEST_F(SelfReportRunWindow, ANumberKeyReachesTheStatementAsTypedWithEveryDigitADoubleHolds)
{
    addReport(1, u"select {n} as 数值, '{n}' as 文本"_s);
    frmReportFind window(*m_context, 1);
    PreviewSeen seen;
    capturePreview(window, seen);
    window.show();
    activate(&window);
    // At the key's four decimals a cell shows 15 significant digits: a 16th is refused as it is typed,
    // in the words the cell would show for it.
    const TypedCell past = typeIntoCell(*window.grid(), 0, Col::ColValue, u"123,456,789,012.3456"_s);
    ASSERT_EQ(past.messages, QStringList{u"数值超出范围：最大 99,999,999,999.9999"_s});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    const TypedCell typed = typeIntoCell(*window.grid(), 0, Col::ColValue, u"12,345,678,901.2345"_s);
    ASSERT_TRUE(typed.messages.isEmpty()) << typed.messages.join(u'\n').toStdString();
    ASSERT_TRUE(window.cmdXPOK_Click()) << recorder().lastText().toStdString();
    ASSERT_EQ(seen.rows.size(), 1);
    EXPECT_EQ(seen.rows.at(0), (QVariantList{12345678901.2345, u"12345678901.2345"_s}));
}

// A report without a template prints the result's columns, and its "制表人:" the user's name, as the
// result windows' prints do.
TEST_F(SelfReportRunWindow, AReportWithoutTableColumnsPrintsTheResultsColumnsAndTheUsersName)
{
    const auto restore = qScopeGuard([before = session().loginUserName] { session().loginUserName = before; });
    session().loginUserName = u"张三"_s;
    addReport(1, u"select fnumber as 代码, fname as 名称 from icitem where fnumber in ('01.002', '{货品}') order by fnumber"_s);
    frmReportFind window(*m_context, 1);
    PreviewSeen seen;
    capturePreview(window, seen);
    window.grid()->sheetModel()->setValue(0, Col::ColValue, u"01.001"_s);
    ASSERT_TRUE(window.cmdXPOK_Click());
    EXPECT_EQ(seen.fields, (QStringList{u"代码"_s, u"名称"_s}));
    ASSERT_EQ(seen.rows.size(), 2);
    EXPECT_EQ(seen.rows.at(1).at(0), u"01.002"_s);
    EXPECT_EQ(seen.madeBy, u"制表人: 张三"_s);
}

TEST_F(SelfReportRunWindow, AStatementThatWritesIsRefusedAndNothingIsGone)
{
    const int bills = count(u"icstockbill"_s);
    ASSERT_GT(bills, 0);
    addReport(1, u"delete from icstockbill"_s);
    addReport(2, u"select 1; delete from icstockbill"_s);
    for (int id : {1, 2}) {
        recorder().clear();
        frmReportFind window(*m_context, id);
        PreviewSeen seen;
        capturePreview(window, seen);
        window.show();
        EXPECT_FALSE(window.cmdXPOK_Click());
        EXPECT_EQ(recorder().texts(), QStringList{u"报表SQL语句只能是一条查询语句!"_s});
        EXPECT_EQ(seen.shown, 0);
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_EQ(count(u"icstockbill"_s), bills);
}

TEST_F(SelfReportRunWindow, AFailingStatementSaysWhyShowsNoPreviewAndCancelRunsNothing)
{
    addReport(1, u"select * from no_such_table"_s);
    frmReportFind window(*m_context, 1);
    PreviewSeen seen;
    capturePreview(window, seen);
    window.show();
    EXPECT_FALSE(window.cmdXPOK_Click());
    ASSERT_EQ(recorder().messages().size(), 1);
    EXPECT_EQ(recorder().lastText(), u"报表SQL语句有错误，请检查后再试！"_s);
    EXPECT_TRUE(recorder().messages().at(0).details.contains(u"no_such_table"_s));
    EXPECT_EQ(recorder().messages().at(0).icon, MessageIcon::Error);
    EXPECT_TRUE(window.isVisible());

    click(&window, u"cmdXPClose"_s);
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(seen.shown, 0);
}

TEST_F(SelfReportRunWindow, ALongRunShowsAWaitWindowWhoseCancelStopsItAndNoSecondRunStarts)
{
    addReport(1, u"with recursive c(x) as (select 1 union all select x + 1 from c) select count(*) from c"_s);
    frmReportFind window(*m_context, 1);
    PreviewSeen seen;
    capturePreview(window, seen);
    window.show();
    bool secondRunRefused = false;
    whenWaitShows(window, [&window, &secondRunRefused](QDialog *wait) {
        secondRunRefused = window.isRunning() && !window.cmdXPOK_Click()
            && !control<QPushButton>(&window, u"cmdXPOK"_s)->isEnabled();
        click(wait, u"cmdCancel"_s);
    });
    EXPECT_FALSE(window.cmdXPOK_Click());
    EXPECT_TRUE(secondRunRefused);
    EXPECT_EQ(seen.shown, 0);
    EXPECT_TRUE(recorder().messages().isEmpty());
    EXPECT_EQ(window.statusText(), u"查询已取消"_s);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isRunning());
    EXPECT_TRUE(control<QPushButton>(&window, u"cmdXPOK"_s)->isEnabled());
}

TEST_F(SelfReportRunWindow, StatementsThatHeldTheWindowEndAtALimitWithItsMessageOrAtCancelWhileTheWindowLives)
{
    const QString tooLong = u"报表查询中有一个值太长(最多32MB),请修改报表SQL语句后再试!"_s;
    const QString endless = u"with recursive c(x) as (select 1 union all select x + 1 from c) "_s;
    const struct
    {
        QString sql;
        QString message; // empty: 取消 in the wait window ends it
    } cases[] = {
        {u"select printf('%.*c', 900000000, 'x')"_s, tooLong},
        {u"select randomblob(1000000000)"_s, tooLong},
        {u"select length(hex(zeroblob(499999999)))"_s, tooLong},
        {endless + u"select sum(length(randomblob(100000000))) from c"_s, tooLong},
        {endless + u"select sum(length(randomblob(30000000))) from c"_s, {}},
        {endless + u"select count(distinct x) from c"_s, {}},
    };
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        addReport(++id, c.sql);
        recorder().clear();
        frmReportFind window(*m_context, id);
        PreviewSeen seen;
        capturePreview(window, seen);
        window.show();
        // The window's thread goes on with its events while the statement runs.
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(10);
        if (c.message.isEmpty())
            whenWaitShows(window, [](QDialog *wait) { click(wait, u"cmdCancel"_s); });
        EXPECT_FALSE(window.cmdXPOK_Click());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(recorder().messages().isEmpty()) << recorder().lastText().toStdString();
            EXPECT_EQ(window.statusText(), u"查询已取消"_s);
            EXPECT_GT(ticks, 0);
        } else {
            EXPECT_EQ(recorder().texts(), QStringList{c.message});
        }
        EXPECT_EQ(seen.shown, 0);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isRunning());
    }
}

// One long call of a function: hours of work unless the run is ended.
const QString HoursLongStatement =
    u"select instr(replace(hex(zeroblob(1500000)), '0', 'a'), replace(hex(zeroblob(500000)), '0', 'a') || 'b')"_s;

TEST_F(SelfReportRunWindow, EveryWayOfLeavingTheWindowWhileARunGoesStopsItAndNoPreviewFollows)
{
    addReport(1, HoursLongStatement);
    enum class Way { CancelButton, Escape, CloseBox };
    enum class Moment { AtOnce, OnceRunning, OnceTheWaitWindowShows };
    for (const Way way : {Way::CancelButton, Way::Escape, Way::CloseBox}) {
        for (const Moment moment : {Moment::AtOnce, Moment::OnceRunning, Moment::OnceTheWaitWindowShows}) {
            SCOPED_TRACE(int(way) * 10 + int(moment));
            frmReportFind window(*m_context, 1);
            // The wait window shows at once, or not before the way is taken.
            openModal(window, moment == Moment::OnceTheWaitWindowShows ? 0 : 60'000);
            bool runWindowStaysModal = false;
            // Taken as the window system hands a person's mouse and keys to the program.
            expectStoppedAndClosed(window, [&] {
                if (!window.isRunning() || (moment == Moment::OnceRunning && !window.isStatementRunning())
                    || (moment == Moment::OnceTheWaitWindowShows && !shownWaitWindow(window)))
                    return false;
                runWindowStaysModal = QApplication::activeModalWidget() == &window;
                switch (way) {
                case Way::CancelButton:
                    mouseOn(window, u"cmdXPClose"_s, true);
                    mouseOn(window, u"cmdXPClose"_s, false);
                    break;
                case Way::Escape:
                    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
                    break;
                case Way::CloseBox:
                    window.close();
                    break;
                }
                return true;
            });
            EXPECT_TRUE(runWindowStaysModal);
        }
    }
}

TEST_F(SelfReportRunWindow, CancelPressedBeforeTheWaitWindowShowsAndReleasedOnceItShowsStopsTheRun)
{
    addReport(1, HoursLongStatement);
    // The press comes before 确定 (its key, Alt+Q, while the mouse holds 取消 down), or once the
    // run goes; the release once the wait window shows, which comes at the first turn of the events.
    enum class Press { BeforeOk, OnceTheRunGoes };
    for (const Press moment : {Press::BeforeOk, Press::OnceTheRunGoes}) {
        SCOPED_TRACE(int(moment));
        frmReportFind window(*m_context, 1);
        openModal(window, 0);
        bool pressed = false;
        bool pressedBeforeTheWaitWindow = false;
        bool released = false;
        if (moment == Press::BeforeOk) {
            mouseOn(window, u"cmdXPClose"_s, true);
            pressed = pressedBeforeTheWaitWindow = true;
        }
        expectStoppedAndClosed(window, [&] {
            if (!window.isRunning())
                return false;
            if (!pressed) {
                pressedBeforeTheWaitWindow = !shownWaitWindow(window);
                pressed = true;
                mouseOn(window, u"cmdXPClose"_s, true);
                return false;
            }
            if (!shownWaitWindow(window))
                return false;
            released = true;
            mouseOn(window, u"cmdXPClose"_s, false);
            return true;
        });
        EXPECT_TRUE(pressedBeforeTheWaitWindow);
        EXPECT_TRUE(released);
    }
}

TEST_F(SelfReportRunWindow, AResultTooLargeToLayOutIsRefusedNamingThePagesAPreviewHolds)
{
    addReport(1,
              u"with recursive r(x) as (select 1 union all select x + 1 from r where x < 900000) "
              "select x, 'text' || x as t from r"_s);
    addReport(2,
              u"with recursive r(x) as (select 1 union all select x + 1 from r where x < 300) "
              "select x, 'text' || x as t from r"_s);
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        recorder().clear();
        frmReportFind window(*m_context, 1);
        PreviewSeen seen;
        capturePreview(window, seen);
        window.show();
        EXPECT_FALSE(window.cmdXPOK_Click());
        EXPECT_EQ(recorder().texts(), QStringList{u"报表超过500页,不能预览,请加上条件缩小查询范围后再试!"_s});
        EXPECT_EQ(seen.shown, 0);
        EXPECT_TRUE(window.isVisible());
        EXPECT_FALSE(window.isRunning());
    }
    // A result that fits is previewed whole.
    recorder().clear();
    frmReportFind window(*m_context, 2);
    PreviewSeen seen;
    capturePreview(window, seen);
    EXPECT_TRUE(window.cmdXPOK_Click());
    EXPECT_TRUE(recorder().messages().isEmpty()) << recorder().lastText().toStdString();
    EXPECT_EQ(seen.rows.size(), 300);
}

// The records of a report are made as its preview opens, on a thread of their own: the window turns its
// events meanwhile, and the preview's 取消 stops them and closes it. (The step that makes them is held
// until the window has turned its events three times, or until 取消 was pressed.)
TEST_F(SelfReportRunWindow, TheRecordsAreMadeOffTheWindowsThreadWhileItTurnsItsEventsAndCancelStopsThem)
{
    addReport(
        1,
        u"with recursive c(x) as (select 1 union all select x + 1 from c limit 3000) select x as 序号, x * 0.5 as 半数 from c"_s);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "取消" : "shown");
        recorder().clear();
        frmReportFind window(*m_context, 1);
        window.show();
        std::atomic<int> turns = 0;
        QTimer turning;
        QObject::connect(&turning, &QTimer::timeout, [&turns] { ++turns; });
        turning.start(0);
        std::atomic<bool> cancelPressed = false;
        int recordsAtTheOpening = -1;
        bool inSteps = false;
        std::optional<bool> onTheWindowsThread;
        int turnsWhileMade = 0;
        std::optional<bool> made;
        int recordsShown = -1;
        bool previewClosedItself = false;
        window.showPreview = [&](Print::Report &report, QWidget *owner) {
            recordsAtTheOpening = report.records().count();
            inSteps = report.fetchesRecordsInSteps();
            const auto makeRecords = report.onFetchRecordsInSteps;
            report.onFetchRecordsInSteps = [&, makeRecords](Print::RecordSet &records, const Print::StepProgress &progress) {
                onTheWindowsThread = QThread::currentThread() == QCoreApplication::instance()->thread();
                if (!*onTheWindowsThread) {
                    const int first = turns;
                    for (int wait = 0; wait < 60000 && (cancel ? !cancelPressed : turns < first + 3); ++wait)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    turnsWhileMade = turns - first;
                }
                made = makeRecords && makeRecords(records, progress);
                return *made;
            };
            whenOpen<Print::PrintPreviewWindow>([&](Print::PrintPreviewWindow *preview) {
                if (cancel) {
                    auto *progress = preview->findChild<QWidget *>(u"preparationProgress"_s);
                    const bool shows = progress && QTest::qWaitFor([&] { return progress->isVisible(); });
                    EXPECT_TRUE(shows) << "正在分页 shows while the records are made";
                    if (shows) {
                        progress->findChild<QPushButton *>(u"cmdCancel"_s)->click();
                        cancelPressed = true;
                        previewClosedItself = QTest::qWaitFor([&] { return !preview->isVisible(); });
                    }
                } else if (QTest::qWaitFor([&] { return preview->view()->isReady(); })) {
                    recordsShown = report.records().count();
                }
                if (preview->isVisible())
                    preview->reject();
            });
            Print::printPreview(report, owner, MaxPreviewPages);
        };
        window.cmdXPOK_Click();
        EXPECT_EQ(recordsAtTheOpening, 0) << "no record is made before the preview opens";
        EXPECT_TRUE(inSteps);
        EXPECT_EQ(onTheWindowsThread, std::optional<bool>(false));
        EXPECT_TRUE(recorder().messages().isEmpty()) << recorder().lastText().toStdString();
        if (cancel) {
            EXPECT_EQ(made, std::optional<bool>(false));
            EXPECT_TRUE(previewClosedItself);
        } else {
            EXPECT_GE(turnsWhileMade, 3);
            EXPECT_EQ(made, std::optional<bool>(true));
            EXPECT_EQ(recordsShown, 3000);
        }
    }
}

// A template whose margins leave no room for its page header, a row and its page footer is refused
// before anything runs, the message naming the room left; a preview keeps the bound of 500 pages
// whatever page set-up is chosen in it.
TEST_F(SelfReportRunWindow, MarginsWithoutRoomForAPageAndPageSetUpsPastTheBoundAreRefused)
{
    Print::Template crowded = Print::parseTemplate(threeFieldTemplate()).value();
    crowded.bands = {Print::Band{Print::BandKind::PageHeader, 20, {}}, Print::Band{Print::BandKind::Detail, 6, {}},
                     Print::Band{Print::BandKind::PageFooter, 8, {}}};
    // 297 - 140 - 140 = 17 mm, where the page header, a row and the footer take 34.
    crowded.page.marginTop = 140;
    crowded.page.marginBottom = 140;
    addReport(1, u"select fnumber as FNUMBER, fname as fName, 1 as Total from icitem"_s, Print::serializeTemplate(crowded));
    {
        frmReportFind window(*m_context, 1);
        PreviewSeen seen;
        capturePreview(window, seen);
        window.show();
        EXPECT_FALSE(window.cmdXPOK_Click());
        EXPECT_EQ(recorder().texts(),
                  QStringList{u"页边距过大，上下边距之间只剩 17 毫米，放不下页眉、一行明细和页脚所需的 34 毫米!"_s});
        EXPECT_EQ(seen.shown, 0);
        EXPECT_FALSE(window.isStatementRunning());
        EXPECT_TRUE(window.isVisible());
    }

    // 2,500 lines in the layout of a report without a template. Margins of 130 and 140 mm leave 27: the
    // first page's report header (20), the titles (7), a row (6) and the footer (8) take 41. Margins of
    // 128 and 128 leave those 41: one row on the first page and 4 on each other, 626 pages, past the
    // bound. 50 and 50 leave 197 mm.
    addReport(
        2,
        u"with recursive c(x) as (select 1 union all select x + 1 from c limit 2500) select x as 序号, x * 2 as 两倍 from c"_s);
    frmReportFind window(*m_context, 2);
    recorder().clear();
    const struct
    {
        double top;
        double bottom;
        QString refusal;
    } setUps[] = {{130, 140, u"页边距过大，上下边距之间只剩 27 毫米，放不下报表头、页眉、一行明细和页脚所需的 41 毫米!"_s},
                  {128, 128, u"这样设置后报表超过500页,不能预览,请重新设置!"_s},
                  {50, 50, QString()}};
    QList<int> pages;
    QStringList refusals;
    whenOpen<Print::PrintPreviewWindow>([&](Print::PrintPreviewWindow *preview) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return preview->view()->isReady(); }));
        pages.append(preview->view()->pageCount());
        for (const auto &setUp : setUps) {
            recorder().clear();
            whenOpen<Print::PageSetupDialog>([&](Print::PageSetupDialog *dialog) {
                const std::pair<QString, double> margins[] = {{u"txtMargin1"_s, setUp.top}, {u"txtMargin3"_s, setUp.bottom}};
                for (const auto &[name, value] : margins) {
                    auto *margin = dialog->findChild<QLineEdit *>(name);
                    margin->setText(QString::number(value));
                    margin->setModified(true);
                }
                dialog->accept();
                refusals.append(recorder().texts().join(u'|'));
                if (dialog->isVisible())
                    dialog->reject();
            });
            preview->findChild<QAction *>(u"pageSetup"_s)->trigger();
            pages.append(preview->view()->pageCount());
        }
        preview->reject();
    });
    EXPECT_TRUE(window.cmdXPOK_Click());
    EXPECT_EQ(refusals, (QStringList{setUps[0].refusal, setUps[1].refusal, QString()}));
    // 2,500 lines: 39 on the first page and 43 on each other with margins of 12 mm (273 mm high), the
    // last 10 with the total; 27 on the first and 30 on each other with margins of 50 mm (197 mm high),
    // the last 13 with the total.
    EXPECT_EQ(pages, (QList<int>{59, 59, 59, 84}));
}

TEST_F(SelfReportRunWindow, AReportWithoutItsOwnTemplatePrintsWholeNumbersAsTheStatementGivesThemAndGroupsFigures)
{
    // 金额 has a real among its values, 数量 reals only: both are figures. 编号 and id hold integers only
    // (and a null): they print as given, every digit of an id beyond fifteen too.
    addReport(1,
              u"select 2026 as 年度, null as 编号, 'x' as 名称, 1234.5 as 金额, 12345.0 as 数量, 9007199254740993 as id "
              "union all select 1999, 1234567, 'y', 1000, 0.25, -1 order by 1"_s);
    const PreviewSeen seen = previewOf(1);
    EXPECT_EQ(seen.fields, (QStringList{u"年度"_s, u"编号"_s, u"名称"_s, u"金额"_s, u"数量"_s, u"id"_s}));
    EXPECT_EQ(seen.printed,
              (QList<QStringList>{{u"1999"_s, u"1234567"_s, u"y"_s, u"1,000"_s, u"0.25"_s, u"-1"_s},
                                  {u"2026"_s, u""_s, u"x"_s, u"1,234.5"_s, u"12,345"_s, u"9007199254740993"_s}}));
}

TEST_F(SelfReportRunWindow, AColumnHoldingAnyTextShowsEachValueAsItIsOnScreenAndOnPaper)
{
    // Every column begins with a number; 状态 and 金额 hold a text further down, 数量 only numbers.
    addReport(1,
              u"with t(n) as (values (2), (3)) select n as 序号, case when n % 2 = 0 then n else 'n/a' end as 状态, "
              "case when n < 3 then n * 1000.5 else '无价' end as 金额, n * 1000.5 as 数量 from t order by n"_s);
    frmReportFind window(*m_context, 1);
    PreviewSeen seen;
    capturePreview(window, seen);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(u"report.pdf"_s);
    const auto seeOnScreen = window.showPreview;
    window.showPreview = [&](Print::Report &report, QWidget *owner) {
        seeOnScreen(report, owner);
        EXPECT_TRUE(report.exportPdf(pdf).ok());
    };
    ASSERT_TRUE(window.cmdXPOK_Click()) << recorder().lastText().toStdString();
    EXPECT_EQ(seen.printed,
              (QList<QStringList>{{u"2"_s, u"2"_s, u"2001"_s, u"2,001"_s}, {u"3"_s, u"n/a"_s, u"无价"_s, u"3,001.5"_s}}));
    // On paper: the texts are printed, not left blank.
    const QString text = pdfLayoutText(pdf);
    EXPECT_TRUE(text.contains(u"n/a"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"无价"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"3,001.5"_s)) << text.toStdString();
}

// What the program holds in memory now, in kB: its resident set (VmRSS), or the most it held since
// the mark was last set (VmHWM).
qint64 runWindowMemoryKb(const QByteArray &key)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Gives freed memory back and sets the mark of the most held to what is held now.
void resetRunWindowPeakMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

TEST_F(SelfReportRunWindow, AResultOfHugeTextsIsRefusedWithinItsBoundAndTheMemoryGoesBackBeforeTheMessage)
{
    QStringList tenTexts;
    for (int i = 0; i < 10; ++i)
        tenTexts.append(u"printf('%.*c', 30000000, 'x')"_s);
    addReport(1, u"select 1 as n"_s);
    addReport(2, u"select "_s + tenTexts.join(u", "_s));
    addReport(3,
              u"with recursive c(x) as (select 1 union all select x + 1 from c limit 40) "
              "select printf('%.*c', 16000000, 'x') || x from c"_s);
    // A first run makes what every later one shares.
    EXPECT_EQ(previewOf(1).shown, 1);
    for (const int id : {2, 3}) {
        SCOPED_TRACE(id);
        recorder().clear();
        frmReportFind window(*m_context, id);
        PreviewSeen seen;
        capturePreview(window, seen);
        window.show();
        resetRunWindowPeakMemory();
        const qint64 before = runWindowMemoryKb("VmRSS");
        qint64 atTheMessage = -1;
        recorder().onShow = [&atTheMessage](const Message &) { atTheMessage = runWindowMemoryKb("VmRSS"); };
        const auto forget = qScopeGuard([] { recorder().onShow = nullptr; });
        EXPECT_FALSE(window.cmdXPOK_Click());
        ASSERT_EQ(recorder().messages().size(), 1);
        EXPECT_TRUE(recorder().lastText().startsWith(u"报表查询结果太大(最多"_s)) << recorder().lastText().toStdString();
        EXPECT_TRUE(recorder().lastText().contains(u"行、48MB)"_s)) << recorder().lastText().toStdString();
        EXPECT_EQ(seen.shown, 0);
        // Generous guards: the bound keeps the peak near 100 MB, and what the run held is given back
        // before the message shows.
        EXPECT_LT(runWindowMemoryKb("VmHWM") - before, 200 * 1024);
        EXPECT_LT(atTheMessage - before, 30 * 1024);
    }
}

TEST_F(SelfReportRunWindow, AResultOfManySmallValuesJustWithinItsBoundIsPreviewedWithinAbout200MB)
{
    // 2,800 rows of 500 numbers: 45 MB held, the shape that weighs most beside its records.
    QStringList columns;
    for (int i = 0; i < 500; ++i)
        columns.append(u"x + %1"_s.arg(i));
    addReport(1, u"select 1 as n"_s);
    addReport(2,
              u"with recursive c(x) as (select 1 union all select x + 1 from c limit 2800) select "_s + columns.join(u", "_s)
                  + u" from c"_s);
    EXPECT_EQ(previewOf(1).shown, 1);
    frmReportFind window(*m_context, 2);
    int records = 0;
    qint64 atThePreview = -1;
    resetRunWindowPeakMemory();
    const qint64 before = runWindowMemoryKb("VmRSS");
    window.showPreview = [&](Print::Report &report, QWidget *) {
        EXPECT_TRUE(report.fetchRecordsInSteps());
        records = report.records().count();
        atThePreview = runWindowMemoryKb("VmHWM");
    };
    EXPECT_TRUE(window.cmdXPOK_Click()) << recorder().lastText().toStdString();
    EXPECT_EQ(records, 2800);
    EXPECT_LT(atThePreview - before, 200 * 1024);
    EXPECT_LT(runWindowMemoryKb("VmRSS") - before, 30 * 1024);
}

TEST_F(SelfReportRunWindow, AStatementTheDatabaseCannotTakeIsToldInChineseWithItsReasonAsDetails)
{
    const struct
    {
        QString sql;
        QString message;
        QString details;
    } cases[] = {
        {u"select fname from tblItemm"_s, u"报表SQL语句有错误，请检查后再试！"_s, u"no such table: tblItemm"_s},
        {u"select fname frm tblItem where"_s, u"报表SQL语句有错误，请检查后再试！"_s, u"syntax error"_s},
        {u"select name from pragma_table_info('tblItem')"_s, u"报表SQL语句只能是一条查询语句!"_s, QString()},
    };
    int id = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql.toStdString());
        addReport(++id, c.sql);
        recorder().clear();
        frmReportFind window(*m_context, id);
        window.show();
        EXPECT_FALSE(window.cmdXPOK_Click());
        ASSERT_EQ(recorder().messages().size(), 1);
        EXPECT_EQ(recorder().lastText(), c.message);
        EXPECT_TRUE(recorder().messages().at(0).details.contains(c.details)) << recorder().messages().at(0).details.toStdString();
        EXPECT_TRUE(window.isVisible());
    }
    // A comment after the one statement is none.
    addReport(++id, u"select fnumber from icitem where fnumber = '01.002'; -- 螺纹钢"_s);
    recorder().clear();
    frmReportFind window(*m_context, id);
    PreviewSeen seen;
    capturePreview(window, seen);
    EXPECT_TRUE(window.cmdXPOK_Click());
    EXPECT_TRUE(recorder().messages().isEmpty()) << recorder().lastText().toStdString();
    EXPECT_EQ(seen.rows, (QList<QVariantList>{{u"01.002"_s}}));
}

TEST_F(SelfReportRunWindow, F7PicksTheCodeIntoAPickedKeysRowAndNothingElsewhere)
{
    addReport(1, u"select '{起始日期}', '{货品}', '{无类}'"_s);
    frmReportFind window(*m_context, 1);
    window.show();
    activate(&window);
    Sheet *sheet = window.grid();
    sheet->sheetModel()->setValue(1, Col::ColValue, u"螺纹"_s);
    whenOpen<QDialog>([](QDialog *picker) { pickCode(picker, u"01.002"_s); });
    sheet->setCurrentCell(1, Col::ColValue);
    QTest::keyClick(sheet, Qt::Key_F7);
    EXPECT_EQ(sheet->sheetModel()->text(1, Col::ColValue), u"01.002"_s);

    // Closed without a choice: the cell keeps its text.
    whenOpen<QDialog>([](QDialog *picker) { picker->reject(); });
    QTest::keyClick(sheet, Qt::Key_F7);
    EXPECT_EQ(sheet->sheetModel()->text(1, Col::ColValue), u"01.002"_s);

    // A typed key and a picked key without a class open nothing.
    for (int row : {0, 2}) {
        sheet->setCurrentCell(row, Col::ColValue);
        QTest::keyClick(sheet, Qt::Key_F7);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << row;
    }
}

} // namespace selfreport_run_window_test
