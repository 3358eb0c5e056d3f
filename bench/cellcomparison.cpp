#include "bench/cellcomparison.h"

#include "bench/referencerounding.h"
#include "bench/writtenfigures.h"
#include "common/db/numbers.h"
#include "common/report/table.h"
#include "common/report/tablesource.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Dovrak::Bench {

Cell textCell(const QString &text)
{
    return text.isEmpty() ? Cell() : Cell(text);
}

Cell textCell(std::string_view utf8)
{
    return textCell(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
}

Cell figureCell(std::optional<double> figure)
{
    return figure ? Cell(*figure) : Cell();
}

Cell variantCell(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QString)
        return textCell(value.toString());
    bool number = false;
    const double figure = value.toDouble(&number);
    return number ? Cell(figure) : textCell(value.toString());
}

Cell storedCell(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return Cell(sqlite3_column_double(statement, column));
    default:
        return textCell(std::string_view(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                                         size_t(sqlite3_column_bytes(statement, column))));
    }
}

Cell shownFigure(double value)
{
    return isZero(value) ? Cell() : Cell(value);
}

Cell shownPrice(double amount, double qty, int decimals, RoundedFigures rounded)
{
    if (isZero(qty))
        return {};
    const auto exact = [](double figure, std::optional<int> places) -> std::optional<ExactFigure> {
        if (!std::isfinite(figure))
            return std::nullopt;
        return places ? ExactFigure::decimal(figure, *places) : ExactFigure::binary(figure);
    };
    const std::optional<ExactFigure> exactAmount = exact(amount, rounded.amountDecimals);
    const std::optional<ExactFigure> exactQty = exact(qty, rounded.qtyDecimals);
    const std::optional<double> price = exactAmount && exactQty
        ? roundedQuotient(*exactAmount, *exactQty, decimals, Halves::ToEven)
        : std::nullopt;
    return price ? shownFigure(*price) : Cell(QStringLiteral("(beyond the reference's arithmetic)"));
}

ShownDecimals shownDecimals(const QString &format)
{
    // A date's pattern, as a list gives its date columns, is no number format.
    if (!format.contains(u'#') && !format.contains(u'0'))
        return std::nullopt;
    const qsizetype point = format.lastIndexOf(u'.');
    int decimals = 0;
    for (qsizetype k = point + 1; point >= 0 && k < format.size() && (format.at(k) == u'0' || format.at(k) == u'#'); ++k)
        ++decimals;
    return decimals;
}

namespace {

// A cell as the lines printed show it: a figure as written at its column's decimals, and the figure
// it was written from.
QString shownCell(const Cell &cell, ShownDecimals decimals)
{
    if (std::holds_alternative<double>(cell)) {
        const double figure = std::get<double>(cell);
        return QStringLiteral("%1 (from %2)").arg(writtenFigure(figure, decimals), QString::number(figure, 'g', 17));
    }
    if (std::holds_alternative<QString>(cell))
        return u'"' + std::get<QString>(cell) + u'"';
    return QStringLiteral("(empty)");
}

// The program's cell beside the reference's. A figure of the reference is written at the column's
// decimals and set beside the program's text read as a figure, or beside the program's own figure
// written alike; an empty text reads as zero only in a column of decimals, whose formats show zero so.
// What the program shows decides, and a figure it stores is shown at those decimals: two figures of one
// sum added up in another order are the same only where they show the same text, so that a figure on
// the other side of a tie, or a cent off in a large sum, differs however close the two doubles lie.
// (Without decimals a figure is written to 15 significant digits, below which the order of additions
// stays.)
bool sameCell(const Cell &checked, const Cell &expected, ShownDecimals decimals)
{
    if (!std::holds_alternative<double>(expected))
        return checked == expected;
    const QString written = writtenFigure(std::get<double>(expected), decimals);
    if (std::holds_alternative<double>(checked))
        return writtenFigure(std::get<double>(checked), decimals) == written;
    if (std::holds_alternative<QString>(checked))
        return figureOfShownText(std::get<QString>(checked)) == written;
    return decimals && written == QStringLiteral("0");
}

QString kindName(Report::RowKind kind)
{
    switch (kind) {
    case Report::RowKind::Subtotal:
        return QStringLiteral("subtotal row");
    case Report::RowKind::Total:
        return QStringLiteral("total row");
    case Report::RowKind::Data:
        break;
    }
    return QStringLiteral("data row");
}

// The column printed for a row's kind.
constexpr int KindColumn = -1;

} // namespace

RowComparison::RowComparison(CellComparison how, std::vector<ShownDecimals> decimals)
    : m_how(std::move(how)), m_decimals(std::move(decimals))
{ }

