#pragma once

#include "common/report/blockvector.h"
#include "common/report/tablesource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <Qt>

#include <cstdint>
#include <utility>
#include <vector>

// The result of a report: what a compute function returns and what the one result window shows,
// prints and exports. GUI-free; the window maps it onto its grid.
//
// Contract:
// - Columns are numbered from 0 as the result grid numbers them. Column 0 is the report's own: the
//   window hides it, export and print leave it out (the standard reports put the row's drill-down
//   code there as text). Where a row leads is RowInfo::drill, typed.
// - One or two header rows. Column::titles holds a column's text in each header row; a HeaderSpan
//   shows the text of its top-left cell across the cells it covers (export writes that text once, in
//   its first cell).
// - Cells hold nothing, a number (double) or a text. Codes are texts, so "001" stays "001". A
//   column's format (formatNumber patterns of common/db/numbers.h, or a date pattern) says how a number
//   is shown; a text is shown as it is. Cells are kept compactly (16 bytes each), so that a
//   200,000-row, 25-column table stays well within memory.
// - Rows are data, subtotal or total rows, each on the grid's own background unless the report gives
//   it one (setRowShade). A hidden row (hidden by a display choice) is exported but
//   neither shown nor printed by members that print shown rows only.
namespace Dovrak::Report {

// How a column reaches a print template's record field ("f1" …), by the field type codes of the
// templates: 1 text, 8 a date, 3, 5 and 6 numbers (an empty cell gives "0"), anything else nothing.
enum class PrintType : int { None = 0, Text = 1, Number = 3, Date = 8 };

struct Column
{
    QStringList titles; // text in header row 0, 1; a missing entry is empty
    int width = 1200;   // twips
    QString format{};   // display format of numbers; empty: the value as it is
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool hidden = false; // hidden in the window (still exported)
    PrintType printType = PrintType::Text;

    QString title(int headerRow) const { return titles.value(headerRow); }
};

// A text column titled `titles` (header rows 0, 1, …).
inline Column textColumn(QStringList titles)
{
    Column column;
    column.titles = std::move(titles);
    return column;
}

// A number column: right-aligned, shown in `format`, printed as a number.
inline Column numberColumn(QStringList titles, const QString &format)
{
    Column column;
    column.titles = std::move(titles);
    column.format = format;
    column.alignment = Qt::AlignRight | Qt::AlignVCenter;
    column.printType = PrintType::Number;
    return column;
}

// A merged block of header cells: header rows row … row + rowCount − 1, columns column … column +
// columnCount − 1, showing the title of (row, column).
struct HeaderSpan
{
    int row = 0;
    int column = 0;
    int rowCount = 1;
    int columnCount = 1;
};

enum class RowKind : std::uint8_t { Data, Subtotal, Total };

// Where a row leads when the user drills down. An empty code: nowhere (subtotal rows of reports
// whose key column is empty, total rows). Invalid dates: the run's own date range; valid ones: the
// row's own (the receive-issue-stock summary carries them per row). billId: the bill behind a row of
// a detail list (0 for none), which the detail window opens.
struct DrillKeys
{
    QString code{};
    QDate from{};
    QDate to{};
    qint64 billId = 0;
};

// One cell: empty, a number or a text (an index into its table's texts).
class Cell
{
public:
    enum class Type : std::uint8_t { Empty, Number, Text };

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }

private:
    friend class Table;
    double m_number = 0;
    qint32 m_text = -1;
    Type m_type = Type::Empty;
};

struct RowInfo
{
    RowKind kind = RowKind::Data;
    bool hidden = false;
    qint32 shade = -1; // the row's background as 0xRRGGBB; -1 the grid's own
    DrillKeys drill{};
};

class Table final : public TableSource
{
public:
    Table() = default;
    explicit Table(QList<Column> columns, int headerRows = 1);

