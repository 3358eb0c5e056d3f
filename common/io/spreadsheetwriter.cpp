#include "common/io/spreadsheetwriter.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace Dovrak {

namespace {

// The most rows and columns one sheet of the file format holds.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;

lxw_datetime toLxw(const QDateTime &moment)
{
    const QDate date = moment.date();
    const QTime time = moment.time();
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(),
            time.second() + time.msec() / 1000.0};
}

struct Formats
{
    lxw_format *text = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
};

// A cell that cannot be written (a text longer than a cell holds) stays empty; the rest goes on.
void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &value, const Formats &formats)
{
    if (!value.isValid() || value.isNull())
        return;
    if (isSpreadsheetNumber(value)) {
        worksheet_write_number(sheet, row, column, value.toDouble(), nullptr);
    } else if (value.typeId() == QMetaType::Bool) {
        worksheet_write_boolean(sheet, row, column, value.toBool(), nullptr);
    } else if (value.typeId() == QMetaType::QDate) {
        lxw_datetime moment = toLxw(QDateTime(value.toDate(), QTime(0, 0)));
        worksheet_write_datetime(sheet, row, column, &moment, formats.date);
    } else if (value.typeId() == QMetaType::QDateTime) {
        lxw_datetime moment = toLxw(value.toDateTime());
        worksheet_write_datetime(sheet, row, column, &moment, formats.dateTime);
    } else {
        const QByteArray text = value.toString().toUtf8();
        worksheet_write_string(sheet, row, column, text.constData(), formats.text);
    }
}

Status writeWorkbook(const QString &path, const QList<QVariantList> &rows)
{
    lxw_workbook *workbook = workbook_new(QFile::encodeName(path).constData());
    if (!workbook)
        return Status::failure(QStringLiteral("无法创建文件: ") + path);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Sheet1");
    Formats formats;
    formats.text = workbook_add_format(workbook);
    format_set_num_format(formats.text, "@");
    formats.date = workbook_add_format(workbook);
    format_set_num_format(formats.date, "yyyy-mm-dd");
    formats.dateTime = workbook_add_format(workbook);
    format_set_num_format(formats.dateTime, "yyyy-mm-dd hh:mm:ss");

    for (int r = 0; r < rows.size(); ++r) {
        const QVariantList &row = rows.at(r);
        for (int c = 0; c < row.size(); ++c)
            writeCell(sheet, lxw_row_t(r), lxw_col_t(c), row.at(c), formats);
    }
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR)
        return Status::failure(QStringLiteral("文件写入失败: ") + path + QStringLiteral(" (")
                               + QString::fromUtf8(lxw_strerror(closed)) + u')');
    return {};
}

} // namespace

bool isSpreadsheetNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

Status writeSpreadsheet(const QString &path, const QList<QVariantList> &rows)
{
    if (rows.size() > MaxRows)
        return Status::failure(QStringLiteral("行数超过电子表格的上限 %1 行").arg(MaxRows));
    for (const QVariantList &row : rows) {
        if (row.size() > MaxColumns)
            return Status::failure(QStringLiteral("列数超过电子表格的上限 %1 列").arg(MaxColumns));
    }
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return Status::failure(QStringLiteral("文件夹不存在: ") + target.absolutePath());

    // Written under a name of its own beside the target, then put in place.
    QTemporaryFile work(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!work.open())
        return Status::failure(QStringLiteral("无法写入文件夹: ") + target.absolutePath() + QStringLiteral(" (")
                               + work.errorString() + u')');
    work.close();
    if (Status written = writeWorkbook(work.fileName(), rows); !written)
        return written;
    // rename() replaces an earlier file in one step: there is never a moment without a file.
    if (std::rename(QFile::encodeName(work.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return Status::failure(QStringLiteral("无法替换文件: ") + path + QStringLiteral(" (")
                               + QString::fromLocal8Bit(std::strerror(errno)) + u')');
    work.setAutoRemove(false);
    return {};
}

} // namespace Dovrak
