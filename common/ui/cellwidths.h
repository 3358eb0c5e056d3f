#pragma once

#include "common/platform/widesttexts.h"

#include <QList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

class QModelIndex;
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

// The pattern the model of `view` shows the numbers of `column` with (ColumnNumberFormatRole, see
// formatNumber); empty for a column without one.
QString columnNumberPattern(const QTableView &view, int column);

// Which cells wholeTextWidth measures: all, or those that hold no number, in a column whose figures
// are weighed apart among all its rows (wholeFigureWidth).
enum class MeasuredCells { All, NotNumbers };

// A cell as its column's width is measured: the text it shows, and whether it holds a number.
struct MeasuredCell
{
    QString text;
    bool number = false;
};
// The cell of a row to measure, or nothing for a cell left out (a number, where MeasuredCells says so).
using MeasuredCellAt = std::function<std::optional<MeasuredCell>(int row)>;
// The cell of `row` and `column` the model of `view` gives: the text it shows (Qt::DisplayRole), and
// whether its value (Qt::EditRole) is a number.
std::optional<MeasuredCell> modelCell(const QTableView &view, int row, int column, MeasuredCells cells);

// The width in pixels at which `view` shows the texts of `rows` in `column` whole, each in the font it
// is drawn in (the cell's Qt::FontRole over the view's font), padding included; 0 when all are empty.
// The cells are the model's (modelCell), or those `cellAt` gives.
int wholeTextWidth(const QTableView &view, int column, const QList<int> &rows);
int wholeTextWidth(const QTableView &view, int column, const QList<int> &rows, const MeasuredCellAt &cellAt);

// Whether `view` cuts the text its cell `index` shows (Qt::DisplayRole): a line of it is wider than the
// cell leaves room for, measured as wholeTextWidth measures, or its lines are more than the cell's
// height holds. A long text counts in full here, not up to MaxWordsWidth.
bool isCellTextCut(const QTableView &view, const QModelIndex &index);

// A block of a column's figures: the numbers of rows `first`, `first` + 1, … in turn, NaN where a cell
// holds none. A long list's figures are handed over a block at a time, without a call a cell.
using FigureBlock = std::function<void(int first, std::span<const double> values)>;
// The rows of a block of figures (8 KiB of values).
inline constexpr int FigureBlockRows = 1024;
// Hands the figures of `rows` rows to `offer` a block at a time, each block filled by `fill` (given its
// first row and its room).
void offerFigureBlocks(int rows, const std::function<void(int first, std::span<double> values)> &fill, const FigureBlock &offer);

// The width in pixels at which `view` shows every figure of `column` whole, in whichever row it stands,
// padding included: for a column whose model gives the pattern it shows numbers with
// (ColumnNumberFormatRole, see formatNumber), the figures as wide as the widest are found from the
// values of all rows, which `figures` hands over in blocks (WidestFigures), and measured, each in the
// font of its rows; 0 for a column without a pattern. `summaryRows` holds 1 for a summary row, weighed
// apart as it is drawn bold, and 0 for another, for every row of the model.
int wholeFigureWidth(const QTableView &view, int column, const std::function<void(const FigureBlock &)> &figures,
                     const std::vector<std::uint8_t> &summaryRows);
// Hands the values of `column` the model of `view` gives (Qt::EditRole) to `offer` in blocks, NaN for
// a value that is not a number.
void forEachModelFigureBlock(const QTableView &view, int column, const FigureBlock &offer);

// The figures as wide as the widest that numbers shown through a formatNumber pattern make, found from
// the values alone. A figure's width is decided by its sign, its integer digits and the decimals it
// shows (the pattern's, less the trailing zeros it drops): of the values of one tag (the font they are
// drawn in), sign and count of decimals shown, the one with the most integer digits stands for them,
// as that count of nines. A value a hair from the half of its last decimal may show rounded either way
// and counts both ways, so that the figures are never narrower than what is shown.
//
//   WidestFigures widest(u"#,###0.##"_s);
//   for (int row = 0; row < rows; ++row) widest.offer(value(row), isTotal(row) ? 1 : 0);
//   for (const WidestTexts::Candidate &figure : widest.candidates()) measure(figure.text, figure.tag);
class WidestFigures
{
public:
    explicit WidestFigures(const QString &pattern);

    void offer(double value, int tag = 0)
    {
        if (!passesOver(value, tag))
            weigh(value, tag);
    }
    // Whether `value` with `tag` can be passed over: it is no figure (NaN), or no wider than a figure
    // kept already. Most figures of a long list are passed over so. Without a branch on the value, as
    // figures and empty cells, whole numbers and others, come in no order a branch could foresee.
    bool passesOver(double value, int tag) const
    {
        if (tag < 0 || tag >= m_covered.size())
            return std::isnan(value);
        const Covered &covered = m_covered[tag];
        const int sign = value < 0 ? 1 : 0;
        const double magnitude = std::fabs(value);
        // Whole below 2^52, where adding and taking away 2^52 rounds to a whole number and changes no
        // whole one: std::trunc would branch on the range, and mispredict on every empty cell (NaN).
        // An odd number above counts as not whole, which only means it is weighed.
        constexpr double TwoTo52 = 4503599627370496.0;
        const bool whole = (magnitude + TwoTo52) - TwoTo52 == magnitude;
        return std::isnan(value) | (magnitude < covered.anyBelow[sign]) | ((magnitude < covered.wholeBelow[sign]) & whole);
    }
    // One figure of each sign, count of decimals and tag offered: "-99,999.99".
    QList<WidestTexts::Candidate> candidates() const;

private:
    struct Kept
    {
        int tag = 0;
        bool negative = false;
        int decimals = 0;
        int digits = 0;
    };
    // Counts a figure that is not passed over.
    void weigh(double value, int tag);
    // Counts the figure that `whole` and `units` (its decimals as a whole number of units of the last
    // one, up to one whole unit) make.
    void keep(bool negative, double whole, double units, int tag);
    QString figure(const Kept &kept) const;
    // Notes that a figure of `tag`, its sign (`negative`), `digits` integer digits and `decimals` shown
    // is kept.
    void cover(int tag, bool negative, int digits, int decimals);

    bool m_grouping = false;
    bool m_integerDigit = false; // a figure below one shows its "0"
    int m_maxDecimals = 0;
    int m_minDecimals = 0;
    double m_unitsPerOne = 1; // units of the last decimal in one
    QList<Kept> m_kept;
    // By tag, the magnitudes below which a figure can be no wider than one kept already: one of as many
    // integer digits or more, as many decimals or more and a sign if the figure has one. Most figures of
    // a long list are passed over so with a comparison or two.
    struct Covered
    {
        double anyBelow[2] = {0, 0};   // any value, positive [0] or negative [1]
        double wholeBelow[2] = {0, 0}; // a whole number, which shows the fewest decimals
    };
    QList<Covered> m_covered;
};

} // namespace Dovrak
