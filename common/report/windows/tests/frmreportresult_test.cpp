// The one result window: grid, frozen columns, widths, toolbar and menus, export, printing with its
// own run, template design and drill-down.

#include "common/report/windows/detaillist.h"
#include "common/report/windows/frmdetailstandin.h"
#include "common/report/windows/tests/resultfixture.h"

#include "common/db/columnwidths.h"
#include "common/io/spreadsheetreader.h"
#include "common/platform/profile.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/designer/pagesetupdialog.h"
#include "common/print/designer/templatedesigner.h"
#include "common/print/pageview.h"
#include "common/print/pagination.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/templatestore.h"
#include "common/session/session.h"
#include "common/ui/filedialogs.h"
#include "testsupport/exportwidths.h"
#include "testsupport/headerdrag.h"
#include "testsupport/replacequestion.h"
#include "testsupport/testfiles.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QToolBar>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace Dovrak;
using namespace Dovrak::Report;
using namespace Dovrak::Report::Testing;
using namespace Qt::Literals::StringLiterals;
using Dovrak::Testing::dragColumnEdge;
using Dovrak::Testing::whenOpen;

namespace {

// Lets pdftotext write the page text to standard output ("-"), its layout kept, and reads it from
// there. A tool that cannot start, runs past 30 seconds or ends with an error gives an empty
// string, which the caller takes as the reason to skip its text checks.
QString pdfText(const QString &path)
{
    QProcess tool;
    tool.start(u"pdftotext"_s, {u"-layout"_s, path, u"-"_s});
    if (!tool.waitForFinished(30000) || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// Looks the action up by object name in everything below the window, so that toolbar buttons and
// menu commands are found alike. A missing one is recorded as a failure with its name, which a
// bare null would not tell, and null is returned.
QAction *action(QWidget *window, const QString &name)
{
    auto *found = window->findChild<QAction *>(name);
    if (!found)
        ADD_FAILURE() << "no action " << name.toStdString();
    return found;
}

// The fixture of the window tests. What it adds to its base is the undoing of the hooks a test
// puts in: the file chooser, the detail compute and the list filler, which are installed through
// free functions and so outlast the window.
class ResultWindow : public ResultWindowTest
{
protected:
    // A test's locals are gone when this runs, and the hooks may still refer to them: lambdas hold
    // `asked` by reference and the filler is the address of a local `list`. Clearing them keeps
    // the next test from calling into a finished one. The movements test also counts on no compute
    // being left installed.
    void TearDown() override
    {
        FileDialogs::setChooser(nullptr);
        installDetailCompute({});
        installDetailListFiller(nullptr);
        ResultWindowTest::TearDown();
    }
};

TEST_F(ResultWindow, ShowsTheTableWithItsOwnGridStyleAndCommands)
{
    frmReportResult *w = open(u"frmResult1"_s);
    EXPECT_EQ(w->objectName(), u"frmResult1"_s);
    EXPECT_EQ(w->windowTitle(), u"供应商采购汇总表"_s);
    EXPECT_EQ(Dovrak::Testing::control<QLabel>(w, u"Label1"_s)->text(), u"供应商采购汇总表"_s);
    EXPECT_EQ(w->tipLabel()->text(), purchaseRun().tip);
    ResultGridView *grid = w->grid();
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_FALSE(grid->isColumnHidden(1));
    // The height is given in twips at 15 to the pixel, and the division is a whole-number one: 410
    // / 15 gives 27 pixels.
    EXPECT_EQ(grid->resultHeader()->firstRowHeight(), 410 / 15);
    EXPECT_EQ(grid->model()->rowCount(), 4);
    EXPECT_EQ(grid->model()->index(0, 5).data().toString(), u"10.00"_s);
    EXPECT_EQ(FixedCellColor, QColor(174, 198, 230));

    // Separators are left out, so the comparison fixes which buttons there are and their order,
    // not how they are grouped.
    QStringList keys;
    for (QAction *a : w->toolbar()->actions()) {
        if (!a->isSeparator())
            keys.append(a->objectName());
    }
    EXPECT_EQ(keys, (QStringList{u"Refresh"_s, u"Filter"_s, u"Check"_s, u"Preview"_s, u"Print"_s, u"Exit"_s}));
    EXPECT_EQ(action(w, u"MenuFileClose"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(action(w, u"MenuLockCols"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_EQ(action(w, u"MenuRelationReport"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    EXPECT_EQ(action(w, u"MenuRestoreColWidth"_s)->text(), u"恢复预设列宽"_s);
    EXPECT_EQ(action(w, u"MenuExportExcel"_s)->text(), u"导出到Excel"_s);
    EXPECT_EQ(action(w, u"MenuPrintModle"_s)->text(), u"打印模板设计"_s);

    // 刷新 and 审核 do nothing; 关闭 closes.
    w->Toolbar1_ButtonClick(u"Refresh"_s);
    w->Toolbar1_ButtonClick(u"Check"_s);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());
    w->Toolbar1_ButtonClick(u"Exit"_s);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ResultWindow, RowsShowTheBackgroundTheirTableGivesThemAndOtherwiseTheGridsOwn)
{
    // Of the four rows the first and the last get a shade, and the two between stay without, so
    // that one table shows both answers of the model.
    Table shaded = purchaseSummary();
    shaded.setRowShade(0, LineRowShade);
    shaded.setRowShade(3, TotalRowShade);
    QAbstractItemModel *model = open(u"frmResult1"_s, shaded)->grid()->model();
    // The model's answers are checked as they are given; a wrong one ends the run.
    QAbstractItemModelTester checked(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The shade belongs to the row and not to a cell's content: column 0, which the grid hides,
    // answers like the shown ones. For an unshaded row the model must give no value at all, as any
    // colour it gave would override the view's own.
    for (const int column : {0, 1, 5, 7}) {
        EXPECT_EQ(model->index(0, column).data(Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 218)) << column;
        EXPECT_FALSE(model->index(1, column).data(Qt::BackgroundRole).isValid()) << column;
        EXPECT_FALSE(model->index(2, column).data(Qt::BackgroundRole).isValid()) << column;
        EXPECT_EQ(model->index(3, column).data(Qt::BackgroundRole).value<QColor>(), QColor(251, 233, 138)) << column;
    }
    // A table that gives none (the standard summaries) keeps the grid's own on every row.
    const QAbstractItemModel *plain = open(u"frmResult1"_s)->grid()->model();
    for (int row = 0; row < plain->rowCount(); ++row)
        EXPECT_FALSE(plain->index(row, 1).data(Qt::BackgroundRole).isValid()) << row;
}

// A text found in the setup file and the frozen count it must lead to. The fixture's table has
// eight columns, so counts from 0 to 7 are in range.
struct StoredLock
{
    const char *name;
    QString stored;
    int frozen;
};

class StoredLockCount : public ResultWindow, public ::testing::WithParamInterface<StoredLock>
{ };

// The text is put in the setup file before the window opens, because the window takes its count at
// the opening. Closing must leave the text as it was: "2.6" freezes three columns and "abc" none,
// yet neither is replaced by the number it was taken for.
TEST_P(StoredLockCount, IsAppliedWhenInRangeAndWrittenBackAsRead)
{
    SetIniS(u"LockCols"_s, u"ReportA711"_s, GetParam().stored);
    frmReportResult *w = open(u"frmResult1"_s);
    EXPECT_EQ(w->grid()->frozenColumns(), GetParam().frozen);
    w->reject();
    EXPECT_EQ(GetIniS(u"LockCols"_s, u"ReportA711"_s, u"?"_s), GetParam().stored);
}

// "8" is one past the highest count for eight columns and gives 0, not the nearest allowed 7; a
// negative number and a word give 0 too. "2.6" is rounded to 3, not cut to 2. The names become
// part of the test names, so they must be unique and free of spaces and signs.
INSTANTIATE_TEST_SUITE_P(Texts, StoredLockCount,
                         ::testing::Values(StoredLock{"Three", u"3"_s, 3}, StoredLock{"AllColumns", u"8"_s, 0},
                                           StoredLock{"Zero", u"0"_s, 0}, StoredLock{"Negative", u"-2"_s, 0},
                                           StoredLock{"Text", u"abc"_s, 0}, StoredLock{"Rounded", u"2.6"_s, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// An answer typed into the dialog, whether it is confirmed, the count frozen afterwards and the
// text the setup file holds once the window is closed.
struct TypedLock
{
    const char *name;
    QString answer;
    bool accept;
    int frozen;
    QString kept;
};

class TypedLockCount : public ResultWindow, public ::testing::WithParamInterface<TypedLock>
{ };

// Each case starts from a stored count of 2. A refused answer leaves that count in force, unlike a
// stored text out of range, which gives 0.
TEST_P(TypedLockCount, IsTakenFromZeroToColumnsLessOne)
{
    SetIniS(u"LockCols"_s, u"ReportA711"_s, u"2"_s);
    frmReportResult *w = open(u"frmResult1"_s);
    QString prompt;
    QString proposal;
    // Set before the command runs, since the dialog is answered while MenuLockCols_Click is still
    // under way. The prompt and the proposed value are copied out here and checked once the
    // command has returned and the dialog is done with.
    whenOpen<QInputDialog>([&](QInputDialog *box) {
        prompt = box->labelText();
        proposal = box->textValue();
        box->setTextValue(GetParam().answer);
        GetParam().accept ? box->accept() : box->reject();
    });
    w->MenuLockCols_Click();
    EXPECT_EQ(prompt, u"请输入锁定列数(整型)"_s);
    EXPECT_EQ(proposal, u"2"_s);
    EXPECT_EQ(w->grid()->frozenColumns(), GetParam().frozen);
    w->reject();
    EXPECT_EQ(GetIniS(u"LockCols"_s, u"ReportA711"_s, u"?"_s), GetParam().kept);
}

// " 7 " shows that blanks around the number are allowed and that 7, one less than the eight
// columns, is the highest count. "-1", "8" and "x" are confirmed but change nothing. "Cancelled"
// types a valid 4 and rejects it, so that only the rejection can be what keeps the 2.
INSTANTIATE_TEST_SUITE_P(
    Answers, TypedLockCount,
    ::testing::Values(TypedLock{"Zero", u"0"_s, true, 0, u"0"_s}, TypedLock{"Seven", u" 7 "_s, true, 7, u"7"_s},
                      TypedLock{"Negative", u"-1"_s, true, 2, u"2"_s}, TypedLock{"AllColumns", u"8"_s, true, 2, u"2"_s},
                      TypedLock{"Text", u"x"_s, true, 2, u"2"_s}, TypedLock{"Cancelled", u"4"_s, false, 2, u"2"_s}),
    [](const auto &info) { return std::string(info.param.name); });

// Sets the count in one summary's window and expects it in another's, with nothing put in the
// setup file by the test itself. The first window must be closed before the second opens: the
// count is saved at the closing and read at the opening.
TEST_F(ResultWindow, TheNumberedSummariesShareOneFrozenCount)
{
    frmReportResult *first = open(u"frmResult1"_s);
    whenOpen<QInputDialog>([](QInputDialog *box) {
        box->setTextValue(u"4"_s);
        box->accept();
    });
    first->MenuLockCols_Click();
    first->reject();
    Table receipts = purchaseSummary();
    receipts.column(1).titles = {u"工程"_s};
    frmReportResult *second = open(u"frmResult3"_s, receipts);
    EXPECT_EQ(second->grid()->frozenColumns(), 4);
    // Another member's key is its own.
    EXPECT_EQ(GetIniS(u"LockCols"_s, u"ReportA7"_s, u"0"_s), u"0"_s);
}

// A frozen count that cannot be saved as the window closes tells the user which file and why, once:
// the windows closed after it while the setup file still cannot be written say nothing more.
TEST_F(ResultWindow, ASetupFileThatCannotBeWrittenIsToldOnceAsTheWindowsClose)
{
    const QString setupFile = AppProfileName();
    // A folder under the setup file's name makes every attempt to open it for writing fail with
    // EISDIR, whatever rights the tests run with; taking away write permission would not stop an
    // administrator.
    ASSERT_TRUE(QDir().mkpath(setupFile)) << "a folder has taken the setup file's name";
    frmReportResult *first = open(u"frmResult1"_s);
    first->reject();
    Table receipts = purchaseSummary();
    receipts.column(1).titles = {u"工程"_s};
    frmReportResult *second = open(u"frmResult3"_s, receipts);
    second->reject();
    const QList<Message> &shown = Dovrak::Testing::messages().messages();
    // Both windows have been closed by now and both failed to save, yet one message is expected.
    // The second window is another member, so the silence holds across members and not only for
    // the same window.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first().text, u"无法写入文件: "_s + setupFile);
    EXPECT_EQ(shown.first().details, QString::fromLocal8Bit(std::strerror(EISDIR))) << "under 显示详情";
}

// Follows one set of widths through two windows. The first opening stores the designed widths as
// the preset, closing stores what the user changed, and the second window starts from the user's
// width and goes back to the designed ones on the restore command.
TEST_F(ResultWindow, WidthsArePresetAtTheFirstOpeningKeptOnClosingAndRestored)
{
    frmReportResult *w = open(u"frmResult1"_s);
    const QList<int> designed = w->grid()->columnWidthsTwipsAll();
    EXPECT_EQ(ColumnWidths::readWidths(m_db, u"RfrmResult1"_s, ColumnWidths::Preset).value(), designed);
    dragColumnEdge(*w->grid()->horizontalHeader(), 3, 200);
    w->reject();
    const QList<int> user = ColumnWidths::readWidths(m_db, u"RfrmResult1"_s, ColumnWidths::User).value();
    ASSERT_EQ(user.size(), 8);
    // Widths are stored in twips at 15 to the pixel: the edge dragged to 200 pixels is kept as
    // 3000.
    EXPECT_EQ(user.at(3), 200 * 15);
    // -1 stands for a column the user has not set. With eight columns and one dragged, seven must
    // hold it; storing the shown widths instead would turn designed widths into the user's.
    EXPECT_EQ(user.count(-1), 7) << "only the width the user dragged is the user's";

    frmReportResult *again = open(u"frmResult1"_s);
    EXPECT_EQ(again->grid()->columnWidth(3), 200);
    again->MenuRestoreColWidth_Click();
    EXPECT_EQ(again->grid()->columnWidthsTwipsAll(), designed);
}

TEST_F(ResultWindow, FilterShowsTheQueryWindowAndClosingClosesIt)
{
    frmReportResult *w = open(u"frmResult1"_s);
    // The query window has no parent that would delete it, so its end can come only from the
    // result window's closing. The QPointer turns null when the object is destroyed, which makes
    // that visible without touching a dead pointer.
    QPointer<QWidget> query = new QWidget;
    query->setObjectName(u"frmFind1"_s);
    w->setQueryWindow(query);
    w->Toolbar1_ButtonClick(u"Filter"_s);
    EXPECT_TRUE(query->isVisible());
    EXPECT_FALSE(query->isModal());
    EXPECT_TRUE(w->isVisible());
    w->reject();
    // A deletion asked for with deleteLater waits for an event loop, and none runs in the test, so
    // the waiting deletions are carried out by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(query.isNull());
}

// Refills an open window instead of opening a new one. What the user arranged (a dragged width,
// the frozen count) must outlive the new table, while the tip and the run must be those of the new
// query, since printing and drill-down work from the run.
TEST_F(ResultWindow, ARefillKeepsTheWidthsAndFrozenColumnsAndTakesTheNewRun)
{
    SetIniS(u"LockCols"_s, u"ReportA711"_s, u"2"_s);
    frmReportResult *w = open(u"frmResult1"_s);
    dragColumnEdge(*w->grid()->horizontalHeader(), 2, 150);
    Report::Run next = purchaseRun();
    next.tip = u"新的条件"_s;
    next.from = QDate(2024, 4, 1);
    w->fill(purchaseSummary(), next);
    EXPECT_EQ(w->grid()->columnWidth(2), 150);
    EXPECT_EQ(w->grid()->frozenColumns(), 2);
    EXPECT_EQ(w->tipLabel()->text(), u"新的条件"_s);
    EXPECT_EQ(w->run().from, QDate(2024, 4, 1));
}

TEST_F(ResultWindow, ExportWritesTheFileAndSaysSoOnlyWhenItIsWritten)
{
    frmReportResult *w = open(u"frmResult1"_s);
    // Cancelled: nothing is said, nothing written.
    FileDialogs::setChooser([](const FileDialogs::Request &) { return QString(); });
    w->MenuExportExcel_Click();
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());

    QString filter;
    // The chosen name has no extension; the file is then read under the same name with ".xlsx", so
    // the extension must have been added on the way.
    const QString path = Dovrak::Testing::programFolder() + u"/采购汇总"_s;
    FileDialogs::setChooser([&](const FileDialogs::Request &request) {
        filter = request.filter;
        return path;
    });
    // A column the user widened opens as wide, a narrowed one as wide as its widest figure.
    w->grid()->setColumnWidth(2, 300);
    w->grid()->setColumnWidth(6, 10);
    w->MenuExportExcel_Click();
    EXPECT_EQ(filter, u"Excel文件(*.xlsx)"_s);
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"导出成功!"_s});
    const Result<QList<QVariantList>> rows = readSpreadsheet(path + u".xlsx"_s);
    ASSERT_TRUE(rows.ok());
    // One row of titles and the four rows of the grid. The first title is the supplier's, that of
    // grid column 1: the hidden column 0 does not reach the sheet.
    EXPECT_EQ(rows->size(), 5);
    EXPECT_EQ(rows->at(0).value(0).toString(), u"供应商"_s);
    QList<int> sheetColumns;
    // Begins at 1 for the same reason: the sheet's first column is the grid's column 1, and
    // counting the hidden one would compare each width with its neighbour's.
    for (int column = 1; column < w->grid()->model()->columnCount(); ++column)
        sheetColumns.append(column);
    Dovrak::Testing::expectSheetColumnsAsWideAsTheGrid(path + u".xlsx"_s, *w->grid(), sheetColumns);

    // A folder that does not exist: the reason, not the success message.
    Dovrak::Testing::messages().clear();
    FileDialogs::setChooser(
        [](const FileDialogs::Request &) -> QString { return Dovrak::Testing::programFolder() + u"/无/a.xlsx"_s; });
    w->MenuExportExcel_Click();
    ASSERT_EQ(Dovrak::Testing::messages().messages().size(), 1);
    EXPECT_NE(Dovrak::Testing::messages().lastText(), u"导出成功!"_s);
    EXPECT_EQ(Dovrak::Testing::messages().messages().first().icon, MessageIcon::Error);
}

// The dialog starts at the last export's name, so that one Return takes last month's file: a file
// there is replaced only when the user says so.
TEST_F(ResultWindow, ExportAsksBeforeReplacingAFileTheLastOneToo)
{
    frmReportResult *w = open(u"frmResult1"_s);
    const QString path = Dovrak::Testing::programFolder() + u"/采购汇总.xlsx"_s;
    Dovrak::Testing::expectAsksBeforeReplacing(
        path, [w] { w->MenuExportExcel_Click(); }, u"导出成功!"_s);
    QString proposed;
    // Gives no file name back, which cancels the export. This call is there only to read the name
    // the dialog would start with.
    FileDialogs::setChooser([&](const FileDialogs::Request &request) {
        proposed = request.fileName;
        return QString();
    });
    w->MenuExportExcel_Click();
    EXPECT_EQ(proposed, path) << "the cases above took the name the dialog proposed";
}

// An export that cannot be written says which file and, under its details, the system's reason: a
// folder that is not there, a file past the user's size limit, a full disk. A name as long as the
// system takes is written.
TEST_F(ResultWindow, AnExportThatCannotBeWrittenSaysWhichFileAndWhy)
{
    frmReportResult *w = open(u"frmResult1"_s);
    const QString folder = Dovrak::Testing::programFolder();
    const Dovrak::Testing::UnwritableTargets targets(
        folder, {.missingFolder = true, .fileLimit = 2048, .diskBytes = 64 * 1024, .diskFilled = true});
    QList<Dovrak::Testing::UnwritableTarget> cases = targets.targets();
    // An error of 0 marks the case that must succeed. Its name takes 3 bytes a character in UTF-8:
    // 75 × 3 = 225, and 5 more for ".xlsx" make 230, within the 255 bytes that common Linux file
    // systems allow for a name.
    cases.append({"a name of 75 Chinese characters", folder, 0, 0});
    for (const Dovrak::Testing::UnwritableTarget &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = c.file(c.error == 0 ? QString(75, u'购') + u".xlsx"_s : u"采购汇总.xlsx"_s);
        Dovrak::Testing::messages().clear();
        FileDialogs::setChooser([&](const FileDialogs::Request &) { return path; });
        c.write([&] { w->MenuExportExcel_Click(); });
        const QList<Message> &shown = Dovrak::Testing::messages().messages();
        ASSERT_EQ(shown.size(), 1);
        if (c.error == 0) {
            EXPECT_EQ(shown.first().text, u"导出成功!"_s);
            EXPECT_TRUE(readSpreadsheet(path).ok());
            continue;
        }
        EXPECT_EQ(shown.first().text, u"无法写入文件: "_s + path);
        EXPECT_EQ(shown.first().details, QString::fromLocal8Bit(std::strerror(c.error))) << "under 显示详情";
        EXPECT_EQ(shown.first().icon, MessageIcon::Error);
        // A failed export must leave nothing under the chosen name, not even the part written
        // before the limit or the full disk stopped it: a cut-off workbook could be taken for a
        // finished one.
        EXPECT_FALSE(QFile::exists(path));
    }
}

// The report must be filled from the window's own run and not from whichever query ran last. A
// second window with another start date is opened first, and that date must not turn up in the
// first one's print.
TEST_F(ResultWindow, PrintsItsOwnRunWithTheCriteriaTheUserAndEveryRow)
{
    frmReportResult *w = open(u"frmResult1"_s);
    // Another report window's query ran since: it does not change what this one prints.
    Report::Run other = purchaseRun();
    other.kind = 102;
    other.criteriaTexts[0] = u"2025-01-01"_s;
    open(u"frmResult3"_s, purchaseSummary(), other);

    std::unique_ptr<Print::Report> report = w->newReport();
    const QString pdf = Dovrak::Testing::programFolder() + u"/采购.pdf"_s;
    // The export comes before the records are counted, as the rows become records only when an
    // output fetches them. The four records then include the subtotal and the total row.
    ASSERT_TRUE(report->exportPdf(pdf).ok());
    EXPECT_EQ(report->title(), u"供应商采购汇总表"_s);
    EXPECT_EQ(report->records().count(), 4);
    const QString text = pdfText(pdf);
    // The title and the record count have been checked by now, so a machine without the tool loses
    // only the checks of the printed text.
    if (text.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    for (const QString &expected :
         {u"2024-03-01"_s, u"2024-03-31"_s, u"001--009"_s, u"管理员"_s, u"水泥"_s, u"砂子"_s, u"华北建材(小计)"_s, u"合计"_s})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
    EXPECT_FALSE(text.contains(u"2025-01-01"_s));
}

// The template is saved under 200 and the run is of kind 201, so it can only be found by way of
// the kind the issue summaries share. The checks then separate what comes from the template
// (column titles) from what comes from the member and the run (report title, hidden column,
// records).
TEST_F(ResultWindow, PrintsWithTheStoredTemplateOfItsKindAndTheIssueSummariesShareTwoHundred)
{
    Print::Template stored;
    stored.title = u"领料模板"_s;
    // Nine fields for a grid of ten columns: the grid's column 0 is not printed, so f1 stands for
    // column 1, as the record's value shows further down.
    for (int k = 1; k <= 9; ++k) {
        const QString f = u"f"_s + QString::number(k);
        stored.table.columns.append(detailColumn(f, u"列"_s + QString::number(k), 10));
        stored.fields.append(Print::FieldDef{f, 1});
    }
    Print::Report maker;
    maker.setTemplate(stored);
    ASSERT_TRUE(Print::saveReportPrint(m_db, 200, maker.toBytes()).ok());

    QList<Column> columns;
    for (int c = 0; c < 10; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, 1000});
    Table issues(columns);
    const int r = issues.appendRow(RowKind::Data, {u"01"_s});
    issues.setText(r, 1, u"一号工程"_s);
    Report::Run run;
    run.kind = 201;
    frmReportResult *w = open(u"frmResult5"_s, issues, run);
    std::unique_ptr<Print::Report> report = w->newReport();
    // Must come before the records are fetched in steps. The steps append from the grid snapshot
    // that the report's fetch hook has taken, and they succeed without adding a record when none
    // was taken.
    report->prepare();
    // The rows become records in steps, as the preview's preparation fills them off the window's thread.
    ASSERT_TRUE(report->fetchRecordsInSteps());
    EXPECT_EQ(report->layout().table.columns.size(), 9);
    // This caption exists only in the stored template. The default layout would build its captions
    // from the grid's titles, c0 to c9, so finding it proves that the template was loaded.
    EXPECT_EQ(report->layout().table.columns.at(1).title, u"列2"_s);
    EXPECT_FALSE(report->layout().table.columns.at(0).visible); // kind 201: no project column
    EXPECT_EQ(report->records().value(0, u"f1"_s).toString(), u"一号工程"_s);
    // The template carries a title of its own, 领料模板, but setting up the report ends by giving it
    // the member's title, which therefore wins.
    EXPECT_EQ(report->title(), u"领料汇总表"_s);
}

// How many strings hold `text`'s characters: Qt shares them among the copies of a string and counts
// the holders.
int holdersOf(QString text)
{
    // Less the copy made for the count.
    return text.data_ptr().d_ptr()->ref_.loadRelaxed() - 1;
}

// 打印预览 and 打印 make a record of every row of the grid, and let go of every one once they are done:
// each of 300 rows holds one name in its records (the grid's cells share the one text), and once the
// preview is closed or the print written, the name has as many holders as before.
TEST_F(ResultWindow, APreviewOrAPrintHoldsNoRecordOnceItIsDone)
{
    // Characters of its own, whose holders Qt counts (those of a literal it does not).
    QString name = u"共用的货品名称"_s;
    name.detach();
    constexpr int Lines = 300;
    Table table = purchaseSummary();
    // The text is stored once and the rows refer to it by index, so 300 more rows add no holders
    // to the count. A rise during the preview then comes from the records and not from the grid.
    const qint32 shared = table.addSharedTexts({name});
    for (int line = 0; line < Lines; ++line) {
        const int r = table.appendRow(RowKind::Data, {u"003"_s});
        table.setText(r, 2, u"003"_s);
        table.setSharedText(r, 3, shared);
        table.setNumber(r, 5, line);
    }
    frmReportResult *w = open(u"frmResult1"_s, std::move(table));
    const QString pdf = Dovrak::Testing::programFolder() + u"/明细.pdf"_s;
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "打印预览" : "打印");
        // Counted anew in each round, so that the print is measured against the state just before
        // it and not against the one before the preview.
        const int before = holdersOf(name);
        int whileShown = 0;
        if (preview) {
            whenOpen<Print::PrintPreviewWindow>([&](Print::PrintPreviewWindow *window) {
                // The records are made while the preview prepares itself, so the holders are
                // counted only once its view is ready; earlier the count could fall short of the
                // 300 rows.
                EXPECT_TRUE(QTest::qWaitFor([&] { return window->view()->isReady(); }));
                whileShown = holdersOf(name);
                window->reject();
            });
            w->MenuPreview_Click();
            // At least one holder for each row: the pages on show may hold the name as well, so an
            // exact number would ask for too much.
            EXPECT_GE(whileShown - before, Lines) << "a record of each row holds the name while the preview shows";
        } else {
            whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
                // Sends the output to a PDF file, so that no printer is needed. done() closes the
                // dialog as accepted without going through its accept().
                dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                dialog->printer()->setOutputFileName(pdf);
                dialog->done(QDialog::Accepted);
            });
            w->MenuPrint_Click();
            EXPECT_TRUE(QFile::exists(pdf));
        }
        EXPECT_EQ(holdersOf(name), before) << "no record is left once it is done";
        EXPECT_EQ(w->report(), nullptr);
    }
}

// The run is of kind 202 and the template is saved twice within one visit to the designer. Both
// saves must land in the one row under 200: the second replaces the first, and no row appears
// under 201 or 202.
TEST_F(ResultWindow, DesignOpensTheTemplateOfTheKindAndSavesOneRowUnderIt)
{
    Report::Run run;
    run.kind = 202;
    QList<Column> columns;
    for (int c = 0; c < 10; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, 1000});
    frmReportResult *w = open(u"frmResult5"_s, Table(columns), run);
    int saves = 0;
    whenOpen<frmUserDesign>([&](frmUserDesign *designer) {
        saves += designer->MenuSaleToModule_Click() ? 1 : 0;
        saves += designer->MenuSaleToModule_Click() ? 1 : 0;
        designer->reject();
    });
    w->MenuPrintModle_Click();
    EXPECT_EQ(saves, 2);
    EXPECT_TRUE(Dovrak::Testing::messages().contains(u"保存成功!"_s));
    EXPECT_EQ(value(u"select count(*) from tblReportPrint where finterid = 200"_s).toInt(), 1);
    EXPECT_EQ(value(u"select count(*) from tblReportPrint where finterid in (201, 202)"_s).toInt(), 0);
}

// The designer opened from a result window judges a page set-up as the window would print the design:
// over its grid's figures. Margins that leave a millimetre more than the design's table needs counted as
// words are refused once an amount of ten digits counts, naming the table, and the dialog stays open.
TEST_F(ResultWindow, TheDesignersPageSetUpCountsTheGridsFigures)
{
    Table table = purchaseSummary();
    const int r = table.appendRow(RowKind::Data, {u"009"_s});
    table.setText(r, 2, u"009"_s);
    table.setNumber(r, 5, 1);
    table.setNumber(r, 6, 1234567890.12);
    table.setNumber(r, 7, 1234567890.12);
    frmReportResult *w = open(u"frmResult1"_s, std::move(table));
    QString refusal;
    bool stayed = false;
    double margin = 0;
    whenOpen<frmUserDesign>([&](frmUserDesign *designer) {
        Print::Template design = designer->designer()->currentTemplate();
        // Splits the spare width between the two margins, less one millimetre, and rounds down to
        // a tenth. On a page 210 mm wide with a table needing 150.3 mm, (210 - 150.3 - 1) / 2 =
        // 29.35 becomes 29.3, which leaves 151.4 mm for the table, 1.1 mm more than it needs.
        margin = std::floor((design.page.pageWidth() - Print::pageRoomNeeded(design).width - 1) / 2 * 10) / 10;
        design.page.marginLeft = design.page.marginRight = margin;
        EXPECT_TRUE(Print::checkPageRoom(design).ok()) << "counted as words, the design fits";
        whenOpen<Print::PageSetupDialog>([&](Print::PageSetupDialog *dialog) {
            for (const QString &name : {u"txtMargin0"_s, u"txtMargin2"_s}) {
                auto *edit = dialog->findChild<QLineEdit *>(name);
                edit->setText(QString::number(margin));
                // setText clears the field's modified mark, so it is set again by hand to make the
                // value look typed by the user.
                edit->setModified(true);
            }
            Dovrak::Testing::messages().clear();
            dialog->accept();
            refusal = Dovrak::Testing::messages().texts().join(u'|');
            // Read before the dialog is rejected on the next line, since afterwards it would be
            // hidden either way. Dialog and designer must both be closed here, or
            // MenuPrintModle_Click would not return.
            stayed = dialog->isVisible();
            dialog->reject();
        });
        designer->MenuPrintSetup_Click();
        designer->reject();
    });
    w->MenuPrintModle_Click();
    // Guards the set-up of the case: the design must have had real room to spare, so that the
    // refusal comes from the long figures and not from a page that was already tight.
    EXPECT_GT(margin, 10);
    // The message names the width left between the margins. 210 is the page's width in
    // millimetres, so margins of 29.3 would leave 151.4.
    EXPECT_TRUE(refusal.startsWith(u"页边距过大，左右边距之间只剩 %1 毫米，放不下表格最窄所需的"_s.arg(210 - 2 * margin)))
        << refusal.toStdString();
    EXPECT_TRUE(stayed);
}

TEST_F(ResultWindow, DesignWithoutAConnectionSaysSo)
{
    // Points the context at a database file that is not there, before the window is opened with
    // that context.
    m_context.connectionString = Dovrak::Testing::programFolder() + u"/无此账套.kx"_s;
    frmReportResult *w = open(u"frmResult1"_s);
    Dovrak::Testing::messages().clear();
    w->MenuPrintModle_Click();
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"数据库连接失败!"_s});
}

TEST_F(ResultWindow, DesignNeedsTheRightToDesignPrintTemplates)
{
    frmReportResult *w = open(u"frmResult1"_s);
    // With this user type the list of rights decides, as the two cases show. Both use the same
    // open window, so the right must be looked up at each click and not once at the opening.
    session().userType = 0;
    const struct
    {
        QStringList rights;
        bool opens;
    } cases[] = {{{u"R13"_s, u"W01"_s}, false}, {{u"W02"_s}, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rights.join(u',').toStdString());
        session().rights = rightsListOf(c.rights);
        Dovrak::Testing::messages().clear();
        // Closes a designer that opens, which would otherwise block the click, and counts it. It
        // is made anew for each case, so its count starts from zero.
        const Dovrak::Testing::ModalCloser designers(u"frmUserDesign"_s);
        w->MenuPrintModle_Click();
        EXPECT_EQ(designers.closed(), c.opens ? 1 : 0);
        EXPECT_EQ(Dovrak::Testing::messages().texts(),
                  c.opens ? QStringList() : QStringList{u"您无此权限！请与系统管理员联系"_s});
    }
}

TEST_F(ResultWindow, DrillDownListsTheRowsOfTheRowsCodeOverTheRunsDates)
{
    QList<DetailQuery> asked;
    // Stands in for the database query: it notes what was asked for and answers with a single row,
    // so the test can check the question and the list's content separately.
    installDetailCompute([&asked](const QSqlDatabase &, const DetailQuery &query) -> Result<Table> {
        asked.append(query);
        Table rows({{{u"id"_s}}, {{u"日期"_s}}});
        const int r = rows.appendRow();
        rows.setText(r, 1, u"2024-03-05"_s);
        return rows;
    });
    frmDetailStandIn list;
    installDetailListFiller(&list);
    frmReportResult *w = open(u"frmResult1"_s);

    // The subtotal and the total row lead nowhere.
    for (int row : {2, 3}) {
        w->grid()->setCurrentIndex(w->grid()->model()->index(row, 1));
        w->MenuRelationReport_Click();
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(list.isVisible());

    // Enter on an item row.
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 1));
    // The key goes to the grid itself, so this covers the keyboard way into the drill-down, where
    // the rows above used the menu command.
    QTest::keyClick(w->grid(), Qt::Key_Return);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().code, u"002"_s);
    EXPECT_EQ(asked.first().from, QDate(2024, 3, 1));
    EXPECT_EQ(asked.first().to, QDate(2024, 3, 31));
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.tip(), purchaseRun().tip);
    EXPECT_EQ(list.grid()->model()->rowCount(), 1);
}

