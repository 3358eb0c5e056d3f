// Everything a page holds prints within its margins: every text of every band of the shipped templates
// and of a user report's layout, on A4 and A5, upright and turned, at the margins the page set-up takes
// up to the least room it leaves, read back from the PDF's text boxes; and the room a page needs down
// the paper counts the report header of the first page.

#include "common/platform/clock.h"
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/recordfeed.h"
#include "common/print/renderer.h"
#include "common/print/report.h"
#include "common/print/tablefit.h"
#include "common/print/tests/billrows.h"
#include "common/print/tests/pdftext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    const QStringList ledgerRow{u"12"_s,      u"2026-12-01"_s, u"采购入库"_s, u"期初"_s,       u"RK26120001"_s, u"吨"_s,
                                u"总仓库"_s,  u"滨江花园"_s,   u"20"_s,       u"3,950.00"_s,   u"79,000.00"_s,  u"5"_s,
                                u"3,950.00"_s, u"19,750.00"_s, u"15"_s,       u"3,950.00"_s,   u"59,250.00"_s,  u"附质保书"_s};
    layouts.append(resultPrint(StockLedgerFileNames.first(), stockLedgerTemplate(),
                               {u"2026-12-01"_s, u"2026-12-31"_s, u"货品: 01.001 螺纹钢"_s}, {ledgerRow, ledgerRow}));
    const QStringList detailRow{u"2026-12-01"_s, u"RK26120001"_s, u"采购入库"_s, u"总仓库"_s, u"滨江花园"_s, u"01.001"_s,
                                u"螺纹钢"_s,     u"HRB400 Φ12"_s, u"附质保书"_s, u"吨"_s,     u"20"_s,       u"3,950.00"_s,
                                u"79,000.00"_s,  u"吨"_s,         u"5"_s,        u"3,950.00"_s, u"19,750.00"_s};
    layouts.append(resultPrint(DetailListFileName, detailListTemplate(),
                               {u"2026-12-01"_s, u"2026-12-31"_s, u"从 01 到 09"_s, u"从 01 到 09"_s, u"从 01 到 09"_s},
                               {detailRow, detailRow}));
    // A user report as its result prints without a template of its own: three columns upright, and
    // ten turned.
    const QList<ColumnSpec> three{{u"f1"_s, u"货品名称"_s, 20, 1, false},
                                  {u"f2"_s, u"数量"_s, 20, 3, true},
                                  {u"f3"_s, u"金额"_s, 20, 3, true}};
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
        const double height =
            (plan.columnHeader ? layout.bandHeight(BandKind::ColumnHeader) : 0) + rows * layout.bandHeight(BandKind::Detail);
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
                    EXPECT_TRUE(refused.error().startsWith(u"页边距过大，左右边距之间只剩 %1 毫米"_s.arg(layout.page.pageWidth())))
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
                                << "page " << p + 1 << ": \"" << word.text.toStdString() << "\" at " << word.box.left() / PointsPerMm
                                << "–" << word.box.right() / PointsPerMm << " mm across, " << word.box.top() / PointsPerMm << "–"
                                << word.box.bottom() / PointsPerMm << " mm down";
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

} // namespace
