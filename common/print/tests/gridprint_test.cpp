#include "common/print/gridprint.h"
#include "common/print/gridprintpreview.h"
#include "common/print/pageview.h"

#include "common/print/tests/pdftext.h"
#include "common/ui/listgrid.h"

#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>

#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
namespace PdfText = Dovrak::Print::Testing;

namespace {

constexpr double PointsPerTwip = 72.0 / 1440.0;

// A basic-data list as the list window shows it: hidden id, code, name, a number column, and a total.
void fillList(ListGrid &grid, int rows)
{
    ListGridColumn id{QStringLiteral("空")};
    id.hidden = true;
    grid.setColumns({id,
                     {QStringLiteral("货品代码")},
                     {QStringLiteral("货品名称")},
                     {QStringLiteral("数量"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter}});
    std::vector<ListGridRow> data;
    for (int i = 1; i <= rows; ++i) {
        ListGridRow row;
        row.values = {i, QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("水泥%1号").arg(i), 1000.0 + i};
        data.push_back(row);
    }
    ListGridRow total;
    total.values = {QVariant(), QStringLiteral("合计"), QVariant(), 99999.5};
    total.kind = ListRowKind::Total;
    data.push_back(total);
    grid.listModel()->setRows(std::move(data));
    grid.setColumnWidths({0, 100, 160, 90});
}

QString footerPattern(int page, int pages)
{
    return QStringLiteral("第\\s*%1\\s*页\\s+共\\s*%2\\s*页").arg(page).arg(pages);
}

class GridPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PdfText::havePdfToText())
            GTEST_SKIP() << "pdftotext is not installed";
    }
    QTemporaryDir dir;
};

TEST_F(GridPrintTest, PdfHoldsEveryRowTheHeaderOnEveryPageAndTheFooter)
{
    ListGrid grid;
    fillList(grid, 120);
    const GridPrinter printer(gridPrintData(grid), QStringLiteral("货品"));
    const QString path = dir.filePath(QStringLiteral("list.pdf"));
    ASSERT_TRUE(printer.printToPdf(path).ok());

    const QStringList pages = PdfText::pdfPages(path);
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const int pageCount = printer.pageCount(pdf);
    ASSERT_GE(pageCount, 3);
    ASSERT_EQ(pages.size(), pageCount);

    const QString all = pages.join(u'\n');
    for (int i = 1; i <= 120; ++i)
        EXPECT_TRUE(all.contains(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')))) << "row " << i;
    EXPECT_TRUE(all.contains(QStringLiteral("水泥120号")));
    EXPECT_TRUE(all.contains(QStringLiteral("1,120.00")));
    EXPECT_TRUE(pages.last().contains(QStringLiteral("合计")));
    EXPECT_FALSE(all.contains(QStringLiteral("空"))) << "the hidden column is not printed";
    for (int page = 1; page <= pageCount; ++page) {
        const QString &text = pages.at(page - 1);
        EXPECT_TRUE(text.contains(QStringLiteral("货品代码"))) << "header row on page " << page;
        EXPECT_TRUE(text.contains(QStringLiteral("货品"))) << "page header on page " << page;
        EXPECT_TRUE(text.contains(QRegularExpression(footerPattern(page, pageCount)))) << text.toStdString();
    }
}

TEST_F(GridPrintTest, FooterStartsAtHalfThePageWidthAboveTheBottomEdge)
{
    ListGrid grid;
    fillList(grid, 5);
    const QString path = dir.filePath(QStringLiteral("footer.pdf"));
    ASSERT_TRUE(GridPrinter(gridPrintData(grid), QStringLiteral("货品")).printToPdf(path).ok());

    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const QSizeF paper = pdf.pageLayout().fullRect(QPageLayout::Point).size();
    const QRectF footer = PdfText::wordBox(path, 1, QStringLiteral("第"));
    ASSERT_FALSE(footer.isEmpty());
    EXPECT_NEAR(footer.left(), paper.width() / 2, 2.0);
    EXPECT_NEAR(footer.top(), paper.height() - 600 * PointsPerTwip, 4.0);

    // The body starts at the top margin and at the left margin of 600 twips.
    const QRectF header = PdfText::wordBox(path, 1, QStringLiteral("货品代码"));
    ASSERT_FALSE(header.isEmpty());
    EXPECT_GT(header.top(), 1500 * PointsPerTwip);
    EXPECT_GT(header.left(), 600 * PointsPerTwip);
}

TEST_F(GridPrintTest, EmptyGridPrintsOnePageWithItsHeaderRow)
{
    ListGrid grid;
    fillList(grid, 0);
    grid.listModel()->clearRows();
    const QString path = dir.filePath(QStringLiteral("empty.pdf"));
    ASSERT_TRUE(GridPrinter(gridPrintData(grid), QStringLiteral("仓库")).printToPdf(path).ok());
    const QStringList pages = PdfText::pdfPages(path);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("货品名称")));
    EXPECT_TRUE(pages[0].contains(QRegularExpression(footerPattern(1, 1))));
}