// Here the period comes from the row, not from the run: the row spans January to March while the
// run covers March alone, and the query must start on 1 January. A subtotal row leads to its
// details in this summary, unlike in the purchase summary; the total row still leads nowhere.
TEST_F(ResultWindow, TheReceiveIssueStockSummaryDrillsDownOverTheRowsOwnDates)
{
    QList<DetailQuery> asked;
    installDetailCompute([&asked](const QSqlDatabase &, const DetailQuery &query) -> Result<Table> {
        asked.append(query);
        return Table();
    });
    frmDetailStandIn list;
    installDetailListFiller(&list);
    QList<Column> columns;
    for (int c = 0; c < 25; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, 800});
    Table summary(columns, 2);
    summary.appendRow(RowKind::Subtotal, {u"01"_s, QDate(2024, 1, 1), QDate(2024, 3, 31)});
    summary.appendRow(RowKind::Total);
    Report::Run run = purchaseRun();
    run.kind = 68;
    frmReportResult *w = open(u"ItemInOutDateResult"_s, summary, run);
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 2));
    w->MenuRelationReport_Click();
    EXPECT_TRUE(asked.isEmpty());
    w->grid()->setCurrentIndex(w->grid()->model()->index(0, 2));
    w->MenuRelationReport_Click();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().code, u"01"_s);
    EXPECT_EQ(asked.first().from, QDate(2024, 1, 1));
    EXPECT_EQ(asked.first().to, QDate(2024, 3, 31));
}

