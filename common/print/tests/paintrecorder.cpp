/*
 * Stands in for a printer or screen so a test can ask where text landed. QPainter obtains the
 * engine from paintEngine(), and the engine appends a record for each text item to the recorder's
 * own list while ignoring other drawing. The queries read that list afterwards, in painting order.
 * Sizes are given in millimetres, while recorded positions are in device units at the chosen dpi.
 */
#include "common/print/tests/paintrecorder.h"

#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <algorithm>
#include <cmath>

namespace Dovrak::Print::Testing {

class PaintRecorder::Engine : public QPaintEngine
{
public:
    // Claiming all features makes QPainter pass text on with its transform unapplied instead of
    // emulating it, so drawTextItem maps positions itself.
    explicit Engine(QList<PaintedText> &texts) : QPaintEngine(QPaintEngine::AllFeatures), m_texts(texts) { }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override { }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { }
    void drawPath(const QPainterPath &) override { }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
    void drawLines(const QLineF *, int) override { }
    void drawRects(const QRectF *, int) override { }
    Type type() const override { return QPaintEngine::User; }

    void drawTextItem(const QPointF &at, const QTextItem &item) override
    {
        const QTransform transform = painter()->transform();
        const QPointF start = transform.map(at);
        PaintedText painted;
        painted.text = item.text();
        painted.left = start.x();
        // The end is mapped too, so scaling counts: x 10 and width 50 under a scale of 2 give 20
        // and 120.
        painted.right = transform.map(at + QPointF(item.width(), 0)).x();
        painted.baseline = start.y();
        // This is the font's own size, unscaled by the transform, and -1 for a font set in pixels.
        painted.points = item.font().pointSizeF();
        painted.clipped = painter()->hasClipping();
        if (painted.clipped)
            painted.clip = transform.mapRect(painter()->clipBoundingRect());
        m_texts.append(painted);
    }

private:
    QList<PaintedText> &m_texts;
};

PaintRecorder::PaintRecorder(double widthMm, double heightMm, int dpi)
    : m_widthMm(widthMm), m_heightMm(heightMm), m_dpi(dpi), m_engine(std::make_unique<Engine>(m_texts))
{ }

// Defined here because unique_ptr needs the complete Engine to delete it.
PaintRecorder::~PaintRecorder() = default;

QPaintEngine *PaintRecorder::paintEngine() const
{
    return m_engine.get();
}

double PaintRecorder::rightmost() const
{
    // Starting from 0 means nothing painted yields 0.
    double right = 0;
    for (const PaintedText &painted : m_texts)
        right = std::max(right, painted.right);
    return right;
}

QList<PaintedText> PaintRecorder::runs() const
{
    // A text set in more than one font (Latin and Greek, say) reaches the device in pieces, one after
    // the other on one baseline.
    QList<PaintedText> runs;
    for (const PaintedText &painted : m_texts) {
        // Only the latest run can grow: one ending at 120 takes a piece starting at 120.4, but not
        // one at 121.5. The run keeps the first piece's font size.
        if (!runs.isEmpty() && runs.last().baseline == painted.baseline && std::abs(runs.last().right - painted.left) < 1) {
            PaintedText &run = runs.last();
            run.text += painted.text;
            run.right = painted.right;
            run.clipped = run.clipped || painted.clipped;
            run.clip = run.clip.united(painted.clip);
            continue;
        }
        runs.append(painted);
    }
    return runs;
}

QList<PaintedText> PaintRecorder::find(const QString &text) const
{
    QList<PaintedText> found;
    for (const PaintedText &run : runs()) {
        // The whole joined run must match, not a part of it.
        if (run.text == text)
            found.append(run);
    }
    return found;
}

int PaintRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        // Truncated to whole dots: 210 mm at 96 dpi gives 793.
        return int(m_widthMm / 25.4 * m_dpi);
    case PdmHeight:
        return int(m_heightMm / 25.4 * m_dpi);
    case PdmWidthMM:
        return int(m_widthMm);
    case PdmHeightMM:
        return int(m_heightMm);
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return m_dpi;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return 0;
    }
}

} // namespace Dovrak::Print::Testing
