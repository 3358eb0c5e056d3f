#include "common/print/gridprint.h"
#include "common/print/gridprintpreview.h"
#include "common/print/pageview.h"
#include "common/print/pdffile.h"

#include "common/print/tests/gridpages.h"
#include "common/print/tests/pdftext.h"
#include "common/ui/listgrid.h"
#include "common/ui/twips.h"

#include "testsupport/modal.h"
#include "testsupport/pagesetupdialog.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenvironment.h"
#include <QApplication>
#include <QDialog>
#include <QSignalSpy>

#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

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

// The title and the page footer stand within the margins whatever they are: the title in the first
// line, the page footer in the last, from the middle of the room between the margins, or further left
// where it would pass the right margin; the column titles a title's line below the title.
TEST_F(GridPrintTest, TheTitleAndThePageFooterStandWithinTheMargins)
{
    ListGrid grid;
    fillList(grid, 5);
    const struct
    {
        const char *what;
        PageSetup setup;
    } cases[] = {
        {"as the list keeps them", PageSetup{}},
        {"no margins", PageSetup{0, 0, 0, 0}},
        {"wide top and bottom margins", PageSetup{600, 4000, 600, 4000}},
        {"the room between the margins on the left", PageSetup{0, 1500, 7200, 600}},
    };
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    const QSizeF paper = pdf.pageLayout().fullRect(QPageLayout::Point).size();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.what)));
        ASSERT_TRUE(GridPrinter(gridPrintData(grid), QStringLiteral("货品"), c.setup).printToPdf(path).ok());
        const QRectF body(c.setup.leftTwips * PointsPerTwip, c.setup.topTwips * PointsPerTwip,
                          paper.width() - (c.setup.leftTwips + c.setup.rightTwips) * PointsPerTwip,
                          paper.height() - (c.setup.topTwips + c.setup.bottomTwips) * PointsPerTwip);
        const QRectF within = body.adjusted(-1, -1, 1, 1);
        const QRectF title = PdfText::wordBox(path, 1, QStringLiteral("货品"));
        const QRectF footer = PdfText::wordBox(path, 1, QStringLiteral("第"));
        const QRectF pages = PdfText::wordBox(path, 1, QStringLiteral("页"));
        const QRectF header = PdfText::wordBox(path, 1, QStringLiteral("货品代码"));
        for (const QRectF &box : {title, footer, pages, header}) {
            ASSERT_FALSE(box.isEmpty());
            EXPECT_TRUE(within.contains(box)) << box.left() << "–" << box.right() << ", " << box.top() << "–" << box.bottom();
        }
        EXPECT_LT(title.top(), body.top() + 12) << "the first line";
        EXPECT_GT(header.top(), title.bottom()) << "the column titles below the title";
        EXPECT_GT(footer.bottom(), body.bottom() - 12) << "the last line";
        EXPECT_NEAR(footer.left(), body.center().x(), 2.0);
    }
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
    EXPECT_EQ(data.columns[0].kind, ColumnKind::Words) << "texts such as 001 are no numbers";
    EXPECT_EQ(data.columns[1].kind, ColumnKind::Words);
    EXPECT_EQ(data.columns[2].kind, ColumnKind::Number);
}