TEST_F(ResultWindow, AFailedDetailComputeShowsItsReasonAndNoList)
{
    installDetailCompute([](const QSqlDatabase &, const DetailQuery &) { return Result<Table>::failure(u"查询失败"_s); });
    frmDetailStandIn list;
    installDetailListFiller(&list);
    frmReportResult *w = open(u"frmResult1"_s);
    w->grid()->setCurrentIndex(w->grid()->model()->index(0, 1));
    w->MenuRelationReport_Click();
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{u"查询失败"_s});
    EXPECT_FALSE(list.isVisible());
}

TEST_F(ResultWindow, ARightClickOffersTheDrillDownMenu)
{
    frmReportResult *w = open(u"frmResult1"_s);
    auto *menu = w->findChild<QMenu *>(u"MenuReport"_s);
    ASSERT_TRUE(menu);
    // Emits the grid's signal directly, so no mouse event has to be made up. The menu must open
    // without blocking, as the checks run while it is still showing.
    Q_EMIT w->grid()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menu->isVisible());
    QStringList entries;
    for (QAction *a : menu->actions())
        entries.append(a->text());
    EXPECT_EQ(entries, QStringList{u"关联报表查看"_s});
    menu->hide();
}

} // namespace

namespace {

// Installs no compute of its own, so the drill-down reads the stock bills written to the test
// database. The lines are chosen at the edges: both end dates of the run, a longer code with the
// same beginning, another code, and the day after the period.
TEST_F(ResultWindow, DrillDownWithTheMovementsListsTheItemsLinesInTheRunsDates)
{
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (71, '002', '砂子', '方')"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (72, '0021', '细砂', '方')"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (73, '001', '水泥', '吨')"_s);
    // Writes a bill with a single line. The price is worked out from the other two, 40 / 2 = 20
    // for the first receipt, so the quantity must not be zero.
    const auto receipt = [this](int id, int itemId, const QString &date, double qty, double amount) {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1) VALUES (?, ?, 1, ?, 0)"_s,
             {id, u"R%1"_s.arg(id), date});
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount) "
             u"VALUES (?, 1, 1, ?, ?, ?, ?)"_s,
             {id, itemId, qty, amount / qty, amount});
    };
    receipt(1, 71, u"2024-03-01"_s, 2, 40);
    receipt(2, 72, u"2024-03-31"_s, 1, 25);
    receipt(3, 73, u"2024-03-10"_s, 5, 50);  // another code
    receipt(4, 71, u"2024-04-01"_s, 9, 900); // after the run's dates
    frmDetailStandIn list;
    installDetailListFiller(&list);
    frmReportResult *w = open(u"frmResult1"_s);
    w->grid()->setCurrentIndex(w->grid()->model()->index(1, 1)); // item 002
    w->MenuRelationReport_Click();
    ASSERT_TRUE(list.isVisible());
    const Table &rows = list.grid()->table();
    // Both lines of codes beginning with 002 within March, both dates included, then the total.
    ASSERT_EQ(rows.rowCount(), 3);
    EXPECT_EQ(rows.cellText(0, 6), u"002"_s);
    EXPECT_EQ(rows.cellText(1, 6), u"0021"_s);
    EXPECT_EQ(rows.cellText(2, 1), u"合计"_s);
    // The total adds only the two listed lines: quantities 2 + 1 = 3 and amounts 40 + 25 = 65. The
    // April receipt of 900 would show at once if the end date were passed over.
    EXPECT_DOUBLE_EQ(rows.number(2, 11), 3);
    EXPECT_DOUBLE_EQ(rows.number(2, 13), 65);
    EXPECT_EQ(list.tip(), purchaseRun().tip);
}

} // namespace

