#include "common/ui/cellwidths.h"

#include "common/db/numbers.h"
#include "common/io/modelexport.h"
#include "common/io/spreadsheetwriter.h"
#include "common/platform/widesttexts.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace Dovrak {

namespace {

constexpr int MeasureEveryRowUpTo = 2000;
constexpr int EdgeRows = 200;
constexpr int SummaryRowLimit = 2000;
constexpr int SpreadRows = 1000;
// The decimals a double can carry.
constexpr int MostDecimals = 15;
// The font a cell is drawn in: its own (a bold total) over the view's.
QFont drawnFont(const QTableView &view, const QModelIndex &index)
{
    const QVariant font = index.data(Qt::FontRole);
    return font.isValid() ? qvariant_cast<QFont>(font).resolve(view.font()) : view.font();
}

// The width of a column whose widest text is `textWidth` pixels: a pixel more than the text, which the
// styles measure with fractions, and the cell's padding; 0 for no text.
int columnWidthFor(const QTableView &view, double textWidth)
{
    return textWidth > 0 ? int(std::ceil(textWidth)) + 1 + cellTextPadding(view) : 0;
}

// `figure` written in the digit that is widest in the font, so that it is as wide as any figure of its
// shape whatever the font's digits.
QString inWidestDigit(const QString &figure, const QFontMetricsF &metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    QString drawn = figure;
    for (QChar &ch : drawn) {
        if (ch.isDigit())
            ch = widest;
    }
    return drawn;
}

// `count` of `rows`, spread evenly from the first to the last.
QList<int> spreadOver(const QList<int> &rows, int count)
{
    if (rows.size() <= count)
        return rows;
    QList<int> picked;
    picked.reserve(count);
    for (int i = 0; i < count; ++i)
        picked.append(rows.at(qsizetype(double(i) * double(rows.size() - 1) / double(count - 1))));
    return picked;
}

} // namespace

