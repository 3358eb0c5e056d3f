// Everything a page holds prints within its margins: every text of every band of the shipped templates
// and of a user report's layout, on A4 and A5, upright and turned, at the margins the page set-up takes
// up to the least room it leaves, read back from the PDF's text boxes; and the room a page needs down
// the paper counts the report header of the first page.

#include "common/platform/clock.h"
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/pdffile.h"
#include "common/print/recordfeed.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "common/print/storedwidest.h"
#include "common/print/tablefit.h"
#include "common/print/tests/billrows.h"
#include "common/print/tests/paintrecorder.h"
#include "common/print/tests/pdftext.h"
#include "common/print/tests/shippedtemplates.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace Dovrak;
using namespace Dovrak::Print;
using namespace Dovrak::Print::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double PointsPerMm = 72 / 25.4;
// What a word's box may reach beyond the box its text was set in: pdftotext measures a glyph by its
// font's ascent and descent, a little more than the line the text was set in.
constexpr double SlackPoints = 1;

// A layout the system prints with, and records it prints.
struct Printed
{
    QString name;
    Template layout;
    RecordSet records;
};

Printed billPrint(int billType)
{
    Printed printed{billTemplateFileName(billType), billTemplate(billType), {}};
    printed.records = RecordSet(printed.layout.fields);
    const BillRows bill = longNamesReceipt();
    fetchRecordsFromRows(printed.records, bill.columns, bill.rows);
    return printed;
}

// A result window's layout as it fills it: criteria texts after the report header's captions and the
// user's name after "制表人:".
Printed resultPrint(const QString &name, Template layout, const QStringList &criteria, const QList<QStringList> &rows)
{
    Band &header = layout.ensureBand(BandKind::ReportHeader);
    for (qsizetype k = 0; k < criteria.size() && k + 1 < header.items.size(); ++k)
        header.items[k + 1].text += u' ' + criteria.at(k);
    layout.ensureBand(BandKind::ReportFooter).items[1].text += u" 张三"_s;
    Printed printed{name, layout, RecordSet(layout.fields)};
    for (const QStringList &row : rows)
        appendGridRecord(printed.records, row);
    return printed;
}

QList<Printed> printedLayouts()
{
    QList<Printed> layouts;
    for (const int type : shippedBillTypes())
        layouts.append(billPrint(type));
    const QStringList ledgerRow{u"12"_s,       u"2026-12-01"_s, u"采购入库"_s, u"期初"_s,     u"RK26120001"_s, u"吨"_s,
                                u"总仓库"_s,   u"滨江花园"_s,   u"20"_s,       u"3,950.00"_s, u"79,000.00"_s,  u"5"_s,
                                u"3,950.00"_s, u"19,750.00"_s,  u"15"_s,       u"3,950.00"_s, u"59,250.00"_s,  u"附质保书"_s};
    layouts.append(resultPrint(StockLedgerFileNames.first(), stockLedgerTemplate(),
                               {u"2026-12-01"_s, u"2026-12-31"_s, u"货品: 01.001 螺纹钢"_s}, {ledgerRow, ledgerRow}));
    const QStringList detailRow{u"2026-12-01"_s, u"RK26120001"_s, u"采购入库"_s, u"总仓库"_s,   u"滨江花园"_s, u"01.001"_s,
                                u"螺纹钢"_s,     u"HRB400 Φ12"_s, u"附质保书"_s, u"吨"_s,       u"20"_s,       u"3,950.00"_s,
                                u"79,000.00"_s,  u"吨"_s,         u"5"_s,        u"3,950.00"_s, u"19,750.00"_s};
    layouts.append(resultPrint(DetailListFileName, detailListTemplate(),
                               {u"2026-12-01"_s, u"2026-12-31"_s, u"从 01 到 09"_s, u"从 01 到 09"_s, u"从 01 到 09"_s},
                               {detailRow, detailRow}));
    // A user report as its result prints without a template of its own: three columns upright, and
    // ten turned.
    const QList<ColumnSpec> three{
        {u"f1"_s, u"货品名称"_s, 20, 1, false}, {u"f2"_s, u"数量"_s, 20, 3, true}, {u"f3"_s, u"金额"_s, 20, 3, true}};
    layouts.append(resultPrint(u"自定义报表 三列"_s, defaultTemplateForColumns(u"自定义报表"_s, three), {},
                               {{u"螺纹钢"_s, u"20"_s, u"79,000"_s}, {u"H型钢"_s, u"1,200.5"_s, u"5,162,150"_s}}));
    QList<ColumnSpec> ten;
    QStringList tenRow;
    for (int c = 1; c <= 10; ++c) {
        ten.append({u"f"_s + QString::number(c), u"列"_s + QString::number(c), 20, c > 5 ? 3 : 1, c > 5});
        tenRow.append(c > 5 ? QString::number(c * 1000) : u"名称"_s + QString::number(c));
    }
    layouts.append(resultPrint(u"自定义报表 十列"_s, defaultTemplateForColumns(u"自定义报表"_s, ten), {}, {tenRow, tenRow}));
    return layouts;
}

struct Paper
{
    const char *name;
    double width;
    double height;
};

// The margins a case prints with, in mm.
struct Margins
{
    const char *what;
    double left;
    double top;
    double right;
    double bottom;
};

// The margins at which the page set-up leaves a page no more than the room it needs, a hair more:
// the room across all in the middle, all on the right and all on the left.
QList<Margins> leastRoomMargins(Template layout, const KnownRecords &known)
{
    layout.page.marginLeft = layout.page.marginRight = layout.page.marginTop = layout.page.marginBottom = 0;
    const double spareDown = layout.page.pageHeight() - pageRoomNeeded(layout, known).height - 0.01;
    layout.page.marginTop = layout.page.marginBottom = spareDown / 2;
    const double spareAcross = layout.page.pageWidth() - pageRoomNeeded(layout, known).width - 0.01;
    const double half = spareDown / 2;
    return {{"the least room in the middle", spareAcross / 2, half, spareAcross / 2, half},
            {"the least room on the right", spareAcross, half, 0, half},
            {"the least room on the left", 0, half, spareAcross, half}};
}

