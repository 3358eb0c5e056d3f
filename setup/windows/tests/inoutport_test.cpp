/*
 * Drives the import and export wizard for basic data through its pages on a small account set, and
 * checks what it shows and what ends up in files and tables. Page 2 leads either to the export
 * page 3 or to the import page 4 and the column mapping on page 5; both ways end at the result on
 * page 6. Reading and importing run inside goNext while events are handled, so a test that acts in
 * between sets its timer before that call. The file chooser and the reading program are shared by
 * the whole process and are put back after each test.
 */
#include "setup/core/basicdatasheet.h"
#include "setup/core/mdlmain.h"
#include "setup/windows/clsqombsetup.h"
#include "setup/windows/frminoutport.h"
#include "setup/windows/tests/administratortest.h"

#include "common/io/spreadsheetreader.h"
#include "common/io/spreadsheetwriter.h"
#include "common/io/xlsreader.h"
#include "common/platform/callertokens.h"
#include "common/session/session.h"
#include "common/ui/filedialogs.h"
#include "testsupport/modal.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The wizard on a new account set holding the category 建材 with the item 水泥 (code 001).
class InOutportWizard : public Setup::Testing::AdministratorTest
{
protected:
    void SetUp() override
    {
        AdministratorTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        // Item 11 hangs under category 10: fparentid is 10, the path '.10.11.' repeats it, and
        // fisdetail tells the two apart. An export of class 3 therefore has two data rows.
        exec(u"INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth, "
             "fislock, fNBNumber) VALUES (10, '', '', '建材', 3, 0, 0, 1, 0, '.10.'), "
             "(11, '', '001', '水泥', 3, 10, 1, 2, 0, '.10.11.')"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fF, fG) VALUES (11, '001', '水泥', '1900-01-01', '1900-01-01')"_s);
        // The counter stands at 50, above the ids 10 and 11 inserted by hand, so that ids counted
        // up from it cannot meet them.
        exec(u"INSERT OR REPLACE INTO tblMaxNum (ftablename, fmaxnum) VALUES ('tblItem', 50)"_s);
    }

    void TearDown() override
    {
        // The reading program and the chooser are static and outlive the test, so they are reset
        // here, where it also happens after a failed ASSERT. The database is closed before the
        // base fixture takes its account set down.
        SpreadsheetDetail::XlsReaderProgram::setStandard(std::nullopt);
        FileDialogs::setChooser({});
        Setup::mdlMain::closeDB();
        AccountSetTest::TearDown();
    }

    QString file(const QString &name) const { return m_dir.filePath(name); }

    static QString hostileSheet(const QString &name) { return QStringLiteral(DOVRAK_HOSTILE_SHEETS "/") + name; }

    // The dialogs answer `path`.
    static void chooseFile(const QString &path)
    {
        // The path is copied into the chooser, which ignores the request and gives the same answer
        // to later dialogs too, until it is replaced or TearDown resets it.
        FileDialogs::setChooser([path](const FileDialogs::Request &) { return path; });
    }

    static QLabel *label7(Setup::frmInOutport &wizard) { return Testing::control<QLabel>(&wizard, u"Label7"_s); }

    // From page 1 to the mapping page for `path`, importing items in `mode`.
    static void toMappingPage(Setup::frmInOutport &wizard, const QString &path, bool overwrite)
    {
        // Goes over pages 1, 2 and 4 and tries for 5. The file is read in the last goNext, which
        // may leave the wizard on page 4, so callers check currentPage themselves. Entry 2 of the
        // class list is 货品, and the chooser has to be set before the button is clicked.
        wizard.goNext();
        Testing::control<QRadioButton>(&wizard, u"optIn"_s)->setChecked(true);
        wizard.goNext();
        Testing::control<QComboBox>(&wizard, u"PC(1)"_s)->setCurrentIndex(2);
        Testing::control<QRadioButton>(&wizard, overwrite ? u"OptImportMode2"_s : u"OptImportMode1"_s)->setChecked(true);
        chooseFile(path);
        wizard.cmdInButton_Click();
        wizard.goNext();
    }

    QTemporaryDir m_dir;
};

