#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/resultgrid.h"

// A result window refilled by a further OK lets go of its rows before the next ones are made, so that
// two results of 200,000 rows never stand in memory at once. The grid keeps the column widths it
// showed for the refill (ResultGridView::releaseRows):
//
//   StockSummary::dropRowsBeforeRefill(m_result);
//   … compute; on success: m_result->fillSource(…);
namespace Dovrak::StockSummary {

// Empties the window's grid (nothing when there is no window).
inline void dropRowsBeforeRefill(Report::frmReportResult *result)
{
    if (result)
        result->grid()->releaseRows();
}

} // namespace Dovrak::StockSummary
