#include "common/io/sheetcells.h"

#include <algorithm>

namespace Dovrak::SpreadsheetDetail {

namespace {

// Makes every row as wide as the widest and drops empty rows at the end.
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

} // namespace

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

} // namespace Dovrak::SpreadsheetDetail