namespace {

// The receive-issue-stock summary as its query window leaves it: 25 columns, two header rows, a
// single column's title down both rows, group titles over three columns.
Table inOutSummary()
{
    QList<Column> columns;
    for (int c = 0; c < 25; ++c)
        columns.append(Column{{u"c"_s + QString::number(c), u"c"_s + QString::number(c)}, 800});
    // The group's title stands in the first header row of column 8 alone, and the two columns
    // beside it leave that row empty; the span further down draws it over all three.
    columns[8].titles = {u"期初结存"_s, u"数量"_s};
    columns[9].titles = {QString(), u"单价"_s};
    columns[10].titles = {QString(), u"金额"_s};
    for (int c : {1, 5, 6, 22, 23, 24})
        columns[c].hidden = true;
    Table table(columns, 2);
    // A span gives its first row and column, then how many rows and columns it covers: column 2's
    // title runs down both header rows, and the group's title runs from column 8 across three
    // columns.
    table.addSpan({0, 2, 2, 1});
    table.addSpan({0, 8, 1, 3});
    const int r = table.appendRow(RowKind::Data, {u"01.001"_s, QDate(2024, 1, 1), QDate(2024, 1, 31)});
    table.setText(r, 2, u"01.001"_s);
    table.setNumber(r, 8, 12);
    return table;
}

TEST_F(ResultWindow, TheReceiveIssueStockSummaryShowsTwoHeaderRowsAndKeepsItsOwnFrozenCount)
{
    // With 25 columns 24 is the highest count allowed, so it is applied as it stands. The other
    // key holds a different number to show that this member does not read it.
    SetIniS(u"LockCols"_s, u"ReportA7"_s, u"24"_s);
    SetIniS(u"LockCols"_s, u"ReportA711"_s, u"3"_s);
    Report::Run run;
    run.kind = 68;
    frmReportResult *w = open(u"ItemInOutDateResult"_s, inOutSummary(), run);
    EXPECT_EQ(w->windowTitle(), u"收发存汇总表"_s);
    EXPECT_EQ(w->grid()->resultHeader()->headerRows(), 2);
    EXPECT_GT(w->grid()->resultHeader()->sizeHint().height(), w->grid()->resultHeader()->firstRowHeight());
    EXPECT_EQ(w->grid()->frozenColumns(), 24);
    EXPECT_TRUE(w->grid()->isColumnHidden(0));
    EXPECT_TRUE(w->grid()->isColumnHidden(23));
    // The merged header cells paint.
    EXPECT_FALSE(w->grid()->grab().isNull());
    w->reject();

    // One more than allowed: nothing is frozen, but the stored text is still 25 after the closing,
    // and the other summaries' count is untouched.
    SetIniS(u"LockCols"_s, u"ReportA7"_s, u"25"_s);
    frmReportResult *again = open(u"ItemInOutDateResult"_s, inOutSummary(), run);
    EXPECT_EQ(again->grid()->frozenColumns(), 0);
    again->reject();
    EXPECT_EQ(GetIniS(u"LockCols"_s, u"ReportA7"_s, u"?"_s), u"25"_s);
    EXPECT_EQ(GetIniS(u"LockCols"_s, u"ReportA711"_s, u"?"_s), u"3"_s);
}

// Unlike the frozen count, which the numbered summaries share, widths are stored per member. Each
// stored list has one entry for every column of its grid, 8 and 10, and a member that was not
// opened has none.
TEST_F(ResultWindow, EachMemberKeepsItsWidthsUnderItsOwnKey)
{
    open(u"frmResult3"_s)->reject();
    Report::Run run;
    run.kind = 200;
    QList<Column> columns;
    for (int c = 0; c < 10; ++c)
        columns.append(Column{{u"c"_s + QString::number(c)}, 1000});
    open(u"frmResult5"_s, Table(columns), run)->reject();
    EXPECT_EQ(ColumnWidths::readWidths(m_db, u"RfrmResult3"_s, ColumnWidths::User).value().size(), 8);
    EXPECT_EQ(ColumnWidths::readWidths(m_db, u"RfrmResult5"_s, ColumnWidths::User).value().size(), 10);
    EXPECT_TRUE(ColumnWidths::readWidths(m_db, u"RfrmResult1"_s, ColumnWidths::User).value().isEmpty());
}

} // namespace

