/*
 * Lays a print template out as a Qt graphics scene and turns mouse edits back into millimetre
 * values. A rebuild empties the scene, places the bands and records where each band's area starts,
 * then sets the columns and items from those origins. The graphics call back into the canvas to
 * paint themselves, to become selected and to report a finished drag. The template is held as a
 * const pointer, so a drag ends in a signal and nothing is stored until a listener acts on it.
 */
#include "common/print/designer/designcanvas.h"

#include "common/print/designer/designgraphics.h"
#include "common/print/designer/designtext.h"
#include "common/print/fontresolver.h"
#include "common/print/itempainter.h"

#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace Dovrak::Print {

namespace {

constexpr double CaptionPx = 18;
constexpr double GapPx = 24;
constexpr BandKind NormalOrder[] = {BandKind::ReportHeader, BandKind::PageHeader, BandKind::ColumnHeader,
                                    BandKind::Detail,       BandKind::PageFooter, BandKind::ReportFooter};
// The page footer is left out because rebuild() places it upwards from the bottom margin, not
// below the report footer.
constexpr BandKind PageOrder[] = {BandKind::PageHeader, BandKind::ReportHeader, BandKind::ColumnHeader, BandKind::Detail,
                                  BandKind::ReportFooter};

double px(double mm)
{
    return mm * DesignCanvas::PixelsPerMm;
}

// Rounds to the nearest half millimetre: 12.3 mm is 24.6 steps, which rounds to 25 and gives 12.5.
double snapped(double mm)
{
    return std::round(mm / DesignCanvas::SnapMm) * DesignCanvas::SnapMm;
}

} // namespace

DesignCanvas::DesignCanvas(QWidget *parent) : QGraphicsView(parent)
{
    setObjectName(QStringLiteral("designCanvas"));
    setScene(new QGraphicsScene(this));
    setBackgroundBrush(QColor(224, 224, 224));
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHint(QPainter::Antialiasing);
}

// Keeps the pointer, not a copy, so the template must stay alive while it is shown. Null empties
// the canvas.
void DesignCanvas::setTemplate(const Template *tmpl)
{
    m_template = tmpl;
    rebuild();
}

void DesignCanvas::setPageView(bool pageView)
{
    m_pageView = pageView;
    rebuild();
}

// Reads m_template unchecked, so it may be called only while a template is set.
double DesignCanvas::bandHeightPx(BandKind kind) const
{
    return px(m_template->bandHeight(kind));
}

void DesignCanvas::rebuild()
{
    // Deletes every graphic, so a pointer from graphicFor() must not be kept across a rebuild. The
    // selection survives, being only a kind, a band and an index.
    scene()->clear();
    m_bandOrigins.clear();
    if (!m_template)
        return;
    const PageSetup &page = m_template->page;
    if (m_pageView) {
        auto *paper = scene()->addRect(QRectF(0, 0, px(page.pageWidth()), px(page.pageHeight())), QPen(Qt::gray),
                                       QBrush(Qt::white));
        // Stacking runs from the paper at -2 and the margins at -1 through bands at -0.5 and
        // column cells at 0 to items at 1.
        paper->setZValue(-2);
        auto *margins = scene()->addRect(
            QRectF(px(page.marginLeft), px(page.marginTop), px(page.contentWidth()), px(page.contentHeight())),
            QPen(QColor(170, 170, 220), 0, Qt::DashLine));
        margins->setZValue(-1);
        double top = px(page.marginTop);
        for (BandKind kind : PageOrder) {
            addBand(kind, top, 0);
            top += bandHeightPx(kind);
        }
        addBand(BandKind::PageFooter, px(page.pageHeight() - page.marginBottom) - bandHeightPx(BandKind::PageFooter), 0);
    } else {
        double top = 0;
        for (BandKind kind : NormalOrder) {
            addBand(kind, top, CaptionPx);
            // A band of no height still takes 4 px below its caption; one of 10 mm takes 18 + 37.8
            // = 55.8 px.
            top += CaptionPx + std::max(bandHeightPx(kind), 4.0);
        }
    }
    // Has to follow the bands, since bandOrigin() gives (0, 0) for a band not yet recorded.
    addColumns();
    for (BandKind kind : NormalOrder)
        addItems(kind);
    scene()->setSceneRect(scene()->itemsBoundingRect().adjusted(-GapPx, -GapPx, GapPx, GapPx));
}

void DesignCanvas::addBand(BandKind kind, double top, double captionHeight)
{
    const double left = m_pageView ? px(m_template->page.marginLeft) : 0;
    const QRectF area(left, top + captionHeight, px(m_template->page.contentWidth()), bandHeightPx(kind));
    // The origin excludes the caption, so item positions count from the band's area in both views.
    m_bandOrigins.insert(int(kind), area.topLeft());
    scene()->addItem(new BandGraphic(this, kind, area, captionHeight));
}

