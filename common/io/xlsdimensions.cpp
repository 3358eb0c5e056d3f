// The grids that the sheets of an .xls workbook declare, read from its BIFF records.
#include "common/io/xlsdimensions.h"

#include "common/io/sheetreading.h"

namespace Dovrak::SpreadsheetDetail {

namespace {

// Record types of the format (BIFF2 to BIFF8).
constexpr quint16 Biff2Dimensions = 0x0000;
constexpr quint16 Dimensions = 0x0200;
constexpr quint16 Biff2Bof = 0x0009;
// The largest grid of the format: 65,536 rows (BIFF8) by 256 columns.
constexpr quint32 MaxRows = 65536;
constexpr quint32 MaxColumns = 256;

// The bytes of a stream read by their place in it, across the pieces it lies in.
class StreamReader
{
public:
    StreamReader(const uchar *data, const CompoundStream &stream) : m_data(data), m_stream(stream) { }
    qint64 size() const { return m_stream.size; }
    quint16 word(qint64 at) const { return quint16(byte(at) | (byte(at + 1) << 8)); }
    quint32 dword(qint64 at) const { return quint32(word(at)) | (quint32(word(at + 2)) << 16); }

private:
    quint8 byte(qint64 at) const { return m_data[m_stream.fileOffset(at)]; }

    const uchar *m_data;
    const CompoundStream &m_stream;
};

} // namespace

XlsDeclaredCells declaredCells(const uchar *data, const CompoundStream &stream)
{
    const StreamReader in(data, stream);
    XlsDeclaredCells declared;
    // BIFF2 files have their own record of the grid; its type is a zero that later versions never
    // give a record.
    bool biff2 = false;
    for (qint64 at = 0; at + 4 <= in.size();) {
        const quint16 type = in.word(at);
        const quint16 length = in.word(at + 2);
        const qint64 body = at + 4;
        if (body + length > in.size())
            break; // the library reads no record that the stream cuts short
        if (at == 0)
            biff2 = type == Biff2Bof;
        quint32 rows = 0;
        quint32 columns = 0;
        if (type == Dimensions && length >= 14) { // BIFF8: first row, row after the last (32 bits), columns
            rows = in.dword(body + 4);
            columns = in.word(body + 10);
        } else if ((type == Dimensions || (biff2 && type == Biff2Dimensions)) && length >= 8) { // 16-bit rows
            rows = in.word(body + 2);
            columns = in.word(body + 6);
        }
        if (rows > MaxRows || columns > MaxColumns) {
            declared.wrong =
                QStringLiteral("工作表声明 %1 行 × %2 列, 超出格式的范围").arg(groupedFigure(rows), groupedFigure(columns));
            return declared;
        }
        declared.cells += qint64(rows) * qint64(columns);
        at = body + length;
    }
    return declared;
}

} // namespace Dovrak::SpreadsheetDetail