TEST_F(GridPrintTest, LandscapeAndMarginsOfThePageSetup)
{
    ListGrid grid;
    fillList(grid, 120);
    PageSetup setup;
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const int portraitPages = GridPrinter(gridPrintData(grid), QStringLiteral("货品"), setup).pageCount(pdf);
    setup.orientation = QPageLayout::Landscape;
    setup.leftTwips = 2880;
    const GridPrinter landscape(gridPrintData(grid), QStringLiteral("货品"), setup);
    EXPECT_GT(landscape.pageCount(pdf), portraitPages) << "a landscape page holds fewer rows";
    const QString path = dir.filePath(QStringLiteral("landscape.pdf"));
    ASSERT_TRUE(landscape.printToPdf(path).ok());
    const QRectF header = PdfText::wordBox(path, 1, QStringLiteral("货品代码"));
    EXPECT_GT(header.left(), 2880 * PointsPerTwip);
}

// A list whose number column is narrower on the screen than its numbers, beside `textColumns` wide
// text columns.
void fillNarrowPrices(ListGrid &grid, int textColumns, int textWidth)
{
    QList<ListGridColumn> columns{{QStringLiteral("货品代码")}};
    for (int c = 0; c < textColumns; ++c)
        columns.append({QStringLiteral("说明%1").arg(c + 1)});
    columns.append({QStringLiteral("采购价格(元)"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter});
    grid.setColumns(columns);
    std::vector<ListGridRow> data;
    for (int i = 1; i <= 3; ++i) {
        ListGridRow row;
        row.values = {QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'))};
        for (int c = 0; c < textColumns; ++c)
            row.values.append(QStringLiteral("很长的说明文字第%1列，一直写到列宽放不下为止").arg(c + 1));
        row.values.append(3950.0 * i);
        data.push_back(row);
    }
    grid.listModel()->setRows(std::move(data));
    QList<int> widths{60};
    for (int c = 0; c < textColumns; ++c)
        widths.append(textWidth);
    widths.append(20); // far too narrow for "11,850.00"
    grid.setColumnWidths(widths);
}

TEST(GridPrintData, NumberColumnsAreThoseWhoseValuesAreNumbers)
{
    ListGrid grid;
    fillNarrowPrices(grid, 1, 100);
    const GridPrintData data = gridPrintData(grid);
    ASSERT_EQ(data.columns.size(), 3);
    EXPECT_FALSE(data.columns[0].number) << "codes such as 001 are text";
    EXPECT_FALSE(data.columns[1].number);
    EXPECT_TRUE(data.columns[2].number);
}

TEST_F(GridPrintTest, NumbersAreNeverCutShortAndATitleThatDoesNotFitWraps)
{
    ListGrid grid;
    fillNarrowPrices(grid, 1, 400); // the page has room for everything
    const QString path = dir.filePath(QStringLiteral("narrow.pdf"));
    ASSERT_TRUE(GridPrinter(gridPrintData(grid), QStringLiteral("货品")).printToPdf(path).ok());
    const QString text = PdfText::pdfPages(path).join(u'\n');
    for (const char *number : {"3,950.00", "7,900.00", "11,850.00"})
        EXPECT_TRUE(text.contains(QLatin1String(number))) << number << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u'…')) << text.toStdString();
    // The title stands on more than one line, all of it there.
    const QRectF first = PdfText::wordBox(path, 1, QStringLiteral("采购价格"));
    const QRectF rest = PdfText::wordBox(path, 1, QStringLiteral("(元)"));
    ASSERT_FALSE(first.isEmpty()) << text.toStdString();
    ASSERT_FALSE(rest.isEmpty()) << text.toStdString();
    EXPECT_GT(rest.top(), first.top() + 1);
}

