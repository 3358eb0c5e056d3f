#pragma once

#include "common/platform/result.h"
#include "common/print/pageddocument.h"
#include "common/ui/columnkind.h"

#include <QList>
#include <QMetaType>
#include <QPageLayout>
#include <QPageSize>
#include <QStringList>

#include <memory>

class QPrinter;
class QTableView;

namespace Dovrak {

// Margins (twips, 1440 to the inch), orientation and paper of a printed grid: the page set-up that the
// grid print windows keep (and store per report kind: its margins and orientation).
struct PageSetup
{
    int leftTwips = 600;
    int topTwips = 1500;
    int rightTwips = 600;
    int bottomTwips = 600;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize paper = QPageSize(QPageSize::A4);
    friend bool operator==(const PageSetup &, const PageSetup &) = default;
};

struct GridPrintColumn
{
    QString title;
    int widthPixels = 100;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // Numbers, dates and codes print whole, never cut short; words may end in "…".
    ColumnKind kind = ColumnKind::Words;
    bool printsWhole() const { return kind != ColumnKind::Words; }
};

struct GridPrintRow
{
    QStringList texts;
    bool bold = false; // subtotal and total rows
    QList<int> spans;  // per column: how many columns its cell covers (0: covered by a merged cell)
};

// A grid as it is shown, taken at one moment: its visible columns in their order and widths, and
// the texts of its rows, merged cells merged.
struct GridPrintData
{
    QList<GridPrintColumn> columns;
    QList<GridPrintRow> rows;
};

// Takes the visible columns and rows of a list grid or a sheet, with their shown texts. A column's kind
// is the one its model's header tells (ColumnKindRole: its codes and dates); a column it says nothing
// of is a number column when its values (Qt::EditRole) are all numbers, else a column of words.
GridPrintData gridPrintData(const QTableView &view);

// Prints a grid as a paged document, everything within the margins: the page header (the title in the
// left part) in the first line, the column header row a line below it on every page, the rows in the
// column widths of the screen, and on every page n of N the footer "第 n 页  共 N 页" in the last line,
// starting at the middle of the room between the margins (further left where it would pass the right
// margin). An empty grid still prints one page with its header row. Text is set in WenQuanYi Micro
// Hei, so that Chinese prints the same on every machine and the PDF's text layer can be read, and in
// the size the device sets it in (Print::fontOnDevice), in which it is measured too.
// A figure (a column's number, date or code: GridPrintColumn::kind, whatever its characters) is never
// cut short: a column of figures is at least as wide as its widest figure; when the page is too
// narrow, such columns give up what they have beyond their widest figure and the columns of words give
// up width down to a Chinese character and "…" (Print::LeastWordsText; their texts end in "…", however
// few letters they hold), and only when the figures alone are too wide is the whole grid set smaller
// (printcolumns.h), its type shrinking further where a figure would not fit its column
// (Print::typeScaleThatFits): in the room checkPageRoom asks for, down to 7 pt as the device sets it at
// most. A column title that does not fit its column wraps onto further lines of a taller header row,
// and no column is narrower than the widest character of its title, so that no title is cut through a
// character. The title is set in its line as a text in its box is (Print::paintText): smaller, down to
// 7 pt, then over lines, and only where the margins leave less than checkPageRoom asks for, cut short
// with "…".
//
// The pages are laid out on the set-up's paper; a print lays them out on the paper of the printer it
// prints on (fitDevice). prepare() reads the rows once for the widest figures (Print::PagedDocument).
//
//   GridPrinter printer(gridPrintData(*m_vsf1), gItemClassName, PageSetup{});
//   preview->setDocument(printer);           // GridPrintPreview, or:
//   Status written = printer.printToPdf(fileName);
class GridPrinter : public Print::PagedDocument
{
public:
    GridPrinter();
    GridPrinter(GridPrintData data, QString title, PageSetup setup = {});
    ~GridPrinter() override;
    GridPrinter(const GridPrinter &other);
    GridPrinter &operator=(const GridPrinter &other);

    const QString &title() const { return m_title; }
    const PageSetup &pageSetup() const { return m_setup; }
    // A new set-up lays the pages out again; the rows are not read again.
    void setPageSetup(const PageSetup &setup);
    // Whether `setup` leaves room on its paper between its margins (Print::checkPageRoom): across for
    // the grid's narrowest fit (its columns at their least, a column of figures as wide as its widest
    // figure, every column as wide as the widest character of its title, set smaller down to the
    // readable floor, its figures measured in the type of the floor), the title set whole in its line
    // and the page footer, down for the title's line and the one under it, the titles' row as it prints
    // (its titles wrapped in their columns), one row of the grid and the page footer's line; each
    // measured in the type as a device sets it at every resolution pages are painted at
    // (Print::PaintedResolutions), the most any needs. What it takes prints whole on each: every figure
    // within its column, every column title, the title and the page footer, in type of 7 pt or more.
    // Without it a page would print the grid past the paper or in type too small to read, or no row
    // within its margins. Before the rows are read (prepare()) the widest figures are not known and count
    // as nothing.
    // The preview checks it once the rows are read, and a print (printToPdf, the preview's 打印 on the
    // paper chosen) refuses a set-up without it in the same words: no route prints below the floor.
    Status checkPageRoom(const PageSetup &setup) const;
    // The set-up's paper becomes `paper`: the pages are laid out on it.
    void setPaper(const QPageSize &paper);

    bool prepare(const Print::StepProgress &progress) override;
    bool isPrepared() const override;
    QPageLayout pageLayout() const override;
    void setOrientation(QPageLayout::Orientation orientation) override;
    // Keeps the device's paper (a PDF's is the set-up's, a printer's the one its dialog chose), gives it
    // the set-up's orientation and lays the pages out on it.
    void fitDevice(QPagedPaintDevice &device) override;
    int pageCount(int dpi) override;
    void paintPage(QPainter &painter, int index) override;

    // The number of pages on this printer's paper.
    int pageCount(QPrinter &printer) const;
    // Prints to a PDF file (no printer needed); fails with the reason when the file cannot be written
    // or the page set-up leaves too little room for a page (checkPageRoom).
    Status printToPdf(const QString &path) const;

    static QString pageFooter(int page, int pages);

    struct Layout;
    struct Widest;

private:
    Layout &layoutFor(int dpi);
    // The room `setup` leaves between its margins and the room a page needs, in millimetres.
    struct Room;
    Room roomFor(const PageSetup &setup) const;

    GridPrintData m_data;
    QString m_title;
    PageSetup m_setup;
    // The widest numbers of the number columns, once the rows are read.
    std::unique_ptr<Widest> m_widest;
    // The pages as laid out for the last resolution asked for.
    std::unique_ptr<Layout> m_layout;
};

} // namespace Dovrak

Q_DECLARE_METATYPE(Dovrak::PageSetup)
