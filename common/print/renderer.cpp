/*
 * Lays out a template and its records as pages and paints them. Records are filled and their
 * widest texts found first; the table is then fitted for a resolution, and each page is turned
 * into a list of painted parts that a painter replays. Fitted tables are kept by dpi and a few
 * painted pages by index and scale, so repeated painting is cheap. Changing fonts or page setup
 * drops both, because they hold results of the old settings.
 */
#include "common/print/renderer.h"

#include "common/platform/clock.h"
#include "common/print/fieldkind.h"
#include "common/print/fontresolver.h"
#include "common/print/itemcontent.h"
#include "common/print/itempainter.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace Dovrak::Print {

namespace {

// The pages readied with their painting, and the pages whose painting is kept: a preview shows two
// pages at once.
constexpr int ReadiedPages = 2;

} // namespace

// Where painting stands while one page is put together: the page, the height reached, and what the
// parts are made with. It owns none of what it points to; pagePainting keeps the table, device and
// part list alive for as long as the cursor is used.
struct Renderer::Cursor
{
    int page = 0;
    double top = 0; // mm from the paper's top edge
    PaintScale scale;
    const FittedTable *table = nullptr;
    const QPaintDevice *device = nullptr;
    QList<PaintedPart> *parts = nullptr;
};

// The size is given as in portrait and the orientation turns it. Margins are 0 because the
// template's own margins are already added to the position of each band and row; page margins here
// would count them twice. ExactMatch keeps a custom size from being replaced by a similar standard
// one.
QPageLayout pageLayoutOf(const PageSetup &page)
{
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const auto orientation = page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

Renderer::Renderer(Template tmpl, const RecordSet &records, std::function<bool(const StepProgress &)> fillRecords)
    : m_template(std::move(tmpl)), m_records(records), m_fillRecords(std::move(fillRecords)),
      m_rowTexts(m_template.table, records), m_pages(paginate(m_template, records.count())), m_today(Clock::today())
{
    // Runs through the kinds in enum order and adds an entry even for a missing band, so that
    // int(kind) indexes these lists directly. Looking up the fields here saves a search by name
    // for each item of each record.
    for (int kind = 0; kind < BandKindCount; ++kind) {
        QList<int> fields;
        QList<ColumnKind> kinds;
        if (const Band *band = m_template.band(BandKind(kind))) {
            for (const Item &item : band->items) {
                fields.append(records.fieldIndex(item.field));
                kinds.append(itemKind(item, m_template));
            }
        }
        m_itemFields.append(fields);
        m_itemKinds.append(kinds);
    }
    m_titleFont = resolveFont(m_template.table.titleFont, m_pdfFonts);
    m_contentFont = resolveFont(m_template.table.contentFont, m_pdfFonts);
    placeBands();
}

void Renderer::placeBands()
{
    m_placements.clear();
    for (int kind = 0; kind < BandKindCount; ++kind) {
        const Band *band = m_template.band(BandKind(kind));
        m_placements.append(band ? placeBand(*band, m_template.page.contentWidth()) : BandPlacement{});
    }
}

void Renderer::setPdfFonts(bool pdf)
{
    // Fonts set again as they are keep the table fitted in them.
    if (pdf == m_pdfFonts)
        return;
    // Painted pages, fitted tables and set texts all depend on the fonts. The widest texts stay,
    // being found without the fonts.
    m_painted.clear();
    m_pdfFonts = pdf;
    m_titleFont = resolveFont(m_template.table.titleFont, pdf);
    m_contentFont = resolveFont(m_template.table.contentFont, pdf);
    m_fitted.clear();
    m_textSetter.clear();
}

void Renderer::setPageSetup(const PageSetup &page)
{
    m_painted.clear();
    // The new page must be in the template before the bands are placed and the pages divided, as
    // both read it from there.
    m_template.page = page;
    placeBands();
    m_pages = paginate(m_template, m_records.count());
    m_fitted.clear();
    m_textSetter.clear();
}

Status Renderer::checkPageRoom(const PageSetup &page) const
{
    // The check works on a copy, so a page that turns out too small leaves the current layout as
    // it was. Widest texts are passed on only if already found; nothing is measured here for them.
    Template laidOut = m_template;
    laidOut.page = page;
    return Print::checkPageRoom(laidOut, KnownRecords{&m_records, m_widest ? &*m_widest : nullptr, m_today});
}

void Renderer::setOrientation(QPageLayout::Orientation orientation)
{
    // Width and height stay those of the portrait paper; PageSetup swaps them when asked for the
    // page's size.
    PageSetup page = m_template.page;
    page.orientation = orientation == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
    setPageSetup(page);
}

// Can be called again at little cost: finished steps are skipped. False means that progress asked
// to stop or the filling failed; the unfinished step is then kept for the next call.
bool Renderer::prepare(const StepProgress &progress)
{
    if (m_fillRecords) {
        if (!m_fillRecords(progress))
            return false;
        // Cleared only after success, so the records are filled once. The pages were divided by
        // the earlier record count and must be divided again.
        m_fillRecords = nullptr;
        m_pages = paginate(m_template, m_records.count());
        m_painted.clear();
    }
    if (m_widest)
        return true;
    std::optional<QList<WidestTexts>> widest = widestColumnTexts(m_template.table, m_records, progress);
    if (!widest)
        return false;
    m_widest = std::move(widest);
    return true;
}

// The image serves only to measure at the given resolution. Its scale, dpi / 25.4, is computed
// just as in paintPage, so a painter on a device of that dpi finds these pages ready.
void Renderer::readyFor(int dpi)
{
    prepare({});
    const QImage device = resolutionDevice(dpi);
    fittedTable(device);
    // The pages a preview shows first.
    for (int index = 0; index < std::min(pageCount(), ReadiedPages); ++index)
        paintedPage(device, index, dpi / 25.4);
}

void Renderer::fitDevice(QPagedPaintDevice &device)
{
    device.setPageLayout(pageLayout());
}

int Renderer::pageCount(int dpi)
{
    Q_UNUSED(dpi)
    prepare({});
    // The filling can change the number of pages, so it comes before the count. The resolution
    // plays no part, as pages are divided in millimetres.
    return pageCount();
}

// One fitted table is kept per dpi, since text widths are measured on the device. If prepare() has
// not run, the widest texts are found here without progress. The reference ends when the fonts or
// the page setup change.
const FittedTable &Renderer::fittedTable(const QPaintDevice &device) const
{
    const int dpi = device.logicalDpiX();
    const auto found = m_fitted.constFind(dpi);
    if (found != m_fitted.constEnd())
        return *found;
    if (!m_widest)
        m_widest = widestColumnTexts(m_template.table, m_records);
    return *m_fitted.insert(dpi, fitTable(m_template, *m_widest, m_titleFont, m_contentFont, device));
}

QFont Renderer::font(const FontSpec &fontSpec) const
{
    return resolveFont(fontSpec, m_pdfFonts);
}

QString Renderer::itemText(const Item &item, int fieldIndex, const Cursor &cursor, int record) const
{
    // A summary over the whole report reads the same on each page, so it is worked out once. The
    // text is kept under the item's address, which relies on the template's bands and items not
    // being replaced or moved after construction.
    const bool wholeReport = item.kind == ItemKind::Summary && item.scope == SummaryScope::Report;
    if (wholeReport) {
        const auto found = m_reportSummaries.constFind(&item);
        if (found != m_reportSummaries.constEnd())
            return *found;
    }
    const PagePlan &plan = m_pages.at(cursor.page);
    ItemContext context;
    context.tmpl = &m_template;
    context.records = &m_records;
    context.record = record;
    context.pageFirstRecord = plan.firstRecord;
    context.pageRecordCount = plan.recordCount;
    // Pages are indexed from 0 but printed from 1.
    context.pageNumber = cursor.page + 1;
    context.pageCount = pageCount();
    context.today = m_today;
    context.field = fieldIndex;
    const QString text = itemContent(item, context);
    if (wholeReport)
        m_reportSummaries.insert(&item, text);
    return text;
}

// Adds the parts of a band's items at the cursor without moving it; the caller adds the band's
// height afterwards. Items are added in list order, so later ones paint over earlier ones.
// `record` is the record that fields read, or -1 when there is none.
void Renderer::addBand(BandKind kind, const Cursor &cursor, int record) const
{
    const Band *band = m_template.band(kind);
    if (!band)
        return;
    const QList<int> &fields = m_itemFields.at(int(kind));
    const QList<ColumnKind> &kinds = m_itemKinds.at(int(kind));
    const double left = m_template.page.marginLeft;
    const BandPlacement &placed = m_placements.at(int(kind));
    for (qsizetype i = 0; i < band->items.size(); ++i) {
        const Item &item = band->items.at(i);
        const QRectF rect(cursor.scale.mm(left + placed.x(item.x)), cursor.scale.mm(cursor.top + item.y),
                          cursor.scale.mm(placed.width(item.width)), cursor.scale.mm(item.height));
        cursor.parts->append(itemPainting(cursor.device, item, rect, itemText(item, fields.value(i, -1), cursor, record),
                                          font(item.font), cursor.scale, &m_textSetter, kinds.value(i, ColumnKind::Words)));
    }
}

void Renderer::addTableRow(const Cursor &cursor, double height, const QStringList &texts, const QFont &font, bool titleRow,
                           const QList<ColumnKind> &kinds) const
{
    cursor.parts->append(tableRowPainting(cursor.device, cursor.table->table,
                                          QPointF(cursor.scale.mm(m_template.page.marginLeft), cursor.scale.mm(cursor.top)),
                                          cursor.scale.mm(height), texts, font, titleRow, cursor.scale, &m_textSetter, kinds));
}

void Renderer::paintPage(QPainter &painter, int index)
{
    // Millimetres become device units by the horizontal dpi: at 96 dpi one millimetre is about
    // 3.78 units.
    paintPage(painter, index, painter.device()->logicalDpiX() / 25.4);
}

void Renderer::paintPage(QPainter &painter, int index, double unitsPerMm) const
{
    for (const PaintedPart &part : paintedPage(*painter.device(), index, unitsPerMm).parts)
        paintPart(painter, part);
}

const Renderer::PaintedPage &Renderer::paintedPage(const QPaintDevice &device, int index, double unitsPerMm) const
{
    const int dpi = device.logicalDpiX();
    for (const PaintedPage &painted : std::as_const(m_painted)) {
        // The scale is compared exactly, so a page painted at another zoom is made anew even at
        // the same dpi.
        if (painted.index == index && painted.dpi == dpi && painted.unitsPerMm == unitsPerMm)
            return painted;
    }
    // The page added first makes room for the new one. This ends references returned earlier, so
    // use a returned page before asking for another.
    if (m_painted.size() >= ReadiedPages)
        m_painted.removeFirst();
    m_painted.append({index, dpi, unitsPerMm, pagePainting(device, index, unitsPerMm)});
    return m_painted.last();
}

QList<PaintedPart> Renderer::pagePainting(const QPaintDevice &device, int index, double unitsPerMm) const
{
    QList<PaintedPart> parts;
    const PagePlan &plan = m_pages.at(index);
    const bool hasTable = !m_template.table.columns.isEmpty();
    // For first record 10 and 5 records this is 14. On a page without records it is the last
    // record printed before it: with first record 20 of 20 it is 19, and in an empty report -1.
    const int lastOnPage = plan.recordCount > 0 ? plan.firstRecord + plan.recordCount - 1
                                                : std::min(plan.firstRecord, m_records.count()) - 1;
    // Header fields show the page's first record, or on a page without records, such as one left
    // with only the footer, the last one before it.
    const int headerRecord = plan.recordCount > 0 ? plan.firstRecord : lastOnPage;
    Cursor cursor{index, m_template.page.marginTop, PaintScale{unitsPerMm}, &fittedTable(device), &device, &parts};

    addBand(BandKind::PageHeader, cursor, headerRecord);
    cursor.top += m_template.bandHeight(BandKind::PageHeader);
    if (plan.reportHeader) {
        addBand(BandKind::ReportHeader, cursor, m_records.count() > 0 ? 0 : -1);
        cursor.top += m_template.bandHeight(BandKind::ReportHeader);
    }
    if (plan.columnHeader) {
        if (hasTable) {
            QStringList titles;
            for (const Column &column : m_template.table.columns)
                titles.append(column.title);
            addTableRow(cursor, m_template.bandHeight(BandKind::ColumnHeader), titles, cursor.table->titleFont, true);
        }
        // The band's items follow the titles, so they paint over the title row, which shares the
        // same height.
        addBand(BandKind::ColumnHeader, cursor, headerRecord);
        cursor.top += m_template.bandHeight(BandKind::ColumnHeader);
    }
    const double rowHeight = m_template.bandHeight(BandKind::Detail);
    for (int record = plan.firstRecord; record < plan.firstRecord + plan.recordCount; ++record) {
        if (hasTable)
            addTableRow(cursor, rowHeight, m_rowTexts.record(record), cursor.table->contentFont, false, m_rowTexts.kinds());
        addBand(BandKind::Detail, cursor, record);
        cursor.top += rowHeight;
    }
    if (plan.totalRow) {
        // The total row is as high as a detail row and uses the title font, yet is not painted as
        // a title row.
        addTableRow(cursor, rowHeight, m_rowTexts.totals(), cursor.table->titleFont, false, m_rowTexts.totalKinds());
        cursor.top += rowHeight;
    }
    if (plan.reportFooter)
        addBand(BandKind::ReportFooter, cursor, m_records.count() - 1);

    // The page footer is placed from the bottom edge, wherever the rows ended: on a 297 mm page
    // with a 12 mm margin and an 8 mm footer it starts at 277 mm. That is why the report footer
    // above need not move the cursor.
    cursor.top = m_template.page.pageHeight() - m_template.page.marginBottom - m_template.bandHeight(BandKind::PageFooter);
    addBand(BandKind::PageFooter, cursor, lastOnPage >= 0 ? lastOnPage : m_records.count() - 1);
    return parts;
}

Status Renderer::render(QPagedPaintDevice &device)
{
    return writePages(*this, device);
}

} // namespace Dovrak::Print
