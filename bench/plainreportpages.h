#pragma once

#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <QDate>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QPen;
class QPaintDevice;
class QPainter;

namespace Dovrak::Bench {

// A text as the plain loop draws it: into its box, with its flags, in its font.
struct PlainLine
{
    QRectF box;
    int flags = 0;
    QString text;
    QFont font;
};

// What a page draws: its texts, and the grid of each row of its table.
struct PlainPage
{
    QList<PlainLine> lines;
    QList<QList<QLineF>> grids;
};

// A report of a default layout (a title, a table, the page number, the print date) drawn with QPainter
// alone, the reference the renderer's print is timed against. It shares no code with the renderer:
// it takes the layout as data (the paper, the bands' heights and items, the columns with the widths
// the report fits them to, the fonts) and works out everything else itself, every page, while it
// draws: the rows that fill a page, each cell's text from its value (numbers by the column's number
// pattern, dates as yyyy-MM-dd, everything else as it is), a text too wide for its cell set smaller
// down to 7 points, then (one with letters) over lines, each at the largest size to a twentieth of a
// point that fits, and only then cut short with "…", each line with one QPainter::drawText, the grid
// of a row with one drawLines.
class PlainReportPages
{
public:
    // `columnWidthsMm`, `titleFont` and `contentFont`: the table's columns and fonts as the report fits
    // them on the device it is drawn on; `itemFamily`: the family every band item is drawn in.
    PlainReportPages(const Print::Template &layout, const Print::RecordSet &records, QList<double> columnWidthsMm,
                     QFont titleFont, QFont contentFont, QString itemFamily, QDate today);

    int pageCount() const { return int(m_pageRecords.size()); }

    // Draws every page on `device`; false when the device could not be used.
    bool draw(QPagedPaintDevice &device) const;

    // The fastest plain print of these pages: each page worked out before it is drawn (not timed), then
    // only its texts and grids drawn. The milliseconds of drawing, on the clock and in processor time;
    // nothing when the device could not be used.
    struct Drawing
    {
        double wallMs = 0;
        double processorMs = 0;
    };
    std::optional<Drawing> drawWorkedOut(QPagedPaintDevice &device) const;

    // What page `index` (from 0) draws on `device`, as draw() draws it.
    PlainPage workedOutPage(const QPaintDevice &device, int index) const;

private:
    struct PageOut;
    void workOutPage(PageOut &out, int index) const;
    bool beginOn(QPagedPaintDevice &device, QPainter &painter) const;
    QPen rulePen(double unitsPerMm) const;

    Print::Template m_layout;
    const Print::RecordSet &m_records;
    QList<double> m_widthsMm;
    QList<int> m_fields;
    QFont m_titleFont;
    QFont m_contentFont;
    QString m_itemFamily;
    QDate m_today;
    // Per page, the first record and the records on it.
    QList<std::pair<int, int>> m_pageRecords;
};

} // namespace Dovrak::Bench