TEST_F(InOutportWizard, PagesFollowTheNavigationTableAndMissingFilesKeepThePage)
{
    Setup::frmInOutport wizard(m_path);
    EXPECT_EQ(wizard.windowTitle(), u"基础数据导入导出向导"_s);
    EXPECT_EQ(wizard.currentPage(), 1);
    auto *classes = Testing::control<QComboBox>(&wizard, u"PC(0)"_s);
    ASSERT_EQ(classes->count(), 7);
    EXPECT_EQ(classes->itemText(2), u"货品"_s);
    EXPECT_EQ(classes->currentIndex(), 0);
    EXPECT_TRUE(Testing::control<QRadioButton>(&wizard, u"OptImportMode1"_s)->isChecked());
    EXPECT_TRUE(Testing::control<QLineEdit>(&wizard, u"txtOutFileName"_s)->isReadOnly());
    // The wizard is never shown in this test, so isVisible would be false for anything in it;
    // isVisibleTo tells whether the button would appear with the window.
    EXPECT_FALSE(Testing::control<QPushButton>(&wizard, u"cmdError"_s)->isVisibleTo(&wizard));

    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 2);
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 3) << "导出 is chosen at the start";
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 3);
    EXPECT_EQ(Testing::messages().lastText(), u"请输入引出文件名称!"_s);
    wizard.goBack();
    EXPECT_EQ(wizard.currentPage(), 2);

    Testing::control<QRadioButton>(&wizard, u"optIn"_s)->setChecked(true);
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 4);
    chooseFile(u"   "_s);
    wizard.cmdInButton_Click();
    Testing::messages().clear();
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 4) << "a name of blanks counts as none";
    EXPECT_EQ(Testing::messages().lastText(), u"请输入引入文件的名称！"_s);
    wizard.goBack();
    EXPECT_EQ(wizard.currentPage(), 2) << "back from the import page never goes to the export page";
    wizard.goBack();
    EXPECT_EQ(wizard.currentPage(), 1);
}

TEST_F(InOutportWizard, ExportWritesTheChosenClassAndReportsItsCount)
{
    Setup::frmInOutport wizard(m_path);
    wizard.goNext();
    wizard.goNext();
    Testing::control<QComboBox>(&wizard, u"PC(0)"_s)->setCurrentIndex(2);
    const QString path = file(u"货品"_s);
    chooseFile(path);
    wizard.cmdOutButton_Click();
    EXPECT_EQ(Testing::control<QLineEdit>(&wizard, u"txtOutFileName"_s)->text(), path + u".xlsx"_s);
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 6);
    EXPECT_EQ(label7(wizard)->text(), u"导出完成,共导出2条数据"_s);
    const auto rows = readSpreadsheet(path + u".xlsx"_s);
    ASSERT_TRUE(rows.ok());
    // A heading row and the two items, so the two exported records make three rows, and index 2 is
    // 水泥.
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(2).at(1), QVariant(u"001"_s));
    wizard.goBack();
    EXPECT_EQ(wizard.currentPage(), 3) << "back from the result of an export";

    // The same name again, typed without its suffix: the file there is named only when the user says so.
    auto *outFile = Testing::control<QLineEdit>(&wizard, u"txtOutFileName"_s);
    outFile->clear();
    Testing::messages().clear();
    // The first export left this file behind, so the chooser's bare name meets an existing file
    // once .xlsx is added. No leaves the field empty; Yes puts the name in.
    Testing::messages().answerNext(MessageAnswer::No);
    wizard.cmdOutButton_Click();
    EXPECT_EQ(Testing::messages().texts(), QStringList{FileDialogs::MsgReplaceFile});
    EXPECT_TRUE(outFile->text().isEmpty());
    Testing::messages().answerNext(MessageAnswer::Yes);
    wizard.cmdOutButton_Click();
    EXPECT_EQ(outFile->text(), path + u".xlsx"_s);

    // A file that cannot be written: the writer's reason, and no claim of success.
    Testing::messages().clear();
    // The folder does not exist, so opening the file fails with ENOENT, whose system text is
    // expected in the message's details. The wizard still moves on to page 6, where the label
    // tells failure from success.
    chooseFile(file(u"无此目录/货品.xlsx"_s));
    wizard.cmdOutButton_Click();
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 6);
    EXPECT_EQ(label7(wizard)->text(), u"导出失败!"_s);
    ASSERT_EQ(Testing::messages().messages().size(), 1);
    EXPECT_EQ(Testing::messages().lastText(), u"无法写入文件: "_s + file(u"无此目录/货品.xlsx"_s)) << "the file is named";
    EXPECT_EQ(Testing::messages().messages().constLast().details, QString::fromLocal8Bit(std::strerror(ENOENT)))
        << "the system's reason";
}

