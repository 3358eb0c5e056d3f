#include "selfreport/core/reportrows.h"

#include <sqlite3.h>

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

qint64 rowBlockBytes(int columns)
{
    return dataBlockBytes(qint64(columns) * qint64(sizeof(QVariant)));
}

// The memory of the list of rows with room for `capacity` rows.
qint64 rowListBytes(qsizetype capacity)
{
    return dataBlockBytes(qint64(capacity) * qint64(sizeof(QVariantList)));
}

} // namespace

qint64 heldRowBytes(sqlite3_stmt *stmt, int columns)
{
    qint64 bytes = rowBlockBytes(columns);
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_TEXT:
            bytes += textBlockBytes(sqlite3_column_bytes(stmt, c));
            break;
        case SQLITE_BLOB:
            bytes += blobBlockBytes(sqlite3_column_bytes(stmt, c));
            break;
        default:
            break;
        }
    }
    return bytes;
}

qint64 heldRowBytes(const QVariantList &row)
{
    qint64 bytes = rowBlockBytes(int(row.size()));
    for (const QVariant &value : row) {
        if (value.typeId() == QMetaType::QString)
            bytes += textBlockBytes(value.toString().capacity());
        else if (value.typeId() == QMetaType::QByteArray)
            bytes += blobBlockBytes(value.toByteArray().capacity());
    }
    return bytes;
}

HeldReportRows::Refusal HeldReportRows::refusalOf(qint64 rowBytes) const
{
    if (m_result.rows.size() >= m_limits.rows)
        return Refusal::TooManyRows;
    if (m_rowsHeld + rowBytes + rowListBytes(m_result.rows.size() + 1) > m_limits.bytes)
        return Refusal::TooManyBytes;
    return Refusal::None;
}

HeldReportRows::Refusal HeldReportRows::keep(QVariantList row, qint64 rowBytes)
{
    m_result.rows.append(std::move(row));
    m_rowsHeld += rowBytes;
    // The list grows by more than a row at a time.
    if (m_rowsHeld + rowListBytes(m_result.rows.capacity()) > m_limits.bytes)
        return Refusal::TooManyBytes;
    return Refusal::None;
}

qint64 HeldReportRows::bytesLeft() const
{
    return std::max<qint64>(0, m_limits.bytes - m_rowsHeld - rowListBytes(m_result.rows.size() + 1));
}

} // namespace Dovrak::SelfReport
