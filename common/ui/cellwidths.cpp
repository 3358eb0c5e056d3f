#include "common/ui/cellwidths.h"

#include "common/io/spreadsheetwriter.h"
#include "common/platform/widesttexts.h"

#include <QFontMetricsF>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace Dovrak {

namespace {

constexpr int MeasureEveryRowUpTo = 2000;
constexpr int EdgeRows = 200;
constexpr int SummaryRowLimit = 2000;
constexpr int SpreadRows = 1000;
// Numbers, and texts without letters (dates, codes, times), are read whole or not at all.
bool isFigure(const QVariant &value, const QString &text)
{
    return isSpreadsheetNumber(value) || isFigureText(text);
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

int wholeTextWidth(const QTableView &view, int column, const QList<int> &rows)
{
    const QAbstractItemModel *model = view.model();
    if (!model || column < 0 || column >= model->columnCount())
        return 0;
    // A text's tag: twice the index of its font among those met, plus 1 for a figure.
    QList<QFont> fonts;
    WidestTexts widest;
    for (const int row : rows) {
        const QModelIndex index = model->index(row, column);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
            continue;
        const QVariant fontRole = index.data(Qt::FontRole);
        const QFont font = fontRole.isValid() ? qvariant_cast<QFont>(fontRole).resolve(view.font()) : view.font();
        qsizetype fontIndex = fonts.indexOf(font);
        if (fontIndex < 0) {
            fontIndex = fonts.size();
            fonts.append(font);
        }
        widest.offer(text, int(fontIndex) * 2 + (isFigure(index.data(Qt::EditRole), text) ? 1 : 0));
    }
    double width = 0;
    for (const WidestTexts::Candidate &candidate : widest.candidates()) {
        const double drawn = QFontMetricsF(fonts.at(candidate.tag / 2)).horizontalAdvance(candidate.text);
        width = std::max(width, candidate.tag % 2 == 1 ? drawn : std::min(drawn, double(MaxWordsWidth)));
    }
    // A pixel more than the text, which the styles measure with fractions.
    return width > 0 ? int(std::ceil(width)) + 1 + cellTextPadding(view) : 0;
}

} // namespace Dovrak
