#pragma once

#include "common/ui/figuredelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QList>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

#include <gtest/gtest.h>

// Whether a grid shows its texts whole, judged as a reader sees them: each text measured in the font
// its cell is drawn in against the column's width less the room the view keeps beside a text; the
// text the grid's figure delegate draws in a cell; and the tooltip the grid shows over a cell
// (header-only: the tests that use it link the grid's library, which holds the delegate).
namespace Dovrak::Testing {

// The room a cell of the grid keeps beside its text: the style's margin either side and the grid line.
inline int cellPadding(const QTableView &grid)
{
    return 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1) + (grid.showGrid() ? 1 : 0);
}

// The font a cell is drawn in: its own (a bold total) over the grid's.
inline QFont cellFont(const QTableView &grid, const QModelIndex &index)
{
    const QVariant font = index.data(Qt::FontRole);
    return font.isValid() ? qvariant_cast<QFont>(font).resolve(grid.font()) : grid.font();
}

// The width the text of a cell takes when drawn.
inline double cellTextWidth(const QTableView &grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row, column);
    return QFontMetricsF(cellFont(grid, index)).horizontalAdvance(index.data().toString());
}

// The text of a cell fits its column.
inline void expectCellWhole(const QTableView &grid, int row, int column)
{
    EXPECT_LE(cellTextWidth(grid, row, column), grid.columnWidth(column) - cellPadding(grid))
        << "row " << row << ", column " << column << ": " << grid.model()->index(row, column).data().toString().toStdString()
        << " in " << grid.columnWidth(column) << " px";
}

// Every text of the rows fits its column, in each shown column.
inline void expectCellsWhole(const QTableView &grid, const QList<int> &rows)
{
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        for (const int r : rows)
            expectCellWhole(grid, r, c);
    }
}

// The same for every row of the grid.
inline void expectEveryCellWhole(const QTableView &grid)
{
    QList<int> rows;
    for (int r = 0; r < grid.model()->rowCount(); ++r)
        rows.append(r);
    expectCellsWhole(grid, rows);
}

// The text the grid draws in a cell, through its figure delegate.
inline QString drawnText(const QTableView &grid, int row, int column)
{
    const QModelIndex index = grid.model()->index(row, column);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.widget = &grid;
    option.font = grid.font();
    option.rect = grid.visualRect(index).adjusted(0, 0, grid.showGrid() ? -1 : 0, 0);
    auto *delegate = qobject_cast<FigureDelegate *>(grid.itemDelegateForIndex(index));
    if (!delegate) {
        ADD_FAILURE() << "the grid draws without its figure delegate";
        return QString();
    }
    delegate->initStyleOption(&option, index);
    return option.text;
}

// The tooltip the grid shows when the mouse rests on a cell, as the platform asks for it; empty for
// none.
inline QString toolTipOver(const QTableView &grid, int row, int column)
{
    // A tooltip still shown from before goes first: a hidden one only goes after a delay.
    for (QWidget *shown : QApplication::topLevelWidgets()) {
        if (shown->inherits("QTipLabel"))
            shown->hide();
    }
    const QPoint at = grid.visualRect(grid.model()->index(row, column)).center();
    QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid.viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// Marks that stand for a number too wide for its cell.
inline bool onlyHashes(const QString &text)
{
    return !text.isEmpty() && text.count(u'#') == text.size();
}

} // namespace Dovrak::Testing