namespace {

// The frozen columns are a second table view laid over the grid, so a width must travel both ways:
// from the grid to the frozen view when the program sets it, and back to the grid when the user
// drags an edge in the frozen header. Only the drag counts as the user's width.
TEST_F(ResultWindow, FrozenColumnsFollowTheWidthsTheUserSetsAndShowTheSameHeader)
{
    SetIniS(u"LockCols"_s, u"ReportA711"_s, u"3"_s);
    frmReportResult *w = open(u"frmResult1"_s);
    auto *frozen = w->grid()->findChild<QTableView *>(u"qt_frozenColumns"_s);
    ASSERT_TRUE(frozen);
    EXPECT_TRUE(qobject_cast<ResultHeaderView *>(frozen->horizontalHeader()));
    w->grid()->horizontalHeader()->resizeSection(2, 123);
    EXPECT_EQ(frozen->columnWidth(2), 123);
    // A frozen column's edge is dragged in the frozen columns' header: the column takes the width.
    dragColumnEdge(*frozen->horizontalHeader(), 1, 140);
    EXPECT_EQ(w->grid()->columnWidth(1), 140);
    EXPECT_EQ(frozen->columnWidth(1), 140);
    EXPECT_TRUE(w->grid()->hasUserWidth(1));
    EXPECT_FALSE(w->grid()->hasUserWidth(2)) << "a width the program gives is not the user's";
}

} // namespace

