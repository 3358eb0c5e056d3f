/*
 * Splits a template's records into page plans and judges whether its paper leaves room for them.
 * Paginator adds up band heights from the top of each page and closes the page when the next row
 * no longer fits above the page footer. pageRoomNeeded takes the least height from the band
 * heights and the least width from the table and band texts; it paginates first, because the band
 * texts are given the page count and plans. The checkPageRoom overloads end in the one taking a
 * RoomNeeded, which compares it with the room left and words the refusal.
 */
#include "common/print/pagination.h"

#include "common/db/numbers.h"
#include "common/platform/clock.h"
#include "common/print/bandfit.h"
#include "common/print/fontresolver.h"
#include "common/print/pageddocument.h"
#include "common/print/tablefit.h"
#include "common/print/textfit.h"

#include <cmath>
#include <optional>

namespace Dovrak::Print {

namespace {

// Slack in mm for comparing sums of heights: y grows by repeated addition, so a row that exactly
// fills a page may come out a hair past the limit and must still count as fitting.
constexpr double Epsilon = 1e-6;
// The least room for anything printed, across and down the paper, in mm.
constexpr double LeastRoom = 10;

// A length in mm to a hundredth, for a refusal: the room left rounded down and the room needed
// rounded up, so that a refusal never names the same figure for both (111.404 needed where 111.4 is
// left would show as 111.4 twice). A length within a millionth of a hundredth is that hundredth.
enum class Towards { Less, More };
QString millimetresText(double mm, Towards towards)
{
    const double hundredths = towards == Towards::Less ? std::floor(mm * 100 + 1e-6) : std::ceil(mm * 100 - 1e-6);
    return formatNumber(hundredths / 100, QStringLiteral("#,###0.##"));
}

// run() appends to m_pages without clearing it, so an instance is good for one run.
class Paginator
{
public:
    // The total row has no band of its own: it is as high as a detail row, and is wanted only
    // where the table has columns.
    Paginator(const Template &tmpl, int recordCount)
        : m_records(recordCount), m_height(tmpl.page.contentHeight()), m_pageHeader(tmpl.bandHeight(BandKind::PageHeader)),
          m_reportHeader(tmpl.bandHeight(BandKind::ReportHeader)), m_columnHeader(tmpl.bandHeight(BandKind::ColumnHeader)),
          m_pageFooter(tmpl.bandHeight(BandKind::PageFooter)), m_reportFooter(tmpl.bandHeight(BandKind::ReportFooter)),
          m_row(tmpl.bandHeight(BandKind::Detail)), m_wantTotalRow(tmpl.table.totalRow && !tmpl.table.columns.isEmpty())
    { }

    QList<PagePlan> run()
    {
        int next = 0;
        bool totalDone = !m_wantTotalRow;
        bool footerDone = m_reportFooter <= Epsilon;
        // The first test gives a report without records its one page. Every later pass must place
        // something or the loop would not end, so a page still without records takes the total
        // row, and a page without rows the report footer, whether it fits or not.
        while (m_pages.isEmpty() || next < m_records || !totalDone || !footerDone) {
            PagePlan page;
            page.reportHeader = m_pages.isEmpty();
            page.firstRecord = next;
            double y = m_pageHeader + (page.reportHeader ? m_reportHeader : 0);
            const double limit = m_height - m_pageFooter;
            // A later page with only the report footer left gets no column header, so the footer
            // has that room too.
            const bool needsTable = page.reportHeader || next < m_records || !totalDone;
            if (needsTable) {
                page.columnHeader = true;
                y += m_columnHeader;
            }
            next = placeRecords(page, next, y, limit);
            if (next == m_records && !totalDone && (fits(y, m_row, limit) || page.recordCount == 0)) {
                page.totalRow = true;
                totalDone = true;
                y += m_row;
            }
            // For example, with 100 mm between the margins, no report header or total row, every
            // other band 10 mm and 7 records, the limit is 90 and the rows run from 20 to 90. The
            // footer would end at 100, so the last record moves on: one page holds 6 records, the
            // next 1 and the footer. y is not moved back, but after such a move the next test
            // fails before it looks at y.
            if (next == m_records && totalDone && !fits(y, m_reportFooter, limit))
                next = carryLastRow(page, next, totalDone);
            if (next == m_records && totalDone && (fits(y, m_reportFooter, limit) || emptyPage(page))) {
                page.reportFooter = true;
                footerDone = true;
            }
            m_pages.append(page);
        }
        return m_pages;
    }

private:
    static bool fits(double y, double height, double limit) { return y + height <= limit + Epsilon; }
    static bool emptyPage(const PagePlan &page) { return page.recordCount == 0 && !page.totalRow; }

    // A report footer that does not fit after the last row takes that row (the total row, or else the
    // last record) with it to the next page, so that no page holds the footer alone; not where the row
    // leaves a page without rows, nor where the row and the footer would not fit a page together.
    int carryLastRow(PagePlan &page, int next, bool &totalDone) const
    {
        if (!fits(m_pageHeader + m_columnHeader + m_row, m_reportFooter, m_height - m_pageFooter))
            return next;
        if (page.totalRow && page.recordCount > 0) {
            page.totalRow = false;
            totalDone = false;
        } else if (!page.totalRow && page.recordCount > 1) {
            --page.recordCount;
            --next;
        }
        return next;
    }

