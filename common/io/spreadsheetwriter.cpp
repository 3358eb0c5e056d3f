#include "common/io/spreadsheetwriter.h"

#include "common/db/numbers.h"
#include "common/io/writtenworkbook.h"
#include "common/platform/wholefile.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace Dovrak {

namespace {

// The most rows and columns one sheet of the file format holds.
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
// The widest column the file format knows, in characters.
constexpr double MaxColumnWidth = 255;
// Room beside a column's widest cell, in characters.
constexpr double ColumnMargin = 1;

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

// The workbook's number format that shows `shown` (a value as the grid's pattern shows it) alike. The
// workbook's formats have no decimals that show only when needed, so each value gets as many as the
// grid shows for it.
QByteArray numberFormatFor(const NumberPattern &p, const QString &shown)
{
    QByteArray format = p.grouping ? (p.forceIntegerDigit ? "#,##0" : "#,###") : (p.forceIntegerDigit ? "0" : "#");
    const qsizetype point = shown.indexOf(u'.');
    const int decimals = point < 0 ? 0 : int(shown.size() - point - 1);
    if (decimals > 0)
        format += '.' + QByteArray(decimals, '0');
    return format;
}

// Characters that take two columns of text, as in a terminal: Chinese, Japanese and Korean
// characters and the full-width forms.
bool isWideCharacter(char32_t c)
{
    static constexpr std::pair<char32_t, char32_t> WideRanges[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
        {0xAC00, 0xD7A3}, {0xF900, 0xFAFF}, {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
    };
    return std::any_of(std::begin(WideRanges), std::end(WideRanges),
                       [c](const auto &range) { return c >= range.first && c <= range.second; });
}

// How wide a text shows in a spreadsheet program, in characters of the sheet's font (a digit each):
// a Chinese character is about two, and a text of several lines is as wide as its longest line.
double shownTextWidth(const QString &text)
{
    double widest = 0;
    double line = 0;
    for (const char32_t c : QStringView(text).toUcs4()) {
        if (c == U'\n') {
            line = 0;
            continue;
        }
        line += isWideCharacter(c) ? 2 : 1;
        widest = std::max(widest, line);
    }
    return widest;
}

struct Formats
{
    lxw_workbook *workbook = nullptr;
    lxw_format *text = nullptr;
    lxw_format *date = nullptr;
    lxw_format *dateTime = nullptr;
    QStringList columnPatterns;
    QHash<QByteArray, lxw_format *> numbers;

    // The format of a number in `column`, and how wide the number shows there.
    std::pair<lxw_format *, double> number(lxw_col_t column, double value)
    {
        const QString pattern = columnPatterns.value(qsizetype(column));
        const NumberPattern parts = numberPattern(pattern);
        if (!parts.valid) {
            // The spreadsheet's general format shows at most 11 characters: fewer decimals, or an
            // exponent, where more would not fit.
            return {nullptr, std::min(11.0, shownTextWidth(QString::number(value, 'g', QLocale::FloatingPointShortest)))};
        }
        const QString shown = formatNumber(value, pattern);
        const QByteArray code = numberFormatFor(parts, shown);
        lxw_format *&format = numbers[code];
        if (!format) {
            format = workbook_add_format(workbook);
            format_set_num_format(format, code.constData());
        }
        return {format, shownTextWidth(shown)};
    }
};

// The width of each column: at least the window's, and wide enough for its widest cell.
class ColumnWidths
{
public:
    explicit ColumnWidths(const QList<double> &windowWidths) : m_widths(windowWidths) { }

    void fit(lxw_col_t column, double textWidth)
    {
        if (m_widths.size() <= qsizetype(column))
            m_widths.resize(qsizetype(column) + 1, 0.0);
        m_widths[qsizetype(column)] = std::max(m_widths[qsizetype(column)], textWidth + ColumnMargin);
    }

    // A column that has neither a width from the window nor a cell keeps the sheet's default.
    void setOn(lxw_worksheet *sheet) const
    {
        for (qsizetype column = 0; column < m_widths.size(); ++column) {
            if (m_widths[column] > 0)
                worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), std::min(m_widths[column], MaxColumnWidth),
                                     nullptr);
        }
    }

private:
    QList<double> m_widths;
};

