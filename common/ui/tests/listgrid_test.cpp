/*
 * Runs the list grid as a user would, with real mouse, key and wheel events, and checks selection,
 * column widths, sorting, frozen columns and export. Most tests share a small list with a hidden
 * id column and a total row; the scrolling and size tests build longer lists of their own. Exports
 * are written to a temporary folder and read back, so what is compared is the content of the file.
 * The save dialog is answered by a timer that has to be started before the export opens it.
 */
#include "common/ui/listgrid.h"

#include "common/io/modelexport.h"
#include "common/io/spreadsheetreader.h"
#include "common/ui/filedialogs.h"
#include "common/ui/gridexport.h"
#include "common/ui/sheet.h"
#include "testsupport/exportwidths.h"
#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <utility>

using namespace Dovrak;

namespace {

// Each test gets a new grid with three goods and a total; column 0 is the hidden id, so the
// visible columns start at 1.
class ListGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ListGridColumn id{QStringLiteral("空")};
        id.hidden = true;
        ListGridColumn amount{QStringLiteral("金额"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter};
        grid.setColumns({id, {QStringLiteral("代码")}, {QStringLiteral("名称")}, amount});
        std::vector<ListGridRow> rows;
        for (int i = 1; i <= 3; ++i) {
            ListGridRow row;
            row.values = {i, QStringLiteral("00%1").arg(i), QStringLiteral("货品%1").arg(i), 1000.5 * i};
            // The ids 10, 20 and 30 differ from both the row numbers and the values in column 0,
            // so a mix-up of the three shows.
            row.id = i * 10;
            rows.push_back(row);
        }
        ListGridRow total;
        // The sum of the three amounts: 1000.5 + 2001 + 3001.5 = 6003.
        total.values = {QVariant(), QStringLiteral("合计"), QVariant(), 6003.0};
        total.kind = ListRowKind::Total;
        // Merges columns 1 and 2, so 合计 runs across code and name.
        total.mergeFrom = 1;
        total.mergeCount = 2;
        rows.push_back(total);
        grid.listModel()->setRows(std::move(rows));
        grid.resize(600, 300);
        grid.show();
        QApplication::setActiveWindow(&grid);
        // Showing a window takes effect only as events are processed; if it never becomes active,
        // the failed assertion in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }
    // Gives viewport coordinates, so clicks go to grid.viewport(). The place is worked out at the
    // call and is out of date once the list scrolls or is sorted.
    QPoint centreOf(int row, int column) const { return grid.visualRect(grid.listModel()->index(row, column)).center(); }

    ListGrid grid;
};

TEST_F(ListGridTest, DoubleClickAndEnterActivateTheRow)
{
    // The signal carries the row number, not the id. Two signals are expected from a click, a
    // double click and Enter, so a single click activates nothing.
    QSignalSpy activated(&grid, &ListGrid::rowActivated);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(1, 2));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centreOf(1, 2));
    grid.setCurrentRow(2);
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated[0].first().toInt(), 1);
    EXPECT_EQ(activated[1].first().toInt(), 2);
    EXPECT_EQ(grid.listModel()->rowId(2).toInt(), 30);
}

