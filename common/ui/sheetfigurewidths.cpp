/*
 * Fits column widths through two paths that both end in setWidth, which keeps the totals sheet in
 * step with the lines. The constructor records the current widths as a floor and listens to both
 * models. From then on each reported change goes to cellsChanged, which can only widen a column.
 * Narrowing is left to refit, which starts again from the recorded floor and measures all rows of
 * both sheets. While m_refitting is above zero the first path is silent, so a bulk load costs a
 * single refit at its end.
 */
#include "common/ui/sheetfigurewidths.h"

#include "common/ui/cellwidths.h"
#include "common/ui/sheet.h"

#include <algorithm>
#include <numeric>

namespace Dovrak {

namespace {

// Rows `first` … `last`.
QList<int> rowRange(int first, int last)
{
    // An empty sheet passes last = -1, which gives a count of 0 and an empty list; rows 3 to 5
    // give 3, 4, 5.
    QList<int> rows(std::max(0, last - first + 1));
    std::iota(rows.begin(), rows.end(), first);
    return rows;
}

} // namespace

// `lines` must not be null, since its widths are read at once; a null `totals` is skipped wherever
// it is used.
SheetFigureWidths::SheetFigureWidths(Sheet *lines, Sheet *totals, QObject *parent)
    : QObject(parent), m_lines(lines), m_totals(totals)
{
    takeDesignedWidths();
    for (Sheet *sheet : {m_lines, m_totals}) {
        if (!sheet)
            continue;
        // With `this` as context the connection ends when this object is destroyed. The captured
        // sheet tells cellsChanged whose cells to measure.
        connect(sheet->sheetModel(), &QAbstractItemModel::dataChanged, this,
                [this, sheet](const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles) {
                    cellsChanged(*sheet, topLeft, bottomRight, roles);
                });
    }
}

void SheetFigureWidths::takeDesignedWidths()
{
    m_designed.clear();
    for (int column = 0; column < m_lines->sheetModel()->columnCount(); ++column)
        m_designed.append(m_lines->columnWidth(column));
}

int SheetFigureWidths::designedWidth(int column) const
{
    // A column added after the widths were taken has no entry yet, so its present width stands in.
    return m_designed.value(column, m_lines->columnWidth(column));
}

bool SheetFigureWidths::fitsFigures(int column) const
{
    // The range test comes first because a totals sheet may report a column the lines do not have.
    // The kind is the column's own; a type set on a single cell does not count.
    const SheetModel *model = m_lines->sheetModel();
    return column >= 0 && column < model->columnCount() && !m_lines->isColumnHidden(column)
        && model->column(column).type.kind == CellKind::Number && !m_lines->hasUserWidth(column);
}

void SheetFigureWidths::setWidth(int column, int width)
{
    m_lines->setColumnWidth(column, width);
    if (m_totals && column < m_totals->sheetModel()->columnCount())
        m_totals->setColumnWidth(column, width);
}

void SheetFigureWidths::refit()
{
    const QList<int> lineRows = rowRange(0, m_lines->sheetModel()->rowCount() - 1);
    const QList<int> totalRows = m_totals ? rowRange(0, m_totals->sheetModel()->rowCount() - 1) : QList<int>();
    for (int column = 0; column < m_lines->sheetModel()->columnCount(); ++column) {
        if (!fitsFigures(column))
            continue;
        int width = std::max(designedWidth(column), wholeTextWidth(*m_lines, column, lineRows));
        if (m_totals && column < m_totals->sheetModel()->columnCount())
            width = std::max(width, wholeTextWidth(*m_totals, column, totalRows));
        setWidth(column, width);
    }
}

void SheetFigureWidths::cellsChanged(const Sheet &sheet, const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                     const QList<int> &roles)
{
    if (m_refitting > 0 || !topLeft.isValid() || !bottomRight.isValid())
        return;
    // An empty role list means by Qt's convention that anything may have changed, so it is
    // measured. A change of background alone is not.
    if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole) && !roles.contains(Qt::EditRole))
        return;
    // Only the cells that changed, against the width their column has: a figure narrower than it
    // changes nothing.
    const QList<int> rows = rowRange(topLeft.row(), bottomRight.row());
    for (int column = topLeft.column(); column <= bottomRight.column(); ++column) {
        if (!fitsFigures(column))
            continue;
        // A change in the totals is also compared with the lines' width, since the two sheets
        // share it.
        const int needed = wholeTextWidth(sheet, column, rows);
        if (needed > m_lines->columnWidth(column))
            setWidth(column, needed);
    }
}

} // namespace Dovrak

#include "moc_sheetfigurewidths.cpp"
