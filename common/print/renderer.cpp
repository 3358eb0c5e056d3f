#include "common/print/renderer.h"

#include "common/platform/clock.h"
#include "common/print/fontresolver.h"
#include "common/print/itemcontent.h"
#include "common/print/itempainter.h"
#include "common/print/tablefit.h"

#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

namespace Dovrak::Print {

struct Renderer::Cursor
{
    int page = 0;
    double top = 0; // mm from the paper's top edge
    PaintScale scale;
    const FittedTable *table = nullptr;
};

QPageLayout pageLayoutOf(const PageSetup &page)
{
    const QPageSize size(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    const auto orientation = page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

Renderer::Renderer(const Template &tmpl, const RecordSet &records)
    : m_template(tmpl), m_records(records), m_pages(paginate(tmpl, records.count())), m_today(Clock::today())
{
    setPdfFonts(false);
}

void Renderer::setPdfFonts(bool pdf)
{
    m_pdfFonts = pdf;
    m_titleFont = resolveFont(m_template.table.titleFont, pdf);
    m_contentFont = resolveFont(m_template.table.contentFont, pdf);
    m_fittedDpi = 0;
}

const FittedTable &Renderer::fittedTable(const QPaintDevice &device) const
{
    const double dpi = device.logicalDpiX();
    if (m_fittedDpi != dpi) {
        m_fitted = fitTable(m_template, m_records, m_titleFont, m_contentFont, device);
        m_fittedDpi = dpi;
    }
    return m_fitted;
}

QFont Renderer::font(const FontSpec &fontSpec) const
{
    return resolveFont(fontSpec, m_pdfFonts);
}

void Renderer::paintBand(QPainter &painter, BandKind kind, const Cursor &cursor, int record) const
{
    const Band *band = m_template.band(kind);
    if (!band)
        return;
    const PagePlan &plan = m_pages.at(cursor.page);
    ItemContext context;
    context.tmpl = &m_template;
    context.records = &m_records;
    context.record = record;
    context.pageFirstRecord = plan.firstRecord;
    context.pageRecordCount = plan.recordCount;
    context.pageNumber = cursor.page + 1;
    context.pageCount = pageCount();
    context.today = m_today;
    const double left = m_template.page.marginLeft;
    for (const Item &item : band->items) {
        const QRectF rect(cursor.scale.mm(left + item.x), cursor.scale.mm(cursor.top + item.y), cursor.scale.mm(item.width),
                          cursor.scale.mm(item.height));
        paintItem(painter, item, rect, itemContent(item, context), font(item.font), cursor.scale);
    }
}

void Renderer::paintTitles(QPainter &painter, const Cursor &cursor) const
{
    QStringList titles;
    for (const Column &column : m_template.table.columns)
        titles.append(column.title);
    const double height = m_template.bandHeight(BandKind::ColumnHeader);
    paintTableRow(painter, cursor.table->table, QPointF(cursor.scale.mm(m_template.page.marginLeft), cursor.scale.mm(cursor.top)),
                  cursor.scale.mm(height), titles, cursor.table->titleFont, true, cursor.scale);
}

void Renderer::paintRecordRow(QPainter &painter, const Cursor &cursor, int record) const
{
    paintTableRow(painter, cursor.table->table, QPointF(cursor.scale.mm(m_template.page.marginLeft), cursor.scale.mm(cursor.top)),
                  cursor.scale.mm(m_template.bandHeight(BandKind::Detail)), recordRowTexts(m_template.table, m_records, record),
                  cursor.table->contentFont, false, cursor.scale);
}

void Renderer::paintTotalRow(QPainter &painter, const Cursor &cursor) const
{
    paintTableRow(painter, cursor.table->table, QPointF(cursor.scale.mm(m_template.page.marginLeft), cursor.scale.mm(cursor.top)),
                  cursor.scale.mm(m_template.bandHeight(BandKind::Detail)), totalRowTexts(m_template.table, m_records),
                  cursor.table->titleFont, false, cursor.scale);
}

void Renderer::paintPage(QPainter &painter, int index, double unitsPerMm) const
{
    const PagePlan &plan = m_pages.at(index);
    const bool hasTable = !m_template.table.columns.isEmpty();
    const int lastOnPage = plan.recordCount > 0 ? plan.firstRecord + plan.recordCount - 1
                                                : std::min(plan.firstRecord, m_records.count()) - 1;
    const int headerRecord = plan.recordCount > 0 ? plan.firstRecord : lastOnPage;
    Cursor cursor{index, m_template.page.marginTop, PaintScale{unitsPerMm}, &fittedTable(*painter.device())};

    paintBand(painter, BandKind::PageHeader, cursor, headerRecord);
    cursor.top += m_template.bandHeight(BandKind::PageHeader);
    if (plan.reportHeader) {
        paintBand(painter, BandKind::ReportHeader, cursor, m_records.count() > 0 ? 0 : -1);
        cursor.top += m_template.bandHeight(BandKind::ReportHeader);
    }
    if (plan.columnHeader) {
        if (hasTable)
            paintTitles(painter, cursor);
        paintBand(painter, BandKind::ColumnHeader, cursor, headerRecord);
        cursor.top += m_template.bandHeight(BandKind::ColumnHeader);
    }
    const double rowHeight = m_template.bandHeight(BandKind::Detail);
    for (int record = plan.firstRecord; record < plan.firstRecord + plan.recordCount; ++record) {
        if (hasTable)
            paintRecordRow(painter, cursor, record);
        paintBand(painter, BandKind::Detail, cursor, record);
        cursor.top += rowHeight;
    }
    if (plan.totalRow) {
        paintTotalRow(painter, cursor);
        cursor.top += rowHeight;
    }
    if (plan.reportFooter)
        paintBand(painter, BandKind::ReportFooter, cursor, m_records.count() - 1);

    cursor.top = m_template.page.pageHeight() - m_template.page.marginBottom - m_template.bandHeight(BandKind::PageFooter);
    paintBand(painter, BandKind::PageFooter, cursor, lastOnPage >= 0 ? lastOnPage : m_records.count() - 1);
}

Status Renderer::render(QPagedPaintDevice &device) const
{
    device.setPageLayout(pageLayoutOf(m_template.page));
    const double unitsPerMm = device.logicalDpiX() / 25.4;
    QPainter painter;
    if (!painter.begin(&device))
        return Status::failure(QStringLiteral("打印设备无法使用!"));
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int page = 0; page < pageCount(); ++page) {
        if (page > 0 && !device.newPage())
            return Status::failure(QStringLiteral("打印设备无法开始新的一页!"));
        paintPage(painter, page, unitsPerMm);
    }
    painter.end();
    return {};
}

} // namespace Dovrak::Print