void RowComparison::compare(qint64 place, const ShownRow *checked, const ShownRow *expected)
{
    static const Cell noRow(QStringLiteral("(no such row)"));
    static const Cell noCell(QStringLiteral("(no such cell)"));
    const ShownRow &named = expected ? *expected : *checked;
    const auto kindCell = [](const ShownRow *row) { return row ? Cell(kindName(row->kind)) : noRow; };
    compareCell(place, named, KindColumn, kindCell(checked), kindCell(expected));
    const size_t columns = std::max(checked ? checked->cells.size() : 0, expected ? expected->cells.size() : 0);
    for (size_t c = 0; c < columns; ++c) {
        const auto cellOf = [&](const ShownRow *row) -> const Cell & {
            return !row ? noRow : c < row->cells.size() ? row->cells[c] : noCell;
        };
        compareCell(place, named, int(c), cellOf(checked), cellOf(expected));
    }
}

void RowComparison::compareCell(qint64 place, const ShownRow &named, int column, const Cell &checked, const Cell &expected)
{
    ++m_cells;
    const ShownDecimals decimals = column >= 0 && size_t(column) < m_decimals.size() ? m_decimals[size_t(column)] : std::nullopt;
    if (sameCell(checked, expected, decimals) || ++m_differences > m_how.shown)
        return;
    QString row = QStringLiteral("row %1 (%2").arg(place).arg(kindName(named.kind));
    for (int k = 0; k < m_how.keyColumns && size_t(k) < named.cells.size(); ++k)
        row += QStringLiteral(", ") + shownCell(named.cells[size_t(k)], std::nullopt);
    std::printf("  %s differs at %s), %s: the report %s, the reference %s\n", qPrintable(m_how.what), qPrintable(row),
                column == KindColumn ? "its kind" : qPrintable(QStringLiteral("column %1").arg(column)),
                qPrintable(shownCell(checked, decimals)), qPrintable(shownCell(expected, decimals)));
}

void RowComparison::compareDecimals(const std::vector<ShownDecimals> &checked)
{
    const auto text = [](ShownDecimals decimals) {
        return decimals ? QStringLiteral("%1 decimals").arg(*decimals) : QStringLiteral("15 significant digits");
    };
    const size_t columns = std::max(checked.size(), m_decimals.size());
    for (size_t c = 0; c < columns; ++c) {
        ++m_cells;
        const ShownDecimals shown = c < checked.size() ? checked[c] : std::nullopt;
        const ShownDecimals expected = c < m_decimals.size() ? m_decimals[c] : std::nullopt;
        if (shown == expected || ++m_differences > m_how.shown)
            continue;
        std::printf("  %s differs at column %d's format: the report shows %s, the reference %s\n", qPrintable(m_how.what), int(c),
                    qPrintable(text(shown)), qPrintable(text(expected)));
    }
}

bool RowComparison::finish(qint64 checkedRows, qint64 expectedRows) const
{
    std::printf("every cell beside the reference, %s: %lld rows beside %lld, %lld cells compared, %lld differ (%s)\n",
                qPrintable(m_how.what), checkedRows, expectedRows, m_cells, m_differences,
                m_differences == 0 ? "the same" : "NOT the same");
    return m_differences == 0;
}

namespace {

// The decimals each column of `report` shows its figures with, as its formats say.
std::vector<ShownDecimals> decimalsOf(const Report::TableSource &report)
{
    std::vector<ShownDecimals> decimals;
    for (int c = 0; c < report.columnCount(); ++c)
        decimals.push_back(shownDecimals(report.column(c).format));
    return decimals;
}

} // namespace

ReportComparison::ReportComparison(CellComparison how, const Report::TableSource &report, std::vector<ShownDecimals> decimals)
    : m_report(&report), m_rows(std::move(how), std::move(decimals))
{
    m_rows.compareDecimals(decimalsOf(report));
}

ShownRow ReportComparison::shownRow(int r) const
{
    ShownRow row{m_report->rowKind(r)};
    row.cells.reserve(size_t(m_report->columnCount()));
    for (int c = 0; c < m_report->columnCount(); ++c)
        row.cells.push_back(textCell(m_report->displayText(r, c)));
    return row;
}

void ReportComparison::expect(const ShownRow &expected)
{
    ++m_expected;
    if (m_next < m_report->rowCount()) {
        const ShownRow shown = shownRow(m_next);
        ++m_next;
        m_rows.compare(m_checkedBefore + m_next, &shown, &expected);
    } else {
        m_rows.compare(m_expected, nullptr, &expected);
    }
}

void ReportComparison::finishPage()
{
    for (; m_next < m_report->rowCount(); ++m_next) {
        const ShownRow shown = shownRow(m_next);
        m_rows.compare(m_checkedBefore + m_next + 1, &shown, nullptr);
    }
}

void ReportComparison::nextPage(const Report::TableSource &page)
{
    finishPage();
    m_checkedBefore += m_report->rowCount();
    m_report = &page;
    m_next = 0;
}

bool ReportComparison::finish()
{
    finishPage();
    return m_rows.finish(m_checkedBefore + m_report->rowCount(), m_expected);
}

} // namespace Dovrak::Bench
