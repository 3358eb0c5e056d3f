/*
 * Draws the bands, items and column cells of the design canvas and handles the mouse on them. A
 * press selects through the canvas, a drag changes only the graphic's own position or size, and
 * the release hands the result to the canvas once. Painting asks the canvas whether the element is
 * selected and lets it draw the content, so no graphic keeps selection state or template data of
 * its own.
 */
#include "common/print/designer/designgraphics.h"

#include "common/print/designer/designcanvas.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace Dovrak::Print {

namespace {
// Side of the drawn square, and also how far from the edge inHandle() accepts a press. Outside the
// element, presses arrive only within boundingRect(), 4.5 px past the edge.
constexpr double HandlePx = 7;
const QColor SelectionColour(30, 110, 220);
} // namespace

BandGraphic::BandGraphic(DesignCanvas *canvas, BandKind kind, QRectF area, double captionHeight)
    : m_canvas(canvas), m_kind(kind), m_area(area), m_captionHeight(captionHeight)
{
    setZValue(-0.5);
}

// The graphic stays at position (0, 0), so its local coordinates are scene coordinates. The least
// height of 1 px keeps a band of no height from having an empty area.
QRectF BandGraphic::boundingRect() const
{
    return QRectF(m_area.left(), m_area.top() - m_captionHeight, m_area.width(),
                  m_captionHeight + std::max(m_area.height(), 1.0));
}

void BandGraphic::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const bool selected = m_canvas->isSelected(DesignRef::ofBand(m_kind));
    // A caption height of 0 means the page view, where the area is not filled so that the paper
    // and margin lines below stay visible.
    if (m_captionHeight > 0) {
        const QRectF caption(m_area.left(), m_area.top() - m_captionHeight, m_area.width(), m_captionHeight);
        painter->fillRect(caption, selected ? SelectionColour.lighter(170) : QColor(200, 208, 220));
        painter->setPen(Qt::black);
        painter->drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          bandCaption(m_kind)
                              + QStringLiteral("  %1 mm").arg(m_area.height() / DesignCanvas::PixelsPerMm, 0, 'f', 1));
        painter->fillRect(m_area, Qt::white);
    } else {
        painter->setPen(QPen(QColor(190, 190, 190), 0, Qt::DashLine));
        painter->drawLine(m_area.bottomLeft(), m_area.bottomRight());
    }
    if (selected) {
        painter->setPen(QPen(SelectionColour, 0, Qt::DashLine));
        painter->drawRect(m_area);
    }
}

void BandGraphic::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_canvas->select(DesignRef::ofBand(m_kind));
    event->accept();
}

ElementGraphic::ElementGraphic(DesignCanvas *canvas, DesignRef ref, QSizeF size, QRectF bounds)
    : m_canvas(canvas), m_ref(ref), m_size(size), m_bounds(bounds)
{
    // Columns get neither flag, so Qt does not drag them and itemChange() is not asked about their
    // position.
    if (ref.kind == DesignRef::Kind::Item)
        setFlags(ItemIsMovable | ItemSendsGeometryChanges);
    setCursor(Qt::ArrowCursor);
}

// Has to cover all that paint() draws: half the handle, 3.5 px, sticks out at the right and
// bottom, plus 1 px for the outline.
QRectF ElementGraphic::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size).adjusted(-1, -1, HandlePx / 2 + 1, HandlePx / 2 + 1);
}

void ElementGraphic::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF rect(QPointF(0, 0), m_size);
    m_canvas->paintElement(*painter, m_ref, rect);
    const bool selected = m_canvas->isSelected(m_ref);
    if (m_ref.kind == DesignRef::Kind::Item) {
        painter->setPen(QPen(selected ? SelectionColour : QColor(200, 200, 200), 0, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(rect);
    } else if (selected) {
        // Both cells of a selected column are tinted, as isSelected() ignores the band for
        // columns.
        painter->fillRect(rect, QColor(30, 110, 220, 40));
    }
    if (selected) {
        const QPointF corner = m_ref.kind == DesignRef::Kind::Column ? QPointF(rect.right(), rect.center().y())
                                                                     : rect.bottomRight();
        painter->fillRect(QRectF(corner - QPointF(HandlePx / 2, HandlePx / 2), QSizeF(HandlePx, HandlePx)), SelectionColour);
    }
}

bool ElementGraphic::inHandle(QPointF local) const
{
    if (m_ref.kind == DesignRef::Kind::Column)
        return std::abs(local.x() - m_size.width()) <= HandlePx;
    return std::abs(local.x() - m_size.width()) <= HandlePx && std::abs(local.y() - m_size.height()) <= HandlePx;
}

void ElementGraphic::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Read before select() changes it: the first press on an element only selects it, and only a
    // later press on the handle starts a resize.
    const bool wasSelected = m_canvas->isSelected(m_ref);
    m_canvas->select(m_ref);
    m_moved = false;
    m_resizing = wasSelected && inHandle(event->pos());
    if (m_resizing || m_ref.kind == DesignRef::Kind::Column) {
        // Without the base class Qt starts no move, and accepting the event keeps the following
        // move and release events coming here.
        event->accept();
        return;
    }
    QGraphicsObject::mousePressEvent(event);
}

void ElementGraphic::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    m_moved = true;
    if (m_resizing) {
        // Qt must be told before m_size changes, because boundingRect() depends on it.
        prepareGeometryChange();
        const double height = m_ref.kind == DesignRef::Kind::Column ? m_size.height() : event->pos().y();
        // The top left corner stays fixed while the size follows the pointer: a pointer at (-5,
        // 30) gives an item 2 px wide and 30 px high.
        m_size = QSizeF(std::max(2.0, event->pos().x()), std::max(0.0, height));
        update();
        return;
    }
    if (m_ref.kind == DesignRef::Kind::Item)
        QGraphicsObject::mouseMoveEvent(event);
}

void ElementGraphic::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_ref.kind == DesignRef::Kind::Item)
        QGraphicsObject::mouseReleaseEvent(event);
    // A press and release without movement reports nothing, so merely selecting an element does
    // not snap its stored values to the grid.
    const bool changed = m_moved;
    m_moved = false;
    m_resizing = false;
    if (changed)
        m_canvas->elementMoved(m_ref, pos(), m_size);
}

QVariant ElementGraphic::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemPositionChange) {
        // Items stay inside their band.
        QPointF p = value.toPointF();
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // requires. In a band from 0 to 700, an item 100 px wide may stand at 0 to 600, and one of
        // 800 px is held at 0.
        p.setX(std::clamp(p.x(), m_bounds.left(), std::max(m_bounds.left(), m_bounds.right() - m_size.width())));
        p.setY(std::clamp(p.y(), m_bounds.top(), std::max(m_bounds.top(), m_bounds.bottom() - m_size.height())));
        return p;
    }
    return QGraphicsObject::itemChange(change, value);
}

} // namespace Dovrak::Print
