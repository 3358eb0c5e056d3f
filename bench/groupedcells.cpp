#include "bench/groupedcells.h"

#include "common/report/table.h"

#include <optional>

namespace Dovrak::Bench {

namespace {

// Adds the sums of `row` to those of `sums`.
void addGroupedSums(Plain::GroupedSummaryRow &sums, const Plain::GroupedSummaryRow &row)
{
    sums.qty += row.qty;
    sums.amount += row.amount;
    sums.tax += row.tax;
}

// The rows of a grouped plain reading laid out and compared as they are handed on: each row, where the
// summary lists them the subtotal row of a group once its last row has passed, and at the end the
// total row.
class GroupedLayingOut
{
public:
    GroupedLayingOut(const GroupedCells &how, ReportComparison &comparison) : m_how(how), m_comparison(comparison) { }

    void add(const Plain::GroupedSummaryRow &row)
    {
        if (m_previous && m_previous->records[0] != row.records[0])
            closeGroup();
        m_comparison.expect({Report::RowKind::Data, m_how.layout(row, m_previous ? &*m_previous : nullptr)});
        m_group.records[0] = row.records[0];
        addGroupedSums(m_group, row);
        addGroupedSums(m_total, row);
        m_previous = row;
    }

    // The last group closed and the total row laid out, where there was any row.
    void finish()
    {
        if (!m_previous)
            return;
        closeGroup();
        m_comparison.expect({Report::RowKind::Total, m_how.total(m_total)});
    }

private:
    void closeGroup()
    {
        if (m_how.subtotal)
            m_comparison.expect({Report::RowKind::Subtotal, m_how.subtotal(m_group)});
        m_group = {};
    }

    const GroupedCells &m_how;
    ReportComparison &m_comparison;
    std::optional<Plain::GroupedSummaryRow> m_previous;
    Plain::GroupedSummaryRow m_group; // the sums of the rows of the group open
    Plain::GroupedSummaryRow m_total; // the sums of every row
};

} // namespace

bool groupedSameCells(const GroupedCells &how, const Report::TableSource &report)
{
    ReportComparison comparison({.what = how.what}, report, how.decimals);
    GroupedLayingOut layingOut(how, comparison);
    Plain::RowFigures figures;
    if (!how.plain(&figures, [&](const Plain::GroupedSummaryRow &row) { layingOut.add(row); }))
        return false;
    layingOut.finish();
    return comparison.finish();
}

} // namespace Dovrak::Bench