// A printed column is what its grid says it is, or what the type of its values makes it, never what its
// texts look like: codes are codes though they hold letters ("GB/T1499.2-2018"), dates are dates, values
// that are numbers without a pattern (a level) make numbers, and texts without a letter (a telephone
// number kept as a place of origin) are words.
TEST(GridPrintData, AColumnsKindIsItsTypeAndRoleNotWhatItsTextsLookLike)
{
    ListGrid grid;
    ListGridColumn code{QStringLiteral("代码")};
    code.codes = true;
    grid.setColumns({code,
                     {QStringLiteral("名称")},
                     {QStringLiteral("产地")},
                     {QStringLiteral("生产日期"), QStringLiteral("yyyy-mm-dd")},
                     {QStringLiteral("级次")},
                     {QStringLiteral("采购价"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter}});
    ListGridRow rebar;
    rebar.values = {QStringLiteral("GB/T1499.2-2018"),
                    QStringLiteral("热轧带肋钢筋"),
                    QStringLiteral("0512-8888-1234"),
                    QStringLiteral("2026-01-05"),
                    2,
                    3950.0};
    ListGridRow cement;
    cement.values = {
        QStringLiteral("01.002"), QStringLiteral("水泥"), QStringLiteral("江苏苏州"), QStringLiteral("2026-02-01"), 1, 10.0};
    grid.listModel()->setRows({rebar, cement});
    const GridPrintData data = gridPrintData(grid);
    const QList<ColumnKind> kinds{ColumnKind::Code, ColumnKind::Words,  ColumnKind::Words,
                                  ColumnKind::Date, ColumnKind::Number, ColumnKind::Number};
    ASSERT_EQ(data.columns.size(), kinds.size());
    for (qsizetype column = 0; column < kinds.size(); ++column)
        EXPECT_EQ(data.columns.at(column).kind, kinds.at(column)) << data.columns.at(column).title.toStdString();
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
    // Fourteen figures of fourteen characters need more than A4's 189 mm upright even at 7 pt (about 17
    // mm each with the cells' margins): refused there, in words; landscape leaves 276 mm, where they print
    // whole in type set smaller than the grid's 9 pt and no smaller than 7.
    PageSetup upright;
    const QString refusedPath = dir.filePath(QStringLiteral("numbers-upright.pdf"));
    const Status refused = GridPrinter(gridPrintData(grid), QStringLiteral("金额"), upright).printToPdf(refusedPath);
    EXPECT_TRUE(refused.error().startsWith(QStringLiteral("页边距过大，左右边距之间只剩"))) << refused.error().toStdString();
    EXPECT_FALSE(QFileInfo::exists(refusedPath));
    PageSetup turned;
    turned.orientation = QPageLayout::Landscape;
    const QString path = dir.filePath(QStringLiteral("numbers.pdf"));
    ASSERT_TRUE(GridPrinter(gridPrintData(grid), QStringLiteral("金额"), turned).printToPdf(path).ok());
    const QString text = PdfText::pdfPages(path).join(u'\n');
    for (int c = 0; c < 14; ++c)
        EXPECT_TRUE(text.contains(QStringLiteral("123,456,%1.25").arg(789 + c))) << c << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(u'…'));
    const QList<double> points = PdfText::pdfTypeSizes(path);
    ASSERT_FALSE(points.isEmpty());
    EXPECT_GE(*std::min_element(points.begin(), points.end()), Print::ReadableFloorPoints);
    EXPECT_LT(*std::min_element(points.begin(), points.end()), 9) << "set smaller";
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

// 即时库存's grid as its window shows it: codes, names and units beside quantities and amounts;
// `title` heads each column of figures.
GridPrintData stockGrid(int rows, const QString &figureTitle = QStringLiteral("数量"))
{
    GridPrintData data;
    data.columns = {{QStringLiteral("货品代码"), 90, Qt::AlignLeft, ColumnKind::Code},
                    {QStringLiteral("货品名称"), 160},
                    {QStringLiteral("规格型号"), 120},
                    {QStringLiteral("计量单位"), 60},
                    {QStringLiteral("仓库"), 100},
                    {figureTitle, 90, Qt::AlignRight, ColumnKind::Number},
                    {figureTitle, 90, Qt::AlignRight, ColumnKind::Number},
                    {figureTitle, 110, Qt::AlignRight, ColumnKind::Number}};
    for (int row = 1; row <= rows; ++row) {
        data.rows.append({{QStringLiteral("A%1").arg(row, 5, 10, QLatin1Char('0')), QStringLiteral("蒸压加气混凝土砌块"),
                           QStringLiteral("600×240×200"), QStringLiteral("块"), QStringLiteral("滨江花园工地仓库"),
                           QStringLiteral("1,234.00"), QStringLiteral("12.50"), QStringLiteral("15,425.00")},
                          false,
                          QList<int>(8, 1)});
    }
    return data;
}

// A page set-up of the margins (mm) and orientation.
PageSetup setUpInMillimetres(double left, double top, double right, double bottom,
                             QPageLayout::Orientation orientation = QPageLayout::Portrait)
{
    const auto twips = [](double mm) { return int(std::lround(mm / MillimetresPerTwip)); };
    return {twips(left), twips(top), twips(right), twips(bottom), orientation};
}

// The widths or heights (mm) that a refusal names: what the margins leave and what a page needs.
struct RoomNamed
{
    double left = 0;
    double needed = 0;
};

RoomNamed roomNamedIn(const QString &refusal, const QString &between)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^页边距过大，%1之间只剩 ([0-9.]+) 毫米，放不下.*所需的 ([0-9.]+) 毫米!$").arg(between))
            .match(refusal);
    return match.hasMatch() ? RoomNamed{match.captured(1).toDouble(), match.captured(2).toDouble()} : RoomNamed{};
}

// Page `index` drawn on white paper at 150 dots an inch, and its margins in those dots.
struct DrawnPage
{
    QImage image;
    QRect body;
    // Whether `area` holds nothing drawn.
    bool blank(const QRect &area) const
    {
        for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y) {
            for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
                if (qGray(image.pixel(x, y)) < 200)
                    return false;
            }
        }
        return true;
    }
};

DrawnPage drawnPage(GridPrinter &printer, int index)
{
    constexpr int Dpi = 150;
    const QRect paper = printer.pageLayout().fullRectPixels(Dpi);
    DrawnPage drawn{QImage(paper.size(), QImage::Format_RGB32), {}};
    drawn.image.setDotsPerMeterX(qRound(Dpi / 0.0254));
    drawn.image.setDotsPerMeterY(qRound(Dpi / 0.0254));
    drawn.image.fill(Qt::white);
    const double dotsPerTwip = Dpi / 1440.0;
    const PageSetup &setup = printer.pageSetup();
    drawn.body = QRect(QPoint(int(setup.leftTwips * dotsPerTwip), int(setup.topTwips * dotsPerTwip)),
                       QPoint(paper.width() - int(setup.rightTwips * dotsPerTwip) - 1,
                              paper.height() - int(setup.bottomTwips * dotsPerTwip) - 1));
    QPainter painter(&drawn.image);
    printer.paintPage(painter, index);
    return drawn;
}