// The part of each page the table takes, in mm from the paper's top: its texts are fitted as the
// table is (a text column's text may end in "…"); nothing else a page holds is cut short.
QList<std::pair<double, double>> tableSpans(const Template &layout, const RecordSet &records)
{
    const Renderer renderer(layout, records);
    QList<std::pair<double, double>> spans;
    for (const PagePlan &plan : renderer.pages()) {
        double top = layout.page.marginTop + layout.bandHeight(BandKind::PageHeader);
        if (plan.reportHeader)
            top += layout.bandHeight(BandKind::ReportHeader);
        const double rows = plan.recordCount + (plan.totalRow ? 1 : 0);
        const double height = (plan.columnHeader ? layout.bandHeight(BandKind::ColumnHeader) : 0)
            + rows * layout.bandHeight(BandKind::Detail);
        spans.append({top, top + height});
    }
    return spans;
}

class PageRoom : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!havePdfToText())
            GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
        Dovrak::Clock::setNow(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
    }
    void TearDown() override { Dovrak::Clock::reset(); }
    QTemporaryDir m_dir;
};

// On A4 and A5, upright and turned, every layout either prints at the least room its page set-up takes
// — the room across in the middle, all on the right or all on the left — with every word of every page
// within the margins, and none but the table's cut short; or, where the paper leaves no room for it
// even without margins, the set-up is refused naming the room left.
TEST_F(PageRoom, EveryTextOfEveryBandPrintsWithinTheMarginsAtTheLeastRoomTheSetUpTakes)
{
    const Paper papers[] = {{"A4", 210, 297}, {"A5", 148, 210}};
    int printedCases = 0;
    int refusedCases = 0;
    for (const Printed &printed : printedLayouts()) {
        const std::optional<QList<WidestTexts>> widest = widestColumnTexts(printed.layout.table, printed.records);
        ASSERT_TRUE(widest);
        const KnownRecords known{&printed.records, &*widest, Dovrak::Clock::today()};
        for (const Paper &paper : papers) {
            for (const Orientation orientation : {Orientation::Portrait, Orientation::Landscape}) {
                Template layout = printed.layout;
                layout.page.paper = QString::fromLatin1(paper.name);
                layout.page.width = paper.width;
                layout.page.height = paper.height;
                layout.page.orientation = orientation;
                const char *turned = orientation == Orientation::Portrait ? "upright" : "turned";
                SCOPED_TRACE(printed.name.toStdString() + " on " + paper.name + ", " + turned);
                const RoomNeeded needed = pageRoomNeeded(layout, known);
                if (needed.width > layout.page.pageWidth()) {
                    layout.page.marginLeft = layout.page.marginRight = 0;
                    const Status refused = checkPageRoom(layout, known);
                    EXPECT_FALSE(refused.ok());
                    EXPECT_TRUE(
                        refused.error().startsWith(u"页边距过大，左右边距之间只剩 %1 毫米"_s.arg(layout.page.pageWidth())))
                        << refused.error().toStdString();
                    ++refusedCases;
                    continue;
                }
                for (const Margins &margins : leastRoomMargins(layout, known)) {
                    SCOPED_TRACE(margins.what);
                    layout.page.marginLeft = margins.left;
                    layout.page.marginTop = margins.top;
                    layout.page.marginRight = margins.right;
                    layout.page.marginBottom = margins.bottom;
                    const Status room = checkPageRoom(layout, known);
                    ASSERT_TRUE(room.ok()) << room.error().toStdString();
                    Report report;
                    report.setTemplate(layout);
                    report.records() = printed.records;
                    const QString path = m_dir.filePath(u"page%1.pdf"_s.arg(printedCases++));
                    ASSERT_TRUE(report.exportPdf(path).ok());

                    const QList<QList<PdfWord>> pages = pdfWords(path);
                    const QList<std::pair<double, double>> table = tableSpans(layout, printed.records);
                    ASSERT_EQ(pages.size(), table.size());
                    const PageSetup &page = layout.page;
                    const QRectF within(page.marginLeft * PointsPerMm, page.marginTop * PointsPerMm,
                                        page.contentWidth() * PointsPerMm, page.contentHeight() * PointsPerMm);
                    const QRectF allowed = within.adjusted(-SlackPoints, -SlackPoints, SlackPoints, SlackPoints);
                    int bandWords = 0;
                    for (qsizetype p = 0; p < pages.size(); ++p) {
                        for (const PdfWord &word : pages.at(p)) {
                            EXPECT_TRUE(allowed.contains(word.box))
                                << "page " << p + 1 << ": \"" << word.text.toStdString() << "\" at "
                                << word.box.left() / PointsPerMm << "–" << word.box.right() / PointsPerMm << " mm across, "
                                << word.box.top() / PointsPerMm << "–" << word.box.bottom() / PointsPerMm << " mm down";
                            const double middle = word.box.center().y() / PointsPerMm;
                            if (middle >= table.at(p).first && middle <= table.at(p).second)
                                continue;
                            ++bandWords;
                            EXPECT_FALSE(word.text.contains(u'…')) << "page " << p + 1 << ": " << word.text.toStdString();
                        }
                    }
                    EXPECT_GT(bandWords, 0);
                }
            }
        }
    }
    // Most layouts print on every paper; the stock ledger's eighteen columns are too many for an
    // upright A5.
    EXPECT_GT(printedCases, 60);
    EXPECT_GE(refusedCases, 1);
}

