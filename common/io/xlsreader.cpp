// The older binary workbook format (.xls), read through libfreexl.
#include "common/io/spreadsheetreader.h"

#include <QDateTime>
#include <QFile>

#include <freexl.h>

namespace Dovrak::SpreadsheetDetail {

namespace {

using Rows = QList<QVariantList>;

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

// Closes the workbook however the reading ends.
struct Workbook
{
    const void *handle = nullptr;
    ~Workbook()
    {
        if (handle)
            freexl_close(handle);
    }
};

} // namespace

Result<Rows> readXls(const QString &path)
{
    Workbook workbook;
    if (freexl_open(QFile::encodeName(path).constData(), &workbook.handle) != FREEXL_OK)
        return Result<Rows>::failure(QStringLiteral("无法读取电子表格文件 (文件已损坏或已加密): ") + path);
    unsigned int rowCount = 0;
    unsigned short columnCount = 0;
    if (freexl_select_active_worksheet(workbook.handle, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(workbook.handle, &rowCount, &columnCount) != FREEXL_OK)
        return Result<Rows>::failure(QStringLiteral("电子表格中没有工作表: ") + path);

    // The sheet's stated dimensions may be far larger than the cells it holds: the rows are sized by
    // the cells that hold a value.
    SheetCells cells;
    for (unsigned int r = 0; r < rowCount; ++r) {
        for (unsigned short c = 0; c < columnCount; ++c) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(workbook.handle, r, c, &cell) == FREEXL_OK
                && !cells.add(int(r), int(c), cellValue(cell)))
                return Result<Rows>::failure(cells.tooLarge(path));
        }
    }
    return cells.rows();
}

} // namespace Dovrak::SpreadsheetDetail