// The grid's page set-up must leave across its narrowest fit: its columns at their least (each number
// column as wide as its widest number, each text column as two characters and "…") in type no smaller
// than 7 pt. 140 and 140 mm on landscape A4 leave 17 mm, and 90 and 90 upright 30: each is refused naming
// the width left. A millimetre more than the need is taken, and the grid then prints within the margins.
TEST(GridPrintRoom, MarginsThatLeaveLessWidthThanTheGridNeedsAreRefusedNamingTheWidthLeft)
{
    const struct
    {
        const char *what;
        QPageLayout::Orientation orientation;
        double margin;
        double paperWidth;
    } cases[] = {
        {"17 mm across a landscape page", QPageLayout::Landscape, 140, 297},
        {"30 mm across an upright page", QPageLayout::Portrait, 90, 210},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GridPrinter printer(stockGrid(40), QStringLiteral("即时库存"));
        ASSERT_TRUE(printer.prepare({}));
        const Status refused = printer.checkPageRoom(setUpInMillimetres(c.margin, 26.5, c.margin, 10.6, c.orientation));
        ASSERT_FALSE(refused.ok());
        const RoomNamed named = roomNamedIn(refused.error(), QStringLiteral("左右边距"));
        // Qt's A4 is 595 points wide, 209.9 mm.
        EXPECT_NEAR(named.left, c.paperWidth - 2 * c.margin, 0.15) << refused.error().toStdString();
        EXPECT_GT(named.needed, named.left);

        const double roomy = (c.paperWidth - named.needed - 1) / 2;
        const PageSetup taken = setUpInMillimetres(roomy, 26.5, roomy, 10.6, c.orientation);
        EXPECT_TRUE(printer.checkPageRoom(taken).ok());
        const double cramped = (c.paperWidth - named.needed + 1) / 2;
        EXPECT_FALSE(printer.checkPageRoom(setUpInMillimetres(cramped, 26.5, cramped, 10.6, c.orientation)).ok());

        printer.setPageSetup(taken);
        const DrawnPage page = drawnPage(printer, 0);
        EXPECT_FALSE(page.blank(page.body)) << "the grid prints";
        EXPECT_TRUE(
            page.blank(QRect(QPoint(page.body.right() + 2, page.body.top()), QPoint(page.image.width() - 1, page.body.bottom()))))
            << "nothing of the grid past the right margin";
    }
}

// Down the page, the set-up must leave the titles' row as it prints — its titles wrapped over the lines
// their columns need — and one row. A set-up that leaves room for two rows of one line but not for those
// is refused naming the room left; one stored so (before this was refused) prints no row below the
// bottom margin and is refused for a PDF. A set-up with room for the titles and one row prints one row a
// page, all of it within the margins.
TEST(GridPrintRoom, TheTitlesRowAsPrintedAndARowMustFitAndNoRowPrintsBelowTheBottomMargin)
{
    // A page of 297 mm with a top margin that leaves 4 mm below it for the table: too little for any.
    const auto neededDown = [](const GridPrintData &data) {
        GridPrinter printer(data, QStringLiteral("即时库存"));
        printer.prepare({});
        return roomNamedIn(printer.checkPageRoom(setUpInMillimetres(10.6, 282.4, 10.6, 10.6)).error(), QStringLiteral("上下边距"))
            .needed;
    };
    const double oneLineTitles = neededDown(stockGrid(5));
    const GridPrintData wrapping = stockGrid(5, QStringLiteral("本期收入数量合计金额"));
    const double wrappedTitles = neededDown(wrapping);
    ASSERT_GT(oneLineTitles, 0);
    // The figures' titles take three lines or more in their columns: the row of titles is two lines of
    // 9-point type higher, or more, than one of a line.
    EXPECT_GT(wrappedTitles, oneLineTitles + 7) << oneLineTitles << " and " << wrappedTitles << " mm";

    QTemporaryDir dir;
    const double bottom = 25;
    for (const double room : {wrappedTitles - 0.5, wrappedTitles + 0.5}) {
        const bool fits = room > wrappedTitles;
        SCOPED_TRACE(fits ? "room for the titles and a row" : "room for two rows of a line only");
        const PageSetup setup = setUpInMillimetres(10.6, 297 - bottom - room, 10.6, bottom);
        GridPrinter printer(wrapping, QStringLiteral("即时库存"), setup);
        ASSERT_TRUE(printer.prepare({}));
        const Status checked = printer.checkPageRoom(setup);
        EXPECT_EQ(checked.ok(), fits) << checked.error().toStdString();
        if (!fits) {
            EXPECT_NEAR(roomNamedIn(checked.error(), QStringLiteral("上下边距")).left, room, 0.1);
            EXPECT_GT(room, oneLineTitles) << "two rows of a line would fit";
        }
        const int pages = printer.pageCount(150);
        EXPECT_EQ(pages, fits ? 5 : 1);
        for (int index = 0; index < pages; ++index) {
            const DrawnPage page = drawnPage(printer, index);
            // Below the bottom margin, nothing: the page footer stands above it.
            EXPECT_TRUE(
                page.blank(QRect(QPoint(0, page.body.bottom() + 2), QPoint(page.image.width() - 1, page.image.height() - 1))))
                << "page " << index + 1;
        }
        const QString path = dir.filePath(QStringLiteral("即时库存%1.pdf").arg(fits));
        const Status written = printer.printToPdf(path);
        EXPECT_EQ(written.ok(), fits) << written.error().toStdString();
        EXPECT_EQ(QFileInfo::exists(path), fits);
    }
}

// What a grid prints as a PDF of `dpi` dots an inch.
PdfText::PrintedGrid printedGrid(GridPrinter &printer, int dpi, const QString &path)
{
    Print::PdfSettings settings;
    settings.layout = printer.pageLayout();
    settings.resolution = dpi;
    const Status written = Print::writePdfFile(printer, path, settings);
    EXPECT_TRUE(written.ok()) << written.error().toStdString();
    return PdfText::readPrintedGrid(path);
}

// The ways a grid's pages are painted, each at its resolution: a PDF of 300 dpi, a printer of 600, and
// a PDF printed through the print dialog and the preview, both at 1200.
const int GridResolutions[] = {300, 600, 1200};

