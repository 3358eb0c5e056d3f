/*
 * Turns one .xls file into a stream of channel records. Each of the two entry functions opens its
 * own handle on the file and sends either name records or cell records. A run closes with exactly
 * one final record, an end or a refusal, because the reader in xlsreader.cpp takes output until it
 * meets one of these. Values pass from the library's cell type through QVariant to the writer, and
 * an invalid QVariant means there is nothing to send.
 */
#include "common/io/xlsworkbook.h"

#include <QDateTime>
#include <QStringList>

#include <freexl.h>

namespace Dovrak::XlsWorkbook {

namespace {

// Integers widen to double, so a stored 7 goes out as 7.0 like any other number. A time of day
// stays text; dates are parsed from the library's text, such as "2024-03-05".
QVariant cellValue(const FreeXL_CellValue &cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return double(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_TIME:
        return QString::fromUtf8(cell.value.text_value);
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), Qt::ISODate);
    case FREEXL_CELL_DATETIME:
        return QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
        return {};
    }
}

// The open workbook, closed however the reading ends.
class Workbook
{
public:
    explicit Workbook(const QByteArray &path) : m_opened(freexl_open(path.constData(), &m_handle)) { }
    ~Workbook()
    {
        // Depends on the handle, not on m_opened, so a failed open that left no handle closes
        // nothing.
        if (m_handle)
            freexl_close(m_handle);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // FREEXL_OK, or the library's reason for refusing the file.
    int opened() const { return m_opened; }
    const void *handle() const { return m_handle; }

    // The names of the sheets, in order.
    QStringList names() const
    {
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            return {};
        QStringList names;
        // The index is cast to 16 bits below: without the second bound, 65536 would wrap to sheet
        // 0.
        for (unsigned int index = 0; index < count && index <= 0xffff; ++index) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(index), &name) != FREEXL_OK)
                break;
            // A missing name still takes its place as an empty string, so that a name's position
            // in the list stays the sheet's index.
            names.append(name ? QString::fromUtf8(name) : QString());
        }
        return names;
    }

private:
    // Must stay declared before m_opened: members are initialized in this order, and freexl_open
    // fills the handle while m_opened is initialized.
    const void *m_handle = nullptr;
    int m_opened;
};

} // namespace

void writeSheetNames(const QByteArray &path, XlsChannel::Writer &out)
{
    const Workbook workbook(path);
    if (workbook.opened() != FREEXL_OK)
        return out.refuse(XlsChannel::Refusal::NotAWorkbook, workbook.opened());
    for (const QString &name : workbook.names())
        out.name(name);
    out.end();
}

void writeSheet(const QByteArray &path, unsigned short sheet, XlsChannel::Writer &out)
{
    const Workbook workbook(path);
    if (workbook.opened() != FREEXL_OK)
        return out.refuse(XlsChannel::Refusal::NotAWorkbook, workbook.opened());
    // A workbook of no sheet is not sound: every workbook a spreadsheet program saves has one.
    unsigned int sheetCount = 0;
    // Tested before the range check, or sheet 0 of an empty workbook would be refused as
    // NoSuchSheet.
    if (freexl_get_info(workbook.handle(), FREEXL_BIFF_SHEET_COUNT, &sheetCount) != FREEXL_OK || sheetCount == 0)
        return out.refuse(XlsChannel::Refusal::NoSheet);
    if (sheet >= sheetCount)
        return out.refuse(XlsChannel::Refusal::NoSuchSheet);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    // The sheet is selected first, since the dimensions and cell calls take no sheet and work on
    // the active one.
    if (freexl_select_active_worksheet(workbook.handle(), sheet) != FREEXL_OK
        || freexl_worksheet_dimensions(workbook.handle(), &rowCount, &columnCount) != FREEXL_OK)
        return out.refuse(XlsChannel::Refusal::NoSheet);
    // The sheet's stated dimensions may be far larger than the cells it holds: only the cells that
    // hold a value go out.
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(workbook.handle(), r, c, &cell) != FREEXL_OK)
                continue;
            // Skipped cells leave no gap marker; each record carries its own row and column.
            if (const QVariant value = cellValue(cell); value.isValid())
                out.cell(int(r), int(c), value);
        }
    }
    out.end();
}

} // namespace Dovrak::XlsWorkbook