// A refusal names the room left rounded down and the room needed rounded up, to a hundredth of a
// millimetre, so that it never names one figure for both; a figure that is a hundredth stays as it is.
TEST(PageRoomFigures, TheRoomLeftAndTheRoomNeededAreNeverNamedAlike)
{
    const struct
    {
        double width, height, neededHeight, neededWidth;
        QString refusal;
    } cases[] = {
        {111.4, 297, 10, 111.404, u"页边距过大，左右边距之间只剩 111.4 毫米，放不下表格最窄所需的 111.41 毫米!"_s},
        {111.396, 297, 10, 111.4, u"页边距过大，左右边距之间只剩 111.39 毫米，放不下表格最窄所需的 111.4 毫米!"_s},
        {70, 200, 10, 73.3100000001, u"页边距过大，左右边距之间只剩 70 毫米，放不下表格最窄所需的 73.31 毫米!"_s},
        {190, 56.999, 57.001, 0, u"页边距过大，上下边距之间只剩 56.99 毫米，放不下页眉、一行明细和页脚所需的 57.01 毫米!"_s},
        {190, 120, 120, 190, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.refusal.toStdString());
        const Status room = checkPageRoom(c.width, c.height, c.neededHeight, c.neededWidth);
        EXPECT_EQ(room.ok() ? QString() : room.error(), c.refusal);
    }
}