// At the least room across its room check accepts, a grid prints whole at every resolution it is
// painted at: its type 7 pt or more as the device sets it, every figure within its cell and the title on
// its line (no "…" on either), a figure no cell holds as the words its window shows, and every word
// within the margins.
TEST_F(GridPrintTest, AtTheLeastRoomTheCheckAcceptsEveryFigureAndTheTitlePrintWholeInSevenPointsOrMore)
{
    ListGrid pastTheBound;
    pastTheBound.setColumns(
        {{QStringLiteral("货品名称")}, {QStringLiteral("金额"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter}});
    ListGridRow beyond;
    beyond.values = {QStringLiteral("螺纹钢"), 1100000546382.2};
    ListGridRow held;
    held.values = {QStringLiteral("钢板"), 600000000000.03};
    ListGridRow total;
    total.values = {QStringLiteral("合计"), 1700000546382.23};
    total.kind = ListRowKind::Total;
    pastTheBound.listModel()->setRows({beyond, held, total});
    pastTheBound.setColumnWidths({120, 100});

    GridPrintData narrow;
    narrow.columns = {{QStringLiteral("仓库"), 80}, {QStringLiteral("数量"), 60, Qt::AlignRight, ColumnKind::Number}};
    narrow.rows.append({{QStringLiteral("主仓库"), QStringLiteral("12.5")}, false, {1, 1}});

    const QString words = QStringLiteral("数值超出范围：最大");
    const QString bound = QStringLiteral("999,999,999,999.99");
    const struct
    {
        const char *what;
        GridPrintData data;
        QString title;
        QPageLayout::Orientation orientation;
        QStringList figures;
        bool atTheFloor; // its figures are what needs the room: they print in the type of the floor
    } cases[] = {
        {"即时库存's grid", stockGrid(3), QStringLiteral("即时库存"), QPageLayout::Portrait,
         QStringList(3, QStringLiteral("1,234.00")) + QStringList(3, QStringLiteral("12.50"))
             + QStringList(3, QStringLiteral("15,425.00")),
         true},
        {"a long title over a narrow grid",
         narrow,
         QStringLiteral("滨江花园工地仓库二〇二六年十二月即时库存"),
         QPageLayout::Portrait,
         {QStringLiteral("12.5")},
         false},
        {"figures past the bound",
         gridPrintData(pastTheBound),
         QStringLiteral("货品金额"),
         QPageLayout::Landscape,
         {words, bound, words, bound, QStringLiteral("600,000,000,000.03")},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GridPrinter printer(c.data, c.title);
        ASSERT_TRUE(printer.prepare({}));
        PageSetup setup;
        setup.orientation = c.orientation;
        printer.setPageSetup(PdfText::atTheLeastRoomAcross(printer, setup));
        for (const int dpi : GridResolutions) {
            SCOPED_TRACE(dpi);
            const PdfText::PrintedGrid printed = printedGrid(printer, dpi, dir.filePath(QStringLiteral("least%1.pdf").arg(dpi)));
            PdfText::expectPrintedWhole(printed, PdfText::bodyOf(printer), c.title, c.figures);
            if (c.atTheFloor && !printed.points.isEmpty())
                EXPECT_LT(*std::min_element(printed.points.begin(), printed.points.end()), 7.5)
                    << "the figures print in the type of the floor";
        }
    }
}

// Between the least room the check accepts and the room where the grid prints in its own type, the
// grid is set smaller, and type set in whole pixels does not shrink exactly in proportion with its
// columns: still every figure keeps its cell's margins on either side, in type of 7 pt or more, at
// every resolution.
TEST_F(GridPrintTest, InTheRoomsAboveTheLeastEachFigureKeepsItsCellsMarginsOnEitherSide)
{
    GridPrinter printer(stockGrid(3), QStringLiteral("即时库存"));
    ASSERT_TRUE(printer.prepare({}));
    PageSetup setup = PdfText::atTheLeastRoomAcross(printer, PageSetup{});
    const int least = setup.leftTwips;
    const QStringList figures = QStringList(3, QStringLiteral("1,234.00")) + QStringList(3, QStringLiteral("12.50"))
        + QStringList(3, QStringLiteral("15,425.00"));
    // Eight rooms, from the least to 700 twips (12 mm) more.
    for (int wider = 0; wider < 8; ++wider) {
        setup.leftTwips = setup.rightTwips = least - 50 * wider;
        SCOPED_TRACE(setup.leftTwips);
        printer.setPageSetup(setup);
        for (const int dpi : GridResolutions) {
            SCOPED_TRACE(dpi);
            const PdfText::PrintedGrid printed = printedGrid(printer, dpi, dir.filePath(QStringLiteral("room%1.pdf").arg(dpi)));
            PdfText::expectPrintedWhole(printed, PdfText::bodyOf(printer), QStringLiteral("即时库存"), figures);
        }
    }
}

// A list as a bill list shows it, its ten columns repeated `times`: dates, bill numbers, codes, names,
// specifications, units, quantities, prices, amounts and notes, as wide on the screen as a list shows
// them (1,620 pixels, 429 mm, for the ten).
GridPrintData billList(int rows, int times = 1)
{
    const QStringList titles{QStringLiteral("单据日期"), QStringLiteral("单据编号"), QStringLiteral("货品代码"),
                             QStringLiteral("货品名称"), QStringLiteral("规格型号"), QStringLiteral("计量单位"),
                             QStringLiteral("数量"),     QStringLiteral("单价"),     QStringLiteral("金额"),
                             QStringLiteral("备注")};
    const QList<int> widths{100, 120, 100, 300, 200, 80, 100, 100, 120, 400};
    const QList<ColumnKind> kinds{ColumnKind::Date,   ColumnKind::Code,  ColumnKind::Code,   ColumnKind::Words,
                                  ColumnKind::Words,  ColumnKind::Words, ColumnKind::Number, ColumnKind::Number,
                                  ColumnKind::Number, ColumnKind::Words};
    GridPrintData data;
    for (int time = 0; time < times; ++time) {
        for (int column = 0; column < titles.size(); ++column)
            data.columns.append({titles.at(column), widths.at(column),
                                 kinds.at(column) == ColumnKind::Number ? Qt::AlignRight : Qt::AlignLeft, kinds.at(column)});
    }
    for (int row = 1; row <= rows; ++row) {
        const QStringList texts{QStringLiteral("2026-12-%1").arg(row + 10),
                                QStringLiteral("RK2612%1").arg(row, 4, 10, QLatin1Char('0')),
                                QStringLiteral("01.002.%1").arg(row, 3, 10, QLatin1Char('0')),
                                QStringLiteral("蒸压加气混凝土砌块"),
                                QStringLiteral("HRB400 Φ12"),
                                QStringLiteral("吨"),
                                QStringLiteral("1,200.50"),
                                QStringLiteral("3,950.00"),
                                QStringLiteral("4,741,975.00"),
                                QStringLiteral("附质保书及出厂检验报告")};
        GridPrintRow printed;
        for (int time = 0; time < times; ++time)
            printed.texts += texts;
        printed.spans = QList<int>(printed.texts.size(), 1);
        data.rows.append(printed);
    }
    return data;
}

// The dates and codes of a list print whole, as its numbers do: a figure (a column's number, date or
// code) is never cut short. Ten columns of 429 mm on the screen are far wider than A4's 189 mm between the
// default margins; the dates ("2026-12-11") and codes ("01.002.001") keep their whole width, within
// their cells, in type of 7 pt or more, and only the words of the other columns end in "…".
TEST_F(GridPrintTest, TheDatesAndCodesOfATenColumnListPrintWhole)
{
    GridPrinter printer(billList(3), QStringLiteral("采购入库单"));
    ASSERT_TRUE(printer.prepare({}));
    ASSERT_TRUE(printer.checkPageRoom(printer.pageSetup()).ok());
    const QString path = dir.filePath(QStringLiteral("bills.pdf"));
    ASSERT_TRUE(printer.printToPdf(path).ok());
    const PdfText::PrintedGrid printed = PdfText::readPrintedGrid(path);
    ASSERT_EQ(printed.pages.size(), 1);
    ASSERT_FALSE(printed.points.isEmpty());
    EXPECT_GE(*std::min_element(printed.points.begin(), printed.points.end()), Print::ReadableFloorPoints);
    const QRectF within = PdfText::bodyOf(printer).adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList words;
    for (const PdfText::PdfWord &word : printed.pages.first()) {
        words.append(word.text);
        EXPECT_TRUE(within.contains(word.box)) << word.text.toStdString();
        // A date or a code stands within its cell.
        if (!word.text.startsWith(QStringLiteral("2026-")) && !word.text.startsWith(QStringLiteral("01.")))
            continue;
        const auto cell = std::find_if(printed.cells.begin(), printed.cells.end(),
                                       [&word](const QRectF &box) { return box.contains(word.box.center()); });
        ASSERT_NE(cell, printed.cells.end()) << word.text.toStdString();
        EXPECT_TRUE(word.box.left() >= cell->left() && word.box.right() <= cell->right())
            << word.text.toStdString() << " at " << word.box.left() << "–" << word.box.right() << " in a cell from "
            << cell->left() << " to " << cell->right();
    }
    const QString all = words.join(u'|');
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(words.count(QStringLiteral("2026-12-%1").arg(row + 10)), 1) << all.toStdString();
        EXPECT_EQ(words.count(QStringLiteral("01.002.%1").arg(row, 3, 10, QLatin1Char('0'))), 1) << all.toStdString();
    }
    EXPECT_EQ(words.count(QStringLiteral("4,741,975.00")), 3) << all.toStdString();
    // Only words end in "…": no date nor code is cut short.
    for (const QString &word : words)
        EXPECT_FALSE(word.endsWith(u'…') && (word.startsWith(u'2') || word.startsWith(u'0'))) << all.toStdString();
}

// A list of 30 or 60 columns prints in type of 7 pt or more with every figure whole, or its page set-up
// is refused in words naming the room left and the room the table needs, by the check, by a PDF (which
// writes no file) and by the preview's print. Sixty columns cannot fit A4 upright (189 mm between the
// margins): their 24 columns of words take a Chinese character and "…" each, 14 pt or more at 7 pt
// (4.9 mm, 118 mm together), and their six columns of dates a date each, ten characters of about half a
// character's width at 7 pt (over 12 mm, 72 mm together), before the codes and the figures. Where a
// list is refused upright, a landscape page is the one the user turns to: checked the same way.
TEST_F(GridPrintTest, ManyColumnsPrintAtSevenPointsOrMoreOrAreRefusedInWords)
{
    const QRegularExpression refusal(
        QStringLiteral("^页边距过大，左右边距之间只剩 [0-9.]+ 毫米，放不下表格最窄所需的 [0-9.]+ 毫米!$"));
    for (const int times : {3, 6}) {
        for (const QPageLayout::Orientation orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
            SCOPED_TRACE(QStringLiteral("%1 columns %2").arg(times * 10).arg(orientation).toStdString());
            PageSetup setup;
            setup.orientation = orientation;
            GridPrinter printer(billList(2, times), QStringLiteral("采购入库单"), setup);
            ASSERT_TRUE(printer.prepare({}));
            const Status room = printer.checkPageRoom(setup);
            const QString path = dir.filePath(QStringLiteral("wide%1-%2.pdf").arg(times).arg(orientation));
            const Status written = printer.printToPdf(path);
            if (times == 6 && orientation == QPageLayout::Portrait)
                EXPECT_FALSE(room.ok()) << "sixty columns do not fit A4 upright";
            if (!room.ok()) {
                EXPECT_TRUE(refusal.match(room.error()).hasMatch()) << room.error().toStdString();
                EXPECT_EQ(written.error(), room.error());
                EXPECT_FALSE(QFileInfo::exists(path));
                continue;
            }
            ASSERT_TRUE(written.ok()) << written.error().toStdString();
            const PdfText::PrintedGrid printed = PdfText::readPrintedGrid(path);
            ASSERT_FALSE(printed.points.isEmpty());
            EXPECT_GE(*std::min_element(printed.points.begin(), printed.points.end()), Print::ReadableFloorPoints);
            QStringList words;
            for (const PdfText::PdfWord &word : printed.pages.value(0))
                words.append(word.text);
            EXPECT_EQ(words.count(QStringLiteral("2026-12-11")), times) << words.join(u'|').toStdString();
            EXPECT_EQ(words.count(QStringLiteral("01.002.002")), times) << words.join(u'|').toStdString();
            EXPECT_EQ(words.count(QStringLiteral("4,741,975.00")), 2 * times) << words.join(u'|').toStdString();
        }
    }
}

// At the least room its check takes, every column of words still shows how its texts begin: a Chinese
// character and "…" ("蒸…", "滨…"), never "…" alone, which two Latin letters' width would leave.
TEST_F(GridPrintTest, AtTheLeastRoomAColumnOfWordsHoldsAChineseCharacterAndTheSign)
{
    GridPrinter printer(stockGrid(3), QStringLiteral("即时库存"));
    ASSERT_TRUE(printer.prepare({}));
    printer.setPageSetup(PdfText::atTheLeastRoomAcross(printer, PageSetup{}));
    for (const int dpi : GridResolutions) {
        SCOPED_TRACE(dpi);
        const PdfText::PrintedGrid printed = printedGrid(printer, dpi, dir.filePath(QStringLiteral("words%1.pdf").arg(dpi)));
        ASSERT_FALSE(printed.points.isEmpty());
        EXPECT_GE(*std::min_element(printed.points.begin(), printed.points.end()), Print::ReadableFloorPoints);
        QStringList words;
        for (const PdfText::PdfWord &word : printed.pages.value(0))
            words.append(word.text);
        const QString all = words.join(u'|');
        EXPECT_FALSE(words.contains(QStringLiteral("…"))) << all.toStdString();
        EXPECT_EQ(all.count(u'蒸'), 3) << all.toStdString();
        EXPECT_EQ(all.count(u'滨'), 3) << all.toStdString();
    }
}

// A preview whose page set-up leaves a list too little room across says so in words as its rows are
// read, before a page is shown below the floor: with 页面设置 the page set-up dialog opens on it, where a
// landscape page is taken (and handed back to the window); left, or without 页面设置, the preview closes.
TEST(GridPrintPreview, ASetUpWithoutRoomIsRefusedAsThePreviewOpens)
{
    const GridPrintData data = billList(2, 2);
    {
        GridPrinter measured(data, QStringLiteral("采购入库单"));
        ASSERT_TRUE(measured.prepare({}));
        PageSetup turned;
        turned.orientation = QPageLayout::Landscape;
        ASSERT_FALSE(measured.checkPageRoom(PageSetup{}).ok()) << "twenty columns do not fit A4 upright";
        ASSERT_TRUE(measured.checkPageRoom(turned).ok()) << "they fit it turned";
    }
    const struct
    {
        const char *what;
        bool pageSetupShown;
        bool turned; // in the page set-up dialog, landscape is chosen; else the dialog is left
    } cases[] = {{"landscape chosen", true, true}, {"the dialog left", true, false}, {"no 页面设置", false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Dovrak::Testing::messages().clear();
        GridPrintPreview preview;
        preview.setPageSetupVisible(c.pageSetupShown);
        QSignalSpy changed(&preview, &GridPrintPreview::pageSetupChanged);
        int dialogs = 0;
        Dovrak::Testing::whenOpen<QPageSetupDialog>([&](QPageSetupDialog *dialog) {
            ++dialogs;
            if (!c.turned) {
                dialog->reject();
                return;
            }
            dialog->findChild<QRadioButton *>(QStringLiteral("landscape"))->click();
            dialog->accept();
        });
        preview.setDocument(GridPrinter(data, QStringLiteral("采购入库单")));
        preview.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !preview.isVisible() || changed.count() > 0; }, 10000));
        const QStringList shown = Dovrak::Testing::messages().texts();
        ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("页边距过大，左右边距之间只剩"))) << shown.first().toStdString();
        EXPECT_EQ(dialogs, c.pageSetupShown ? 1 : 0);
        EXPECT_EQ(preview.isVisible(), c.turned);
        if (c.turned) {
            EXPECT_EQ(preview.document().pageSetup().orientation, QPageLayout::Landscape);
            EXPECT_EQ(changed.first().first().value<PageSetup>().orientation, QPageLayout::Landscape);
        } else {
            EXPECT_EQ(preview.result(), QDialog::Rejected);
        }
    }
}

