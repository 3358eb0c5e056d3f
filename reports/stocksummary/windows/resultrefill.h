#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/resultgrid.h"

#include <QList>

// A result window refilled by a further OK lets go of its rows before the next ones are made, so that
// two results of 200,000 rows never stand in memory at once. The column widths the user set stay:
//
//   const QList<int> widths = StockSummary::dropRowsBeforeRefill(m_result);
//   … compute; on success: m_result->fillSource(…); StockSummary::keepWidthsAfterRefill(m_result, widths);
namespace Dovrak::StockSummary {

// Empties the window's grid (nothing when there is no window); returns the column widths it showed.
inline QList<int> dropRowsBeforeRefill(Report::frmReportResult *result)
{
    if (!result)
        return {};
    const QList<int> widths = result->grid()->columnWidthsTwipsAll();
    result->grid()->resultModel()->setSource(nullptr);
    return widths;
}

// Gives the refilled grid the widths it showed before, when its columns are as many.
inline void keepWidthsAfterRefill(Report::frmReportResult *result, const QList<int> &widths)
{
    if (result && !widths.isEmpty() && widths.size() == result->grid()->source().columnCount())
        result->grid()->setColumnWidthsTwips(widths);
}

} // namespace Dovrak::StockSummary