TEST_F(GridPrintTest, TextColumnsGiveUpWidthBeforeNumbers)
{
    ListGrid grid;
    fillNarrowPrices(grid, 4, 400); // four text columns of 400 pixels: far wider than the paper
    const QString path = dir.filePath(QStringLiteral("wide.pdf"));
    ASSERT_TRUE(GridPrinter(gridPrintData(grid), QStringLiteral("货品")).printToPdf(path).ok());
    const QString text = PdfText::pdfPages(path).join(u'\n');
    for (const char *number : {"3,950.00", "7,900.00", "11,850.00"})
        EXPECT_TRUE(text.contains(QLatin1String(number))) << number << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(u'…')) << "the long texts end in an ellipsis";
    EXPECT_TRUE(text.contains(QStringLiteral("001")));
}

TEST_F(GridPrintTest, NumbersTooWideForThePageSetTheGridSmallerRatherThanBeCut)
{
    ListGrid grid;
    QList<ListGridColumn> columns;
    for (int c = 0; c < 14; ++c)
        columns.append({QStringLiteral("金额%1").arg(c + 1), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter});
    grid.setColumns(columns);
    ListGridRow row;
    for (int c = 0; c < 14; ++c)
        row.values.append(123456789.25 + c);
    grid.listModel()->setRows({row});
    const QString path = dir.filePath(QStringLiteral("numbers.pdf"));
    ASSERT_TRUE(GridPrinter(gridPrintData(grid), QStringLiteral("金额")).printToPdf(path).ok());
    const QString text = PdfText::pdfPages(path).join(u'\n');
    for (int c = 0; c < 14; ++c)
        EXPECT_TRUE(text.contains(QStringLiteral("123,456,%1.25").arg(789 + c))) << c << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u'…'));
}

TEST_F(GridPrintTest, UnwritablePdfIsReportedNotSuccess)
{
    ListGrid grid;
    fillList(grid, 1);
    const Status written =
        GridPrinter(gridPrintData(grid), QStringLiteral("货品")).printToPdf(dir.filePath(QStringLiteral("missing/list.pdf")));
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error().isEmpty());
}

TEST(GridPrintPreview, ShowsTheDocumentWithItsTitle)
{
    ListGrid grid;
    fillList(grid, 120);
    GridPrintPreview preview;
    const GridPrinter document(gridPrintData(grid), QStringLiteral("货品"));
    preview.setDocument(document);
    preview.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.view()->isReady(); })) << "the rows are read off the window's thread";
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("货品"));
    EXPECT_EQ(preview.pageCount(), document.pageCount(pdf));
    EXPECT_EQ(preview.findChild<Print::PageView *>(QStringLiteral("vp1")), preview.view());
    EXPECT_FALSE(preview.findChild<QAction *>(QStringLiteral("MenuPageSetup"))->isVisible());
}