// Down the paper a page set-up must leave the first page its report header, the page header, the
// table's titles, a row and the page footer, and a page the report footer moves to its page header,
// the report footer and the page footer: less is refused naming what the room is for. Worked from the
// bands' heights: the receive–issue detail list 26 + 7 + 6 + 8, a receipt 30 + 8 + 7 + 16, a user
// report's layout 20 + 7 + 6 + 8 (or 0 + 60 + 8 with a report footer of 60 mm).
TEST(PageRoomDown, TheFirstPageCountsItsReportHeaderAndAFooterPageItsReportFooter)
{
    Template detailList = detailListTemplate();
    detailList.page.orientation = Orientation::Landscape;
    Template tallHeader = defaultTemplateForColumns(u"自定义报表"_s, {{u"f1"_s, u"名称"_s, 20, 1, false}});
    tallHeader.ensureBand(BandKind::ReportHeader).height = 300;
    Template tallFooter = defaultTemplateForColumns(u"自定义报表"_s, {{u"f1"_s, u"名称"_s, 20, 1, false}});
    tallFooter.ensureBand(BandKind::ReportFooter).height = 60;
    const struct
    {
        const char *what;
        Template layout;
        double margin; // top and bottom
        QString refusal;
    } cases[] = {
        {"the detail list turned, 94.5 mm above and below", detailList, 94.5,
         u"页边距过大，上下边距之间只剩 21 毫米，放不下报表头、页眉、一行明细和页脚所需的 47 毫米!"_s},
        {"the detail list turned, 81.5 mm above and below", detailList, 81.5, QString()},
        {"a report header of 300 mm", tallHeader, 0,
         u"页边距过大，上下边距之间只剩 297 毫米，放不下报表头、页眉、一行明细和页脚所需的 321 毫米!"_s},
        {"a report footer of 60 mm", tallFooter, 123.5,
         u"页边距过大，上下边距之间只剩 50 毫米，放不下页眉、报表尾和页脚所需的 68 毫米!"_s},
        {"a report footer of 60 mm, 114.5 mm above and below", tallFooter, 114.5, QString()},
        {"a receipt, 120 mm above and below", billTemplate(1), 120,
         u"页边距过大，上下边距之间只剩 57 毫米，放不下页眉、一行明细和页脚所需的 61 毫米!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Template layout = c.layout;
        layout.page.marginTop = layout.page.marginBottom = c.margin;
        const Status room = checkPageRoom(layout);
        EXPECT_EQ(room.ok() ? QString() : room.error(), c.refusal);
        if (!room.ok())
            continue;
        // Taken, the first page holds a row, and no page more than its room.
        const QList<PagePlan> pages = paginate(layout, 3);
        ASSERT_FALSE(pages.isEmpty());
        EXPECT_GE(pages.first().recordCount, 1);
        for (const PagePlan &page : pages) {
            double height = layout.bandHeight(BandKind::PageHeader) + layout.bandHeight(BandKind::PageFooter);
            height += page.reportHeader ? layout.bandHeight(BandKind::ReportHeader) : 0;
            height += page.columnHeader ? layout.bandHeight(BandKind::ColumnHeader) : 0;
            height += (page.recordCount + (page.totalRow ? 1 : 0)) * layout.bandHeight(BandKind::Detail);
            height += page.reportFooter ? layout.bandHeight(BandKind::ReportFooter) : 0;
            EXPECT_LE(height, layout.page.contentHeight() + 1e-6);
        }
    }
}

// Across, a band needs room for its texts: a receipt in the designer (no records read) on A4 with 80
// and 80 mm leaves 50 mm, where its page header's captions ("单据编号:" in a box of 21 of the 180 mm
// designed) would not hold even at 7 pt over the two lines their 6 mm hold. Refused naming the page
// header; a millimetre more than it needs is taken.
TEST(PageRoomAcross, ABandNeedsRoomForItsCaptionsAtTheReadableFloor)
{
    Template receipt = billTemplate(1);
    receipt.page.marginLeft = receipt.page.marginRight = 80;
    const Status refused = checkPageRoom(receipt);
    const QRegularExpressionMatch named = QRegularExpression(
                                              u"^页边距过大，左右边距之间只剩 50 毫米，放不下页眉最窄所需的 ([0-9.]+) 毫米!$"_s)
                                              .match(refused.error());
    ASSERT_TRUE(named.hasMatch()) << refused.error().toStdString();
    const double needed = named.captured(1).toDouble();
    // Two characters a line of 7 pt (2.5 mm each) and the box's margins: 6.1 of 21 mm at least.
    EXPECT_GT(needed, 180 * 6.1 / 21);
    EXPECT_LT(needed, 180);
    receipt.page.marginLeft = receipt.page.marginRight = (210 - needed - 1) / 2;
    EXPECT_TRUE(checkPageRoom(receipt).ok());
}

// A column of figures sets its title smaller or over lines, never cut short: a report of a name and
// two amounts under titles of thirteen characters prints every title whole, in type of 7 pt or more, at
// 80 and 80 mm on A4 and at the least room its page set-up takes; half a millimetre less is refused.
TEST(PageRoomAcross, AFigureColumnsTitleIsNeverCutShort)
{
    const QList<ColumnSpec> columns{{u"f1"_s, u"名称"_s, 20, 1, false},
                                    {u"f2"_s, u"本期入库数量合计非常非常长"_s, 20, 3, true},
                                    {u"f3"_s, u"本期出库金额合计非常非常长"_s, 20, 3, true}};
    Template layout = defaultTemplateForColumns(u"自定义报表"_s, columns);
    RecordSet records(layout.fields);
    // A name of two letters, which even a column of words at its least holds.
    appendGridRecord(records, {u"A1"_s, u"20"_s, u"79,000"_s});
    const std::optional<QList<WidestTexts>> widest = widestColumnTexts(layout.table, records);
    const KnownRecords known{&records, &*widest, QDate(2026, 12, 13)};
    const RoomNeeded needed = pageRoomNeeded(layout, known);
    EXPECT_EQ(needed.widthHolds, u"表格"_s);
    layout.page.marginLeft = layout.page.marginRight = (210 - needed.width + 0.5) / 2;
    EXPECT_FALSE(checkPageRoom(layout, known).ok());
    for (const double margin : {80.0, (210 - needed.width - 0.01) / 2}) {
        SCOPED_TRACE(margin);
        layout.page.marginLeft = layout.page.marginRight = margin;
        ASSERT_TRUE(checkPageRoom(layout, known).ok());
        PaintRecorder device(210, 297, 300);
        Renderer renderer(layout, records);
        renderer.setPdfFonts(true);
        QPainter painter(&device);
        renderer.paintPage(painter, 0, device.dotsPerMm());
        painter.end();
        QString texts;
        for (const PaintedText &text : device.texts()) {
            EXPECT_FALSE(text.text.contains(u'…')) << text.text.toStdString();
            EXPECT_GE(text.points, ReadableFloorPoints) << text.text.toStdString();
            // As the device sets it: in whole pixels, the nearest to the font's size.
            EXPECT_GE(std::floor(text.points * 300 / 72 + 0.5) * 72 / 300, ReadableFloorPoints) << text.text.toStdString();
            texts += text.text;
        }
        EXPECT_EQ(texts.count(u"非常非常长"_s), 2) << texts.toStdString();
    }
}

// The ways the pages of a report are painted, each at its resolution: a PDF the report writes
// (Report::exportPdf, 300 dpi), a PDF printed through the print dialog (1200 dpi, as the printer
// writes it), a printer of 600 dpi, and the preview, which draws its pages at 1200 dpi.
struct Output
{
    const char *what;
    int dpi;
    bool pdf;
};
const Output Outputs[] = {
    {"the report's PDF", 300, true}, {"a PDF printed", 1200, true}, {"a printer", 600, false}, {"the preview", 1200, false}};

// The layout at the least room across its page set-up takes (a hundredth of a millimetre more than it
// needs), the room split between the margins.
Template atTheLeastRoomAcross(Template layout, const KnownRecords &known)
{
    const RoomNeeded needed = pageRoomNeeded(layout, known);
    layout.page.marginLeft = layout.page.marginRight = (layout.page.pageWidth() - needed.width - 0.01) / 2;
    return layout;
}

// What an output of page 1 holds: its texts (a PDF's words) and their sizes, in points as the device
// sets them.
struct PrintedPage
{
    QStringList texts;
    QList<double> points;
    QList<QRectF> boxes; // a PDF's words, in points from the paper's top left
};

PrintedPage printedFirstPage(const Output &output, const Template &layout, const RecordSet &records, const QString &path)
{
    PrintedPage printed;
    if (output.pdf) {
        Renderer renderer(layout, records);
        PdfSettings settings;
        settings.resolution = output.dpi;
        EXPECT_TRUE(writePdfFile(renderer, path, settings).ok());
        for (const PdfWord &word : pdfWords(path, 1, 1).value(0)) {
            printed.texts.append(word.text);
            printed.boxes.append(word.box);
        }
        printed.points = pdfTypeSizes(path);
        return printed;
    }
    PaintRecorder device(layout.page.pageWidth(), layout.page.pageHeight(), output.dpi);
    Renderer renderer(layout, records);
    QPainter painter(&device);
    renderer.paintPage(painter, 0, device.dotsPerMm());
    painter.end();
    for (const PaintedText &text : device.texts()) {
        printed.texts.append(text.text);
        // A device sets type in whole pixels, the nearest to the font's size, halves up (as the PDFs
        // read back show).
        printed.points.append(std::floor(text.points * output.dpi / 72 + 0.5) * 72 / output.dpi);
    }
    return printed;
}

// At the least room across its page set-up takes, the receipt summary's report header sets each of
// its criteria whole, as the check measured it, on screen and on paper: the item range "货品代码:
// 01.001--08.002" in a quarter of the header does not end in "…" at whatever resolution the page is
// painted. The header is what needs the room there.
TEST_F(PageRoom, ACriterionAtTheLeastRoomPrintsWholeOnScreenAndOnPaper)
{
    const QList<ColumnSpec> columns{{u"f1"_s, u"货品代码"_s, 6, 1, false}, {u"f2"_s, u"货品名称"_s, 9, 1, false},
                                    {u"f3"_s, u"规格型号"_s, 6, 1, false}, {u"f4"_s, u"计量单位"_s, 4, 1, false},
                                    {u"f5"_s, u"数量"_s, 5, 3, true},      {u"f6"_s, u"单价"_s, 5, 3, true},
                                    {u"f7"_s, u"金额"_s, 6, 3, true}};
    Template receiptSummary = defaultTemplateForColumns(u"入库汇总表"_s, columns, 6);
    Band &header = receiptSummary.ensureBand(BandKind::ReportHeader);
    const QStringList labels{u"起始日期:"_s, u"截止日期:"_s, u"货品代码:"_s, u"供应商代码:"_s, u"仓库代码:"_s, u"工程代码:"_s};
    for (qsizetype k = 0; k < labels.size(); ++k)
        header.items[k + 1].text = labels.at(k);
    const Printed printed = resultPrint(
        u"入库汇总表"_s, receiptSummary,
        {u"2026-10-01"_s, u"2026-12-31"_s, u"01.001--08.002"_s, u"01--09"_s, u"01--09"_s, u"01--09"_s},
        {{u"01.001"_s, u"螺纹钢"_s, u"HRB400"_s, u"吨"_s, u"20"_s, u"3950"_s, u"79000"_s}});
    const std::optional<QList<WidestTexts>> widest = widestColumnTexts(printed.layout.table, printed.records);
    const KnownRecords known{&printed.records, &*widest, Dovrak::Clock::today()};
    ASSERT_EQ(pageRoomNeeded(printed.layout, known).widthHolds, u"报表头"_s);
    const Template layout = atTheLeastRoomAcross(printed.layout, known);
    ASSERT_TRUE(checkPageRoom(layout, known).ok());
    for (const Output &output : Outputs) {
        SCOPED_TRACE(output.what);
        const PrintedPage page = printedFirstPage(output, layout, printed.records, m_dir.filePath(u"criteria.pdf"_s));
        EXPECT_TRUE(page.texts.contains(u"01.001--08.002"_s) || page.texts.contains(u"货品代码: 01.001--08.002"_s))
            << page.texts.join(u'|').toStdString();
        for (const QString &text : page.texts)
            EXPECT_FALSE(text.contains(u'…')) << text.toStdString();
    }
}

// At the least room across its page set-up takes, a table of many amounts, which is what needs the
// room there, sets its figures in the readable floor's type: 7 pt or more as the device sets it (in
// whole pixels), every figure whole, on screen and on paper.
TEST_F(PageRoom, AtTheLeastRoomATablesFiguresPrintInSevenPointsOrMoreOnScreenAndOnPaper)
{
    QList<ColumnSpec> columns{{u"f1"_s, u"货品名称"_s, 10, 1, false}};
    QStringList row{u"螺纹钢"_s};
    for (int c = 2; c <= 9; ++c) {
        columns.append({u"f"_s + QString::number(c), u"金额"_s + QString::number(c), 10, 3, true});
        row.append(u"123456789.12"_s);
    }
    const Printed printed = resultPrint(u"收发单据汇总表"_s, defaultTemplateForColumns(u"收发单据汇总表"_s, columns), {},
                                        {row, row});
    const std::optional<QList<WidestTexts>> widest = widestColumnTexts(printed.layout.table, printed.records);
    const KnownRecords known{&printed.records, &*widest, Dovrak::Clock::today()};
    ASSERT_EQ(pageRoomNeeded(printed.layout, known).widthHolds, u"表格"_s);
    const Template layout = atTheLeastRoomAcross(printed.layout, known);
    ASSERT_TRUE(checkPageRoom(layout, known).ok());
    for (const Output &output : Outputs) {
        SCOPED_TRACE(output.what);
        const PrintedPage page = printedFirstPage(output, layout, printed.records, m_dir.filePath(u"floor.pdf"_s));
        EXPECT_EQ(page.texts.count(u"123,456,789.12"_s), 16) << page.texts.join(u'|').toStdString();
        ASSERT_FALSE(page.points.isEmpty());
        for (const double points : page.points)
            EXPECT_GE(points, ReadableFloorPoints);
        EXPECT_LT(*std::min_element(page.points.begin(), page.points.end()), 8) << "the figures are set at the floor";
    }
}

// A figure no cell holds — a total past the bound of stored numbers, a row past it, a total of more
// decimals than a double holds with its whole part — prints the words the window shows for it,
// "数值超出范围：最大 999,999,999,999.99", whole on one line, also at the least room the set-up takes.
TEST_F(PageRoom, AFigurePastTheBoundPrintsTheWordsWholeAtTheLeastRoom)
{
    const QList<ColumnSpec> columns{{u"f1"_s, u"货品名称"_s, 20, 1, false}, {u"f2"_s, u"金额"_s, 20, 3, true}};
    Template layout = defaultTemplateForColumns(u"收发明细表"_s, columns);
    layout.setFieldFormat(u"f2"_s, u"#,###0.00"_s);
    layout.table.columns[1].sum = true;
    layout.table.totalRow = true;
    // 600,000,000,000.03 and 500,000,000,729.035 make 1,100,000,000,729.065 in all.
    const Printed printed = resultPrint(
        u"收发明细表"_s, layout, {},
        {{u"螺纹钢"_s, u"600000000000.03"_s}, {u"H型钢"_s, u"500000000729.035"_s}, {u"钢板"_s, u"1100000009300"_s}});
    const std::optional<QList<WidestTexts>> widest = widestColumnTexts(printed.layout.table, printed.records);
    const KnownRecords known{&printed.records, &*widest, Dovrak::Clock::today()};
    const QString words = u"数值超出范围：最大 999,999,999,999.99"_s;
    for (const bool leastRoom : {false, true}) {
        SCOPED_TRACE(leastRoom ? "at the least room" : "as designed");
        const Template printedLayout = leastRoom ? atTheLeastRoomAcross(printed.layout, known) : printed.layout;
        ASSERT_TRUE(checkPageRoom(printedLayout, known).ok());
        for (const Output &output : Outputs) {
            SCOPED_TRACE(output.what);
            PaintRecorder device(210, 297, output.dpi);
            Renderer renderer(printedLayout, printed.records);
            QPainter painter(&device);
            renderer.paintPage(painter, 0, device.dotsPerMm());
            painter.end();
            EXPECT_EQ(device.find(words).size(), 2) << "the row of 钢板 and the total";
            EXPECT_EQ(device.find(u"600,000,000,000.03"_s).size(), 1);
            EXPECT_EQ(device.find(u"500,000,000,729.04"_s).size(), 1);
            // Only the names of the column of words end in "…", at the least room.
            const QStringList names{u"螺纹钢"_s, u"H型钢"_s, u"钢板"_s};
            for (const PaintedText &text : device.texts()) {
                if (!text.text.contains(u'…'))
                    continue;
                const QString kept = text.text.chopped(1);
                EXPECT_TRUE(
                    leastRoom
                    && std::any_of(names.begin(), names.end(), [&kept](const QString &name) { return name.startsWith(kept); }))
                    << text.text.toStdString();
            }
        }
    }
}

// A page header's field prints on each page the value of the page's first record, a page footer's the
// value of its last: the room across is measured with every page's value, not the first record's only.
// A warehouse of sixteen characters on one page alone needs the room it needs on every page (worked out
// by the check over the same layout where every record holds it, and more than where none does), and at
// that least room the page that shows it sets it whole, on one line at 7 pt or more, on screen and on
// paper.
TEST_F(PageRoom, AHeaderOrFooterFieldIsMeasuredWithTheValueOfEveryPage)
{
    const QString shortName = u"主仓库"_s;
    const QString longName = u"滨江花园工地二号仓库材料堆场东区"_s;
    const QList<ColumnSpec> columns{{u"f1"_s, u"货品名称"_s, 10, 1, false}, {u"f2"_s, u"数量"_s, 5, 3, true}};
    const struct
    {
        const char *what;
        BandKind kind;
        int page; // the page (from 0) that shows the long name
    } cases[] = {{"a page header", BandKind::PageHeader, 2}, {"a page footer", BandKind::PageFooter, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Template layout = defaultTemplateForColumns(u"收发明细表"_s, columns);
        layout.fields.append(FieldDef{u"f3"_s, 1});
        Band &band = layout.ensureBand(c.kind);
        band.height = std::max(band.height, 6.0);
        Item warehouse;
        warehouse.kind = ItemKind::Field;
        warehouse.x = 0;
        warehouse.y = 0.5;
        warehouse.width = 80;
        warehouse.height = 5; // one line at 9 pt, and at 7 pt
        warehouse.text = u"仓库: "_s;
        warehouse.field = u"f3"_s;
        band.items.append(warehouse);

        constexpr int Records = 150;
        const QList<PagePlan> pages = paginate(layout, Records);
        ASSERT_GT(pages.size(), c.page + 1) << "the records fill several pages";
        const PagePlan &plan = pages.at(c.page);
        const int shownRecord = c.kind == BandKind::PageHeader ? plan.firstRecord : plan.firstRecord + plan.recordCount - 1;
        ASSERT_GT(shownRecord, 0) << "not the first record";
        const auto recordsWith = [&](const std::function<QString(int)> &name) {
            RecordSet records(layout.fields);
            for (int r = 0; r < Records; ++r)
                appendGridRecord(records, {u"螺纹钢"_s, u"20"_s, name(r)});
            return records;
        };
        const RecordSet onOnePage = recordsWith([&](int r) { return r == shownRecord ? longName : shortName; });
        const RecordSet everywhere = recordsWith([&](int) { return longName; });
        const RecordSet nowhere = recordsWith([&](int) { return shortName; });
        const auto needed = [&](const RecordSet &records) {
            const std::optional<QList<WidestTexts>> widest = widestColumnTexts(layout.table, records);
            return pageRoomNeeded(layout, KnownRecords{&records, &*widest, Dovrak::Clock::today()});
        };
        const RoomNeeded whereEvery = needed(everywhere);
        ASSERT_EQ(whereEvery.widthHolds, c.kind == BandKind::PageHeader ? u"页眉"_s : u"页脚"_s);
        EXPECT_NEAR(needed(onOnePage).width, whereEvery.width, 0.001);
        EXPECT_LT(needed(nowhere).width, whereEvery.width - 10);

        const std::optional<QList<WidestTexts>> widest = widestColumnTexts(layout.table, onOnePage);
        const KnownRecords known{&onOnePage, &*widest, Dovrak::Clock::today()};
        const Template least = atTheLeastRoomAcross(layout, known);
        ASSERT_TRUE(checkPageRoom(least, known).ok());
        for (const Output &output : Outputs) {
            SCOPED_TRACE(output.what);
            PaintRecorder device(least.page.pageWidth(), least.page.pageHeight(), output.dpi);
            Renderer renderer(least, onOnePage);
            ASSERT_EQ(renderer.pageCount(), pages.size());
            QPainter painter(&device);
            renderer.paintPage(painter, c.page, device.dotsPerMm());
            painter.end();
            const QList<PaintedText> shown = device.find(u"仓库: "_s + longName);
            ASSERT_EQ(shown.size(), 1) << "whole on one line";
            // A device sets type in whole pixels, the nearest to the font's size.
            EXPECT_GE(std::floor(shown.first().points * output.dpi / 72 + 0.5) * 72 / output.dpi, ReadableFloorPoints);
        }
    }
}

// At the least room across its page set-up takes, a table's columns of words still show how their texts
// begin: a Chinese character and "…" ("蒸…"), never "…" alone, which two Latin letters' width would
// leave, on screen and on paper. Eight columns of amounts make the table what needs the room.
TEST_F(PageRoom, AtTheLeastRoomAColumnOfWordsHoldsAChineseCharacterAndTheSign)
{
    QList<ColumnSpec> columns{{u"f1"_s, u"货品名称"_s, 10, 1, false}, {u"f2"_s, u"仓库"_s, 10, 1, false}};
    QStringList row{u"蒸压加气混凝土砌块"_s, u"滨江花园工地仓库"_s};
    for (int c = 3; c <= 10; ++c) {
        columns.append({u"f"_s + QString::number(c), u"金额"_s + QString::number(c), 10, 3, true});
        row.append(u"123456789.12"_s);
    }
    const Printed printed = resultPrint(u"收发单据汇总表"_s, defaultTemplateForColumns(u"收发单据汇总表"_s, columns), {},
                                        {row, row});
    const std::optional<QList<WidestTexts>> widest = widestColumnTexts(printed.layout.table, printed.records);
    const KnownRecords known{&printed.records, &*widest, Dovrak::Clock::today()};
    ASSERT_EQ(pageRoomNeeded(printed.layout, known).widthHolds, u"表格"_s);
    const Template layout = atTheLeastRoomAcross(printed.layout, known);
    ASSERT_TRUE(checkPageRoom(layout, known).ok());
    for (const Output &output : Outputs) {
        SCOPED_TRACE(output.what);
        PaintRecorder device(layout.page.pageWidth(), layout.page.pageHeight(), output.dpi);
        Renderer renderer(layout, printed.records);
        QPainter painter(&device);
        renderer.paintPage(painter, 0, device.dotsPerMm());
        painter.end();
        QStringList texts;
        for (const PaintedText &text : device.texts())
            texts.append(text.text);
        EXPECT_FALSE(texts.contains(u"…"_s)) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.join(QString()).count(u'蒸'), 2) << texts.join(u'|').toStdString();
        EXPECT_EQ(texts.join(QString()).count(u'滨'), 2) << texts.join(u'|').toStdString();
    }
}

// A code prints as a list print prints it: whole on one line, whatever its characters, and the room
// check measures it so. At the least room across its page set-up takes, the shipped receipt (bill
// RK26110005) and the shipped 入库汇总表 by item set the item codes 08.G-100A (letters and a hyphen) and
// 08.001 each whole on one line, in 7 pt or more, on screen and on paper, and the receipt its bill's
// number in its page header; so does a receipt designed with the number after its caption in one
// field ("单据编号: "), whose caption may wrap. 入库汇总表, whose table is what needs the room there,
// needs more of it for 08.G-100A than where its widest code is 08.001.
TEST_F(PageRoom, ACodeAtTheLeastRoomPrintsWholeOnOneLine)
{
    const QString billNumber = u"RK26110005"_s;
    const QStringList codes{u"08.G-100A"_s, u"08.001"_s};

    Printed receipt{u"采购入库单"_s, shippedTemplate(u"bill-1.grf"_s), {}};
    BillRows bill = longNamesReceipt();
    const qsizetype billNumberColumn = bill.columns.indexOf(u"fbillno"_s);
    const qsizetype codeColumn = bill.columns.indexOf(u"fitemidNumber"_s);
    ASSERT_EQ(bill.rows.size(), codes.size());
    for (qsizetype r = 0; r < bill.rows.size(); ++r) {
        bill.rows[r][billNumberColumn] = billNumber;
        bill.rows[r][codeColumn] = codes.at(r);
    }
    receipt.records = RecordSet(receipt.layout.fields);
    fetchRecordsFromRows(receipt.records, bill.columns, bill.rows);

    Printed captioned = receipt;
    captioned.name = u"采购入库单, the bill's number after its caption"_s;
    QList<Item> &header = captioned.layout.ensureBand(BandKind::PageHeader).items;
    const auto caption = std::find_if(header.begin(), header.end(), [](const Item &item) { return item.text == u"单据编号:"_s; });
    const auto number = std::find_if(header.begin(), header.end(), [](const Item &item) { return item.field == u"fbillno"_s; });
    ASSERT_TRUE(caption != header.end() && number != header.end());
    number->text = caption->text + u' ';
    number->width += number->x - caption->x;
    number->x = caption->x;
    header.erase(caption);

    // As its result window prints it, across the page; without criteria, which would need more room
    // than its table.
    Template summaryLayout = shippedTemplate(u"report-110.grf"_s);
    summaryLayout.table.fitToPage = true;
    const auto summaryRow = [](const QString &code) {
        return QStringList{code, u"螺纹钢"_s, u"HRB400"_s, u"吨"_s, u"20"_s, u"3950"_s, u"79000"_s};
    };
    const Printed summary = resultPrint(u"入库汇总表"_s, summaryLayout, {}, {summaryRow(codes.at(0)), summaryRow(codes.at(1))});
    const Printed plainSummary = resultPrint(u"入库汇总表"_s, summaryLayout, {}, {summaryRow(codes.at(1))});

    const auto roomNeeded = [](const Printed &printed) {
        const std::optional<QList<WidestTexts>> widest = widestColumnTexts(printed.layout.table, printed.records);
        return pageRoomNeeded(printed.layout, KnownRecords{&printed.records, &*widest, Dovrak::Clock::today()});
    };
    const RoomNeeded summaryRoom = roomNeeded(summary);
    ASSERT_EQ(summaryRoom.widthHolds, u"表格"_s);
    EXPECT_GT(summaryRoom.width, roomNeeded(plainSummary).width + 1) << "08.G-100A is measured as the figure it prints as";

    const struct
    {
        const Printed *printed;
        QStringList whole;
    } cases[] = {{&receipt, codes + QStringList{billNumber}}, {&captioned, codes + QStringList{billNumber}}, {&summary, codes}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.printed->name.toStdString());
        const std::optional<QList<WidestTexts>> widest = widestColumnTexts(c.printed->layout.table, c.printed->records);
        const KnownRecords known{&c.printed->records, &*widest, Dovrak::Clock::today()};
        const Template layout = atTheLeastRoomAcross(c.printed->layout, known);
        ASSERT_TRUE(checkPageRoom(layout, known).ok());
        for (const Output &output : Outputs) {
            SCOPED_TRACE(output.what);
            const PrintedPage page = printedFirstPage(output, layout, c.printed->records, m_dir.filePath(u"codes.pdf"_s));
            // A text broken over lines, or cut short, is not among the lines painted (a PDF's words),
            // alone or after its caption.
            for (const QString &text : c.whole) {
                const auto shown = [&text](const QString &line) { return line == text || line.endsWith(u' ' + text); };
                EXPECT_EQ(std::count_if(page.texts.begin(), page.texts.end(), shown), 1)
                    << text.toStdString() << " in " << page.texts.join(u'|').toStdString();
            }
            ASSERT_FALSE(page.points.isEmpty());
            for (const double points : page.points)
                EXPECT_GE(points, ReadableFloorPoints);
        }
    }
}

} // namespace

