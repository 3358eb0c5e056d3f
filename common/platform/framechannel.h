#pragma once

#include <QByteArray>

class QIODevice;

// Records sent between a program and a child program of ours through a pipe: a stream tag that
// tells the two sides speak the same channel, then frames, each its length in four bytes and then
// its bytes. A reader knows when a frame is whole however the bytes come in, and refuses one longer
// than its bound as soon as the length is read, before its bytes are waited for or held. What a frame
// holds is the channel's own (common/io/xlschannel.h, selfreport/core/reportchannel.h).
namespace Dovrak::FrameChannel {

class Writer
{
public:
    // Writes the stream tag first.
    Writer(QIODevice *device, quint32 tag);
    void write(const QByteArray &frame);

private:
    QIODevice *m_device;
};

class Reader
{
public:
    Reader(quint32 tag, qint64 maxFrameBytes) : m_tag(tag), m_maxFrameBytes(maxFrameBytes) { }

    enum class Step {
        Frame,   // `frame` holds the next frame
        More,    // the next frame is not whole yet
        Broken,  // what came does not begin with the tag
        TooLong, // the next frame would be longer than the bound
    };
    void append(const QByteArray &bytes);
    // The next frame, when whole. The frame shares the reader's buffer: it is good until the next
    // append().
    Step next(QByteArray &frame);
    // The bound of the frames still to come, which a reader holding a budget lowers as it is spent.
    void setMaxFrameBytes(qint64 bytes) { m_maxFrameBytes = bytes; }
    // After TooLong: the length the frame gives.
    qint64 longFrameLength() const;
    // The bytes of the frames handed out so far: each frame once, when it is whole, however many
    // pieces it came in.
    qint64 frameBytes() const { return m_frameBytes; }

private:
    // Drops the bytes taken once they are the greater part of the buffer.
    void compact();

    quint32 m_tag;
    qint64 m_maxFrameBytes;
    QByteArray m_buffer;
    qsizetype m_taken = 0; // bytes of the buffer already handed out
    qint64 m_frameBytes = 0;
    bool m_tagged = false;
};

} // namespace Dovrak::FrameChannel
