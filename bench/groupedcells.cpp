#include "bench/groupedcells.h"

#include "common/db/numbers.h"

#include <optional>
#include <utility>

namespace Dovrak::Bench {

Cell summaryFigure(double value)
{
    return isZero(value) ? Cell() : Cell(value);
}

Cell summaryPrice(double amount, double qty, int decimals)
{
    return isZero(qty) ? Cell() : summaryFigure(Round(amount / qty, decimals));
}

namespace {

// The rows of a grouped plain reading laid out as they are handed on: each row, and where the summary
// lists them, the subtotal row of a group once its last row has passed.
class GroupedLayingOut
{
public:
    explicit GroupedLayingOut(const GroupedCells &how) : m_how(how) { }

    void add(const Plain::GroupedSummaryRow &row)
    {
        if (m_previous && m_previous->records[0] != row.records[0])
            closeGroup();
        m_rows.push_back(m_how.layout(row, m_previous ? &*m_previous : nullptr));
        m_subtotalRows.push_back(false);
        m_group.records[0] = row.records[0];
        m_group.qty += row.qty;
        m_group.amount += row.amount;
        m_group.tax += row.tax;
        m_previous = row;
    }

    // The rows laid out, the last group closed; which of them are subtotal rows.
    std::pair<std::vector<CellRow>, std::vector<bool>> finish()
    {
        if (m_previous)
            closeGroup();
        return {std::move(m_rows), std::move(m_subtotalRows)};
    }

private:
    void closeGroup()
    {
        if (m_how.subtotal) {
            m_rows.push_back(m_how.subtotal(m_group));
            m_subtotalRows.push_back(true);
        }
        m_group = {};
    }

    const GroupedCells &m_how;
    std::vector<CellRow> m_rows;
    std::vector<bool> m_subtotalRows;
    std::optional<Plain::GroupedSummaryRow> m_previous;
    Plain::GroupedSummaryRow m_group; // the sums of the rows of the group open
};

} // namespace

bool groupedSameCells(const GroupedCells &how, const Report::TableSource &report)
{
    GroupedLayingOut layingOut(how);
    Plain::RowFigures figures;
    if (!how.plain(&figures, [&](const Plain::GroupedSummaryRow &row) { layingOut.add(row); }))
        return false;
    auto [expected, subtotalRows] = layingOut.finish();
    return compareCells({.what = how.what, .summed = how.summed, .subtotalRows = std::move(subtotalRows)},
                        cellsOf(report, how.subtotal ? SubtotalRows::Taken : SubtotalRows::Left), expected);
}

} // namespace Dovrak::Bench