TEST_F(InOutportWizard, FinishedWorkLooksFinishedAndEnterMovesOn)
{
    const QString path = file(u"货品.xlsx"_s);
    Setup::frmInOutport wizard(m_path);
    // The window has to be shown and active: key focus and isVisible, on which the helpers below
    // rely, mean nothing in a hidden window.
    wizard.show();
    wizard.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    // The key goes to the widget with the focus, as from a keyboard, and to the wizard itself when
    // nothing has the focus.
    const auto pressEnter = [&wizard] {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &wizard, Qt::Key_Return);
    };
    const auto defaultButton = [&wizard] {
        for (QPushButton *button : wizard.findChildren<QPushButton *>()) {
            if (button->isDefault() && button->isVisible())
                return button->text();
        }
        return QString();
    };
    auto *bar = Testing::control<QProgressBar>(&wizard, u"pb1"_s);

    pressEnter();
    pressEnter();
    ASSERT_EQ(wizard.currentPage(), 3) << "Enter moves on from the start, to the export chosen at first";
    Testing::control<QComboBox>(&wizard, u"PC(0)"_s)->setCurrentIndex(2);
    chooseFile(path);
    QTest::mouseClick(Testing::control<QPushButton>(&wizard, u"cmdOutButton"_s), Qt::LeftButton);
    EXPECT_EQ(defaultButton(), u"下一步"_s);
    pressEnter();
    ASSERT_EQ(wizard.currentPage(), 6);
    EXPECT_EQ(label7(wizard)->text(), u"导出完成,共导出2条数据"_s);
    EXPECT_EQ(bar->value(), bar->maximum()) << "the export is done: the bar is full";
    EXPECT_EQ(bar->text(), u"100%"_s);
    EXPECT_EQ(defaultButton(), u"关闭"_s) << "on the last page Enter closes";

    // The import: after choosing the file Enter goes on to the mapping, then runs the import.
    wizard.goBack();
    wizard.goBack();
    Testing::control<QRadioButton>(&wizard, u"optIn"_s)->setChecked(true);
    pressEnter();
    ASSERT_EQ(wizard.currentPage(), 4);
    Testing::control<QComboBox>(&wizard, u"PC(1)"_s)->setCurrentIndex(2);
    // The chooser still answers the path of the export, so the wizard reads back the file it has
    // just written.
    QTest::mouseClick(Testing::control<QPushButton>(&wizard, u"cmdInButton"_s), Qt::LeftButton);
    EXPECT_EQ(Testing::control<QLineEdit>(&wizard, u"txtInFileName"_s)->text(), path);
    EXPECT_EQ(defaultButton(), u"下一步"_s);
    pressEnter();
    ASSERT_EQ(wizard.currentPage(), 5) << "Enter never goes back";
    pressEnter();
    ASSERT_EQ(wizard.currentPage(), 6);
    // Both rows meet items that already exist, and overwriting is not chosen here: OptImportMode1
    // is the mode at the start. The bar is full all the same, since failed rows count as handled
    // too.
    EXPECT_EQ(label7(wizard)->text(), u"导入完成，其中0条正确，2条失败"_s);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(InOutportWizard, AHostileWorkbookIsRefusedForItsCauseAndNothingIsImported)
{
    const QString damaged = u"文件格式不正确"_s;
    // File name and the text expected for it. In the third pair 134,217,728 is eight full grids of
    // 65,536 rows by 256 columns, 16,777,216 cells each, against a limit of 25,165,824, which is
    // one and a half grids.
    const std::pair<QString, QString> files[] = {
        {u"second-dimensions.xls"_s, damaged},
        {u"format-string-too-long.xls"_s, damaged},
        {u"whole-grid-8-sheets.xls"_s, u"电子表格太大, 不能读取 (各工作表的范围共 134,217,728 个单元格, 超出 25,165,824 个)"_s},
        {u"utf16-entity-bomb-in-sheet.xlsx"_s, damaged},
        {u"utf7-sheet.xlsx"_s, damaged},
        {u"control-byte-in-type-attribute.xlsx"_s, damaged},
    };
    for (const auto &[name, refusal] : files) {
        SCOPED_TRACE(name.toStdString());
        const QString path = hostileSheet(name);
        // A new wizard for each file, so the empty column list and the single message belong to
        // this file and not to the one before.
        Setup::frmInOutport wizard(m_path);
        Testing::messages().clear();
        toMappingPage(wizard, path, true);
        EXPECT_EQ(wizard.currentPage(), 4) << "the file is refused on the page that chose it";
        ASSERT_EQ(Testing::messages().messages().size(), 1);
        EXPECT_EQ(Testing::messages().lastText(), refusal) << "Chinese, and no path";
        EXPECT_EQ(Testing::control<QTableWidget>(&wizard, u"fps2"_s)->rowCount(), 0);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblItem"_s).toInt(), 2);
    }
}