namespace {

// An item of `kind` at `x`, `width` mm wide, on one line of a band.
Item bandItem(ItemKind kind, const QString &text, double x, double width)
{
    Item item;
    item.kind = kind;
    item.text = text;
    item.x = x;
    item.y = 1;
    item.width = width;
    item.height = 5;
    return item;
}

// A bill's layout whose every part takes the room of what the bills hold: a table of names and summed
// quantities, the bill number in a narrow box of the page header, the page numbers in one of the page
// footer, and the bill's sum in one of the report footer; each band as wide as the table.
Template storedBillLayout()
{
    Template layout = defaultTemplateForColumns(u"采购入库单"_s,
                                                {{u"fname"_s, u"名称"_s, 40, 1, false}, {u"fqty"_s, u"数量"_s, 20, 3, true}});
    layout.table.columns[1].format = u"#,###0.00"_s;
    layout.table.columns[1].sum = true;
    layout.table.totalRow = true;
    layout.fields.append(FieldDef{u"fbillno"_s, 1});
    const double width = layout.page.contentWidth();
    Item billNo = bandItem(ItemKind::Field, u"单号:"_s, 0, 60);
    billNo.field = u"fbillno"_s;
    layout.ensureBand(BandKind::PageHeader) = Band{BandKind::PageHeader, 8, {billNo, bandItem(ItemKind::Text, {}, width - 1, 1)}};
    layout.ensureBand(BandKind::PageFooter) = Band{
        BandKind::PageFooter,
        8,
        {bandItem(ItemKind::PageNumber, u"{page}/{pages}"_s, 0, 14), bandItem(ItemKind::Text, {}, width - 1, 1)}};
    Item sum = bandItem(ItemKind::Summary, u"合计:"_s, 0, 24);
    sum.field = u"fqty"_s;
    sum.format = u"#,###0.00"_s;
    layout.ensureBand(BandKind::ReportFooter) = Band{
        BandKind::ReportFooter, 8, {sum, bandItem(ItemKind::Text, {}, width - 1, 1)}};
    return layout;
}

// The lines of stored bills as a bill's view gives them, with the bills' types.
class StoredBillLines
{
public:
    StoredBillLines()
    {
        m_db = QSqlDatabase::addDatabase(u"QSQLITE"_s, Name);
        m_db.setDatabaseName(u":memory:"_s);
        EXPECT_TRUE(m_db.open());
        QSqlQuery q(m_db);
        EXPECT_TRUE(q.exec(u"CREATE TABLE icstockbill (finterid integer PRIMARY KEY, ftrantype integer)"_s));
        EXPECT_TRUE(q.exec(u"CREATE TABLE vLines (finterid integer, forderid integer, fbillno text, fname text, fqty real)"_s));
    }
    ~StoredBillLines()
    {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(Name);
    }

