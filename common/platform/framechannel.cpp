/*
 * Writes and reads a byte stream made of one tag and then frames, with the tag and the lengths as
 * four big-endian bytes. On the reading side append() collects whatever pieces arrive and next()
 * cuts one frame from them at a time; m_taken marks where the unread bytes begin.
 */
#include "common/platform/framechannel.h"

#include <QIODevice>
#include <QtEndian>

namespace Dovrak::FrameChannel {

namespace {

void writeBigEndian(QIODevice *device, quint32 value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    device->write(bytes, 4);
}

} // namespace

Writer::Writer(QIODevice *device, quint32 tag) : m_device(device)
{
    writeBigEndian(m_device, tag);
}

void Writer::write(const QByteArray &frame)
{
    writeBigEndian(m_device, quint32(frame.size()));
    m_device->write(frame);
}

void Reader::append(const QByteArray &bytes)
{
    compact();
    m_buffer.append(bytes);
}

void Reader::compact()
{
    // With 100 bytes held, 50 taken are dropped but 49 stay: a removal never moves more bytes than
    // it frees, so small frames do not each shift the buffer.
    if (m_taken > 0 && m_taken >= m_buffer.size() / 2) {
        m_buffer.remove(0, m_taken);
        m_taken = 0;
    }
}

Reader::Step Reader::next(QByteArray &frame)
{
    const auto readable = [this](qsizetype bytes) { return m_buffer.size() - m_taken >= bytes; };
    const auto bigEndian = [this] { return qFromBigEndian<quint32>(m_buffer.constData() + m_taken); };
    if (!m_tagged) {
        if (!readable(4))
            return Step::More;
        if (bigEndian() != m_tag)
            return Step::Broken;
        m_taken += 4;
        m_tagged = true;
    }
    if (!readable(4))
        return Step::More;
    const quint32 length = bigEndian();
    // Returned without moving m_taken, so longFrameLength() can read the same four bytes again.
    if (length > m_maxFrameBytes)
        return Step::TooLong;
    if (!readable(4 + qsizetype(length)))
        return Step::More;
    frame = QByteArray::fromRawData(m_buffer.constData() + m_taken + 4, qsizetype(length));
    m_taken += 4 + qsizetype(length);
    m_frameBytes += length;
    return Step::Frame;
}

qint64 Reader::longFrameLength() const
{
    return m_buffer.size() - m_taken >= 4 ? qint64(qFromBigEndian<quint32>(m_buffer.constData() + m_taken)) : 0;
}

} // namespace Dovrak::FrameChannel
