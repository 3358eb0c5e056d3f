/*
 * Writes a document's pages to a paged device within one painter session, and makes a one-pixel
 * image that only carries a resolution.
 */
#include "common/print/pageddocument.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace Dovrak::Print {

QImage resolutionDevice(int dpi)
{
    QImage device(1, 1, QImage::Format_RGB32);
    // QImage keeps its resolution in whole dots per metre: 600 dpi becomes 23622.
    const int dotsPerMetre = qRound(dpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

Status writePages(PagedDocument &document, QPagedPaintDevice &device, PageRange range, const BeforePage &beforePage)
{
    document.fitDevice(device);
    const int pages = document.pageCount(device.logicalDpiX());
    // Of 5 pages, a range of 3 to 9 writes 3 to 5, and 8 to 0 writes page 5 alone.
    const int first = range.from > 0 ? std::min(range.from, pages) : 1;
    const int last = range.to > 0 ? std::min(range.to, pages) : pages;
    QPainter painter;
    if (!painter.begin(&device))
        return Status::failure(QStringLiteral("打印设备无法使用!"));
    painter.setRenderHint(QPainter::Antialiasing, true);
    Status written;
    for (int page = first; page <= last && written; ++page) {
        if (beforePage)
            written = beforePage(page - first, last - first + 1);
        if (!written)
            break;
        // begin() has already opened the first page, so newPage() is called only from the second
        // on.
        if (page > first && !device.newPage())
            written = Status::failure(QStringLiteral("打印设备无法开始新的一页!"));
        else
            document.paintPage(painter, page - 1);
    }
    const bool ended = painter.end();
    // A failure from the loop takes precedence over one from end().
    if (written && !ended)
        return Status::failure(QStringLiteral("打印设备无法使用!"));
    return written;
}

} // namespace Dovrak::Print
