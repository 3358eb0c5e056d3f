#include "common/io/spreadsheetreader.h"

#include <QFile>

namespace Dovrak {

namespace SpreadsheetDetail {

void squareRows(QList<QVariantList> &rows)
{
    const auto isEmpty = [](const QVariantList &row) {
        return std::all_of(row.begin(), row.end(), [](const QVariant &value) { return !value.isValid(); });
    };
    while (!rows.isEmpty() && isEmpty(rows.last()))
        rows.removeLast();
    qsizetype width = 0;
    for (QVariantList &row : rows) {
        while (!row.isEmpty() && !row.last().isValid())
            row.removeLast();
        width = qMax(width, row.size());
    }
    for (QVariantList &row : rows)
        row.resize(width);
}

bool SheetCells::add(int row, int column, const QVariant &value)
{
    if (!value.isValid())
        return true;
    const int rows = qMax(m_rows, row + 1);
    const int columns = qMax(m_columns, column + 1);
    // A file may give one cell many times: what is held is counted, not only the grid it spans.
    const qint64 characters = m_characters + (value.typeId() == QMetaType::QString ? value.toString().size() : 0);
    if (qint64(rows) * qint64(columns) > m_limits.cells || m_cells.size() >= m_limits.cells)
        m_exceeded = QStringLiteral("数据超出 %1 个单元格").arg(m_limits.cells);
    else if (characters > m_limits.characters)
        m_exceeded = QStringLiteral("文字超出 %1 个字符").arg(m_limits.characters);
    else
        m_exceeded.clear();
    if (!m_exceeded.isEmpty())
        return false;
    m_rows = rows;
    m_columns = columns;
    m_characters = characters;
    m_cells.append({row, column, value});
    return true;
}

QList<QVariantList> SheetCells::rows() const
{
    QList<QVariantList> rows(m_rows, QVariantList(m_columns));
    for (const Cell &cell : m_cells)
        rows[cell.row][cell.column] = cell.value;
    squareRows(rows);
    return rows;
}

QString SheetCells::tooLarge(const QString &path) const
{
    return SpreadsheetDetail::tooLarge(path, m_exceeded);
}

QString noSuchSheet(const QString &path, const QString &sheetName)
{
    return QStringLiteral("电子表格中没有工作表 \"%1\": ").arg(sheetName) + path;
}

QString badFormat(const QString &path, const QString &detail)
{
    return QStringLiteral("文件格式不正确: ") + path + QStringLiteral(" (") + detail + u')';
}

QString tooLarge(const QString &path, const QString &what)
{
    return QStringLiteral("电子表格太大, 不能读取 (") + what + QStringLiteral("): ") + path;
}

} // namespace SpreadsheetDetail

namespace {

enum class WorkbookFormat { Xlsx, Xls };

// Which of the two formats the file is in, told by its first bytes; or why it cannot be read.
Result<WorkbookFormat> workbookFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<WorkbookFormat>::failure(QStringLiteral("无法打开文件: ") + path + QStringLiteral(" (") + file.errorString()
                                               + u')');
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return WorkbookFormat::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return WorkbookFormat::Xls;
    return Result<WorkbookFormat>::failure(QStringLiteral("不是电子表格文件: ") + path);
}

} // namespace

Result<QList<QVariantList>> readSpreadsheet(const QString &path)
{
    return readSpreadsheet(path, QString());
}

Result<QList<QVariantList>> readSpreadsheet(const QString &path, const QString &sheetName)
{
    const Result<WorkbookFormat> format = workbookFormat(path);
    if (!format)
        return format.problem();
    return *format == WorkbookFormat::Xlsx ? SpreadsheetDetail::readXlsx(path, sheetName)
                                           : SpreadsheetDetail::readXls(path, sheetName);
}

Result<QStringList> listSpreadsheetSheets(const QString &path)
{
    const Result<WorkbookFormat> format = workbookFormat(path);
    if (!format)
        return format.problem();
    return *format == WorkbookFormat::Xlsx ? SpreadsheetDetail::xlsxSheetNames(path) : SpreadsheetDetail::xlsSheetNames(path);
}

} // namespace Dovrak