TEST_F(InOutportWizard, TheMappingPageListsTheSheetAndItsColumnsMoveWithinTheList)
{
    const QString path = file(u"货品.xlsx"_s);
    ASSERT_TRUE(Setup::exportBasicInfo(m_db, 3, path).ok());
    Setup::frmInOutport wizard(m_path);
    toMappingPage(wizard, path, false);
    ASSERT_EQ(wizard.currentPage(), 5);
    EXPECT_EQ(Testing::control<QLabel>(&wizard, u"Label8"_s)->text(), u"货品的字段"_s);
    EXPECT_EQ(Testing::control<QComboBox>(&wizard, u"PC(2)"_s)->currentText(), u"Sheet1"_s);
    auto *columns = Testing::control<QTableWidget>(&wizard, u"fps2"_s);
    auto *fields = Testing::control<QTableWidget>(&wizard, u"fps3"_s);
    // The export writes a column for each field of the class, so the two lists are equally long.
    // In the column list cell 0 holds the check mark, cell 1 the heading and cell 2 the column's
    // number in the file, counted from 1: row 2 shows 3.
    ASSERT_EQ(columns->rowCount(), 21);
    ASSERT_EQ(fields->rowCount(), 21);
    EXPECT_EQ(columns->item(2, 1)->text(), u"是否为分类"_s);
    EXPECT_EQ(columns->item(2, 2)->text(), u"3"_s);
    EXPECT_EQ(columns->item(0, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(fields->item(1, 0)->text(), u"代码"_s);
    EXPECT_EQ(fields->item(1, 1)->text(), u"是"_s);
    EXPECT_EQ(fields->item(20, 0)->text(), u"初始金额"_s);

    columns->setCurrentCell(0, 1);
    wizard.cmdUp_Click();
    EXPECT_EQ(columns->item(0, 1)->text(), u"短代码"_s) << "nothing above the first row";
    // The buttons move the current row. After this click the current row is 1, so it follows the
    // moved entry and a second click would move the same entry again.
    wizard.cmdDown_Click();
    EXPECT_EQ(columns->item(0, 1)->text(), u"代码"_s);
    EXPECT_EQ(columns->item(1, 1)->text(), u"短代码"_s);
    EXPECT_EQ(columns->item(1, 2)->text(), u"1"_s) << "the row moves with its column number";
    EXPECT_EQ(columns->currentRow(), 1);
    columns->setCurrentCell(20, 1);
    wizard.cmdDown_Click();
    EXPECT_EQ(columns->item(20, 1)->text(), u"期初金额"_s) << "nothing below the last row";

    // Back from the mapping page imports nothing.
    wizard.goBack();
    EXPECT_EQ(wizard.currentPage(), 4);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem"_s).toInt(), 2);
}

TEST_F(InOutportWizard, ChoosingAnotherSheetReloadsBothListsEvenWhenTwoSheetsShareAName)
{
    for (const QString &name : {u"two-sheets-one-name.xlsx"_s, u"two-sheets-one-name.xls"_s}) {
        SCOPED_TRACE(name.toStdString());
        Setup::frmInOutport wizard(m_path);
        toMappingPage(wizard, hostileSheet(name), false);
        ASSERT_EQ(wizard.currentPage(), 5);
        auto *sheets = Testing::control<QComboBox>(&wizard, u"PC(2)"_s);
        ASSERT_EQ(sheets->count(), 2);
        EXPECT_EQ(sheets->itemText(0), sheets->itemText(1)) << "the list shows the names as the workbook has them";
        auto *columns = Testing::control<QTableWidget>(&wizard, u"fps2"_s);
        auto *fields = Testing::control<QTableWidget>(&wizard, u"fps3"_s);
        const QString firstHeading = columns->item(0, 1)->text();
        // Emptied by hand, so the 21 rows expected below can come from the reload alone.
        fields->setRowCount(0);
        sheets->setCurrentIndex(1);
        ASSERT_GE(columns->rowCount(), 1);
        EXPECT_NE(columns->item(0, 1)->text(), firstHeading) << "the second sheet, not the first of its name";
        EXPECT_EQ(columns->item(0, 1)->text(), name.endsWith(u".xls"_s) ? u"不读"_s : u"第二页"_s);
        EXPECT_EQ(fields->rowCount(), 21) << "the field list is filled afresh";
    }
}

// A workbook's cost is the file's to decide: while it is read the window takes events, only 取消 is
// at hand, and 取消 ends the read, however long the reading program would go on. The program here
// never ends and has no deadline a test could wait for: only 取消 can end the read (were it to fail,
// the test would not end).
TEST_F(InOutportWizard, AFileIsReadWhileTheWindowGoesOnAndCancelStopsTheRead)
{
    // A shell script takes the place of the reading program: it prints a few opening bytes, then
    // one more byte about every 10 ms without end, so the read never finishes by itself.
    const QString reader = file(u"endless-reader"_s);
    QFile script(reader);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nprintf 'DXL2\\001\\000\\000\\000'\nwhile :; do printf x; sleep 0.01; done\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SpreadsheetDetail::XlsReaderProgram endless;
    endless.path = reader;
    endless.timeoutMs = 24 * 3600 * 1000;
    SpreadsheetDetail::XlsReaderProgram::setStandard(endless);

    Setup::frmInOutport wizard(m_path);
    wizard.show();
    Testing::messages().clear();
    // The window's timer ticks while the file is read; at the tenth tick 取消 is clicked.
    int ticksWhileReading = 0;
    // Each flag starts with the value that would fail the test, so a ticker that never got to its
    // tenth tick is noticed.
    bool nextEnabled = true;
    bool pageEnabled = true;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, &wizard, [&] {
        // Ticks outside a read are not counted, because the increment is skipped when isReading is
        // false. The tenth counted tick goes on to the click, about 200 ms into the read at 20 ms
        // a tick; earlier and later ones return, so 取消 is clicked once.
        if (!wizard.isReading() || ++ticksWhileReading != 10)
            return;
        nextEnabled = Testing::control<QPushButton>(&wizard, u"cmdNext"_s)->isEnabled();
        pageEnabled = Testing::control<QComboBox>(&wizard, u"PC(1)"_s)->isEnabled();
        Testing::control<QPushButton>(&wizard, u"cmdCancel"_s)->click();
    });
    ticker.start(20);
    // Returns when the read has ended, that is after the click made by the ticker; the timer runs
    // in the events handled inside the last goNext.
    toMappingPage(wizard, hostileSheet(u"two-sheets-one-name.xls"_s), false);
    ticker.stop();
    EXPECT_GE(ticksWhileReading, 10) << "the window's timers ran while the file was read";
    EXPECT_FALSE(nextEnabled);
    EXPECT_FALSE(pageEnabled);
    EXPECT_FALSE(wizard.isReading());
    EXPECT_TRUE(wizard.isVisible()) << "取消 stopped the read, not the wizard";
    EXPECT_EQ(wizard.currentPage(), 4);
    EXPECT_TRUE(Testing::control<QPushButton>(&wizard, u"cmdNext"_s)->isEnabled());
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << Testing::messages().lastText().toStdString();

    // With the reading program back, the same file reads.
    SpreadsheetDetail::XlsReaderProgram::setStandard(std::nullopt);
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 5);
    EXPECT_EQ(Testing::control<QComboBox>(&wizard, u"PC(2)"_s)->count(), 2);
}

