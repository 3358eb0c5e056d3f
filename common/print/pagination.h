#pragma once

#include "common/platform/result.h"
#include "common/platform/widesttexts.h"
#include "common/print/printtemplate.h"

#include <QList>

namespace Dovrak::Print {

// Margins that leave less than 10 mm across or down the paper.
inline const QString MsgNoRoomOnPaper = QStringLiteral("页边距过大，纸张上没有可打印的地方!");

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

// The width a page of the template needs between its left and right margins: its table's narrowest
// fit (narrowestTableWidth in tablefit.h) in the fonts it prints in, over `widest` (the widest texts of
// its columns) once its records were read; at least 10 mm.
double pageWidthNeeded(const Template &tmpl, const QList<WidestTexts> *widest = nullptr);

// Whether the template's paper and margins leave room for its pages: the width a page needs
// (pageWidthNeeded) between the left and right margins, and the height (pageHeightNeeded) between the
// top and bottom ones. A page set-up without it would print a table past the paper's edge or in type
// too small to read, or a row a page with the footer over the table, or nothing: it is refused, the
// message naming the room left.
Status checkPageRoom(const Template &tmpl, const QList<WidestTexts> *widest = nullptr);
// The same for any printed page: `width` and `height` millimetres left between the margins, of which a
// page needs `neededHeight` in height and `neededWidth` in width (each at least 10 mm).
Status checkPageRoom(double width, double height, double neededHeight, double neededWidth = 0);

} // namespace Dovrak::Print
