#pragma once

#include "common/db/numbers.h"
#include "common/platform/result.h"
#include "common/report/blockvector.h"
#include "common/report/table.h"

#include <QString>
#include <QVariant>

#include <cmath>
#include <memory>
#include <optional>

namespace Dovrak::Report {

// A figure as a block holds it: NoFigure where it counts as zero, for reports that leave every 0
// empty. Written as a magnitude against the tolerance, which compiles without a branch: many cells of
// a column are empty in no order a branch could foresee, and a grid reads every figure of a long list
// to fit its columns.
inline double figureOrNone(double value)
{
    return std::fabs(value) < ZeroTolerance ? NoFigure : value;
}

// The rows of a report kept compactly for the result window: a report keeps per row only its numbers
// and the indexes of its texts, and works each cell out when it is read. A year's summary has hundreds
// of thousands of rows; a Report::Table would hold a cell and a text object for every one of them.
//
// A report derives from it and says, per cell, which number it holds (number) or else which text
// (text); the three forms of a cell follow from them as a Report::Table gives them: the number typed,
// as its shortest text, and through its column's number format. toTable gives the same rows as a
// Table, for printing members and tests that take one.
class CompactRows : public TableSource
{
public:
    int columnCount() const final { return header().columnCount(); }
    const Column &column(int c) const final { return header().column(c); }
    int headerRows() const final { return header().headerRows(); }
    const HeaderSpan *spanAt(int headerRow, int column) const final { return header().spanAt(headerRow, column); }

    QVariant value(int r, int c) const final;
    QString cellText(int r, int c) const final;
    QString displayText(int r, int c) const final;
    std::optional<double> figure(int r, int c) const final { return number(r, c); }

    // The same rows as a Report::Table: cells, kinds, drill-down keys, hidden rows and backgrounds.
    Table toTable() const;

protected:
    CompactRows() = default;
    CompactRows(const CompactRows &) = default;
    CompactRows(CompactRows &&) = default;
    CompactRows &operator=(const CompactRows &) = default;
    CompactRows &operator=(CompactRows &&) = default;

    // The columns and header rows, without rows.
    virtual const Table &header() const = 0;
    // A number cell's value; nothing for an empty cell or a text cell.
    virtual std::optional<double> number(int r, int c) const = 0;
    // A text cell's text; empty for an empty cell.
    virtual QString text(int r, int c) const = 0;
};

// The rows of any source as a Table on `header` (the source's columns and header rows, without rows):
// cells, kinds, drill-down keys, hidden rows and backgrounds.
Table tableOfRows(const TableSource &rows, Table header);

// The rows a report computed, as a Table, or the report's failure: for the report functions that give
// a Table (printing members, tests) beside the ones that give their compact rows.
//
//   Result<Report::Table> inOutSum(db, criteria, settings) { return Report::tableOf(inOutSumRows(db, criteria, settings)); }
template<typename Rows> Result<Table> tableOf(const Result<Rows> &rows)
{
    if (!rows)
        return Result<Table>(rows.problem());
    return rows->toTable();
}

// The rows a report computed as the source a result window keeps, or the report's failure.
//
//   return Report::sourceOf(supplierPurchaseRows(db, criteria, settings)); // a query window's computeRows
template<typename Rows> Result<std::unique_ptr<TableSource>> sourceOf(Result<Rows> rows)
{
    if (!rows)
        return Result<std::unique_ptr<TableSource>>(rows.problem());
    return std::unique_ptr<TableSource>(std::make_unique<Rows>(std::move(*rows)));
}

} // namespace Dovrak::Report