QList<int> rowsToMeasure(int rowCount, const std::function<bool(int)> &isSummary)
{
    QList<int> rows;
    if (rowCount <= MeasureEveryRowUpTo) {
        rows.reserve(rowCount);
        for (int r = 0; r < rowCount; ++r)
            rows.append(r);
        return rows;
    }
    if (isSummary) {
        QList<int> summaries;
        for (int r = 0; r < rowCount; ++r) {
            if (isSummary(r))
                summaries.append(r);
        }
        rows = spreadOver(summaries, SummaryRowLimit);
    }
    for (int r = 0; r < EdgeRows; ++r)
        rows.append({r, rowCount - 1 - r});
    for (int i = 0; i < SpreadRows; ++i)
        rows.append(int(qint64(i) * rowCount / SpreadRows));
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

int cellTextMargin(const QWidget *view)
{
    return view ? view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1 : 0;
}

int cellTextPadding(const QTableView &view)
{
    return 2 * cellTextMargin(&view) + (view.showGrid() ? 1 : 0);
}

QString columnNumberPattern(const QTableView &view, int column)
{
    const QAbstractItemModel *model = view.model();
    return model ? model->headerData(column, Qt::Horizontal, ColumnNumberFormatRole).toString() : QString();
}

std::optional<MeasuredCell> modelCell(const QTableView &view, int row, int column, MeasuredCells cells)
{
    const QModelIndex index = view.model()->index(row, column);
    const QVariant value = index.data(Qt::EditRole);
    const bool number = isSpreadsheetNumber(value);
    if (number && cells == MeasuredCells::NotNumbers)
        return std::nullopt;
    return MeasuredCell{index.data(Qt::DisplayRole).toString(), number};
}

int wholeTextWidth(const QTableView &view, int column, const QList<int> &rows)
{
    const auto cellAt = [&](int row, int at) { return modelCell(view, row, at, MeasuredCells::All); };
    return wholeTextWidths(view, {column}, rows, cellAt).value(0);
}

namespace {

// The texts of some columns' cells offered a cell at a time, the few as wide as the widest of each
// column kept, and the widths they need. A text's tag: twice the index of its font among those met,
// plus 1 for a figure.
class TextWeighing
{
public:
    TextWeighing(const QTableView &view, const QList<int> &columns, const MeasuredCellAt &cellAt)
        : m_view(view), m_columns(columns), m_cellAt(cellAt), m_widest(size_t(columns.size()))
    {
        m_columnCount = view.model() ? view.model()->columnCount() : 0;
    }

    // Offers the cell of `row` in the `k`th of the columns.
    void offer(int row, qsizetype k)
    {
        const int column = m_columns.at(k);
        if (column < 0 || column >= m_columnCount)
            return;
        const std::optional<MeasuredCell> cell = m_cellAt(row, column);
        if (!cell || cell->text.isEmpty())
            return;
        const QFont font = drawnFont(m_view, m_view.model()->index(row, column));
        qsizetype fontIndex = m_fonts.indexOf(font);
        if (fontIndex < 0) {
            fontIndex = m_fonts.size();
            m_fonts.append(font);
        }
        // Numbers, and texts without letters (dates, codes, times), are read whole or not at all.
        m_widest[size_t(k)].offer(cell->text, int(fontIndex) * 2 + (cell->number || isFigureText(cell->text) ? 1 : 0));
    }

    // The width each column needs, in the order of the columns.
    QList<int> widths() const
    {
        QList<int> widths;
        for (const WidestTexts &texts : m_widest) {
            double width = 0;
            for (const WidestTexts::Candidate &candidate : texts.candidates()) {
                const double drawn = QFontMetricsF(m_fonts.at(candidate.tag / 2)).horizontalAdvance(candidate.text);
                width = std::max(width, candidate.tag % 2 == 1 ? drawn : std::min(drawn, double(MaxWordsWidth)));
            }
            widths.append(columnWidthFor(m_view, width));
        }
        return widths;
    }

private:
    const QTableView &m_view;
    const QList<int> &m_columns;
    const MeasuredCellAt &m_cellAt;
    int m_columnCount = 0;
    QList<QFont> m_fonts;
    std::vector<WidestTexts> m_widest;
};

} // namespace

QList<int> wholeTextWidths(const QTableView &view, const QList<int> &columns, const QList<int> &rows,
                           const MeasuredCellAt &cellAt)
{
    TextWeighing texts(view, columns, cellAt);
    for (const int row : rows) {
        for (qsizetype k = 0; k < columns.size(); ++k)
            texts.offer(row, k);
    }
    return texts.widths();
}

bool isCellTextCut(const QTableView &view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return false;
    const QFontMetricsF metrics(drawnFont(view, index));
    const QStringList lines = text.split(u'\n');
    double widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // The column's width holds the grid line as the padding does; the cell's rect does not.
    return columnWidthFor(view, widest) > view.columnWidth(index.column())
        || double(lines.size()) * metrics.lineSpacing() > view.visualRect(index).height();
}

void modelFigures(const QTableView &view, int column, int first, std::span<double> into)
{
    const QAbstractItemModel *model = view.model();
    for (size_t i = 0; i < into.size(); ++i) {
        const QVariant value = model ? model->data(model->index(first + int(i), column), Qt::EditRole) : QVariant();
        into[i] = isSpreadsheetNumber(value) ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
    }
}

WholeCellWidths wholeCellWidths(const QTableView &view, const QList<int> &textColumns, const QList<int> &textRows,
                                const MeasuredCellAt &cellAt, const QList<int> &figureColumns, const FigureFill &fill,
                                const std::vector<std::uint8_t> &summaryRows)
{
    const QAbstractItemModel *model = view.model();
    const int rows = model ? model->rowCount() : 0;
    Q_ASSERT(summaryRows.size() >= size_t(rows));
    Q_ASSERT(std::is_sorted(textRows.cbegin(), textRows.cend()));
    // Per figure column: the figures kept (tag 1 for summary rows, 0 for the others), and a row of each
    // tag, which tells the font they are drawn in; nothing for a column without a pattern. And where it
    // stands among the text columns, -1 for none.
    struct Weighed
    {
        std::optional<WidestFigures> widest;
        int fontRow[2] = {-1, -1};
        qsizetype textIndex = -1;
    };
    std::vector<Weighed> weighed(size_t(figureColumns.size()));
    for (qsizetype k = 0; k < figureColumns.size(); ++k) {
        const int column = figureColumns.at(k);
        const QString pattern = model && column >= 0 && column < model->columnCount() ? columnNumberPattern(view, column)
                                                                                      : QString();
        if (!pattern.isEmpty())
            weighed[size_t(k)].widest.emplace(pattern);
        weighed[size_t(k)].textIndex = textColumns.indexOf(column);
    }
    std::vector<int> summaries;
    for (int row = 0; row < rows; ++row) {
        if (summaryRows[size_t(row)] != 0)
            summaries.push_back(row);
    }
    TextWeighing texts(view, textColumns, cellAt);
    const auto textColumnCount = size_t(textColumns.size());
    // Per text row of a block and text column: whether the cell is asked for its text. A cell the pass
    // read a figure from is not: its column measures only cells that hold no number.
    std::vector<std::uint8_t> asked;
    std::array<double, FigureBlockRows> block{};
    auto summary = summaries.cbegin();
    auto textRow = textRows.cbegin();
    for (int first = 0; first < rows; first += FigureBlockRows) {
        const std::span<double> values(block.data(), size_t(std::min(FigureBlockRows, rows - first)));
        const int blockEnd = first + int(values.size());
        const auto summaryEnd = std::lower_bound(summary, summaries.cend(), blockEnd);
        const auto textRowEnd = std::lower_bound(textRow, textRows.cend(), blockEnd);
        asked.assign(size_t(textRowEnd - textRow) * textColumnCount, 1);
        for (qsizetype k = 0; k < figureColumns.size(); ++k) {
            Weighed &column = weighed[size_t(k)];
            if (!column.widest)
                continue;
            fill(figureColumns.at(k), first, values);
            for (auto row = textRow; column.textIndex >= 0 && row != textRowEnd; ++row) {
                const size_t at = size_t(row - textRow) * textColumnCount + size_t(column.textIndex);
                asked[at] = std::isnan(values[size_t(*row - first)]) ? 1 : 0;
            }
            const auto offer = [&](int row, int tag) {
                column.widest->offer(values[size_t(row - first)], tag);
                if (column.fontRow[tag] < 0)
                    column.fontRow[tag] = row;
            };
            // Most blocks of a long list hold no figure wider than those kept: they are passed over
            // whole, but for their summary rows, which are weighed apart in their own font.
            if (column.widest->passesOverAll(values)) {
                for (auto row = summary; row != summaryEnd; ++row)
                    offer(*row, 1);
                continue;
            }
            for (size_t i = 0; i < values.size(); ++i) {
                const int row = first + int(i);
                const int tag = summaryRows[size_t(row)];
                if (!column.widest->passesOver(values[i], tag))
                    offer(row, tag);
            }
        }
        // The texts of the block's rows while its rows are at hand, row by row.
        for (auto row = textRow; row != textRowEnd; ++row) {
            for (size_t k = 0; k < textColumnCount; ++k) {
                if (asked[size_t(row - textRow) * textColumnCount + k] != 0)
                    texts.offer(*row, qsizetype(k));
            }
        }
        summary = summaryEnd;
        textRow = textRowEnd;
    }
    WholeCellWidths widths{texts.widths(), {}};
    for (qsizetype k = 0; k < figureColumns.size(); ++k) {
        const Weighed &column = weighed[size_t(k)];
        double width = 0;
        if (column.widest) {
            for (const WidestTexts::Candidate &candidate : column.widest->candidates()) {
                const QFontMetricsF metrics(drawnFont(view, model->index(column.fontRow[candidate.tag], figureColumns.at(k))));
                width = std::max(width, metrics.horizontalAdvance(inWidestDigit(candidate.text, metrics)));
            }
        }
        widths.figures.append(columnWidthFor(view, width));
    }
    return widths;
}

WidestFigures::WidestFigures(const QString &pattern) : m_pattern(pattern)
{
    // The pattern as formatNumber reads it: grouping and a forced integer digit before the point, all
    // places after it, those written "0" forced.
    const qsizetype point = pattern.indexOf(u'.');
    const QString integerPart = point < 0 ? pattern : pattern.left(point);
    const QString decimalPart = point < 0 ? QString() : pattern.mid(point + 1);
    m_grouping = integerPart.contains(u',');
    m_integerDigit = integerPart.contains(u'0');
    m_maxDecimals = int(qMin<qsizetype>(decimalPart.size(), MostDecimals));
    m_minDecimals = int(qMin<qsizetype>(decimalPart.count(u'0'), m_maxDecimals));
    m_unitsPerOne = std::pow(10.0, m_maxDecimals);
}

bool WidestFigures::passesOverAll(std::span<const double> values) const
{
    const Covered covered = m_covered.isEmpty() ? Covered{} : m_covered.first();
    // First against the bounds of any value alone, with a few comparisons a value and nothing carried
    // from one to the next but a flag (NaN compares false and stays inside): a block that lies wholly
    // below them passes.
    const double positiveBound = covered.below[0][0];
    const double negativeBound = -covered.below[0][1];
    bool outside = false;
    for (const double value : values)
        outside |= (value >= positiveBound) | ((value <= negativeBound) & (value < 0));
    if (!outside)
        return true;
    // Else value by value, whole numbers against their own bounds.
    bool all = true;
    for (const double value : values)
        all &= isCovered(covered, value);
    return all;
}

void WidestFigures::weigh(double value, int tag)
{
    const double number = cleanZero(value);
    if (!std::isfinite(number))
        return;
    // A figure no cell holds shows the words for it (heldFigureText), kept once per tag and sign.
    if (!isHeldFigure(number, m_maxDecimals)) {
        const bool negative = number < 0;
        for (const Words &words : std::as_const(m_words)) {
            if (words.tag == tag && words.negative == negative)
                return;
        }
        m_words.append({tag, negative, unheldFigureMessage(number, m_maxDecimals)});
        return;
    }
    const double magnitude = std::fabs(number);
    const double whole = std::floor(magnitude);
    const double units = (magnitude - whole) * m_unitsPerOne;
    const double below = std::floor(units);
    const double pastHalf = units - below - 0.5;
    // How near the half the double's own error may take a value, generously: there the decimal the
    // double stands for decides (a tie rounds away from zero, one a hair below does not), and the
    // figure is written as formatNumber writes it. Far from the half the scaled value decides alone.
    const double slack = 1e-7 + std::max(8 * std::numeric_limits<double>::epsilon(), 1e-14) * magnitude * m_unitsPerOne;
    if (std::fabs(pastHalf) <= slack) {
        keepShown(formatNumber(number, m_pattern), tag);
        return;
    }
    double shownWhole = whole;
    double shownUnits = pastHalf > 0 ? below + 1 : below;
    if (shownUnits >= m_unitsPerOne) {
        shownWhole += 1;
        shownUnits = 0;
    }
    int digits = 0;
    for (double power = 1; power <= shownWhole; power *= 10)
        ++digits;
    auto shown = qint64(shownUnits);
    int decimals = m_maxDecimals;
    while (decimals > m_minDecimals && shown % 10 == 0) {
        shown /= 10;
        --decimals;
    }
    // A figure that rounds to zero shows no sign.
    keep(tag, number < 0 && (shownWhole > 0 || shownUnits > 0), digits, decimals);
}

void WidestFigures::keepShown(const QString &shown, int tag)
{
    const bool negative = shown.startsWith(u'-');
    const qsizetype point = shown.indexOf(u'.');
    const QStringView integer = QStringView(shown).mid(negative ? 1 : 0, point < 0 ? -1 : point - (negative ? 1 : 0));
    // A lone "0" before the point is the digit every figure below one shows, as figure() writes it.
    int digits = 0;
    for (const QChar ch : integer)
        digits += ch.isDigit() ? 1 : 0;
    if (integer == u"0")
        digits = 0;
    keep(tag, negative, digits, point < 0 ? 0 : int(shown.size() - point - 1));
}

void WidestFigures::keep(int tag, bool negative, int digits, int decimals)
{
    cover(tag, negative, digits, decimals);
    for (Kept &kept : m_kept) {
        if (kept.tag == tag && kept.negative == negative && kept.decimals == decimals) {
            kept.digits = std::max(kept.digits, digits);
            return;
        }
    }
    m_kept.append({tag, negative, decimals, digits});
}

void WidestFigures::cover(int tag, bool negative, int digits, int decimals)
{
    if (tag < 0)
        return;
    if (tag >= m_covered.size())
        m_covered.resize(tag + 1);
    Covered &covered = m_covered[tag];
    const double power = std::pow(10.0, digits);
    // A whole number below 10^digits shows no more integer digits and the fewest decimals. Any value
    // below 10^digits - 1 shows no more integer digits even where its last decimal rounds up, and no
    // more decimals than all of them. A figure with a minus covers both signs.
    for (int sign = 0; sign <= (negative ? 1 : 0); ++sign) {
        covered.below[1][sign] = std::max(covered.below[1][sign], power);
        if (decimals == m_maxDecimals)
            covered.below[0][sign] = std::max(covered.below[0][sign], power - 1);
    }
}

QString WidestFigures::figure(const Kept &kept) const
{
    QString text = kept.digits > 0 ? QString(kept.digits, u'9') : (m_integerDigit ? QStringLiteral("0") : QString());
    if (m_grouping) {
        for (int at = kept.digits - 3; at > 0; at -= 3)
            text.insert(at, u',');
    }
    if (kept.decimals > 0)
        text += u'.' + QString(kept.decimals, u'9');
    return text.isEmpty() || !kept.negative ? text : u'-' + text;
}

QList<WidestTexts::Candidate> WidestFigures::candidates() const
{
    QList<WidestTexts::Candidate> figures;
    for (const Kept &kept : m_kept)
        figures.append({figure(kept), kept.tag});
    for (const Words &words : m_words)
        figures.append({words.text, words.tag});
    return figures;
}

} // namespace Dovrak
