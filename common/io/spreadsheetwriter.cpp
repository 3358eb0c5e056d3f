#include "common/io/spreadsheetwriter.h"

#include "common/db/numbers.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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
    return {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
}

// A grid's number pattern ("#,###0.##": grouping, a forced integer digit, up to two decimals of
// which none are forced), taken apart.
struct NumberPattern
{
    bool valid = false;
    bool grouping = false;
    bool forceIntegerDigit = false;
    int minDecimals = 0;
    int maxDecimals = 0;
};

NumberPattern numberPattern(const QString &pattern)
{
    NumberPattern p;
    if (pattern.isEmpty() || pattern.count(u'.') > 1)
        return p;
    for (const QChar c : pattern) {
        if (c != u'#' && c != u'0' && c != u',' && c != u'.')
            return p;
    }
    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    p.valid = true;
    p.grouping = integerPart.contains(u',');
    p.forceIntegerDigit = integerPart.contains(u'0');
    p.maxDecimals = int(qMin<qsizetype>(decimalPart.size(), 15));
    p.minDecimals = int(qMin<qsizetype>(decimalPart.count(u'0'), p.maxDecimals));
    return p;
}

// The workbook's number format that shows `value` as the grid's pattern does. The workbook's formats
// have no decimals that show only when needed, so each value gets as many as the grid shows for it.
QByteArray numberFormatFor(const NumberPattern &p, const QString &pattern, double value)
{
    QByteArray format = p.grouping ? (p.forceIntegerDigit ? "#,##0" : "#,###") : (p.forceIntegerDigit ? "0" : "#");
    int decimals = p.maxDecimals;
    if (decimals > p.minDecimals) {
        const QString shown = formatNumber(value, pattern);
        const qsizetype point = shown.indexOf(u'.');
        decimals = point < 0 ? 0 : int(shown.size() - point - 1);
    }
    if (decimals > 0)
        format += '.' + QByteArray(decimals, '0');
    return format;
}

struct Formats
{
    lxw_workbook *workbook = nullptr;
    lxw_format *text = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
    QStringList columnPatterns;
    QHash<QByteArray, lxw_format *> numbers;

    lxw_format *number(lxw_col_t column, double value)
    {
        const QString pattern = columnPatterns.value(qsizetype(column));
        const NumberPattern parts = numberPattern(pattern);
        if (!parts.valid)
            return nullptr;
        const QByteArray code = numberFormatFor(parts, pattern, value);
        lxw_format *&format = numbers[code];
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_num_format(format, code.constData());
        }
        return format;
    }
};

// A cell that cannot be written (a text longer than a cell holds) stays empty; the rest goes on.
void writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &value, Formats &formats)
{
    if (!value.isValid() || value.isNull())
        return;
    if (isSpreadsheetNumber(value)) {
        const double number = value.toDouble();
        worksheet_write_number(sheet, row, column, number, formats.number(column, number));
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

Status writeWorkbook(const QString &path, int rowCount, const SpreadsheetRowSource &rowAt, const QStringList &numberFormats)
{
    // Rows go to a work file beside the target as they are written (the library's constant-memory
    // mode), so that a sheet of millions of cells does not stay in memory until the end.
    const QByteArray workFolder = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(workFolder.constData());
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!workbook)
        return Status::failure(QStringLiteral("无法创建文件: ") + path);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, "Sheet1");
    Formats formats;
    formats.workbook = workbook;
    formats.columnPatterns = numberFormats;
    formats.text = workbook_add_format(workbook);
    format_set_num_format(formats.text, "@");
    formats.date = workbook_add_format(workbook);
    format_set_num_format(formats.date, "yyyy-mm-dd");
    formats.dateTime = workbook_add_format(workbook);
    format_set_num_format(formats.dateTime, "yyyy-mm-dd hh:mm:ss");

    for (int r = 0; r < rowCount; ++r) {
        const QVariantList row = rowAt(r);
        if (row.size() > MaxColumns) {
            // The work file is left half written and goes with its owner; the target stays as it was.
            workbook_close(workbook);
            return Status::failure(QStringLiteral("列数超过电子表格的上限 %1 列").arg(MaxColumns));
        }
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

Status writeSpreadsheet(const QString &path, const QList<QVariantList> &rows, const QStringList &numberFormats)
{
    if (rows.size() > MaxRows)
        return Status::failure(QStringLiteral("行数超过电子表格的上限 %1 行").arg(MaxRows));
    for (const QVariantList &row : rows) {
        if (row.size() > MaxColumns)
            return Status::failure(QStringLiteral("列数超过电子表格的上限 %1 列").arg(MaxColumns));
    }
    return writeSpreadsheet(
        path, int(rows.size()), [&rows](int row) { return rows.at(row); }, numberFormats);
}

Status writeSpreadsheet(const QString &path, int rowCount, const SpreadsheetRowSource &rowAt, const QStringList &numberFormats)
{
    if (rowCount > MaxRows)
        return Status::failure(QStringLiteral("行数超过电子表格的上限 %1 行").arg(MaxRows));
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return Status::failure(QStringLiteral("文件夹不存在: ") + target.absolutePath());

    // Written under a name of its own beside the target, then put in place.
    QTemporaryFile work(target.absoluteDir().filePath(QStringLiteral(".export-XXXXXX.xlsx")));
    if (!work.open())
        return Status::failure(QStringLiteral("无法写入文件夹: ") + target.absolutePath() + QStringLiteral(" (")
                               + work.errorString() + u')');
    work.close();
    if (Status written = writeWorkbook(work.fileName(), rowCount, rowAt, numberFormats); !written)
        return written;
    // rename() replaces an earlier file in one step: there is never a moment without a file.
    if (std::rename(QFile::encodeName(work.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return Status::failure(QStringLiteral("无法替换文件: ") + path + QStringLiteral(" (")
                               + QString::fromLocal8Bit(std::strerror(errno)) + u')');
    work.setAutoRemove(false);
    return {};
}

} // namespace Dovrak
