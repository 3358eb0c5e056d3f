#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <string_view>
#include <variant>
#include <vector>

namespace Dovrak::Report {
class TableSource;
}

// How a benchmark shows that a report and its reference did the same work: every cell of the report's
// rows set beside the reference's, the differences printed where they stand.
//
//   std::vector<Bench::CellRow> expected = …;                 // the reference's rows, as the report lays them out
//   const bool same = Bench::compareCells({.what = u"receipts by item"_s, .summed = {6, 8}},
//                                         Bench::cellsOf(*rows), expected);
//   return same ? 0 : 1;
namespace Dovrak::Bench {

// A cell as a report shows it or a reference works it out: empty, a figure or a text.
using Cell = std::variant<std::monostate, double, QString>;
using CellRow = std::vector<Cell>;

// A text cell: empty for no text.
Cell textCell(const QString &text);
Cell textCell(std::string_view utf8);
// A figure cell: empty where the figure is none.
Cell figureCell(std::optional<double> figure);

// A report's rows as compared: every column of its data rows (and of its subtotal rows, where they are
// taken), in the order listed, and its total row (empty where it has none).
struct ReportCells
{
    std::vector<CellRow> data{};
    CellRow total{};
};

// Whether cellsOf takes a report's subtotal rows among its data rows, or leaves them out.
enum class SubtotalRows { Left, Taken };

// The cells of `source` as it holds them (TableSource::value): a number as a figure, a text as a text,
// an empty cell or text as empty.
ReportCells cellsOf(const Report::TableSource &source, SubtotalRows subtotals = SubtotalRows::Left);

// What compareCells compares and how.
struct CellComparison
{
    QString what; // named in the lines printed
    // The columns whose cell in the total row holds the sum of the data rows'.
    std::vector<int> summed{};
    // Figures are the same within this, or within a billionth of their size (sums of a million lines
    // added in another order differ in their last bits).
    double tolerance = 1e-6;
    // The differences printed at most; all are counted.
    int shown = 12;
    // How many of a row's first cells name it in the lines printed (a bill and its line, say).
    int keyColumns = 0;
    // Where the report's subtotal rows are taken too (SubtotalRows::Taken): which of the expected rows
    // are subtotal rows, compared as any row but not summed into the total row. Empty: none is.
    std::vector<bool> subtotalRows{};
};

// Sets the report's data rows beside the reference's `expected` rows cell by cell, in order — figures
// within the tolerance, texts exactly, an empty cell only beside an empty one; rows one side lacks
// differ in every cell — and the summed columns of the total row beside the sums of the expected rows
// that are not subtotal rows.
// Prints each difference (row, column, both values) up to `shown`, then one line saying how many rows
// and cells were compared and how many differ. True when none differs.
bool compareCells(const CellComparison &how, const ReportCells &report, const std::vector<CellRow> &expected);

} // namespace Dovrak::Bench
