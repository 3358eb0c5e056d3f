#include "selfreport/core/reportrows.h"

#include <algorithm>

namespace Dovrak::SelfReport {

namespace {

// The memory the heap gives a block of `bytes`: glibc's allocator on 64 bits adds 8 bytes and rounds
// to 16, 32 bytes at least.
qint64 heapBlockBytes(qint64 bytes)
{
    return std::max<qint64>(32, (bytes + 8 + 15) / 16 * 16);
}

// The block of a QList, QString or QByteArray: a 16-byte header, the elements, and two bytes that Qt
// keeps for a terminating zero.
qint64 dataBlockBytes(qint64 elementBytes)
{
    return heapBlockBytes(16 + elementBytes + 2);
}

qint64 textBlockBytes(qint64 units)
{
    return dataBlockBytes(2 * units);
}

qint64 blobBlockBytes(qint64 bytes)
{
    return bytes > 0 ? dataBlockBytes(bytes) : 0;
}

qint64 rowBlockBytes(qsizetype columns)
{
    return dataBlockBytes(qint64(columns) * qint64(sizeof(QVariant)));
}

// The memory of the list of rows with room for `capacity` rows.
qint64 rowListBytes(qsizetype capacity)
{
    return dataBlockBytes(qint64(capacity) * qint64(sizeof(QVariantList)));
}

} // namespace

RowWeight::RowWeight(qsizetype columns) : m_bytes(rowBlockBytes(columns)) { }

void RowWeight::addText(qint64 utf8Bytes)
{
    m_bytes += textBlockBytes(utf8Bytes);
}

void RowWeight::addBlob(qint64 bytes)
{
    m_bytes += blobBlockBytes(bytes);
}

qint64 heldTextsBytes(const QStringList &texts)
{
    qint64 bytes = dataBlockBytes(qint64(texts.capacity()) * qint64(sizeof(QString)));
    for (const QString &text : texts)
        bytes += textBlockBytes(text.capacity());
    return bytes;
}

qint64 ResultBytes::bytesLeft() const
{
    return std::max<qint64>(0, m_bound - m_held - rowListBytes(m_rows + 1));
}

HeldReportRows::Refusal HeldReportRows::keepColumns(QStringList columns)
{
    m_bytes.addColumns(columns);
    m_result.columns = std::move(columns);
    return m_bytes.held() + rowListBytes(1) > m_limits.bytes ? Refusal::TooManyBytes : Refusal::None;
}

HeldReportRows::Refusal HeldReportRows::refusalOf(qint64 rowBytes) const
{
    if (m_result.rows.size() >= m_limits.rows)
        return Refusal::TooManyRows;
    if (rowBytes > m_bytes.bytesLeft())
        return Refusal::TooManyBytes;
    return Refusal::None;
}

HeldReportRows::Refusal HeldReportRows::keep(QVariantList row, qint64 rowBytes)
{
    m_result.rows.append(std::move(row));
    m_bytes.addRow(rowBytes);
    // The list grows by more than a row at a time.
    if (m_bytes.held() + rowListBytes(m_result.rows.capacity()) > m_limits.bytes)
        return Refusal::TooManyBytes;
    return Refusal::None;
}

} // namespace Dovrak::SelfReport
