#pragma once

#include "common/platform/result.h"
#include "common/print/printtemplate.h"

#include <QList>

namespace Dovrak::Print {

// What one printed page holds. Every page has the page header and the page footer; the first page
// has the report header; a page with records (or the total row, or the first page) has the column
// header; the report footer follows the last record on the page where it still fits, and where it
// does not, it takes the last row (the total row, or else the last record) to the next page with it
// rather than fill a page alone.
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

// The height a page of the template needs between its top and bottom margins: its page header, the
// table's titles (the column header), one detail row and its page footer; at least 10 mm.
double pageHeightNeeded(const Template &tmpl);

// Whether the template's paper and margins leave room for its pages: 10 mm of width between the left
// and right margins, and the height a page needs (pageHeightNeeded) between the top and bottom ones.
// A page set-up without it would print a row a page with the footer over the table, or nothing: it is
// refused, the message naming the room left.
Status checkPageRoom(const Template &tmpl);
// The same for any printed page: `width` and `height` millimetres left between the margins, of which a
// page needs `needed` (at least 10 mm) in height and 10 mm in width.
Status checkPageRoom(double width, double height, double needed);

} // namespace Dovrak::Print
