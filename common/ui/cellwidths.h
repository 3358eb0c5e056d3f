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

// Which cells wholeTextWidths measures: all, or those that hold no number, in a column whose figures
// are weighed apart among all its rows (wholeCellWidths).
enum class MeasuredCells { All, NotNumbers };

// A cell as its column's width is measured: the text it shows, and whether it holds a number.
struct MeasuredCell
{
    QString text;
    bool number = false;
};
// The cell of a row and column to measure, or nothing for a cell left out (a number, where
// MeasuredCells says so).
using MeasuredCellAt = std::function<std::optional<MeasuredCell>(int row, int column)>;
// The cell of `row` and `column` the model of `view` gives: the text it shows (Qt::DisplayRole), and
// whether its value (Qt::EditRole) is a number.
std::optional<MeasuredCell> modelCell(const QTableView &view, int row, int column, MeasuredCells cells);

// The width in pixels at which `view` shows the texts of `rows` in `column` whole, each in the font it
// is drawn in (the cell's Qt::FontRole over the view's font), padding included; 0 when all are empty.
// The cells are the model's (modelCell).
int wholeTextWidth(const QTableView &view, int column, const QList<int> &rows);
// The same for each of `columns`, in their order, the cells those `cellAt` gives. The cells are read a
// row at a time for all the columns: the rows of a long list's sample lie far apart, and a row's cells
// are read together while its memory is at hand.
QList<int> wholeTextWidths(const QTableView &view, const QList<int> &columns, const QList<int> &rows,
                           const MeasuredCellAt &cellAt);

// Whether `view` cuts the text its cell `index` shows (Qt::DisplayRole): a line of it is wider than the
// cell leaves room for, measured as wholeTextWidth measures, or its lines are more than the cell's
// height holds. A long text counts in full here, not up to MaxWordsWidth.
bool isCellTextCut(const QTableView &view, const QModelIndex &index);

// Fills `into` with the numbers of `column` in rows `first`, `first` + 1, … in turn, NaN where a cell
// holds none: a long list's figures are read a block of rows at a time, without a call a cell.
using FigureFill = std::function<void(int column, int first, std::span<double> into)>;
// The rows of a block of figures.
inline constexpr int FigureBlockRows = 512;

// The widths in pixels a grid's columns need to show their cells whole, found in one pass over the rows
// of `view` a block at a time (FrozenTableView::fitColumnsToContents):
//   - `texts`, for each of `textColumns` in their order, as wholeTextWidths gives it for the texts of
//     `textRows` (ascending) in the cells `cellAt` gives. A row's cells are read with its block's
//     figures, while its memory is at hand, not apart from them far off in it. A column of both lists
//     measures only cells that hold no number (cellAt gives none for a number, MeasuredCells::NotNumbers):
//     a cell the pass read a figure from is not asked for its text;
//   - `figures`, for each of `figureColumns` in their order, the width at which every figure of the
//     column shows whole, in whichever row it stands, padding included: for a column whose model gives
//     the pattern it shows numbers with (ColumnNumberFormatRole, see formatNumber), the figures as wide
//     as the widest are found from the values of all rows, which `fill` gives (WidestFigures), and
//     measured, each in the font of its rows; 0 for a column without a pattern. The rows are read a
//     block at a time for all the columns, so that rows kept one after another are read once, not once
//     a column. `summaryRows` holds 1 for a summary row, weighed apart as it is drawn bold, and 0 for
//     another, for every row of the model.
struct WholeCellWidths
{
    QList<int> texts;
    QList<int> figures;
};
WholeCellWidths wholeCellWidths(const QTableView &view, const QList<int> &textColumns, const QList<int> &textRows,
                                const MeasuredCellAt &cellAt, const QList<int> &figureColumns, const FigureFill &fill,
                                const std::vector<std::uint8_t> &summaryRows);
// The values of `column` the model of `view` gives (Qt::EditRole) in rows `first`, `first` + 1, … into
// `into`, NaN for a value that is not a number: a FigureFill of any model.
void modelFigures(const QTableView &view, int column, int first, std::span<double> into);