// The print dialog's paper is checked as the preview's was: twenty columns fit A4 turned (276 mm between
// the margins) but not A5 turned (189 mm, as A4 upright, where they are refused): chosen in the print
// dialog, A5 is refused in words and nothing is printed; A4 prints.
TEST_F(GridPrintTest, ThePaperChosenInThePrintDialogIsCheckedBeforeAPagePrints)
{
    PageSetup turned;
    turned.orientation = QPageLayout::Landscape;
    const GridPrinter document(billList(2, 2), QStringLiteral("采购入库单"), turned);
    {
        GridPrinter measured(document);
        ASSERT_TRUE(measured.prepare({}));
        ASSERT_FALSE(measured.checkPageRoom(PageSetup{}).ok()) << "twenty columns do not fit A4 upright";
        ASSERT_TRUE(measured.checkPageRoom(turned).ok());
    }
    for (const QPageSize::PageSizeId paper : {QPageSize::A5, QPageSize::A4}) {
        const bool fits = paper == QPageSize::A4;
        SCOPED_TRACE(fits ? "A4" : "A5");
        Dovrak::Testing::messages().clear();
        GridPrintPreview preview;
        preview.setDocument(document);
        const QString path = dir.filePath(QStringLiteral("paper%1.pdf").arg(int(paper)));
        Dovrak::Testing::whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            dialog->printer()->setPageSize(QPageSize(paper));
            dialog->done(QDialog::Accepted);
        });
        EXPECT_EQ(preview.printWithDialog(), fits);
        EXPECT_EQ(QFileInfo::exists(path), fits);
        const QStringList shown = Dovrak::Testing::messages().texts();
        if (fits) {
            EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("页边距过大，左右边距之间只剩"))) << shown.first().toStdString();
    }
}