// In the wizard's own size every caption of the mapping lists shows whole, as do the columns.
TEST_F(InOutportWizard, TheMappingListsShowTheirCaptionsWhole)
{
    const QString path = file(u"货品.xlsx"_s);
    ASSERT_TRUE(Setup::exportBasicInfo(m_db, 3, path).ok());
    Setup::frmInOutport wizard(m_path);
    wizard.show();
    toMappingPage(wizard, path, false);
    ASSERT_EQ(wizard.currentPage(), 5);
    QApplication::processEvents();
    for (const QString &name : {u"fps2"_s, u"fps3"_s}) {
        auto *list = Testing::control<QTableWidget>(&wizard, name);
        const QHeaderView *header = list->horizontalHeader();
        for (int column = 0; column < list->columnCount(); ++column) {
            if (list->isColumnHidden(column))
                continue;
            const QString caption = list->horizontalHeaderItem(column)->text();
            SCOPED_TRACE(QString(name + u' ' + caption).toStdString());
            // The first bound is the bare text, the second adds the margins that the header itself
            // asks for, and the third keeps a wide column from running out of the visible part of
            // the list.
            EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(caption));
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column));
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), list->viewport()->width())
                << "the column ends inside the list";
        }
    }
}

TEST_F(InOutportWizard, ImportShowsItsCountsLogsFailedRowsAndRefusesASecondStart)
{
    // Index 0 is the heading row, 1 is 建材 and 2 is 水泥. The bad row is copied after the change of
    // name and lands at index 3, which the log calls row 4; 很多 is no number, so its minimum stock
    // is refused and item 002 is not added.
    QList<QVariantList> sheet = *Setup::exportSheet(m_db, 3);
    sheet[2][4] = u"高标号水泥"_s;
    QVariantList bad = sheet[2];
    bad[1] = u"002"_s;
    bad[9] = u"很多"_s;
    sheet.append(bad);
    const QString path = file(u"修改.xlsx"_s);
    ASSERT_TRUE(writeSpreadsheet(path, sheet).ok());

    Setup::frmInOutport wizard(m_path);
    toMappingPage(wizard, path, true);
    ASSERT_EQ(wizard.currentPage(), 5);

    // Between batches the window takes events: a second start changes nothing, and closing asks the
    // import to stop, which (the sheet being one batch) has nothing left to stop.
    bool sawRunning = false;
    bool nextEnabled = true;
    // The timer fires when events are handled inside goNext, where the import runs, so it has to
    // be started before. The flags keep the state of that moment, since isImporting is false again
    // afterwards.
    QTimer::singleShot(0, &wizard, [&] {
        sawRunning = wizard.isImporting();
        nextEnabled = Testing::control<QPushButton>(&wizard, u"cmdNext"_s)->isEnabled();
        wizard.goNext();
        wizard.reject();
    });
    wizard.goNext();
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(nextEnabled);
    EXPECT_FALSE(wizard.isImporting());
    EXPECT_EQ(wizard.currentPage(), 6);
    EXPECT_EQ(label7(wizard)->text(), u"导入完成，其中2条正确，1条失败"_s);
    EXPECT_EQ(value(u"SELECT fname FROM tblItem WHERE fitemid = 11"_s).toString(), u"高标号水泥"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fnumber = '002'"_s).toInt(), 0);
    auto *fields = Testing::control<QTableWidget>(&wizard, u"fps3"_s);
    EXPECT_EQ(fields->item(4, 4)->text(), u"5"_s) << "the mapping is shown beside the fields";

    auto *cmdError = Testing::control<QPushButton>(&wizard, u"cmdError"_s);
    EXPECT_TRUE(cmdError->isVisibleTo(&wizard));
    QStringList shown;
    // The log window is opened by the click below, so its handler is set first; it collects the
    // lines and closes the window, so that the click can return.
    Testing::whenOpen<Setup::frmErrorMessage>([&shown](Setup::frmErrorMessage *log) {
        EXPECT_EQ(log->windowTitle(), u"错误日志"_s);
        for (int row = 0; row < log->grid()->rowCount(); ++row)
            shown.append(log->grid()->item(row, 0)->text());
        Testing::control<QPushButton>(log, u"cmdXPClose"_s)->click();
    });
    cmdError->click();
    EXPECT_EQ(shown, QStringList{u"行号：4  最低库存输入不正确"_s});

    // Back to the mapping and forward again: the same sheet once more, its failures added to the log.
    wizard.goBack();
    EXPECT_EQ(wizard.currentPage(), 5);
    wizard.goNext();
    // One failure from each of the two runs: the log is not emptied when the sheet already read is
    // imported again from the mapping page.
    EXPECT_EQ(wizard.errorLog()->grid()->rowCount(), 2);

    // The file put right and read again: a run without failures shows no 错误描述.
    sheet.removeLast();
    ASSERT_TRUE(writeSpreadsheet(path, sheet).ok());
    // Two steps, because the file is read when page 4 is left: starting again from page 5 would
    // import the rows read earlier.
    wizard.goBack();
    wizard.goBack();
    ASSERT_EQ(wizard.currentPage(), 4);
    wizard.goNext();
    wizard.goNext();
    EXPECT_EQ(label7(wizard)->text(), u"导入完成，其中2条正确，0条失败"_s);
    EXPECT_FALSE(cmdError->isVisibleTo(&wizard));
}

TEST_F(InOutportWizard, CancelStopsTheImportAfterTheBatchItWasWritingAndSaysHowManyRowsWereImported)
{
    // 建材 and 水泥 as exported, then four new items on sheet rows 4 to 7; batches of three rows.
    QList<QVariantList> sheet = *Setup::exportSheet(m_db, 3);
    for (int k = 1; k <= 4; ++k) {
        // A row of empty values as long as the heading row, with just the code and the name filled
        // in: 101 新货1 to 104 新货4.
        QVariantList row(sheet.first().size());
        row[1] = u"10%1"_s.arg(k);
        row[4] = u"新货%1"_s.arg(k);
        sheet.append(row);
    }
    const QString path = file(u"新货.xlsx"_s);
    ASSERT_TRUE(writeSpreadsheet(path, sheet).ok());
    Setup::frmInOutport wizard(m_path);
    // With batches of three the first holds 建材, 水泥 and 101, on sheet rows 2 to 4. 取消 during it
    // takes effect when it is committed, so 3 rows are right and the rest starts at row 5; 102 to
    // 104 are not written.
    wizard.setImportBatching(3, 0);
    toMappingPage(wizard, path, true);
    ASSERT_EQ(wizard.currentPage(), 5);

    auto *cancel = Testing::control<QPushButton>(&wizard, u"cmdCancel"_s);
    bool cancelEnabled = false;
    bool cancelHeard = true;
    QTimer::singleShot(0, &wizard, [&] {
        cancelEnabled = cancel->isEnabled();
        cancel->click();
        cancelHeard = !cancel->isEnabled();
    });
    wizard.goNext();
    EXPECT_TRUE(cancelEnabled) << "取消 works while the rows are written";
    EXPECT_TRUE(cancelHeard) << "and is greyed once clicked, until the batch is committed";
    EXPECT_FALSE(wizard.isImporting());
    EXPECT_EQ(wizard.currentPage(), 6) << "the window stays and shows what was imported";
    EXPECT_EQ(label7(wizard)->text(), u"导入已取消，其中3条正确，0条失败，第5行起未导入"_s);
    EXPECT_EQ(Testing::control<QProgressBar>(&wizard, u"pb1"_s)->value(), 3);
    EXPECT_EQ(value(u"SELECT group_concat(fnumber, ',') FROM (SELECT fnumber FROM tblItem WHERE fnumber LIKE '10%' "
                    "ORDER BY fnumber)"_s)
                  .toString(),
              u"101"_s)
        << "the committed batch stays, nothing after it is written";
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_TRUE(cancel->isEnabled());

    // Run again to its end: the rows of the first run are overwritten in place, the others added.
    wizard.goBack();
    wizard.goNext();
    EXPECT_EQ(label7(wizard)->text(), u"导入完成，其中6条正确，0条失败"_s);
    // Four and not five: 101 from the first run was overwritten, not added a second time. The
    // label counts 建材 and 水泥 as well, 2 + 4 = 6.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fnumber LIKE '10%'"_s).toInt(), 4);
}

// The import judges negative stock as the session holds the setting (gYXFKC 1: refused): 水泥's
// opening of 400 in 总仓库, of which 350 were issued there, imported as 0 fails its row with the
// warehouse and its stock where negative stock is refused, and is imported where it is allowed, its
// row emptied where it stands.
TEST_F(InOutportWizard, TheImportRefusesAnOpeningThatLeavesAWarehouseBelowZeroWhereTheSessionRefusesNegativeStock)
{
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (1, '01', '总仓库')"_s);
    QList<QVariantList> sheet = *Setup::exportSheet(m_db, 3);
    const qsizetype qtyColumn = sheet.first().size() - 2; // the opening quantity and amount end the row
    sheet[2][qtyColumn] = 0.0;
    sheet[2][qtyColumn + 1] = 0.0;
    const QString path = file(u"期初.xlsx"_s);
    ASSERT_TRUE(writeSpreadsheet(path, sheet).ok());
    struct Case
    {
        int gYXFKC;
        QString label;
        QStringList log;
        QString openings; // 水泥's opening rows afterwards: warehouse:quantity:amount
        double stock;     // 水泥's stock in 总仓库 afterwards
    };
    // The opening of 400 less the 350 issued leaves 50. An opening of 0 takes 400 away, 50 - 400 =
    // -350. With gYXFKC 1 the row fails and 400, 4000 and 50 stay as they were; with 0 all three
    // change. 建材 is the row that succeeds in both cases.
    const Case cases[] = {
        {1,
         u"导入完成，其中1条正确，1条失败"_s,
         {u"行号：3  不允许负库存：仓库\"总仓库\" 出库前库存 50，出库后库存 -350"_s},
         u"1:400.0:4000.0"_s,
         50},
        {0, u"导入完成，其中2条正确，0条失败"_s, {}, u"1:0.0:0.0"_s, -350},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gYXFKC);
        // Both cases start from the same figures; without the clearing the second would begin with
        // what the first left behind.
        for (const QString &table : {u"icstockbillentry"_s, u"icstockbill"_s, u"tblStockbal"_s, u"tblTimeStock"_s})
            exec(u"DELETE FROM "_s + table);
        exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (11, 1, 400, 4000)"_s);
        exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fcancellation, fstockid1) "
             "VALUES (1, 3, '2024-03-10', 0, 1)"_s);
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, famount) VALUES (1, 1, 11, 350, 3500)"_s);
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (11, 1, 50, 500)"_s);
        session().gYXFKC = c.gYXFKC;

        Setup::frmInOutport wizard(m_path);
        toMappingPage(wizard, path, true);
        ASSERT_EQ(wizard.currentPage(), 5);
        wizard.goNext();
        EXPECT_EQ(label7(wizard)->text(), c.label);
        QStringList log;
        for (int row = 0; row < wizard.errorLog()->grid()->rowCount(); ++row)
            log.append(wizard.errorLog()->grid()->item(row, 0)->text());
        EXPECT_EQ(log, c.log);
        // Columns are joined by a colon and rows by a semicolon, so the single group expected also
        // says that there is one opening row: it is emptied, not deleted.
        EXPECT_EQ(Testing::rowsText(m_db, u"SELECT ifnull(fstockid, '-'), fqty, famount FROM tblStockbal WHERE fitemid = 11"_s,
                                    {}, {u":"_s, u";"_s}),
                  c.openings);
        EXPECT_DOUBLE_EQ(value(u"SELECT sum(fqty) FROM tblTimeStock WHERE fitemid = 11 AND fstockid = 1"_s).toDouble(), c.stock);
    }
}

