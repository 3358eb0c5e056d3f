#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3_stmt;

namespace Dovrak::Report {
class TableSource;
enum class RowKind : std::uint8_t;
} // namespace Dovrak::Report

// How a benchmark shows that a report and its reference did the same work: every row the report shows
// — data, subtotal and total rows — set beside the reference's as the reference lays it out, cell by
// cell, the text the report shows beside the reference's figure written at the decimals the reference
// says its column shows (writtenfigures.h), the differences printed where they stand. The decimals are
// the reference's own, never read from the report under test: a report that dropped an amount column's
// decimals would otherwise be compared to whole units and hide a cent. The rows are compared as the
// reference hands them on and the report's are read one at a time, so that neither side's rows are
// held as cells.
//
//   Bench::ReportComparison comparison({.what = u"receipts by item"_s}, *rows,   // the report's rows
//                                      {std::nullopt, std::nullopt, 2, 4, 2});    // its columns' decimals
//   plainReading([&](const PlainRow &row) { comparison.expect({RowKind::Data, cellsOf(row)}); });
//   comparison.expect({RowKind::Total, totalCells});
//   return comparison.finish() ? 0 : 1;
namespace Dovrak::Bench {

// A cell as a report shows it or a reference works it out: empty, a figure or a text. The program's
// side holds the text it shows, or a figure where it stores one that no window shows (current stock,
// what a cost run leaves, the numbers of an exported file).
using Cell = std::variant<std::monostate, double, QString>;
using CellRow = std::vector<Cell>;

// A text cell: empty for no text.
Cell textCell(const QString &text);
Cell textCell(std::string_view utf8);
// A figure cell: empty where the figure is none.
Cell figureCell(std::optional<double> figure);
// A cell as a grid or a report holds it in a variant: empty for none (or an empty text), a text for a
// text, a figure for any number.
Cell variantCell(const QVariant &value);
// A column of the row `statement` stands on, as a grid that reads it through Qt holds it: empty for
// NULL (or an empty text), a figure for a number, a text for anything else.
Cell storedCell(sqlite3_stmt *statement, int column);
// A figure as the reports show it: empty where it would read 0.
Cell shownFigure(double value);
// The decimals a price's amount and quantity were rounded to, where they were (a quantity as a report
// shows it, a closing amount of three decimals): each is then the decimal its double stands for, else
// its double's exact value.
struct RoundedFigures
{
    std::optional<int> amountDecimals = std::nullopt;
    std::optional<int> qtyDecimals = std::nullopt;
};
// A price as the reports show it: the amount over the quantity rounded half to even to `decimals`, as
// the system rounds the prices it works out, by the references' own arithmetic (referencerounding.h),
// where there is a quantity; empty where there is none or it would read 0.
Cell shownPrice(double amount, double qty, int decimals, RoundedFigures rounded = {});

// A row as a report shows it or a reference lays it out: its kind and every cell, hidden columns too.
struct ShownRow
{
    Report::RowKind kind;
    CellRow cells{};
};

// How many decimals a column shows its figures with; none: a column without a number format, which
// shows a figure to 15 significant digits. A figure of the reference is written at them, halves away
// from zero, and set beside the text the program shows (or its own figure written alike): 2.675 and
// the double just below it both read 2.68, and a program that shows 2.67 differs.
using ShownDecimals = std::optional<int>;

// The decimals a number format shows ("#,###0.00" and "#,###.##" two, "#,###" none after the point);
// an empty format, or one of no digits such as a date's ("yyyy-mm-dd"), shows a figure to 15
// significant digits.
ShownDecimals shownDecimals(const QString &format);

// What a comparison is called and how it prints its differences.
struct CellComparison
{
    QString what; // named in the lines printed
    // The differences printed at most; all are counted.
    int shown = 12;
    // How many of a row's first cells name it in the lines printed (a bill and its line, say).
    int keyColumns = 0;
};

// Rows set side by side as they come, cell by cell — a figure of the reference written at the decimals of
// its column beside the program's text read as a figure (figureOfShownText) or its figure written alike
// (an empty text as zero where the column has decimals; a stored figure only where it shows the same
// text, however it was added up), texts exactly, an
// empty cell only beside an empty one, and the rows' kinds; a row one side lacks differs in every cell.
// Each difference (row, column, both values) printed up to `shown`, then with finish() one line of how
// many rows and cells were compared and how many differ.
class RowComparison
{
public:
    // `decimals`: those of each column, by its place; a column past the list shows 15 significant digits.
    RowComparison(CellComparison how, std::vector<ShownDecimals> decimals);

    // Sets `checked` (the program's row) beside `expected` (the reference's); null for a row that side
    // lacks. `place` counts the rows from 1 in the lines printed.
    void compare(qint64 place, const ShownRow *checked, const ShownRow *expected);

    // Sets the decimals the program's columns show, by their place, beside the reference's: each column
    // that shows other decimals than the reference says is a difference.
    void compareDecimals(const std::vector<ShownDecimals> &checked);

    // Prints the line of what was compared, `checkedRows` beside `expectedRows`; true when none differs.
    bool finish(qint64 checkedRows, qint64 expectedRows) const;

private:
    void compareCell(qint64 place, const ShownRow &named, int column, const Cell &checked, const Cell &expected);

    CellComparison m_how;
    std::vector<ShownDecimals> m_decimals;
    qint64 m_cells = 0;
    qint64 m_differences = 0;
};

// The rows of a report set beside a reference's, the report's read a row at a time in their order as the
// reference's come, each cell as the report shows it (TableSource::displayText) beside the reference's
// written at the decimals the reference gives its column. The decimals the report's own formats show are
// set beside the reference's first (RowComparison::compareDecimals).
class ReportComparison
{
public:
    // `decimals`: those of each column of the reference, by its place; a column past the list shows 15
    // significant digits.
    ReportComparison(CellComparison how, const Report::TableSource &report, std::vector<ShownDecimals> decimals);

    // Sets the report's next row beside `expected`.
    void expect(const ShownRow &expected);
    // Goes on to `page`, the next page of the same report (the same columns, such as the stock ledger
    // of the next item): the rows of the page before not yet met differ as rows the reference lacks.
    void nextPage(const Report::TableSource &page);
    // The report's rows not yet met differ as rows the reference lacks; then the line of what was
    // compared. True when none differs.
    bool finish();

private:
    ShownRow shownRow(int r) const;

    // The rows of the page before not yet met, each as a row the reference lacks.
    void finishPage();

    const Report::TableSource *m_report;
    RowComparison m_rows;
    int m_next = 0;
    qint64 m_checkedBefore = 0; // the rows of the pages before
    qint64 m_expected = 0;
};

} // namespace Dovrak::Bench