// The texts of the cells of a grid printed on one page, each of the words whose middle stands in it,
// from the top down and from left to right; every word stands within its cell from side to side.
QStringList cellTextsWithin(const PdfText::PrintedGrid &printed)
{
    EXPECT_EQ(printed.pages.size(), 1);
    QMap<qsizetype, QList<PdfText::PdfWord>> byCell;
    for (const PdfText::PdfWord &word : printed.pages.value(0)) {
        const auto cell = std::find_if(printed.cells.begin(), printed.cells.end(),
                                       [&word](const QRectF &box) { return box.contains(word.box.center()); });
        if (cell != printed.cells.end())
            byCell[cell - printed.cells.begin()].append(word);
    }
    QStringList texts;
    for (auto cell = byCell.begin(); cell != byCell.end(); ++cell) {
        QList<PdfText::PdfWord> &words = cell.value();
        std::sort(words.begin(), words.end(), [](const PdfText::PdfWord &a, const PdfText::PdfWord &b) {
            return std::abs(a.box.top() - b.box.top()) > 0.5 ? a.box.top() < b.box.top() : a.box.left() < b.box.left();
        });
        const QRectF inside = printed.cells.at(cell.key()).adjusted(-0.25, 0, 0.25, 0);
        QString text;
        for (const PdfText::PdfWord &word : words) {
            text += word.text;
            EXPECT_TRUE(word.box.left() >= inside.left() && word.box.right() <= inside.right())
                << word.text.toStdString() << " at " << word.box.left() << "–" << word.box.right() << " in a cell from "
                << inside.left() << " to " << inside.right();
        }
        texts.append(text);
    }
    return texts;
}

