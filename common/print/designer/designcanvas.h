#pragma once

#include "common/print/designer/designref.h"
#include "common/print/printtemplate.h"

#include <QGraphicsView>
#include <QHash>

namespace Dovrak::Print {

class ElementGraphic;

// The design surface: the template's bands one under the other with their items and the detail
// table's columns. The normal view shows every band with a caption; the page view lays the bands out
// on the paper as they print. Scene units are screen pixels at 96 dpi.
class DesignCanvas : public QGraphicsView
{
    Q_OBJECT
public:
    static constexpr double PixelsPerMm = 96 / 25.4;
    static constexpr double SnapMm = 0.5;

    explicit DesignCanvas(QWidget *parent = nullptr);

    // The template shown; the canvas reads it and reports changes, the owner applies them.
    void setTemplate(const Template *tmpl);
    void rebuild();

    void setPageView(bool pageView);
    bool isPageView() const { return m_pageView; }

    const DesignRef &selection() const { return m_selection; }
    void select(const DesignRef &ref);
    bool isSelected(const DesignRef &ref) const;
    // The graphic that shows an item or a column (its detail cell); null when none.
    ElementGraphic *graphicFor(const DesignRef &ref) const;

    // Called by the graphics.
    void paintElement(QPainter &painter, const DesignRef &ref, const QRectF &rect) const;
    void elementMoved(const DesignRef &ref, QPointF scenePos, QSizeF size);
    // The top left of a band's area in scene coordinates.
    QPointF bandOrigin(BandKind kind) const { return m_bandOrigins.value(int(kind)); }

Q_SIGNALS:
    void selectionChanged(const DesignRef &ref);
    // An item got a new place or size (mm, relative to its band).
    void itemGeometryChanged(const DesignRef &ref, const QRectF &rect);
    void columnWidthChanged(int column, double width);

private:
    void addBand(BandKind kind, double top, double captionHeight);
    void addColumns();
    void addItems(BandKind kind);
    double bandHeightPx(BandKind kind) const;

    const Template *m_template = nullptr;
    bool m_pageView = false;
    DesignRef m_selection;
    QHash<int, QPointF> m_bandOrigins;
};

} // namespace Dovrak::Print