    // Columns and header rows.
    const QList<Column> &columns() const { return m_columns; }
    // Replaces the columns; the rows go, since their cells follow the columns.
    void setColumns(QList<Column> columns);
    int columnCount() const override { return int(m_columns.size()); }
    const Column &column(int c) const override { return m_columns.at(c); }
    Column &column(int c) { return m_columns[c]; }
    int headerRows() const override { return m_headerRows; }
    void setHeaderRows(int count) { m_headerRows = count < 1 ? 1 : (count > 2 ? 2 : count); }
    const QList<HeaderSpan> &spans() const { return m_spans; }
    void addSpan(const HeaderSpan &span) { m_spans.append(span); }
    // The span that covers header cell (row, column), or nullptr.
    const HeaderSpan *spanAt(int headerRow, int column) const override;

    // Rows below the header rows, numbered from 0.
    int rowCount() const override { return int(m_rows.size()); }
    int appendRow(RowKind kind = RowKind::Data, DrillKeys drill = {});
    // Room for `count` more rows, and for `textsPerRow` text cells in each.
    void reserveRows(int count, int textsPerRow = 0);
    void clearRows();
    const RowInfo &row(int r) const { return m_rows[size_t(r)]; }
    RowInfo &row(int r) { return m_rows[size_t(r)]; }
    RowKind rowKind(int r) const override { return row(r).kind; }
    bool rowHidden(int r) const override { return row(r).hidden; }
    DrillKeys drillKeys(int r) const override { return row(r).drill; }
    qint64 rowShade(int r) const override { return row(r).shade; }
    // Gives row `r` the background `rgb` (0xRRGGBB, such as LineRowShade); -1 gives it the grid's own.
    void setRowShade(int r, qint64 rgb) { row(r).shade = rgb < 0 ? -1 : qint32(rgb & 0xFFFFFF); }

    const Cell &cell(int r, int c) const { return m_cells[size_t(r) * size_t(columnCount()) + size_t(c)]; }
    void setNumber(int r, int c, double value);
    void setText(int r, int c, const QString &text); // an empty text empties the cell
    // Keeps `texts` for cells to share (setSharedText) and gives the index of the first: a long list
    // whose rows repeat a few texts (dates, names, codes) keeps each of them once.
    qint32 addSharedTexts(const QStringList &texts);
    // The same, taking the texts over: a table without texts yet keeps the list itself.
    qint32 addSharedTexts(QStringList &&texts);
    // Sets cell (r, c) to the text at `index` of those addSharedTexts kept; an empty text empties the cell.
    void setSharedText(int r, int c, qint32 index);
    void clear(int r, int c);
    // A double, a text or a number type sets the cell as such, a date as the text it shows (the set's
    // blank date none); an invalid or null value empties it.
    void setValue(int r, int c, const QVariant &value);

    double number(int r, int c) const;             // 0 unless a number
    QString cellText(int r, int c) const override; // the stored text; a number as the shortest text; empty
    QVariant value(int r, int c) const override;   // double, QString, or invalid when empty
    // The numbers straight from the cells, without a variant a cell.
    std::optional<double> figure(int r, int c) const override;
    void figures(int c, int first, std::span<double> into) const override;
    // What the user sees: a number through the column's format, a text as it is, empty for nothing.
    QString displayText(int r, int c) const override;

private:
    Cell &cellRef(int r, int c) { return m_cells[size_t(r) * size_t(columnCount()) + size_t(c)]; }

    QList<Column> m_columns;
    int m_headerRows = 1;
    QList<HeaderSpan> m_spans;
    // A table of many rows writes its cells once into memory it has never touched: from a huge page's
    // worth on, they lie on huge pages, a page fault each 2 MiB rather than each 4 KiB.
    std::vector<RowInfo, HugePageBlocks<RowInfo>> m_rows;
    std::vector<Cell, HugePageBlocks<Cell>> m_cells;
    QStringList m_texts; // texts of the cells; a cell set to a new text adds one, shared texts serve many
};

} // namespace Dovrak::Report
