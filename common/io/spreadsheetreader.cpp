#include "common/io/spreadsheetreader.h"

#include "common/db/numbers.h"

#include <QFile>

#include <algorithm>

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
        m_exceeded = QStringLiteral("数据超出 %1 个单元格").arg(groupedFigure(m_limits.cells));
    else if (characters > m_limits.characters)
        m_exceeded = QStringLiteral("文字超出 %1 个字符").arg(groupedFigure(m_limits.characters));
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

Problem SheetCells::tooLarge() const
{
    return SpreadsheetDetail::tooLarge(m_exceeded);
}

Result<QList<QVariantList>> readNamedSheet(const QString &sheetName, const std::function<Result<QStringList>()> &names,
                                           const std::function<Result<QList<QVariantList>>(const SheetRequest &)> &read)
{
    if (sheetName.isNull())
        return read(SheetRequest());
    const Result<QStringList> listed = names();
    if (!listed)
        return listed.problem();
    const qsizetype first = listed->indexOf(sheetName);
    if (first < 0)
        return noSuchSheet(sheetName);
    if (listed->indexOf(sheetName, first + 1) >= 0)
        return sheetProblem(QStringLiteral("电子表格中有多个工作表名为 \"%1\"").arg(sheetName));
    return read({.sheet = int(first)});
}

Problem sheetProblem(const QString &text, const QString &details)
{
    return Status::failure(text, details).problem();
}

Problem noSuchSheet(const QString &sheetName)
{
    return sheetProblem(QStringLiteral("电子表格中没有工作表 \"%1\"").arg(sheetName));
}

Problem noSheetAt(int sheet)
{
    return sheetProblem(QStringLiteral("电子表格中没有第 %1 个工作表").arg(groupedFigure(qint64(sheet) + 1)));
}

Problem badFormat(const QString &detail)
{
    return sheetProblem(QStringLiteral("文件格式不正确"), detail);
}

Problem tooLarge(const QString &what, const QString &details)
{
    return sheetProblem(QStringLiteral("电子表格太大, 不能读取 (") + what + u')', details);
}

QString groupedFigure(qint64 figure)
{
    return formatNumber(double(figure), decimalsPattern(0));
}

} // namespace SpreadsheetDetail

bool isFormulaWithoutResult(const QVariant &value)
{
    return value.metaType() == QMetaType::fromType<FormulaWithoutResult>();
}

QString formulaWithoutResultMessage(const QString &caption)
{
    return caption + QStringLiteral("：公式没有计算结果");
}

namespace {

enum class WorkbookFormat { Xlsx, Xls };

// Which of the two formats the file is in, told by its first bytes; or why it cannot be read.
Result<WorkbookFormat> workbookFormat(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return SpreadsheetDetail::sheetProblem(QStringLiteral("无法打开文件"), file.errorString());
    const QByteArray head = file.read(8);
    if (head.startsWith("PK\x03\x04"))
        return WorkbookFormat::Xlsx;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return WorkbookFormat::Xls;
    return SpreadsheetDetail::sheetProblem(QStringLiteral("不是电子表格文件"));
}

} // namespace

Result<QList<QVariantList>> readSpreadsheet(const QString &path)
{
    return readSpreadsheet(path, SheetRequest());
}

Result<QList<QVariantList>> readSpreadsheet(const QString &path, const QString &sheetName)
{
    return SpreadsheetDetail::readNamedSheet(
        sheetName, [&] { return listSpreadsheetSheets(path); },
        [&](const SheetRequest &request) { return readSpreadsheet(path, request); });
}

Result<QList<QVariantList>> readSpreadsheet(const QString &path, const SheetRequest &request)
{
    const Result<WorkbookFormat> format = workbookFormat(path);
    if (!format)
        return format.problem();
    return *format == WorkbookFormat::Xlsx ? SpreadsheetDetail::readXlsx(path, request) : SpreadsheetDetail::readXls(path, request);
}

Result<QStringList> listSpreadsheetSheets(const QString &path)
{
    return listSpreadsheetSheets(path, std::stop_token());
}

Result<QStringList> listSpreadsheetSheets(const QString &path, std::stop_token stop)
{
    const Result<WorkbookFormat> format = workbookFormat(path);
    if (!format)
        return format.problem();
    return *format == WorkbookFormat::Xlsx ? SpreadsheetDetail::xlsxSheetNames(path, stop)
                                           : SpreadsheetDetail::xlsSheetNames(path, SpreadsheetDetail::XlsReaderProgram::standard(), stop);
}

} // namespace Dovrak