TEST_F(InOutportWizard, AMissingColumnIsToldAndTheMappingPageStays)
{
    const QString path = file(u"货品.xlsx"_s);
    ASSERT_TRUE(Setup::exportBasicInfo(m_db, 3, path).ok());
    Setup::frmInOutport wizard(m_path);
    toMappingPage(wizard, path, true);
    auto *columns = Testing::control<QTableWidget>(&wizard, u"fps2"_s);
    // Fields take the checked columns in order. With row 4 unchecked the columns after it move up
    // by one, 20 are left for 21 fields, and the one without a column is the last, 初始金额, not the
    // field in row 4.
    columns->item(4, 0)->setCheckState(Qt::Unchecked);
    Testing::messages().clear();
    wizard.goNext();
    EXPECT_EQ(wizard.currentPage(), 5);
    EXPECT_EQ(Testing::messages().lastText(), u"请为字段初始金额指定导入文件中对应的列!"_s);
}

TEST_F(InOutportWizard, TheComponentShowsTheWizardToAnAdministrator)
{
    Setup::clsQOMBSetup setup;
    bool shown = false;
    Testing::whenOpen<Setup::frmInOutport>([&shown](Setup::frmInOutport *wizard) {
        shown = true;
        wizard->reject();
    });
    // The call returns false although the wizard was shown, so `shown` is what proves it. The
    // handler closes the wizard so that the call can return. The second call carries another
    // command's token and is expected to return false without a message.
    EXPECT_FALSE(setup.imExportData(CallerToken::Setup_imExportData));
    EXPECT_TRUE(shown);
    EXPECT_FALSE(setup.imExportData(CallerToken::Setup_selfBill));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

} // namespace
