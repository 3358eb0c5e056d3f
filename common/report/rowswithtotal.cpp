/*
 * Tells the kinds of rows apart by position, and gives drill-down keys to data rows alone.
 */
#include "common/report/rowswithtotal.h"

namespace Dovrak::Report {

Report::RowKind RowsWithTotal::rowKind(int r) const
{
    return isTotal(r) ? Report::RowKind::Total : listedKind(r);
}

bool RowsWithTotal::rowHidden(int r) const
{
    Q_UNUSED(r);
    return false;
}

Report::DrillKeys RowsWithTotal::drillKeys(int r) const
{
    // Keeps the total row, one past the listed rows, away from dataKeys.
    if (rowKind(r) != Report::RowKind::Data)
        return {};
    return dataKeys(r);
}

Report::RowKind RowsWithTotal::listedKind(int r) const
{
    Q_UNUSED(r);
    return Report::RowKind::Data;
}

} // namespace Dovrak::Report