    // A bill of `type` with a line of each quantity.
    void add(int type, const QString &billNo, const QList<double> &quantities)
    {
        const qint64 bill = ++m_bills;
        QSqlQuery q(m_db);
        q.prepare(u"INSERT INTO icstockbill VALUES (?, ?)"_s);
        q.addBindValue(bill);
        q.addBindValue(type);
        EXPECT_TRUE(q.exec());
        EXPECT_TRUE(m_db.transaction());
        q.prepare(u"INSERT INTO vLines VALUES (?, ?, ?, '螺纹钢 HRB400', ?)"_s);
        for (qsizetype line = 0; line < quantities.size(); ++line) {
            q.addBindValue(bill);
            q.addBindValue(line + 1);
            q.addBindValue(billNo);
            q.addBindValue(quantities.at(line));
            EXPECT_TRUE(q.exec());
        }
        EXPECT_TRUE(m_db.commit());
        if (type == 1)
            m_receipts.append(bill);
    }

    // The room across a stored receipt needs as it prints, its lines read as a bill's print reads them.
    double printedWidth(const Template &layout, qint64 bill) const
    {
        RecordSet records(layout.fields);
        QSqlQuery q(m_db);
        q.prepare(u"SELECT * FROM vLines WHERE finterid = ? ORDER BY forderid"_s);
        q.addBindValue(bill);
        EXPECT_TRUE(q.exec());
        fetchRecordsFromQuery(records, q);
        const std::optional<QList<WidestTexts>> widest = widestColumnTexts(layout.table, records);
        return pageRoomNeeded(layout, KnownRecords{&records, &*widest, Dovrak::Clock::today()}).width;
    }
    double widestReceipt(const Template &layout) const
    {
        double widest = 0;
        for (const qint64 bill : m_receipts)
            widest = std::max(widest, printedWidth(layout, bill));
        return widest;
    }

