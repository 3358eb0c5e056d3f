#pragma once

#include "common/print/printtemplate.h"

#include <QList>

namespace Dovrak::Print {

// What one printed page holds. Every page has the page header and the page footer; the first page
// has the report header; a page with records (or the total row, or the first page) has the column
// header; the report footer follows the last record on the page where it still fits.
struct PagePlan
{
    int firstRecord = 0;
    int recordCount = 0;
    bool reportHeader = false;
    bool columnHeader = false;
    bool totalRow = false;
    bool reportFooter = false;
};

// Splits the records into pages. Detail rows are as high as the detail band; a row that is higher
// than any page can hold is still printed, one to a page, cut at the page's end.
QList<PagePlan> paginate(const Template &tmpl, int recordCount);

} // namespace Dovrak::Print
