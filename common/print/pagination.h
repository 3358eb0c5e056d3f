#pragma once

#include "common/platform/result.h"
#include "common/platform/widesttexts.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"
#include "common/print/storedwidest.h"

#include <QDate>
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

// The height a page of the template needs between its top and bottom margins: the first page its
// page header, report header, the table's titles (the column header), one detail row and its page
// footer, and a page the report footer moves to its page header, the report footer and the page
// footer; at least 10 mm.
double pageHeightNeeded(const Template &tmpl);

// What the room a report's pages need is judged over besides its template, once its records were
// read: the records themselves (whose number the page numbers count up to, and whose first record's
// values its bands' fields are measured with) and the widest texts of its table's columns
// (widestColumnTexts); and the date the pages print (today where none is given). Before the records are
// read (a stored template) no figure is known: every column of the table counts as one of words, a field
// as its caption, and the pages as one. Records stored in the account set that the template prints one
// output each (a bill type's stored bills, the designer judging a set-up) are known by what they may
// print at their widest (`stored`, storedwidest.h) instead: each page needs the room of the widest of
// each of their fields and sums, and the pages count up to those of the longest of them.
struct KnownRecords
{
    const RecordSet *records = nullptr;
    const QList<WidestTexts> *widest = nullptr;
    QDate today;
    const StoredWidest *stored = nullptr;
};

// The width a page of the template needs between its left and right margins: the table's narrowest
// fit (narrowestTableWidth in tablefit.h) in the fonts it prints in, and each band's narrowest
// (narrowestBandWidth in bandfit.h); at least 10 mm.
double pageWidthNeeded(const Template &tmpl, const KnownRecords &known = {});

// What a page needs between its margins, and what that room holds, as a refusal names it.
struct RoomNeeded
{
    double height = 0;
    QString heightHolds = QStringLiteral("页眉、一行明细和页脚");
    double width = 0;
    QString widthHolds = QStringLiteral("表格");
};
RoomNeeded pageRoomNeeded(const Template &tmpl, const KnownRecords &known = {});

// Whether the template's paper and margins leave room for its pages: the width a page needs
// (pageWidthNeeded) between the left and right margins, and the height (pageHeightNeeded) between the
// top and bottom ones. A page set-up without it would print a table or a band's texts past the paper's
// edge or in type too small to read, or a page with no row or below its bottom margin: it is refused,
// the message naming the room left, the room needed and what it is needed for. The designer, the
// preview and every print judge a set-up by this one check, over the records' figures where they were
// read.
Status checkPageRoom(const Template &tmpl, const KnownRecords &known = {});
// The same for any printed page: `width` and `height` millimetres left between the margins, of which a
// page needs `neededHeight` in height and `neededWidth` in width (each at least 10 mm).
Status checkPageRoom(double width, double height, double neededHeight, double neededWidth = 0);
Status checkPageRoom(double width, double height, const RoomNeeded &needed);

} // namespace Dovrak::Print