// The figures as wide as the widest that numbers shown through a formatNumber pattern make, found from
// the values alone. A figure's width is decided by its sign, its integer digits and the decimals it
// shows (the pattern's, less the trailing zeros it drops): of the values of one tag (the font they are
// drawn in), sign and count of decimals shown, the one with the most integer digits stands for them,
// as that count of nines. Each value counts as formatNumber shows it, a value a hair from the half of
// its last decimal too, so that the figures are neither narrower nor wider than the widest shown (in a
// font whose digits are all one width, as the figures of the fonts in use are). A value no cell holds
// at the pattern's decimals counts as the words shown for it (heldFigureText).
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
    // kept already. Most figures of a long list are passed over so.
    bool passesOver(double value, int tag) const
    {
        if (tag < 0 || tag >= m_covered.size())
            return std::isnan(value);
        return isCovered(m_covered[tag], value);
    }
    // Whether every one of `values` can be passed over as a figure of tag 0: a block of a long list's
    // figures mostly can, and is then passed over with a few operations a value.
    bool passesOverAll(std::span<const double> values) const;
    // One figure of each sign, count of decimals and tag offered: "-99,999.99"; and the words for a
    // figure past the bound of each sign and tag offered.
    QList<WidestTexts::Candidate> candidates() const;

private:
    struct Kept
    {
        int tag = 0;
        bool negative = false;
        int decimals = 0;
        int digits = 0;
    };
    // By tag, the magnitudes below which a figure can be no wider than one kept already: one of as many
    // integer digits or more, as many decimals or more and a sign if the figure has one. Most figures of
    // a long list are passed over so with a comparison or two.
    struct Covered
    {
        // [whole][sign]: [0] any value and [1] a whole number (which shows the fewest decimals), each
        // positive [0] or negative [1]. One array, so that a value finds its bound without a branch.
        double below[2][2] = {{0, 0}, {0, 0}};
    };
    // Whether `value` is no figure (NaN) or no wider than one `covered` says is kept. Without a branch on
    // the value, as figures and empty cells, whole numbers and others, come in no order a branch could
    // foresee.
    static bool isCovered(const Covered &covered, double value)
    {
        const int sign = value < 0 ? 1 : 0;
        const double magnitude = std::fabs(value);
        // Whole below 2^52, where adding and taking away 2^52 rounds to a whole number and changes no
        // whole one: std::trunc would branch on the range, and mispredict on every empty cell (NaN).
        // An odd number above counts as not whole, which only means it is weighed.
        constexpr double TwoTo52 = 4503599627370496.0;
        const bool whole = (magnitude + TwoTo52) - TwoTo52 == magnitude;
        // A whole number is passed over below the larger of its two bounds, which is its own (cover
        // never raises the bound of any value above it); NaN compares false and is passed over.
        return !(magnitude >= covered.below[whole ? 1 : 0][sign]);
    }
    // Counts a figure that is not passed over.
    void weigh(double value, int tag);
    // Counts the figure `shown`, as formatNumber writes it.
    void keepShown(const QString &shown, int tag);
    // Counts a figure of `tag`, its sign (`negative`), `digits` integer digits and `decimals` shown.
    void keep(int tag, bool negative, int digits, int decimals);
    QString figure(const Kept &kept) const;
    // Notes that a figure of `tag`, its sign (`negative`), `digits` integer digits and `decimals` shown
    // is kept.
    void cover(int tag, bool negative, int digits, int decimals);

    QString m_pattern;
    bool m_grouping = false;
    bool m_integerDigit = false; // a figure below one shows its "0"
    int m_maxDecimals = 0;
    int m_minDecimals = 0;
    double m_unitsPerOne = 1; // units of the last decimal in one
    QList<Kept> m_kept;
    QList<Covered> m_covered; // by tag
    struct Words
    {
        int tag = 0;
        bool negative = false;
        QString text;
    };
    QList<Words> m_words;
};

} // namespace Dovrak