namespace {

// A member that puts its own buttons on the toolbar and its own names on the commands.
class OwnToolbarResult : public frmReportResult
{
public:
    using frmReportResult::frmReportResult;
    using frmReportResult::renameActions;
    using frmReportResult::setToolbarEntries;
    // Notes the key instead of acting on it, so that the test sees which buttons reach the
    // standard handler, and "Exit" does not close the window.
    void Toolbar1_ButtonClick(const QString &key) override { standardClicks.append(key); }
    QStringList standardClicks;
};

// The toolbar's entries in order: a button's key, "|" or "|name" for a separator.
QStringList ownToolbarEntries(const frmReportResult &window)
{
    QStringList entries;
    for (const QAction *a : window.toolbar()->actions())
        entries.append(a->isSeparator() ? u"|"_s + a->objectName() : a->objectName());
    return entries;
}

} // namespace

TEST_F(ResultWindow, AMembersOwnToolbarReplacesTheStandardButtonsAndHandsItsKeysOn)
{
    OwnToolbarResult w(*definition(u"frmResult1"_s), m_context);
    QPointer<QAction> standard = action(&w, u"Refresh"_s);
    ASSERT_FALSE(standard.isNull());

    // An entry with key and caption makes a button, an empty one a plain separator, and one with a
    // key alone a separator that can be found by that name.
    w.setToolbarEntries({{u"Filter"_s, u"过滤"_s}, {}, {u"Print"_s, u"打印"_s}, {u"PrintSeparator"_s}, {u"Exit"_s, u"关闭"_s}});
    EXPECT_TRUE(standard.isNull()) << "the standard buttons are deleted";
    EXPECT_EQ(ownToolbarEntries(w), (QStringList{u"Filter"_s, u"|"_s, u"Print"_s, u"|PrintSeparator"_s, u"Exit"_s}));
    EXPECT_EQ(action(&w, u"Print"_s)->text(), u"打印"_s);
    action(&w, u"Filter"_s)->trigger();
    action(&w, u"Exit"_s)->trigger();
    EXPECT_EQ(w.standardClicks, (QStringList{u"Filter"_s, u"Exit"_s}));

    // With a handler of its own the keys go there instead.
    QStringList own;
    // A handler passed along with the entries takes the keys in place of Toolbar1_ButtonClick, so
    // the standard clicks must stay at the two counted before.
    w.setToolbarEntries({{u"First"_s, u"首页"_s}, {u"Next"_s, u"前进"_s}}, [&own](const QString &key) { own.append(key); });
    EXPECT_EQ(ownToolbarEntries(w), (QStringList{u"First"_s, u"Next"_s}));
    action(&w, u"Next"_s)->trigger();
    EXPECT_EQ(own, QStringList{u"Next"_s});
    EXPECT_EQ(w.standardClicks.size(), 2);
}

TEST_F(ResultWindow, AMemberRenamesTheCommandsItKnowsByOtherNamesAndPassesOverMissingOnes)
{
    OwnToolbarResult w(*definition(u"frmResult1"_s), m_context);
    QAction *close = action(&w, u"MenuFileClose"_s);
    // Pairs of the present name and the new one. The first pair renames the action that is there,
    // and the same object must then answer to the new name. The second names a command the window
    // does not have, and must neither fail nor create an action called "Other".
    w.renameActions({{"MenuFileClose", "MenuClose"}, {"NoSuchCommand", "Other"}});
    EXPECT_EQ(close->objectName(), u"MenuClose"_s);
    EXPECT_EQ(w.findChild<QAction *>(u"MenuFileClose"_s), nullptr);
    EXPECT_EQ(w.findChild<QAction *>(u"Other"_s), nullptr);
    EXPECT_EQ(action(&w, u"MenuExportExcel"_s)->text(), u"导出到Excel"_s);
}