TEST_F(ListGridTest, WholeRowsAreSelectedAndCtrlAddsRows)
{
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(0, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(2, 3));
    // Clicks in different columns still select whole rows, and Ctrl leaves row 1 between them out.
    EXPECT_EQ(grid.selectedRows(), (QList<int>{0, 2}));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centreOf(1, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(3, 1));
    // The plain click on row 1 drops the earlier selection and becomes the start that Shift
    // extends from. The range may include the total row.
    EXPECT_EQ(grid.selectedRows(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(grid.currentRow(), 3);
}

TEST_F(ListGridTest, ColumnWidthsGoOutAndComeBackInTwips)
{
    // 15 twips make a pixel: 1500 gives 100, 3000 gives 200 and 2010 gives 134. The 150 for the
    // hidden column would be 10 px, but a hidden column reads as 0.
    grid.setColumnWidthsTwips({150, 1500, 3000, 2010});
    EXPECT_EQ(grid.columnWidths(), (QList<int>{0, 100, 200, 134})) << "the hidden id column stays hidden";
    EXPECT_TRUE(grid.isColumnHidden(0));
    const QList<int> stored = grid.columnWidthsTwips();
    // Other widths are set in between, so that the comparison fails unless the stored ones are
    // really applied again.
    grid.setColumnWidths({0, 10, 10, 10});
    grid.setColumnWidthsTwips(stored);
    EXPECT_EQ(grid.columnWidthsTwips(), stored);
}

TEST_F(ListGridTest, TotalRowIsMergedAndStaysLastWhenSorted)
{
    EXPECT_EQ(grid.columnSpan(3, 1), 2);
    grid.setSortingOn(true);
    EXPECT_EQ(grid.listModel()->text(0, 1), QStringLiteral("001")) << "switching sorting on sorts nothing";
    // The first of two clicks on the header of 金额; the second turns the order round, so the
    // largest amount comes first.
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(3) + 5, 5));
    QTest::mouseClick(grid.horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(grid.horizontalHeader()->sectionViewportPosition(3) + 5, 5));
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), 3);
    EXPECT_EQ(grid.listModel()->text(0, 1), QStringLiteral("003"));
    // By its amount, 6003, the total would lead a descending order, so it stays last only because
    // its kind keeps it out of the sorting.
    EXPECT_EQ(grid.listModel()->text(3, 1), QStringLiteral("合计"));
    EXPECT_EQ(grid.columnSpan(3, 1), 2) << "the merge follows the total row";
    grid.listModel()->setRows({});
    EXPECT_EQ(grid.horizontalHeader()->sortIndicatorSection(), -1) << "new rows are not marked as sorted";
}

TEST_F(ListGridTest, FrozenColumnsCoverTheVisibleOnesOfThem)
{
    // The hidden id is given a width of 50 too, so a frozen view that counted hidden columns would
    // come out at 130 instead of 80.
    grid.setColumnWidths({50, 80, 120, 90});
    // The count runs from column 0 and includes hidden columns: 2 means the id and the code.
    grid.setFrozenColumns(2);
    // The frozen columns are a second table view inside the grid, found by its object name.
    auto *frozen = grid.findChild<QTableView *>(QStringLiteral("qt_frozenColumns"));
    ASSERT_TRUE(frozen);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->width(), 80) << "only the visible code column, the hidden id takes no room";
    grid.setColumnWidth(1, 95);
    EXPECT_EQ(frozen->width(), 95);
    grid.setColumnHidden(1, true);
    EXPECT_FALSE(frozen->isVisible()) << "nothing visible is left to freeze";
    // Showing the column again has to bring back the frozen view with the last width, 95, not the
    // 80 it was first frozen with.
    grid.setColumnHidden(1, false);
    EXPECT_TRUE(frozen->isVisible());
    EXPECT_EQ(frozen->width(), 95);
    EXPECT_FALSE(frozen->isColumnHidden(1));
    grid.setFrozenColumns(0);
    EXPECT_FALSE(frozen->isVisible());
}

