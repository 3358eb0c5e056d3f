#pragma once

#include <QList>

#include <functional>

class QTableView;
class QWidget;

// What a grid column needs to show its cells whole. The list and result grids give a column of their own
// at least that width (FrozenTableView::fitColumnsToContents); a number that still does not fit, in a
// column the user made narrower, shows as "###" rather than cut short (FigureDelegate).
namespace Dovrak {

// A text of words (one with letters) counts up to this width: a long remark ends in "…" rather than
// push the figures beside it out of the window. Figures, dates and codes always count in full.
inline constexpr int MaxWordsWidth = 480;

// The rows whose texts are measured among `rowCount` rows: every row of a short list; of a long one its
// first and last rows, its summary rows (`isSummary`: subtotals and totals, which hold the widest figures)
// up to a limit, and rows spread evenly over the rest. Half a million rows are measured on a few
// thousand.
QList<int> rowsToMeasure(int rowCount, const std::function<bool(int)> &isSummary);

// The margin the item view styles keep on either side of a cell's text of `view`; they cut a text that
// does not fit between them. 0 without a view.
int cellTextMargin(const QWidget *view);

// The room a cell of `view` takes beside its text: the style's text margin on either side and the grid
// line at its right edge.
int cellTextPadding(const QTableView &view);

// The width in pixels at which `view` shows the texts of `rows` in `column` whole, each in the font it
// is drawn in (the cell's Qt::FontRole over the view's font), padding included; 0 when all are empty.
int wholeTextWidth(const QTableView &view, int column, const QList<int> &rows);

} // namespace Dovrak