// Writes a cell and returns how wide it shows (in characters), or nothing when the cell could not be
// written (a text longer than a cell holds): it stays empty and the rest goes on.
std::optional<double> writeCell(lxw_worksheet *sheet, lxw_row_t row, lxw_col_t column, const QVariant &value, Formats &formats)
{
    const auto written = [](lxw_error error, double width) {
        return error == LXW_NO_ERROR ? std::optional<double>(width) : std::nullopt;
    };
    if (isSpreadsheetNumber(value)) {
        const double number = value.toDouble();
        const auto [format, width] = formats.number(column, number);
        return written(worksheet_write_number(sheet, row, column, number, format), width);
    }
    if (value.typeId() == QMetaType::Bool)
        return written(worksheet_write_boolean(sheet, row, column, value.toBool(), nullptr),
                       shownTextWidth(QStringLiteral("FALSE")));
    if (value.typeId() == QMetaType::QDate) {
        lxw_datetime moment = toLxw(QDateTime(value.toDate(), QTime(0, 0)));
        return written(worksheet_write_datetime(sheet, row, column, &moment, formats.date),
                       shownTextWidth(QStringLiteral("yyyy-mm-dd")));
    }
    if (value.typeId() == QMetaType::QDateTime) {
        lxw_datetime moment = toLxw(value.toDateTime());
        return written(worksheet_write_datetime(sheet, row, column, &moment, formats.dateTime),
                       shownTextWidth(QStringLiteral("yyyy-mm-dd hh:mm:ss")));
    }
    const QString text = value.toString();
    return written(worksheet_write_string(sheet, row, column, text.toUtf8().constData(), formats.text), shownTextWidth(text));
}

Status tooManyRows()
{
    return Status::failure(QStringLiteral("行数超过电子表格的上限 %1 行").arg(formatNumber(MaxRows, decimalsPattern(0))));
}

Status tooManyColumns()
{
    return Status::failure(QStringLiteral("列数超过电子表格的上限 %1 列").arg(formatNumber(MaxColumns, decimalsPattern(0))));
}

// The sheet's part in the workbook.
const QString SheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

// Writes the workbook into the work file of `file`. The library writes the rows into a file of its own
// beside the target as they come (its constant-memory mode), so that a sheet of millions of cells does
// not stay in memory until the end, and zips the workbook when it is closed. It does not look whether
// its own files took the bytes: what it wrote is read back before the workbook may take the target's
// name.
Status writeWorkbook(WholeFile &file, int rowCount, const SpreadsheetRowSource &rowAt, const QStringList &numberFormats,
                     const QList<double> &columnWidths)
{
    const QByteArray workFolder = QFile::encodeName(QFileInfo(file.target()).absolutePath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char *>(workFolder.constData());
    lxw_workbook *workbook = workbook_new_opt(QFile::encodeName(file.path()).constData(), &options);
    if (!workbook)
        return file.fail(ENOMEM);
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

    ColumnWidths widths(columnWidths);
    qint64 cells = 0;
    for (int r = 0; r < rowCount; ++r) {
        const QVariantList row = rowAt(r);
        if (row.size() > MaxColumns) {
            // The work file goes with `file`; the target stays as it was.
            workbook_close(workbook);
            return tooManyColumns();
        }
        for (int c = 0; c < row.size(); ++c) {
            if (!row.at(c).isValid() || row.at(c).isNull())
                continue;
            const std::optional<double> shown = writeCell(sheet, lxw_row_t(r), lxw_col_t(c), row.at(c), formats);
            if (!shown)
                continue;
            ++cells;
            if (*shown > 0)
                widths.fit(lxw_col_t(c), *shown);
        }
    }
    // The rows are on their way to the file; the widths go into the sheet's head when it is closed.
    widths.setOn(sheet);
    // A write of the rows that failed fails again as they are pushed out: the system's reason.
    errno = 0;
    if (sheet->optimize_tmpfile && std::fflush(sheet->optimize_tmpfile) != 0) {
        const int error = errno;
        workbook_close(workbook);
        return file.fail(error);
    }
    // The library says what it was doing when it failed, or does not notice: where the file could not
    // grow, that is why, in the system's words.
    const lxw_error closed = workbook_close(workbook);
    if (closed != LXW_NO_ERROR) {
        const int error = errno;
        if (const Status room = file.checkRoom(); !room)
            return room;
        return file.fail(error, QString::fromUtf8(lxw_strerror(closed)));
    }
    if (const Status whole = checkWrittenWorkbook(file.path(), SheetPart, cells); !whole) {
        if (const Status room = file.checkRoom(); !room)
            return room;
        return file.fail(EIO, whole.error());
    }
    return {};
}

} // namespace

bool isSpreadsheetNumber(const QVariant &value)
{
    return holdsNumber(value);
}

Status writeSpreadsheet(const QString &path, const QList<QVariantList> &rows, const QStringList &numberFormats,
                        const QList<double> &columnWidths)
{
    if (rows.size() > MaxRows)
        return tooManyRows();
    for (const QVariantList &row : rows) {
        if (row.size() > MaxColumns)
            return tooManyColumns();
    }
    return writeSpreadsheet(
        path, int(rows.size()), [&rows](int row) { return rows.at(row); }, numberFormats, columnWidths);
}

Status writeSpreadsheet(const QString &path, int rowCount, const SpreadsheetRowSource &rowAt, const QStringList &numberFormats,
                        const QList<double> &columnWidths)
{
    if (rowCount > MaxRows)
        return tooManyRows();
    // The library writes the workbook by its name.
    WholeFile::Options named;
    named.named = true;
    WholeFile file(path, named);
    if (!file.isValid())
        return file.status();
    if (Status written = writeWorkbook(file, rowCount, rowAt, numberFormats, columnWidths); !written)
        return written;
    return file.commit();
}

} // namespace Dovrak