// Rows of the main view and of the frozen columns stand side by side: frozen after the list was
// scrolled down past a hidden and a taller row, while it scrolls (a wheel over the frozen columns
// too), and the list stays where it was when the columns are let go.
TEST(FrozenListRows, StandBesideTheMainRowsWhenFrozenAfterScrollingAndWhileScrolling)
{
    ListGrid grid;
    grid.setColumns({{QStringLiteral("代码")}, {QStringLiteral("名称")}, {QStringLiteral("数量")}});
    std::vector<ListGridRow> rows;
    for (int i = 0; i < 300; ++i) {
        ListGridRow row;
        row.values = {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("货品%1").arg(i), i};
        rows.push_back(row);
    }
    grid.listModel()->setRows(std::move(rows));
    grid.resize(500, 300);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Rows 20 and 30 are changed before there are frozen columns, so setFrozenColumns() has to
    // take over hidden rows and heights that already exist.
    grid.setRowHidden(20, true);
    grid.setRowHeight(30, 3 * grid.rowHeight(31));
    grid.verticalScrollBar()->setValue(100);
    QApplication::processEvents();
    // Read back rather than taken as 100, because a scroll bar limits the value to its range.
    const int scrolled = grid.verticalScrollBar()->value();
    ASSERT_GT(scrolled, 0);

    grid.setFrozenColumns(2);
    QApplication::processEvents();
    auto *frozen = grid.findChild<QTableView *>(QStringLiteral("qt_frozenColumns"));
    ASSERT_TRUE(frozen);
    ASSERT_TRUE(frozen->isVisible());
    // Compares the scroll values, then place and height of ten rows from the top one shown. A
    // failed ASSERT_GE leaves only this lambda; the test goes on with its next step.
    const auto expectSideBySide = [&](const char *when) {
        EXPECT_EQ(grid.verticalScrollBar()->value(), frozen->verticalScrollBar()->value()) << when;
        const int top = grid.rowAt(0);
        ASSERT_GE(top, 0) << when;
        for (int row = top; row < top + 10; ++row) {
            EXPECT_EQ(frozen->rowViewportPosition(row), grid.rowViewportPosition(row)) << when << ", row " << row;
            EXPECT_EQ(frozen->rowHeight(row), grid.rowHeight(row)) << when << ", row " << row;
        }
        // These two are compared wherever the list stands, as a wrong height out of sight would
        // shift the rows after it.
        for (const int row : {20, 30})
            EXPECT_EQ(frozen->rowHeight(row), grid.rowHeight(row)) << when << ", row " << row;
    };
    EXPECT_EQ(grid.verticalScrollBar()->value(), scrolled) << "freezing does not move the list";
    expectSideBySide("frozen after scrolling");
    grid.verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    expectSideBySide("scrolled up past the hidden and the taller row");
    grid.scrollToBottom();
    QApplication::processEvents();
    expectSideBySide("scrolled to the bottom");
    // The middle of the list leaves the wheel room to scroll down; at the bottom nothing could
    // move.
    grid.verticalScrollBar()->setValue(150);
    QApplication::processEvents();
    // A wheel turned over the frozen columns scrolls both.
    QWheelEvent wheel(QPointF(10, 50), frozen->viewport()->mapToGlobal(QPointF(10, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(frozen->viewport(), &wheel);
    QApplication::processEvents();
    EXPECT_GT(grid.verticalScrollBar()->value(), 150);
    expectSideBySide("wheeled over the frozen columns");
    // A selection dragged past the frozen columns' edge scrolls the frozen view itself: the list follows.
    QTest::mousePress(frozen->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    // Taken from the frozen view's present value, since the wheel before has moved the list by an
    // amount that is not fixed here.
    const int dragged = frozen->verticalScrollBar()->value() + 5;
    frozen->verticalScrollBar()->setValue(dragged);
    QApplication::processEvents();
    EXPECT_EQ(grid.verticalScrollBar()->value(), dragged);
    // The button is let go before the comparison, so that the steps after it do not run during a
    // drag.
    QTest::mouseRelease(frozen->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    expectSideBySide("dragged over the frozen columns");
    grid.verticalScrollBar()->setValue(150);
    QApplication::processEvents();
    grid.setFrozenColumns(0);
    QApplication::processEvents();
    EXPECT_FALSE(frozen->isVisible());
    EXPECT_EQ(grid.verticalScrollBar()->value(), 150) << "letting the columns go does not move the list";
}

TEST_F(ListGridTest, ExportsTheVisibleColumnsAsShown)
{
    // The file holds five rows, the headings, three goods and the total. Its columns count only
    // visible ones, so 金额, column 3 of the grid, is at index 2, and the second item's amount is
    // 1000.5 * 2 = 2001.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(exportGrid(grid, path).ok());
    const auto rows = readSpreadsheet(path);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    ASSERT_EQ(rows->size(), 5);
    EXPECT_EQ(rows->at(0), (QVariantList{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("金额")}));
    EXPECT_EQ(rows->at(1)[0], QVariant(QStringLiteral("001")));
    EXPECT_DOUBLE_EQ(rows->at(2)[2].toDouble(), 2001);
    EXPECT_EQ(rows->at(4)[0], QVariant(QStringLiteral("合计")));

    // Hidden columns go too when a window asks for them.
    ASSERT_TRUE(exportGrid(grid, path, {0, 1}).ok());
    const auto withId = readSpreadsheet(path);
    ASSERT_TRUE(withId.ok());
    // This is the value in the hidden column, 1 for the first item, and not the row's id, which is
    // 10.
    EXPECT_DOUBLE_EQ(withId->at(1)[0].toDouble(), 1);
}

// Each sheet column opens as wide as the grid shows it, or as its widest text where the grid shows
// it narrower: 金额's widest figure is the total, 6,003.00, 8 digits.
TEST_F(ListGridTest, ExportedColumnsOpenAsWideAsTheGridShowsThemAndTheirWidestText)
{
    // One column is set wider than its text and one narrower, so both sides of the rule are met:
    // 200 px is kept, 20 px has to grow.
    grid.setColumnWidth(1, 200);
    grid.setColumnWidth(3, 20);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    ASSERT_TRUE(exportGrid(grid, path).ok());
    Testing::expectSheetColumnsAsWideAsTheGrid(path, grid, visibleColumns(grid));
    EXPECT_GE(Testing::xlsxColumnWidths(path).value(2), 8);
}

// The export takes a column's number format from a header role of the model. That role answers
// only for number patterns; text and date columns give an empty string.
TEST_F(ListGridTest, ColumnsTellTheirNumberPatternForTheExport)
{
    const ListGridModel &model = *grid.listModel();
    EXPECT_EQ(model.headerData(3, Qt::Horizontal, ColumnNumberFormatRole).toString(), QStringLiteral("#,###0.00"));
    EXPECT_TRUE(model.headerData(1, Qt::Horizontal, ColumnNumberFormatRole).toString().isEmpty());
    grid.listModel()->setColumnFormat(2, QStringLiteral("yyyy-mm-dd"));
    EXPECT_TRUE(model.headerData(2, Qt::Horizontal, ColumnNumberFormatRole).toString().isEmpty())
        << "a date pattern is no number pattern";
    // One entry for each visible column in their order, here columns 1, 2 and 3; the id has none.
    EXPECT_EQ(modelNumberFormats(model, visibleColumns(grid)), (QStringList{QString(), QString(), QStringLiteral("#,###0.00")}));
}

// Answers the save dialog that the export opens: with a file name, or with Cancel when it is empty.
// A question of the dialog's own about a file there is a fault (the program asks its own): it is
// answered No.
void answerSaveDialog(const QString &fileName)
{
    // Call this before the export: the export blocks in the dialog's own event loop, and the timer
    // fires there. The name is captured by value because the lambda runs after this function has
    // returned.
    QTimer::singleShot(0, [fileName] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->objectName(), QStringLiteral("cd1"));
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Excel文件(*.xlsx)")});
        if (fileName.isEmpty()) {
            dialog->reject();
            return;
        }
        dialog->selectFile(fileName);
        // Started before accept(), since a question opened by accept() would block there; the
        // timer then fires inside that question and closes it. Where no question comes up it finds
        // no message box and does nothing.
        QTimer::singleShot(0, [] {
            if (auto *own = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "the dialog asked: " << own->text().toStdString();
                own->done(QMessageBox::No);
            }
        });
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's own version.
        static_cast<QDialog *>(dialog)->accept();
    });
}

TEST_F(ListGridTest, ExportCommandAsksForTheFileAndRemembersIt)
{
    QTemporaryDir dir;
    // Passed by reference to each export: a cancelled one leaves it empty, a successful one stores
    // the full path with its suffix.
    QString lastFile;
    answerSaveDialog(QString());
    EXPECT_FALSE(exportGridWithDialog(&grid, grid, lastFile));
    EXPECT_TRUE(lastFile.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());

    answerSaveDialog(dir.filePath(QStringLiteral("货品")));
    EXPECT_TRUE(exportGridWithDialog(&grid, grid, lastFile));
    EXPECT_EQ(lastFile, dir.filePath(QStringLiteral("货品.xlsx"))) << "the suffix is added";
    EXPECT_TRUE(QFileInfo::exists(lastFile));
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << "the window shows the success message";

    // The file there: the program asks, once, for the name typed whole or without its suffix, and
    // the dialog asks nothing of its own.
    for (const auto &[typed, answer] :
         {std::pair{QStringLiteral("货品"), MessageAnswer::No}, std::pair{QStringLiteral("货品.xlsx"), MessageAnswer::No},
          std::pair{QStringLiteral("货品"), MessageAnswer::Yes}}) {
        SCOPED_TRACE(typed.toStdString() + (answer == MessageAnswer::No ? " 否" : " 是"));
        // The content is put back for each round, so that "kept" afterwards proves that nothing
        // was written, and anything else that the export replaced the file.
        Testing::writeFile(lastFile, "kept");
        Testing::messages().clear();
        Testing::messages().answerNext(answer);
        answerSaveDialog(dir.filePath(typed));
        EXPECT_EQ(exportGridWithDialog(&grid, grid, lastFile), answer == MessageAnswer::Yes);
        EXPECT_EQ(Testing::messages().texts(), QStringList{FileDialogs::MsgReplaceFile});
        EXPECT_EQ(Testing::contentOf(lastFile) == "kept", answer == MessageAnswer::No);
        // A single file also shows that the name typed without its suffix did not create a second
        // file 货品.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("货品.xlsx")});
    }
}

TEST_F(ListGridTest, FailedExportSaysWhy)
{
    QTemporaryDir dir;
    // The folder "missing" does not exist, so the file cannot be created and the system reports
    // ENOENT.
    const QString path = dir.filePath(QStringLiteral("missing/list.xlsx"));
    EXPECT_FALSE(exportGridToFile(grid, path));
    ASSERT_EQ(Testing::messages().messages().size(), 1);
    const Message shown = Testing::messages().messages().first();
    EXPECT_EQ(shown.icon, MessageIcon::Error);
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("导出失败"))) << shown.text.toStdString();
    EXPECT_EQ(shown.text, QStringLiteral("导出失败: 无法写入文件: ") + path) << "the file is named";
    // The expected text is fetched from the system too, so the comparison holds in whatever
    // language it reports errors.
    EXPECT_EQ(shown.details, QString::fromLocal8Bit(std::strerror(ENOENT))) << "the system's reason";
    // overrideCursor() is null when no override is set, so this fails if the error path leaves the
    // wait cursor on.
    EXPECT_FALSE(QApplication::overrideCursor()) << "the hourglass is gone";
}

// Takes a long list through filling, scrolling, sorting and painting and checks the end state; no
// time is measured.
TEST(ListGridSize, SixtyThousandRowsShowScrollAndSort)
{
    ListGrid grid;
    grid.setColumns({{QStringLiteral("代码")},
                     {QStringLiteral("名称")},
                     {QStringLiteral("数量"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter}});
    std::vector<ListGridRow> rows(60000);
    for (int i = 0; i < int(rows.size()); ++i)
        rows[size_t(i)].values = {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("货品"), double(i % 1000)};
    grid.resize(800, 600);
    grid.show();
    grid.listModel()->setRows(std::move(rows));
    grid.scrollToBottom();
    grid.setSortingOn(true);
    // The quantities repeat from 0 to 999, so 60 rows share the largest value and whichever of
    // them comes first reads 999.00.
    grid.sortByColumn(2, Qt::DescendingOrder);
    grid.setCurrentRow(59999);
    // Draws the grid into a pixmap, which makes the visible rows go through painting after the
    // sort.
    grid.grab();
    EXPECT_EQ(grid.listModel()->text(0, 2), QStringLiteral("999.00"));
    EXPECT_EQ(grid.currentRow(), 59999);
}

// Exports an editable sheet through the same exportGrid() as the lists. The hidden first column
// holds 行号, which must be missing from the row read back.
TEST(SheetExport, WritesTypedCellsAndLeavesHiddenColumnsOut)
{
    Sheet sheet;
    sheet.setColumns({{QString(), CellType::text(), false, true},
                      {QStringLiteral("代码"), CellType::text()},
                      {QStringLiteral("数量"), CellType::number(2)},
                      {QStringLiteral("日期"), CellType::date()}});
    sheet.sheetModel()->setRowCount(1);
    sheet.sheetModel()->setValue(0, 0, QStringLiteral("行号"));
    // Text with a leading zero: written as a number it would come back as 100.
    sheet.sheetModel()->setValue(0, 1, QStringLiteral("0100"));
    sheet.sheetModel()->setValue(0, 2, 3.5);
    sheet.sheetModel()->setValue(0, 3, QDate(2024, 5, 6));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheet.xlsx"));
    ASSERT_TRUE(exportGrid(sheet, path).ok());
    const auto rows = readSpreadsheet(path);
    ASSERT_TRUE(rows.ok());
    // Row 0 holds the headings, so the data is in row 1. The number comes back as a number, the
    // date as text in year-month-day order.
    EXPECT_EQ(rows->at(1), (QVariantList{QStringLiteral("0100"), 3.5, QStringLiteral("2024-05-06")}));
}

} // namespace