// A column of figures as narrow as a flag (0 or 1), or narrower (a stock floor nobody set, which its
// pattern shows empty), is still as wide as a character of its title: beside a bill list's ten
// columns, at the least room across, at every resolution, its title (禁用, 最低) prints whole in its
// cell, over two lines where it must, no character of it (nor any other word) past the cell's edges.
TEST_F(GridPrintTest, ANarrowColumnsTitleIsNeverCutThroughACharacter)
{
    GridPrintData data = billList(3);
    data.columns.append({QStringLiteral("禁用"), 20, Qt::AlignRight, ColumnKind::Number});
    data.columns.append({QStringLiteral("最低"), 20, Qt::AlignRight, ColumnKind::Number});
    for (qsizetype row = 0; row < data.rows.size(); ++row) {
        data.rows[row].texts += {QString::number(row % 2), QString()};
        data.rows[row].spans += {1, 1};
    }
    GridPrinter printer(data, QStringLiteral("采购入库单"));
    ASSERT_TRUE(printer.prepare({}));
    printer.setPageSetup(PdfText::atTheLeastRoomAcross(printer, PageSetup{}));
    for (const int dpi : GridResolutions) {
        SCOPED_TRACE(dpi);
        const QStringList cells = cellTextsWithin(
            printedGrid(printer, dpi, dir.filePath(QStringLiteral("titles%1.pdf").arg(dpi))));
        for (const QString &title : {QStringLiteral("禁用"), QStringLiteral("最低")})
            EXPECT_TRUE(cells.contains(title)) << cells.join(u'|').toStdString();
    }
}

