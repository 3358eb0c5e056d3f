#include "common/print/pageddocument.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace Dovrak::Print {

QImage resolutionDevice(int dpi)
{
    QImage device(1, 1, QImage::Format_RGB32);
    const int dotsPerMetre = qRound(dpi / 0.0254);
    device.setDotsPerMeterX(dotsPerMetre);
    device.setDotsPerMeterY(dotsPerMetre);
    return device;
}

PageWriter::PageWriter(PagedDocument &document, QPagedPaintDevice &device, int fromPage, int toPage)
    : m_document(document), m_device(device), m_from(fromPage), m_to(toPage)
{ }

PageWriter::~PageWriter() = default;

Status PageWriter::begin()
{
    m_document.fitDevice(m_device);
    const int pages = m_document.pageCount(m_device.logicalDpiX());
    m_first = m_from > 0 ? std::min(m_from, pages) : 1;
    m_last = m_to > 0 ? std::min(m_to, pages) : pages;
    m_next = m_first;
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_device)) {
        m_painter.reset();
        m_next = m_last + 1;
        return Status::failure(QStringLiteral("打印设备无法使用!"));
    }
    m_painter->setRenderHint(QPainter::Antialiasing, true);
    return {};
}

Status PageWriter::writePage()
{
    if (!m_painter || atEnd())
        return {};
    if (m_next > m_first && !m_device.newPage())
        return Status::failure(QStringLiteral("打印设备无法开始新的一页!"));
    m_document.paintPage(*m_painter, m_next - 1);
    ++m_next;
    return {};
}

Status PageWriter::end()
{
    if (!m_painter)
        return {};
    const bool ended = m_painter->end();
    m_painter.reset();
    if (!ended)
        return Status::failure(QStringLiteral("打印设备无法使用!"));
    return {};
}

} // namespace Dovrak::Print
