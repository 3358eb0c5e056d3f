#pragma once

#include "common/print/pagination.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <QDate>

class QPaintDevice;

// The bands of a page laid out in the room between its margins, as the table is: a band whose items
// reach past that room (designed for a wider paper or narrower margins) is narrowed to it, every item
// keeping its order and its share of the band, and its texts are set in their narrower boxes (smaller,
// then over lines, textfit.h). Nothing a band holds prints past the right margin or off the paper.
namespace Dovrak::Print {

// Where a band's items print across the page, in mm from the left margin: an item designed at `x`, `w`
// wide prints at x(x), width(w) wide.
struct BandPlacement
{
    double left = 0; // the band's left edge as designed: 0, or the item furthest left of it
    double scale = 1;
    double x(double designedX) const { return (designedX - left) * scale; }
    double width(double designedWidth) const { return designedWidth * scale; }
};

// A band as designed where its items lie within `room`; otherwise its span (from its left edge, or
// the item left of it, to the right edge of the item furthest right) moved to the left margin and
// narrowed in proportion to fit the room.
BandPlacement placeBand(const Band &band, double room);

// What the texts of a band are known by: the template (its title and parameters), the records where
// they were read and the pages they print on (paginate), the number of pages (a page number counts as
// the last page's) and the date they print. A field shows on each page the value it prints there — a
// page header's the page's first record's, a page footer's its last record's, the detail band's each
// record's — and a page summary its page's value; without the pages, a field shows its first record's
// value and a summary its value over all of them. Where the records are stored ones that were not read
// one by one (`stored`), a field shows each value it may print widest on any page of any of them, and a
// summary each sum or figure it may come to (storedwidest.h).
struct BandTexts
{
    const Template *tmpl = nullptr;
    const RecordSet *records = nullptr;
    int pageCount = 1;
    QDate today;
    const QList<PagePlan> *pages = nullptr;
    const StoredWidest *stored = nullptr;
};

// The least room across, in mm, in which placeBand keeps every text of the band whole in its box, set
// smaller down to the readable floor or over lines but not cut short: its captions, the title, its
// parameters, the page numbers, the print date, and its fields' and summaries' values where the records
// were read (their captions before), each as every page prints it; 0 for a band without texts. A text
// already cut short in the box it was designed in counts for nothing: no room between the margins would
// keep it whole. The texts of an item are measured widest first, and only those wider than the room
// the wider ones need are set: thousands of pages cost about as many widths measured.
double narrowestBandWidth(const Band &band, const BandTexts &texts, const QPaintDevice &device);

} // namespace Dovrak::Print
