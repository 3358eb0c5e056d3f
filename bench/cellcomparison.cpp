#include "bench/cellcomparison.h"

#include "common/report/table.h"
#include "common/report/tablesource.h"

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

namespace {

Cell cellOfValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QString)
        return textCell(value.toString());
    bool number = false;
    const double figure = value.toDouble(&number);
    return number ? Cell(figure) : textCell(value.toString());
}

QString shownCell(const Cell &cell)
{
    if (std::holds_alternative<double>(cell))
        return QString::number(std::get<double>(cell), 'g', 15);
    if (std::holds_alternative<QString>(cell))
        return u'"' + std::get<QString>(cell) + u'"';
    return QStringLiteral("(empty)");
}

bool sameCell(const Cell &a, const Cell &b, double tolerance)
{
    if (std::holds_alternative<double>(a) && std::holds_alternative<double>(b)) {
        const double x = std::get<double>(a);
        const double y = std::get<double>(b);
        return std::fabs(x - y) <= std::max(tolerance, 1e-9 * std::max(std::fabs(x), std::fabs(y)));
    }
    return a == b;
}

// Counts and prints the differences of one comparison.
class Differences
{
public:
    explicit Differences(const CellComparison &how) : m_how(how) { }

    // Counts the cell; where it differs and is among the first shown, prints it with the name of its row
    // (`rowName()`, made only then).
    template<typename RowName> void compare(RowName &&rowName, int column, const Cell &report, const Cell &expected)
    {
        ++m_cells;
        if (sameCell(report, expected, m_how.tolerance))
            return;
        if (++m_count <= m_how.shown)
            std::printf("  %s differs at %s, column %d: the report %s, the reference %s\n", qPrintable(m_how.what),
                        qPrintable(rowName()), column, qPrintable(shownCell(report)), qPrintable(shownCell(expected)));
    }
    qint64 cells() const { return m_cells; }
    qint64 count() const { return m_count; }

private:
    const CellComparison &m_how;
    qint64 m_cells = 0;
    qint64 m_count = 0;
};

// Whether expected row `r` is a subtotal row.
bool isSubtotal(const CellComparison &how, size_t r)
{
    return r < how.subtotalRows.size() && how.subtotalRows[r];
}

// How the lines printed name row `r` (from 0) of those compared: its kind and place, and its key cells
// where it has them.
QString rowName(const CellComparison &how, size_t r, const CellRow &row)
{
    QString name = (isSubtotal(how, r) ? QStringLiteral("subtotal row %1") : QStringLiteral("data row %1")).arg(r + 1);
    for (int k = 0; k < how.keyColumns && size_t(k) < row.size(); ++k)
        name += (k == 0 ? QStringLiteral(" (") : QStringLiteral(", ")) + shownCell(row[size_t(k)]);
    return how.keyColumns > 0 && !row.empty() ? name + u')' : name;
}

} // namespace

ReportCells cellsOf(const Report::TableSource &source, SubtotalRows subtotals)
{
    ReportCells cells;
    const int columns = source.columnCount();
    for (int r = 0; r < source.rowCount(); ++r) {
        const Report::RowKind kind = source.rowKind(r);
        if (kind == Report::RowKind::Subtotal && subtotals == SubtotalRows::Left)
            continue;
        CellRow row;
        row.reserve(size_t(columns));
        for (int c = 0; c < columns; ++c)
            row.push_back(cellOfValue(source.value(r, c)));
        if (kind == Report::RowKind::Total)
            cells.total = std::move(row);
        else
            cells.data.push_back(std::move(row));
    }
    return cells;
}

bool compareCells(const CellComparison &how, const ReportCells &report, const std::vector<CellRow> &expected)
{
    Differences differences(how);
    const size_t rows = std::max(report.data.size(), expected.size());
    static const CellRow none;
    for (size_t r = 0; r < rows; ++r) {
        const CellRow &shown = r < report.data.size() ? report.data[r] : none;
        const CellRow &worked = r < expected.size() ? expected[r] : none;
        const size_t columns = std::max(shown.size(), worked.size());
        for (size_t c = 0; c < columns; ++c) {
            const Cell &a = c < shown.size() ? shown[c] : Cell(QStringLiteral("(no such cell)"));
            const Cell &b = c < worked.size() ? worked[c] : Cell(QStringLiteral("(no such cell)"));
            differences.compare([&] { return rowName(how, r, worked.empty() ? shown : worked); }, int(c), a, b);
        }
    }
    for (const int c : how.summed) {
        double sum = 0;
        for (size_t r = 0; r < expected.size(); ++r) {
            const CellRow &row = expected[r];
            if (!isSubtotal(how, r) && size_t(c) < row.size() && std::holds_alternative<double>(row[size_t(c)]))
                sum += std::get<double>(row[size_t(c)]);
        }
        const Cell total = size_t(c) < report.total.size() ? report.total[size_t(c)] : Cell();
        // A total that would read 0 is empty, as every such cell.
        differences.compare([] { return QStringLiteral("the total row"); }, c, total, std::fabs(sum) < 1e-9 ? Cell() : Cell(sum));
    }
    std::printf("every cell beside the reference, %s: %zu rows beside %zu, %lld cells compared, %lld differ (%s)\n",
                qPrintable(how.what), report.data.size(), expected.size(), differences.cells(), differences.count(),
                differences.count() == 0 ? "the same" : "NOT the same");
    return differences.count() == 0;
}

} // namespace Dovrak::Bench