    // The room across the stored receipts need, as read for the designer.
    double storedWidth(const Template &layout) const
    {
        const Result<StoredWidest> stored = readStoredWidest(m_db, layout, {u"vLines"_s, 1});
        EXPECT_TRUE(stored.ok()) << stored.error().toStdString();
        KnownRecords known;
        known.stored = &*stored;
        return pageRoomNeeded(layout, known).width;
    }

private:
    inline static const QString Name = u"stored-bill-lines"_s;
    QSqlDatabase m_db;
    qint64 m_bills = 0;
    QList<qint64> m_receipts;
};

} // namespace

// The room the designer asks of a page set-up is the room the widest stored bill of the kind needs as it
// prints, read without laying each bill out: with two lines of 20 beside them, the bill that needs the
// most decides it wherever its room comes from — a total wider than any of its lines, a negative line, a
// long number in the page header, as many pages as its page numbers count in two digits — and a bill of
// another kind counts for nothing.
TEST(PageRoomOfStoredBills, IsTheRoomOfTheWidestBillOfTheKindAsItPrints)
{
    const Template layout = storedBillLayout();
    const struct
    {
        const char *what;
        int type;
        QString billNo;
        QList<double> quantities;
        bool widens;
    } cases[] = {
        {"a total wider than its lines", 1, u"RK02"_s, QList<double>(40, 999999.99), true},
        {"a negative line", 1, u"RK02"_s, {-9999999.99}, true},
        {"a long number in the page header", 1, u"RK-2026-12-000000000002"_s, {20}, true},
        {"a bill of many pages", 1, u"RK02"_s, QList<double>(400, 1), true},
        {"a bill of another kind", 3, u"CK-2026-12-000000000002"_s, QList<double>(400, -9999999.99), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        StoredBillLines bills;
        bills.add(1, u"RK01"_s, {20, 20});
        const double ordinary = bills.widestReceipt(layout);
        bills.add(c.type, c.billNo, c.quantities);
        const double widest = bills.widestReceipt(layout);
        EXPECT_EQ(widest > ordinary + 0.5, c.widens) << widest << " against " << ordinary;
        EXPECT_NEAR(bills.storedWidth(layout), widest, 0.005);
    }
}
