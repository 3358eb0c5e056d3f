#pragma once

#include "testsupport/xlsxparts.h"

#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QList>
#include <QTableView>

#include <algorithm>

#include <gtest/gtest.h>

// Whether a sheet exported from a grid opens with every figure readable: each column of the sheet
// at least as wide as the grid shows it and as the widest text the grid shows in it, counted as a
// spreadsheet counts (digits of its font, a Chinese character two). Header-only: the tests that use
// it link a grid's library and dovrak_testsupport_xlsx.
namespace Dovrak::Testing {

// How many digits wide a text shows in a spreadsheet.
inline double sheetTextWidth(const QString &text)
{
    double width = 0;
    for (const QChar c : text)
        width += c.unicode() >= 0x2E80 && !c.isSurrogate() ? 2 : 1;
    return width;
}

// The widest text the grid shows in a column, over every row.
inline double widestShownText(const QAbstractItemModel &model, int column)
{
    double widest = 0;
    for (int row = 0; row < model.rowCount(); ++row)
        widest = std::max(widest, sheetTextWidth(model.index(row, column).data().toString()));
    return widest;
}

// Sheet column i holds grid column gridColumns[i].
inline void expectSheetColumnsAsWideAsTheGrid(const QString &path, const QTableView &grid, const QList<int> &gridColumns)
{
    const QMap<int, double> widths = xlsxColumnWidths(path);
    const double digit = grid.fontMetrics().horizontalAdvance(u'0');
    for (int i = 0; i < gridColumns.size(); ++i) {
        const int column = gridColumns.at(i);
        const double shown = grid.isColumnHidden(column) ? 0 : grid.columnWidth(column) / digit;
        const double widest = widestShownText(*grid.model(), column);
        EXPECT_GE(widths.value(i), std::max(shown, widest))
            << "sheet column " << i << " (" << grid.model()->headerData(column, Qt::Horizontal).toString().toStdString()
            << "): the grid shows it " << shown << " digits wide, its widest text is " << widest;
    }
}

} // namespace Dovrak::Testing
