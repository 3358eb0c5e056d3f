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
    return wholeTextWidth(view, column, rows, [&](int row) { return modelCell(view, row, column, MeasuredCells::All); });
}

int wholeTextWidth(const QTableView &view, int column, const QList<int> &rows, const MeasuredCellAt &cellAt)
{
    const QAbstractItemModel *model = view.model();
    if (!model || column < 0 || column >= model->columnCount())
        return 0;
    // A text's tag: twice the index of its font among those met, plus 1 for a figure.
    QList<QFont> fonts;
    WidestTexts widest;
    for (const int row : rows) {
        const std::optional<MeasuredCell> cell = cellAt(row);
        if (!cell || cell->text.isEmpty())
            continue;
        const QFont font = drawnFont(view, model->index(row, column));
        qsizetype fontIndex = fonts.indexOf(font);
        if (fontIndex < 0) {
            fontIndex = fonts.size();
            fonts.append(font);
        }
        // Numbers, and texts without letters (dates, codes, times), are read whole or not at all.
        widest.offer(cell->text, int(fontIndex) * 2 + (cell->number || isFigureText(cell->text) ? 1 : 0));
    }
    double width = 0;
    for (const WidestTexts::Candidate &candidate : widest.candidates()) {
        const double drawn = QFontMetricsF(fonts.at(candidate.tag / 2)).horizontalAdvance(candidate.text);
        width = std::max(width, candidate.tag % 2 == 1 ? drawn : std::min(drawn, double(MaxWordsWidth)));
    }
    return columnWidthFor(view, width);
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

void offerFigureBlocks(int rows, const std::function<void(int first, std::span<double> values)> &fill, const FigureBlock &offer)
{
    std::array<double, FigureBlockRows> block{};
    for (int first = 0; first < rows; first += FigureBlockRows) {
        const std::span<double> values(block.data(), size_t(std::min(FigureBlockRows, rows - first)));
        fill(first, values);
        offer(first, values);
    }
}

void forEachModelFigureBlock(const QTableView &view, int column, const FigureBlock &offer)
{
    const QAbstractItemModel *model = view.model();
    if (!model)
        return;
    const auto fill = [&](int first, std::span<double> values) {
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant value = model->data(model->index(first + int(i), column), Qt::EditRole);
            values[i] = isSpreadsheetNumber(value) ? value.toDouble() : std::numeric_limits<double>::quiet_NaN();
        }
    };
    offerFigureBlocks(model->rowCount(), fill, offer);
}

int wholeFigureWidth(const QTableView &view, int column, const std::function<void(const FigureBlock &)> &figures,
                     const std::vector<std::uint8_t> &summaryRows)
{
    const QAbstractItemModel *model = view.model();
    if (!model || column < 0 || column >= model->columnCount())
        return 0;
    const QString pattern = columnNumberPattern(view, column);
    if (pattern.isEmpty())
        return 0;
    // Tag 1 for summary rows, 0 for the others; a row of each tells the font they are drawn in.
    WidestFigures widest(pattern);
    int fontRow[2] = {-1, -1};
    // A block is first marked, without a branch on its values, where the figures kept so far do not pass
    // over a value; only those are offered (few: most figures of a long list are passed over).
    std::array<bool, FigureBlockRows> toWeigh{};
    figures([&](int first, std::span<const double> values) {
        const size_t count = std::min(values.size(), toWeigh.size());
        Q_ASSERT(size_t(first) + count <= summaryRows.size());
        for (size_t i = 0; i < count; ++i)
            toWeigh[i] = !widest.passesOver(values[i], summaryRows[size_t(first) + i]);
        for (size_t i = 0; i < count; ++i) {
            if (!toWeigh[i])
                continue;
            const int row = first + int(i);
            const int tag = summaryRows[size_t(row)];
            widest.offer(values[i], tag);
            if (fontRow[tag] < 0)
                fontRow[tag] = row;
        }
    });
    double width = 0;
    for (const WidestTexts::Candidate &candidate : widest.candidates()) {
        const QFontMetricsF metrics(drawnFont(view, model->index(fontRow[candidate.tag], column)));
        width = std::max(width, metrics.horizontalAdvance(inWidestDigit(candidate.text, metrics)));
    }
    return columnWidthFor(view, width);
}

WidestFigures::WidestFigures(const QString &pattern)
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

void WidestFigures::weigh(double value, int tag)
{
    const double number = cleanZero(value);
    if (!std::isfinite(number))
        return;
    const double magnitude = std::fabs(number);
    const double whole = std::floor(magnitude);
    const double units = (magnitude - whole) * m_unitsPerOne;
    const double below = std::floor(units);
    const double pastHalf = units - below - 0.5;
    // How near the half a rounding may take a value for the half, generously: the error of the double,
    // and more, a share of the scaled value.
    const double slack = 1e-7 + std::max(8 * std::numeric_limits<double>::epsilon(), 1e-14) * magnitude * m_unitsPerOne;
    if (std::fabs(pastHalf) <= slack) {
        keep(number < 0, whole, below, tag);
        keep(number < 0, whole, below + 1, tag);
    } else {
        keep(number < 0, whole, pastHalf > 0 ? below + 1 : below, tag);
    }
}

void WidestFigures::keep(bool negative, double whole, double units, int tag)
{
    if (units >= m_unitsPerOne) {
        whole += 1;
        units = 0;
    }
    int digits = 0;
    for (double power = 1; power <= whole; power *= 10)
        ++digits;
    auto shown = qint64(units);
    int decimals = m_maxDecimals;
    while (decimals > m_minDecimals && shown % 10 == 0) {
        shown /= 10;
        --decimals;
    }
    // A figure that rounds to zero shows no sign.
    const bool minus = negative && (whole > 0 || units > 0);
    cover(tag, minus, digits, decimals);
    for (Kept &kept : m_kept) {
        if (kept.tag == tag && kept.negative == minus && kept.decimals == decimals) {
            kept.digits = std::max(kept.digits, digits);
            return;
        }
    }
    m_kept.append({tag, minus, decimals, digits});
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
        covered.wholeBelow[sign] = std::max(covered.wholeBelow[sign], power);
        if (decimals == m_maxDecimals)
            covered.anyBelow[sign] = std::max(covered.anyBelow[sign], power - 1);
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
    return figures;
}

} // namespace Dovrak