TEST(GridPrintPreview, CtrlPPrintsAndCtrlXCloses)
{
    ListGrid grid;
    fillList(grid, 3);
    GridPrintPreview preview;
    preview.setDocument(GridPrinter(gridPrintData(grid), QStringLiteral("货品")));
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    const QAction *close = preview.findChild<QAction *>(QStringLiteral("MenuExit"));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    EXPECT_EQ(preview.findChild<QAction *>(QStringLiteral("MenuPrint"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QTest::keyClick(&preview, Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(preview.isVisible());
    EXPECT_EQ(preview.result(), QDialog::Accepted);
}

TEST(GridPrintData, TakesTheVisibleColumnsBoldRowsAndMergedCells)
{
    ListGrid grid;
    fillList(grid, 2);
    ListGridRow subtotal;
    subtotal.values = {QVariant(), QStringLiteral("小计"), QVariant(), 2003.0};
    subtotal.kind = ListRowKind::Subtotal;
    subtotal.mergeFrom = 1; // code and name
    subtotal.mergeCount = 2;
    grid.listModel()->appendRow(subtotal);
    grid.setSpan(3, 1, 1, 2);
    const GridPrintData data = gridPrintData(grid);
    ASSERT_EQ(data.columns.size(), 3);
    EXPECT_EQ(data.columns[0].title, QStringLiteral("货品代码"));
    EXPECT_EQ(data.columns[1].widthPixels, 160);
    EXPECT_EQ(data.columns[2].alignment, Qt::AlignRight | Qt::AlignVCenter);
    ASSERT_EQ(data.rows.size(), 4);
    EXPECT_EQ(data.rows[0].texts, (QStringList{QStringLiteral("A0001"), QStringLiteral("水泥1号"), QStringLiteral("1,001.00")}));
    EXPECT_FALSE(data.rows[0].bold);
    EXPECT_EQ(data.rows[0].spans, (QList<int>{1, 1, 1}));
    EXPECT_TRUE(data.rows[2].bold);
    EXPECT_TRUE(data.rows[3].bold);
    EXPECT_EQ(data.rows[3].spans, (QList<int>{2, 0, 1}));
}

TEST(GridPrintPreview, PageSetupComesBackInTwipsAndRedoesTheDocument)
{
    ListGrid grid;
    fillList(grid, 120);
    GridPrintPreview preview;
    preview.setPageSetupVisible(true);
    PageSetup setup;
    setup.leftTwips = 1440;
    setup.orientation = QPageLayout::Landscape;
    preview.setDocument(GridPrinter(gridPrintData(grid), QStringLiteral("即时库存"), setup));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.view()->isReady(); }));
    const int landscapePages = preview.pageCount();
    QSignalSpy changed(&preview, &GridPrintPreview::pageSetupChanged);
    // The page set-up dialog is accepted as it opens, unchanged.
    Dovrak::Testing::whenOpen<QDialog>([](QDialog *dialog) { dialog->accept(); });
    ASSERT_TRUE(preview.editPageSetup());
    ASSERT_EQ(changed.count(), 1);
    const PageSetup back = changed.first().first().value<PageSetup>();
    EXPECT_NEAR(back.leftTwips, 1440, 1);
    EXPECT_NEAR(back.topTwips, 1500, 1);
    EXPECT_NEAR(back.rightTwips, 600, 1);
    EXPECT_NEAR(back.bottomTwips, 600, 1);
    EXPECT_EQ(back.orientation, QPageLayout::Landscape);
    EXPECT_EQ(preview.document().pageSetup(), back);
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.view()->isReady(); }));
    EXPECT_EQ(preview.pageCount(), landscapePages);
}

