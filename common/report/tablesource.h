#pragma once

#include "common/db/numbers.h"

#include <QString>
#include <QVariant>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>

// What the result window, its print and its export read from a result: the columns and header rows of
// a Report::Table and, row by row, the kind, the hidden flag, the drill-down keys and the cells.
// Report::Table is one; a window whose rows are kept in a more compact form of its own (the current
// stock's StockGrid) gives another, so that its rows are never copied into a second table.
// GUI-free.
namespace Dovrak::Report {

struct Column;
struct HeaderSpan;
struct DrillKeys;
enum class RowKind : std::uint8_t;

// The backgrounds (0xRRGGBB) the result grids give their rows: a bill line or a summary row, and
// an opening, subtotal or total row.
inline constexpr qint64 LineRowShade = 0xFFFFDA;  // RGB(255, 255, 218)
inline constexpr qint64 TotalRowShade = 0xFBE98A; // RGB(251, 233, 138)

// What a block of figures (TableSource::figures) holds for a cell without a figure.
inline constexpr double NoFigure = std::numeric_limits<double>::quiet_NaN();

class TableSource
{
public:
    virtual ~TableSource() = default;

    virtual int columnCount() const = 0;
    virtual const Column &column(int c) const = 0;
    virtual int headerRows() const = 0;
    // The span that covers header cell (row, column), or nullptr.
    virtual const HeaderSpan *spanAt(int headerRow, int column) const = 0;

    virtual int rowCount() const = 0;
    virtual RowKind rowKind(int r) const = 0;
    virtual bool rowHidden(int r) const = 0;
    virtual DrillKeys drillKeys(int r) const = 0;
    // A row's background as 0xRRGGBB, or -1 for the grid's own.
    virtual qint64 rowShade(int r) const
    {
        Q_UNUSED(r);
        return -1;
    }

    // The cell typed (double, QString; invalid when empty), as stored in text (numbers as the shortest
    // text), and as shown (numbers through the column's format; a figure no cell holds at the
    // format's decimals, of any row, as the words for it: heldFigureText).
    virtual QVariant value(int r, int c) const = 0;
    virtual QString cellText(int r, int c) const = 0;
    virtual QString displayText(int r, int c) const = 0;
    // The number a cell holds, or nothing for an empty or a text cell: value() where it is a number,
    // as a double. A source that keeps its numbers as such gives them without a variant (a grid reads
    // every figure of a long list to fit its columns).
    virtual std::optional<double> figure(int r, int c) const
    {
        const QVariant cell = value(r, c);
        return holdsNumber(cell) ? std::optional<double>(cell.toDouble()) : std::nullopt;
    }
    // The figures of column `c` in rows `first`, `first` + 1, … as many as `into` holds, NaN where a
    // cell holds none: a grid weighs every figure of a long list in blocks, without a call a cell.
    virtual void figures(int c, int first, std::span<double> into) const
    {
        for (size_t i = 0; i < into.size(); ++i)
            into[i] = figure(first + int(i), c).value_or(NoFigure);
    }

protected:
    TableSource() = default;
    TableSource(const TableSource &) = default;
    TableSource(TableSource &&) = default;
    TableSource &operator=(const TableSource &) = default;
    TableSource &operator=(TableSource &&) = default;
};

} // namespace Dovrak::Report
