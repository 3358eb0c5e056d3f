#pragma once

#include "common/print/designer/designref.h"
#include "common/print/printtemplate.h"

#include <QGraphicsObject>

namespace Dovrak::Print {

class DesignCanvas;

// A band on the canvas: its caption strip (in the normal view) and its area.
class BandGraphic : public QGraphicsObject
{
public:
    BandGraphic(DesignCanvas *canvas, BandKind kind, QRectF area, double captionHeight);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    BandKind kind() const { return m_kind; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    DesignCanvas *m_canvas;
    BandKind m_kind;
    QRectF m_area;
    double m_captionHeight;
};

// An item or a column cell: selectable, and resizable by its bottom right corner (columns by their
// right edge only). Items also move by dragging; the band keeps them.
class ElementGraphic : public QGraphicsObject
{
public:
    ElementGraphic(DesignCanvas *canvas, DesignRef ref, QSizeF size, QRectF bounds);
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    const DesignRef &ref() const { return m_ref; }
    QSizeF size() const { return m_size; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    bool inHandle(QPointF local) const;

    DesignCanvas *m_canvas;
    DesignRef m_ref;
    QSizeF m_size;
    QRectF m_bounds; // where the element may be, in scene coordinates
    bool m_resizing = false;
    bool m_moved = false;
};

} // namespace Dovrak::Print
