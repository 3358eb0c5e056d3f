#pragma once

#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QString>

#include <memory>

// A paint device that records the texts painted on it: where each starts, how far it runs and the clip
// it was drawn in, so that tests check that no printed text runs out of its cell (a painter cuts a text
// at the clip that its cell sets when the text overflows it).
namespace Dovrak::Print::Testing {

struct PaintedText
{
    QString text;
    double left = 0; // device dots
    double right = 0;
    double baseline = 0;
    double points = 0; // the type's size
    bool clipped = false;
    QRectF clip; // when clipped
    // True when the whole text shows: it stands inside its clip, if any (half a dot of slack).
    bool whole() const { return !clipped || (left >= clip.left() - 0.5 && right <= clip.right() + 0.5); }
};

class PaintRecorder : public QPaintDevice
{
public:
    // A page of the given size in millimetres at `dpi` dots per inch.
    PaintRecorder(double widthMm, double heightMm, int dpi = 300);
    ~PaintRecorder() override;

    QPaintEngine *paintEngine() const override;
    const QList<PaintedText> &texts() const { return m_texts; }
    void clear() { m_texts.clear(); }
    // The texts as painted, the pieces of one text (set in more than one font) joined.
    QList<PaintedText> runs() const;
    // The painted texts that read exactly `text`.
    QList<PaintedText> find(const QString &text) const;
    // Where the text that reaches furthest right ends.
    double rightmost() const;
    double dotsPerMm() const { return m_dpi / 25.4; }

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    double m_widthMm;
    double m_heightMm;
    int m_dpi;
    QList<PaintedText> m_texts;
    std::unique_ptr<Engine> m_engine;
};

} // namespace Dovrak::Print::Testing