// At the least room across, a code with letters ("GB/T1499.2-2018") prints whole as a code of digits
// does, within its cell; a long text without a letter in a column of words (a telephone number kept as
// a place of origin) ends in "…" as any word there does, and asks no more room of the page than a
// short one.
TEST_F(GridPrintTest, CodesPrintWholeWhateverTheirCharactersAndWordsWithoutLettersGiveWay)
{
    const QString telephone = QStringLiteral("(0512)8888-") + QString(63, u'6');
    const auto listWith = [](const QString &origin) {
        GridPrintData data;
        data.columns = {{QStringLiteral("代码"), 60, Qt::AlignLeft, ColumnKind::Code},
                        {QStringLiteral("名称"), 120},
                        {QStringLiteral("产地"), 200},
                        {QStringLiteral("数量"), 60, Qt::AlignRight, ColumnKind::Number}};
        data.rows.append({{QStringLiteral("GB/T1499.2-2018"), QStringLiteral("热轧带肋钢筋"), origin, QStringLiteral("1,200.50")},
                          false,
                          {1, 1, 1, 1}});
        data.rows.append(
            {{QStringLiteral("01.002.001"), QStringLiteral("水泥"), QStringLiteral("江苏苏州"), QStringLiteral("12.00")},
             false,
             {1, 1, 1, 1}});
        return data;
    };
    GridPrinter shortOrigin(listWith(QStringLiteral("江苏")), QStringLiteral("货品"));
    ASSERT_TRUE(shortOrigin.prepare({}));
    GridPrinter printer(listWith(telephone), QStringLiteral("货品"));
    ASSERT_TRUE(printer.prepare({}));
    const PageSetup least = PdfText::atTheLeastRoomAcross(printer, PageSetup{});
    EXPECT_EQ(least.leftTwips, PdfText::atTheLeastRoomAcross(shortOrigin, PageSetup{}).leftTwips)
        << "the long origin asks no room of its own";
    printer.setPageSetup(least);
    for (const int dpi : GridResolutions) {
        SCOPED_TRACE(dpi);
        const PdfText::PrintedGrid printed = printedGrid(printer, dpi, dir.filePath(QStringLiteral("codes%1.pdf").arg(dpi)));
        PdfText::expectPrintedWhole(printed, PdfText::bodyOf(printer), QStringLiteral("货品"),
                                    {QStringLiteral("1,200.50"), QStringLiteral("12.00")});
        const QStringList cells = cellTextsWithin(printed);
        const QString all = cells.join(u'|');
        EXPECT_TRUE(cells.contains(QStringLiteral("GB/T1499.2-2018"))) << all.toStdString();
        EXPECT_TRUE(cells.contains(QStringLiteral("01.002.001"))) << all.toStdString();
        EXPECT_EQ(std::count_if(cells.begin(), cells.end(),
                                [](const QString &cell) { return cell.startsWith(u'(') && cell.endsWith(u'…'); }),
                  1)
            << all.toStdString();
    }
}

// 页面设置's paper is the paper the preview lays its pages out on, judges for room and prints on. A
// list of ten columns fits A5 turned: taken, handed back to the window, and the preview's 打印 writes A5
// pages turned (595 × 420 points). Twenty columns do not fit it (595 points, 209.9 mm, less margins of
// 600 twips, 10.6 mm, leave 188.7 mm across, as on A4 upright): refused in words naming that room, the
// dialog opens again, and left, the set-up stays as it was.
TEST_F(GridPrintTest, ThePaperChosenInThePageSetUpIsTheOneJudgedAndPrintedOn)
{
    PageSetup turned;
    turned.orientation = QPageLayout::Landscape;
    for (const int times : {1, 2}) {
        const bool fits = times == 1;
        SCOPED_TRACE(fits ? "ten columns" : "twenty columns");
        Dovrak::Testing::messages().clear();
        GridPrintPreview preview;
        preview.setPageSetupVisible(true);
        preview.setDocument(GridPrinter(billList(2, times), QStringLiteral("采购入库单"), turned));
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview.view()->isReady(); }));
        QSignalSpy changed(&preview, &GridPrintPreview::pageSetupChanged);
        int dialogs = 0;
        Dovrak::Testing::whenOpen<QPageSetupDialog>([&](QPageSetupDialog *dialog) {
            ++dialogs;
            Dovrak::Testing::choosePaper(dialog, QPageSize::A5, QPageLayout::Landscape);
            if (!fits) {
                Dovrak::Testing::whenOpen<QPageSetupDialog>([&](QPageSetupDialog *again) {
                    ++dialogs;
                    again->reject();
                });
            }
            dialog->accept();
        });
        EXPECT_EQ(preview.editPageSetup(), fits);
        EXPECT_EQ(dialogs, fits ? 1 : 2);
        const QStringList shown = Dovrak::Testing::messages().texts();
        if (!fits) {
            ASSERT_EQ(shown.size(), 1) << shown.join(u'\n').toStdString();
            EXPECT_NEAR(roomNamedIn(shown.first(), QStringLiteral("左右边距")).left, 595 * 25.4 / 72 - 2 * 600 * 25.4 / 1440,
                        0.15)
                << shown.first().toStdString();
            EXPECT_EQ(changed.count(), 0);
            EXPECT_EQ(preview.document().pageSetup(), turned);
            continue;
        }
        EXPECT_TRUE(shown.isEmpty()) << shown.join(u'\n').toStdString();
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.first().first().value<PageSetup>().paper.id(), QPageSize::A5);
        EXPECT_EQ(preview.document().pageSetup().paper.id(), QPageSize::A5);
        EXPECT_EQ(preview.document().pageLayout().pageSize().id(), QPageSize::A5);
        ASSERT_TRUE(QTest::qWaitFor([&] { return preview.view()->isReady(); }));

        const QString path = dir.filePath(QStringLiteral("a5.pdf"));
        Dovrak::Testing::whenOpen<QPrintDialog>([path](QPrintDialog *dialog) {
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(path);
            dialog->done(QDialog::Accepted);
        });
        ASSERT_TRUE(preview.printWithDialog());
        const QSizeF page = Dovrak::Testing::pdfPageSize(path);
        EXPECT_NEAR(page.width(), 595, 1);
        EXPECT_NEAR(page.height(), 420, 1);
    }
}

} // namespace
