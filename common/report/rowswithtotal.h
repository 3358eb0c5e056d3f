#pragma once

#include "common/report/compactrows.h"
#include "common/report/table.h"

#include <memory>

namespace Dovrak::Report {

// The rows of a report that lists rows and then a total row (the summaries, the stock-level comparison)
// as its result window shows them: the rows the report listed, in their order, then the total row
// (Report::RowKind::Total) when it listed any. No row is hidden, and only data rows drill down. A report
// keeps its columns and rows in data of its own, shared by every copy, as `header` (a Report::Table
// without rows) and `rows` (one entry a listed row); it says what kind each listed row is when not all
// are data rows, gives a data row's drill-down keys, and works out the cells (CompactRows::number and
// text), the total row's among them.
//
//   SalesRows::SalesRows(std::shared_ptr<const Data> data) : RowsWithTotal(data), m_data(std::move(data)) { }
class RowsWithTotal : public Report::CompactRows
{
public:
    int rowCount() const final { return m_listed > 0 ? m_listed + 1 : 0; }
    Report::RowKind rowKind(int r) const final;
    bool rowHidden(int r) const final;
    Report::DrillKeys drillKeys(int r) const final;

protected:
    // Takes the columns and the number of rows listed from the report's data, and keeps the data
    // alive as long as the columns are read.
    template<typename Data>
    explicit RowsWithTotal(const std::shared_ptr<const Data> &data)
        : m_header(data, &data->header), m_listed(int(data->rows.size()))
    { }

    // Whether `r` is the total row, which follows the rows listed.
    bool isTotal(int r) const { return r == m_listed; }
    // The kind of listed row `r`: a data row, unless the report lists subtotals among its rows.
    virtual Report::RowKind listedKind(int r) const;
    // The drill-down keys of data row `r`.
    virtual Report::DrillKeys dataKeys(int r) const = 0;

private:
    const Report::Table &header() const final { return *m_header; }

    std::shared_ptr<const Report::Table> m_header;
    int m_listed = 0;
};

} // namespace Dovrak::Report