// Margins that leave no room on the paper for the titles' row and one row of the grid (a set-up stored
// so, accepted as the dialog shows it) are refused with a message naming the room left: the dialog
// opens again on them, and when it is left the pages stay as they were.
TEST(GridPrintPreview, MarginsWithoutRoomForARowAreRefusedNamingTheRoomLeft)
{
    ListGrid grid;
    fillList(grid, 120);
    GridPrintPreview preview;
    preview.setPageSetupVisible(true);
    // A4 portrait is 297 mm high; margins of 145 mm (8,220 twips) above and below leave 7 mm, less than
    // two rows of 9-point type at 1.6 lines each (about 8 mm).
    PageSetup cramped;
    cramped.topTwips = 8220;
    cramped.bottomTwips = 8220;
    preview.setDocument(GridPrinter(gridPrintData(grid), QStringLiteral("即时库存"), cramped));
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview.view()->isReady(); }));
    const int pages = preview.pageCount();
    Dovrak::Testing::messages().clear();
    QSignalSpy changed(&preview, &GridPrintPreview::pageSetupChanged);
    int dialogs = 0;
    Dovrak::Testing::whenOpen<QDialog>([&dialogs](QDialog *dialog) {
        ++dialogs;
        dialog->accept();
        // Refused: the dialog comes again, and is left.
        Dovrak::Testing::whenOpen<QDialog>([&dialogs](QDialog *again) {
            ++dialogs;
            again->reject();
        });
    });
    EXPECT_FALSE(preview.editPageSetup());
    EXPECT_EQ(dialogs, 2);
    const QStringList shown = Dovrak::Testing::messages().texts();
    ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^页边距过大，上下边距之间只剩 7(\\.\\d+)? 毫米，放不下页眉、一行明细和页脚所需的 "
                                          "\\d+(\\.\\d+)? 毫米!$"))
            .match(shown.first())
            .hasMatch())
        << shown.first().toStdString();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(preview.document().pageSetup(), cramped);
    EXPECT_EQ(preview.pageCount(), pages);

    // The same margins with room for two rows are taken.
    PageSetup roomy = cramped;
    roomy.topTwips = 6000;
    roomy.bottomTwips = 6000;
    EXPECT_TRUE(preview.document().checkPageRoom(roomy).ok());
}

// A text that comes again (an item's name on each of its rows) is measured once per column and type,
// and cut short to the width of its own column only.
TEST_F(GridPrintTest, ATextThatComesAgainIsCutShortToEachColumnsOwnWidth)
{
    const QString name = QStringLiteral("南京宁钢物资贸易有限公司");
    GridPrintData data;
    data.columns = {{QStringLiteral("简称"), 60}, {QStringLiteral("全称"), 400}};
    for (int row = 0; row < 6; ++row)
        data.rows.append({{name, name}, row == 5, {1, 1}});
    const QString path = dir.filePath(QStringLiteral("names.pdf"));
    ASSERT_TRUE(GridPrinter(data, QStringLiteral("供应商")).printToPdf(path).ok());
    const QString text = PdfText::pdfPages(path).join(u'\n');
    EXPECT_EQ(text.count(name), 6) << text.toStdString();
    EXPECT_EQ(text.count(u'…'), 6) << text.toStdString();
}

// 打印 opens the print dialog, and the pages chosen there go to the PDF chosen there; a preview whose
// rows are still being read reads them first, with its progress.
TEST_F(GridPrintTest, ThePreviewPrintsThePagesChosenInThePrintDialog)
{
    ListGrid grid;
    fillList(grid, 120);
    for (const bool shownFirst : {true, false}) {
        GridPrintPreview preview;
        preview.setDocument(GridPrinter(gridPrintData(grid), QStringLiteral("货品")));
        if (shownFirst) {
            preview.show();
            ASSERT_TRUE(QTest::qWaitFor([&] { return preview.view()->isReady(); }));
        }
        const QString path = dir.filePath(QStringLiteral("chosen%1.pdf").arg(shownFirst));
        Dovrak::Testing::whenOpen<QPrintDialog>([path](QPrintDialog *dialog) {
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            dialog->printer()->setFromTo(2, 3);
            // What the dialog's fields hold is not taken over: the printer stays as set here.
            dialog->done(QDialog::Accepted);
        });
        EXPECT_TRUE(preview.printWithDialog()) << "shown first " << shownFirst;
        const QStringList pages = PdfText::pdfPages(path);
        ASSERT_EQ(pages.size(), 2) << "shown first " << shownFirst;
        EXPECT_TRUE(pages.first().contains(QRegularExpression(footerPattern(2, preview.pageCount()))))
            << pages.first().toStdString();
    }
}

TEST(GridPrintFooter, ReadsAsTheListPrintsIt)
{
    EXPECT_EQ(GridPrinter::pageFooter(2, 5), QStringLiteral("第 2 页  共 5 页"));
}

} // namespace