void DesignCanvas::addColumns()
{
    const Table &table = m_template->table;
    double x = 0;
    for (qsizetype c = 0; c < table.columns.size(); ++c) {
        const Column &column = table.columns.at(c);
        // A hidden column takes no width but still counts in the index: with widths 20, 30
        // (hidden) and 25 mm, the third column starts at 20 mm and keeps index 2.
        if (!column.visible)
            continue;
        for (BandKind kind : {BandKind::ColumnHeader, BandKind::Detail}) {
            const QPointF origin = bandOrigin(kind);
            const QSizeF size(px(column.width), bandHeightPx(kind));
            const QRectF bounds(origin, QSizeF(px(m_template->page.contentWidth()), size.height()));
            auto *cell = new ElementGraphic(this, DesignRef{DesignRef::Kind::Column, kind, int(c)}, size, bounds);
            cell->setPos(origin + QPointF(px(x), 0));
            scene()->addItem(cell);
        }
        x += column.width;
    }
}

void DesignCanvas::addItems(BandKind kind)
{
    const Band *band = m_template->band(kind);
    if (!band)
        return;
    const QPointF origin = bandOrigin(kind);
    const QRectF bounds(origin, QSizeF(px(m_template->page.contentWidth()), bandHeightPx(kind)));
    for (qsizetype i = 0; i < band->items.size(); ++i) {
        const Item &item = band->items.at(i);
        auto *graphic = new ElementGraphic(this, DesignRef::ofItem(kind, int(i)), QSizeF(px(item.width), px(item.height)),
                                           bounds);
        // The position passes through ElementGraphic::itemChange(), so an item stored outside its
        // band is shown moved inside, while the template keeps its own values.
        graphic->setPos(origin + QPointF(px(item.x), px(item.y)));
        graphic->setZValue(1);
        scene()->addItem(graphic);
    }
}

void DesignCanvas::select(const DesignRef &ref)
{
    m_selection = ref;
    // A press on a column's title cell and one on its detail cell must give the same selection, so
    // the band is normalised here and isSelected() compares the index alone.
    if (ref.kind == DesignRef::Kind::Column)
        m_selection.band = BandKind::Detail;
    // Only repaints: a rebuild at this point would delete the graphic that is handling the mouse
    // press.
    scene()->update();
    Q_EMIT selectionChanged(m_selection);
}

bool DesignCanvas::isSelected(const DesignRef &ref) const
{
    if (ref.kind == DesignRef::Kind::Column)
        return m_selection.kind == DesignRef::Kind::Column && m_selection.index == ref.index;
    return m_selection == ref;
}

// Searches the scene one graphic at a time. Page and band references find nothing, because only
// items and columns have an ElementGraphic.
ElementGraphic *DesignCanvas::graphicFor(const DesignRef &ref) const
{
    for (QGraphicsItem *item : scene()->items()) {
        auto *element = dynamic_cast<ElementGraphic *>(item);
        if (element && element->ref().kind == ref.kind && element->ref().index == ref.index
            && (ref.kind == DesignRef::Kind::Column ? element->ref().band == BandKind::Detail : element->ref().band == ref.band))
            return element;
    }
    return nullptr;
}

// Looks the element up in the template by index at each paint, so the owner must call rebuild()
// after adding or removing items or columns. The size comes from rect, not from the template,
// which lets a resize show before it is stored.
void DesignCanvas::paintElement(QPainter &painter, const DesignRef &ref, const QRectF &rect) const
{
    const PaintScale scale{PixelsPerMm};
    if (ref.kind == DesignRef::Kind::Column) {
        const Table &table = m_template->table;
        const Column &column = table.columns.at(ref.index);
        const bool title = ref.band == BandKind::ColumnHeader;
        // A copy of the table cut down to this one column keeps the table's other settings for the
        // row painter.
        Table single = table;
        single.columns = {column};
        single.columns[0].width = rect.width() / PixelsPerMm;
        const QString text = title ? column.title : u'[' + column.field + u']';
        paintTableRow(painter, single, rect.topLeft(), rect.height(), {text},
                      resolveFont(title ? table.titleFont : table.contentFont, false), title, scale);
        return;
    }
    const Item &item = m_template->band(ref.band)->items.at(ref.index);
    Item shown = item;
    shown.width = rect.width() / PixelsPerMm;
    shown.height = rect.height() / PixelsPerMm;
    paintItem(painter, shown, rect, designText(item, *m_template), resolveFont(item.font, false), scale);
}

// Snaps each value separately after converting it to millimetres: a column dragged to 77 px is
// 20.37 mm and is reported as 20.5. A column reports its width only.
void DesignCanvas::elementMoved(const DesignRef &ref, QPointF scenePos, QSizeF size)
{
    if (ref.kind == DesignRef::Kind::Column) {
        Q_EMIT columnWidthChanged(ref.index, snapped(size.width() / PixelsPerMm));
        return;
    }
    const QPointF offset = scenePos - bandOrigin(ref.band);
    Q_EMIT itemGeometryChanged(ref,
                               QRectF(snapped(offset.x() / PixelsPerMm), snapped(offset.y() / PixelsPerMm),
                                      snapped(size.width() / PixelsPerMm), snapped(size.height() / PixelsPerMm)));
}

} // namespace Dovrak::Print

#include "moc_designcanvas.cpp"
