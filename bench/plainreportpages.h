#pragma once

#include <QDate>
#include <QFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

class QPagedPaintDevice;
class QPen;
class QPaintDevice;
class QPainter;

// The plain loop the print benchmark times the renderer against (PlainReportPages), and the layout and
// records it takes as data of its own. It owes nothing to the program's code: the benchmark turns a
// report's template and records into them (printedtexts.h), and the loop works out and draws its pages
// with Qt's painter alone.
namespace Dovrak::Bench {

enum class PlainAlign { Left, Center, Right };

// A text of a band as the plain loop prints it, where its band stands on the page (millimetres from the
// band's top left): its own text; its text and the report's title; its text with "{page}" and "{pages}"
// replaced by the page's number and the count of pages; or its text and the day it is printed, in its
// date format (yyyy-MM-dd when it has none).
struct PlainBandText
{
    enum Kind { Text, Title, PageNumber, PrintDate } kind = Text;
    QString text;
    QString dateFormat;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    double points = 10.5;
    bool bold = false;
    PlainAlign align = PlainAlign::Left;
};

struct PlainBand
{
    double height = 0; // millimetres; 0 for a band the report has not
    QList<PlainBandText> texts{};
};

// A column of the table: the field of the records it shows (-1 for none), its title, the number pattern
// its figures are written with ("#,###0.00"; empty for none), where its texts stand, and its width.
struct PlainColumn
{
    int field = -1;
    QString title;
    QString format;
    PlainAlign align = PlainAlign::Left;
    bool visible = true;
    double widthMm = 0;
};

// The layout of a report of a default layout, in millimetres: the paper (its portrait size, turned where
// it is landscape), the margins, the bands above and below the table, the height of a row, the columns and
// the grid's lines.
struct PlainLayout
{
    double paperWidth = 210;
    double paperHeight = 297;
    bool landscape = false;
    double marginTop = 0;
    double marginBottom = 0;
    double marginLeft = 0;
    QString title;
    PlainBand pageHeader;
    PlainBand reportHeader;
    PlainBand columnHeader;
    PlainBand reportFooter;
    PlainBand pageFooter;
    double rowHeight = 0;
    QList<PlainColumn> columns{};
    bool gridLines = true;
    double lineWidth = 0.2;

    double pageHeight() const { return landscape ? paperWidth : paperHeight; }
};

// The records the plain loop prints: how many, and the values of each, by field.
struct PlainRecords
{
    int count = 0;
    std::function<const QVector<QVariant> &(int record)> values;
};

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
// alone, the reference the renderer's print is timed against. It owes nothing to the program's code: it
// takes the layout as data of its own (the paper, the bands' heights and texts, the columns with the
// widths the report fits them to, the fonts) and the records as their values, and works out everything
// else itself, every page, while it draws: the rows that fill a page, each cell's text from its value
// (numbers by the column's number pattern, dates as yyyy-MM-dd, everything else as it is), a text too wide
// for its cell set smaller down to 7 points, then (one with letters) over lines, each at the largest size
// to a twentieth of a point that fits, and only then cut short with "…", each line with one
// QPainter::drawText, the grid of a row with one drawLines.
class PlainReportPages
{
public:
    // The columns' widths, `titleFont` and `contentFont`: the table's columns and fonts as the report
    // fits them on the device it is drawn on; `itemFamily`: the family every band text is drawn in.
    PlainReportPages(PlainLayout layout, PlainRecords records, QFont titleFont, QFont contentFont, QString itemFamily,
                     QDate today);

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

    PlainLayout m_layout;
    PlainRecords m_records;
    QFont m_titleFont;
    QFont m_contentFont;
    QString m_itemFamily;
    QDate m_today;
    // Per page, the first record and the records on it.
    QList<std::pair<int, int>> m_pageRecords;
};

} // namespace Dovrak::Bench
