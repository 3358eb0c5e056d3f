#pragma once

#include "common/print/pageddocument.h"

#include <QImage>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <thread>

namespace Dovrak::Print::Testing {

// Pages that print their number, and where asked a picture of noise each, which no compression makes
// smaller: a PDF then grows by about as much a page, and passes a size in a few pages. Its preparation
// can be made to go on until it is stopped, and a step can be hooked to the painting of a page. Turned,
// it is readied again for the resolution it is shown at (readyFor, aside in a preview), which can be
// held back until it is let go.
class NumberedPages : public PagedDocument
{
public:
    explicit NumberedPages(int pages, bool endlessPreparation = false) : m_pages(pages), m_endless(endlessPreparation) { }
    // Each page's picture, about `kilobytes` of noise of its own (a picture drawn again on every page
    // would be written once).
    void setPictureKilobytes(int kilobytes) { m_pictureKilobytes = kilobytes; }

    bool prepare(const StepProgress &progress) override
    {
        if (m_prepared)
            return true;
        for (qint64 done = 0; m_endless || done < 10; ++done) {
            if (progress && !progress(done, 10))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_prepared = true;
        return true;
    }
    bool isPrepared() const override { return m_prepared; }
    void readyFor(int dpi) override
    {
        for (int wait = 0; readyingHeld && wait < 30000; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_readiedDpi = dpi;
    }
    bool isReadyFor(int dpi) const override { return m_readiedDpi == AnyDpi || m_readiedDpi == dpi; }
    QPageLayout pageLayout() const override
    {
        return QPageLayout(QPageSize(QPageSize::A4), m_orientation, QMarginsF(0, 0, 0, 0));
    }
    void setOrientation(QPageLayout::Orientation orientation) override
    {
        m_orientation = orientation;
        m_readiedDpi = 0;
    }
    void fitDevice(QPagedPaintDevice &device) override { device.setPageLayout(pageLayout()); }
    int pageCount(int) override { return m_pages; }
    void paintPage(QPainter &painter, int index) override
    {
        painter.drawText(QPointF(200, 200), QStringLiteral("第 %1 页").arg(index + 1));
        if (m_pictureKilobytes > 0)
            painter.drawImage(QPointF(200, 400), noise(index));
        ++painted;
        if (onPage)
            onPage(index);
    }

    int painted = 0;
    std::function<void(int index)> onPage;
    // While set, readyFor waits.
    std::atomic<bool> readyingHeld{false};

private:
    // A square picture of three bytes a pixel, about m_pictureKilobytes large, of noise seeded by the page.
    QImage noise(int index) const
    {
        const int side = std::max(1, int(std::sqrt(m_pictureKilobytes * 1024 / 3.0)));
        QImage picture(side, side, QImage::Format_RGB888);
        std::mt19937 random(std::uint32_t(index + 1));
        for (int y = 0; y < side; ++y) {
            uchar *line = picture.scanLine(y);
            for (int x = 0; x < 3 * side; ++x)
                line[x] = uchar(random());
        }
        return picture;
    }

    static constexpr int AnyDpi = -1;
    int m_pages;
    bool m_endless;
    bool m_prepared = false;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    int m_readiedDpi = AnyDpi;
    int m_pictureKilobytes = 0;
};

} // namespace Dovrak::Print::Testing