    // Leaves y below the last row placed and returns the first record still to be placed.
    int placeRecords(PagePlan &page, int next, double &y, double limit) const
    {
        if (m_row <= Epsilon) {
            page.recordCount = m_records - next;
            return m_records;
        }
        // A row higher than an ordinary page can ever hold goes one to a page.
        const double ordinaryRoom = m_height - m_pageHeader - m_columnHeader - m_pageFooter;
        // A row that only a tall report header keeps off the first page waits for the next one.
        // With 100 mm of height, of which the page header, column header and page footer take 30,
        // such a row of 70 mm waits, while one of 80 mm fits no page and is placed at once, past
        // the limit.
        while (next < m_records && (fits(y, m_row, limit) || (page.recordCount == 0 && m_row > ordinaryRoom))) {
            y += m_row;
            ++page.recordCount;
            ++next;
        }
        return next;
    }

    int m_records;
    double m_height;
    double m_pageHeader;
    double m_reportHeader;
    double m_columnHeader;
    double m_pageFooter;
    double m_reportFooter;
    double m_row;
    bool m_wantTotalRow;
    QList<PagePlan> m_pages;
};

} // namespace

QList<PagePlan> paginate(const Template &tmpl, int recordCount)
{
    return Paginator(tmpl, recordCount).run();
}

double pageHeightNeeded(const Template &tmpl)
{
    // The height rests on the template's bands alone, so no records are passed.
    return pageRoomNeeded(tmpl).height;
}

double pageWidthNeeded(const Template &tmpl, const KnownRecords &known)
{
    return pageRoomNeeded(tmpl, known).width;
}

RoomNeeded pageRoomNeeded(const Template &tmpl, const KnownRecords &known)
{
    RoomNeeded needed;
    const double pageHeader = tmpl.bandHeight(BandKind::PageHeader);
    const double pageFooter = tmpl.bandHeight(BandKind::PageFooter);
    const double reportHeader = tmpl.bandHeight(BandKind::ReportHeader);
    const double firstPage = pageHeader + reportHeader + tmpl.bandHeight(BandKind::ColumnHeader)
        + tmpl.bandHeight(BandKind::Detail) + pageFooter;
    const double footerPage = pageHeader + tmpl.bandHeight(BandKind::ReportFooter) + pageFooter;
    needed.height = std::max({LeastRoom, firstPage, footerPage});
    if (footerPage > firstPage)
        needed.heightHolds = QStringLiteral("页眉、报表尾和页脚");
    else if (reportHeader > 0)
        needed.heightHolds = QStringLiteral("报表头、页眉、一行明细和页脚");

    const int records = known.stored ? known.stored->mostRecords : known.records ? known.records->count() : 0;
    const QList<PagePlan> pages = paginate(tmpl, records);
    // This keeps pointers to the template and to the local page plans, so it is of use only within
    // this call.
    BandTexts texts{&tmpl, known.records, int(pages.size()), known.today.isValid() ? known.today : Clock::today(), &pages};
    texts.stored = known.stored;
    const std::optional<QList<WidestTexts>> stored = known.stored
        ? std::optional(widestColumnTexts(tmpl.table, tmpl.fields, *known.stored))
        : std::nullopt;
    // The optional above owns the list this may point to, so it has to stay in scope through the
    // loop.
    const QList<WidestTexts> *widest = stored ? &*stored : known.widest;
    const QFont titleFont = resolveFont(tmpl.table.titleFont, false);
    const QFont contentFont = resolveFont(tmpl.table.contentFont, false);
    // The largest width over all the resolutions is kept, so that one room does for each. The
    // label changes only together with the width and so names what set it; on a tie the earlier
    // one stays.
    for (const int dpi : PaintedResolutions) {
        const QImage device = resolutionDevice(dpi);
        const double table = narrowestTableWidth(tmpl, widest, titleFont, contentFont, device);
        if (table > needed.width) {
            needed.width = table;
            needed.widthHolds = QStringLiteral("表格");
        }
        for (const Band &band : tmpl.bands) {
            const double width = narrowestBandWidth(band, texts, device);
            if (width > needed.width) {
                needed.width = width;
                needed.widthHolds = bandCaption(band.kind);
            }
        }
    }
    needed.width = std::max(LeastRoom, needed.width);
    return needed;
}

Status checkPageRoom(const Template &tmpl, const KnownRecords &known)
{
    return checkPageRoom(tmpl.page.contentWidth(), tmpl.page.contentHeight(), pageRoomNeeded(tmpl, known));
}

// The room is passed width first, the needs height first. The labels stay RoomNeeded's defaults,
// which a refusal then quotes.
Status checkPageRoom(double width, double height, double neededHeight, double neededWidth)
{
    RoomNeeded needed;
    needed.height = neededHeight;
    needed.width = neededWidth;
    return checkPageRoom(width, height, needed);
}

Status checkPageRoom(double width, double height, const RoomNeeded &needed)
{
    const double neededHeight = std::max(LeastRoom, needed.height);
    // Width is judged before height. With 75 mm left for a need of 80, both figures are named;
    // with 8 mm left for a need of 10, the plain message below is given instead.
    if (width < needed.width - Epsilon && needed.width > LeastRoom)
        return Status::failure(QStringLiteral("页边距过大，左右边距之间只剩 %1 毫米，放不下%2最窄所需的 %3 毫米!")
                                   .arg(millimetresText(std::max(0.0, width), Towards::Less), needed.widthHolds,
                                        millimetresText(needed.width, Towards::More)));
    if (width < LeastRoom - Epsilon)
        return Status::failure(MsgNoRoomOnPaper);
    if (height < neededHeight - Epsilon)
        return Status::failure(QStringLiteral("页边距过大，上下边距之间只剩 %1 毫米，放不下%2所需的 %3 毫米!")
                                   .arg(millimetresText(std::max(0.0, height), Towards::Less), needed.heightHolds,
                                        millimetresText(neededHeight, Towards::More)));
    return {};
}

} // namespace Dovrak::Print
