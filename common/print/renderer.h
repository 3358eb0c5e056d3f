#pragma once

#include "common/platform/result.h"
#include "common/print/bandfit.h"
#include "common/print/itempainter.h"
#include "common/print/pageddocument.h"
#include "common/print/pagination.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"
#include "common/print/tablefit.h"
#include "common/print/textfit.h"

#include <QDate>
#include <QFont>
#include <QHash>
#include <QPageLayout>

#include <functional>
#include <optional>

class QPainter;
class QPagedPaintDevice;

namespace Dovrak::Print {

// The page layout of a template's paper, without device margins: the renderer places everything
// itself, measured from the paper's edge.
QPageLayout pageLayoutOf(const PageSetup &page);

// Lays a template's bands out over its records and paints the pages. The detail table prints in
// columns fitted to the paper (tablefit.h): a figure (a number, a date, a code) is never cut short,
// and a table marked fitToPage spans the printable width. A text that does not fit its cell or its
// item's box is set smaller, then over lines, and only then ends in "…" (textfit.h).
//
// The pages are laid out from the heights of the bands alone; the widths of the table's columns come
// from the widest texts of all records, which prepare() reads, and are fitted to the paper for a
// device's resolution by readyFor(), with the painting of the first two pages (see PagedDocument).
// The renderer keeps
// its own copy of the template, whose page set-up the preview may change; the records it only reads.
// `fillRecords`, where given, fills the records first, in prepare(): a report whose records come in
// steps from rows held in memory (Report::onFetchRecordsInSteps); its pages are laid out once the
// records are there.
class Renderer : public PagedDocument
{
public:
    Renderer(Template tmpl, const RecordSet &records, std::function<bool(const StepProgress &)> fillRecords = {});
    // Its row texts read its own template: a copy would read the original's.
    Renderer(const Renderer &) = delete;
    Renderer &operator=(const Renderer &) = delete;

    int pageCount() const { return int(m_pages.size()); }
    const QList<PagePlan> &pages() const { return m_pages; }

    // PDFs need WenQuanYi Micro Hei for every text (see fontresolver.h).
    void setPdfFonts(bool pdf);
    void setToday(const QDate &today)
    {
        m_today = today;
        m_painted.clear();
    }

    // The paper, orientation and margins the pages are laid out on; a new set-up lays them out again.
    const PageSetup &pageSetup() const { return m_template.page; }
    void setPageSetup(const PageSetup &page);
    // Whether `page` leaves room for the pages (Print::checkPageRoom): across, for the table's narrowest
    // fit over its records' widest texts and the bands' texts with the page numbers of its records once
    // they were read (prepare()).
    Status checkPageRoom(const PageSetup &page) const;

    bool prepare(const StepProgress &progress) override;
    bool isPrepared() const override { return !m_fillRecords && m_widest.has_value(); }
    void readyFor(int dpi) override;
    bool isReadyFor(int dpi) const override { return m_fitted.contains(dpi); }
    QPageLayout pageLayout() const override { return pageLayoutOf(m_template.page); }
    void setOrientation(QPageLayout::Orientation orientation) override;
    // The template's paper, whatever the device had.
    void fitDevice(QPagedPaintDevice &device) override;
    void setPdfOutput(bool pdf) override { setPdfFonts(pdf); }
    int pageCount(int dpi) override;
    void paintPage(QPainter &painter, int index) override;

    // Paints one page; the painter's origin is the paper's top left corner.
    void paintPage(QPainter &painter, int index, double unitsPerMm) const;
    // What paintPage paints on `device`, worked out without painting.
    QList<PaintedPart> pagePainting(const QPaintDevice &device, int index, double unitsPerMm) const;

    // Gives the device the template's paper and paints every page on it, measured from the paper's
    // edge: a PDF writer, or a printer made to treat the whole paper as its page (printDocument in
    // printrun.h, which prints page by page with its progress, does so).
    Status render(QPagedPaintDevice &device);

private:
    // The detail table as it prints on a device, fitted once per resolution.
    const FittedTable &fittedTable(const QPaintDevice &device) const;
    struct Cursor;
    // Each band's placement between the margins of the page set-up (bandfit.h), by kind.
    void placeBands();
    // Add what a band and a row of the table paint at the cursor to its parts.
    void addBand(BandKind kind, const Cursor &cursor, int record) const;
    void addTableRow(const Cursor &cursor, double height, const QStringList &texts, const QFont &font, bool titleRow,
                     const QList<ColumnKind> &kinds = {}) const;
    QFont font(const FontSpec &fontSpec) const;
    // What an item shows on a page; a summary over the whole report is worked out once.
    QString itemText(const Item &item, int fieldIndex, const Cursor &cursor, int record) const;

    Template m_template;
    const RecordSet &m_records;
    std::function<bool(const StepProgress &)> m_fillRecords;
    RowTexts m_rowTexts;
    // Per band kind, the index in the records of each item's field (-1 none), and what its value holds.
    QList<QList<int>> m_itemFields;
    QList<QList<ColumnKind>> m_itemKinds;
    QList<PagePlan> m_pages;
    QList<BandPlacement> m_placements;
    QDate m_today;
    bool m_pdfFonts = false;
    QFont m_titleFont;
    QFont m_contentFont;
    // The widest texts of the table's columns, once read; worked out on first use when not prepared.
    mutable std::optional<QList<WidestTexts>> m_widest;
    // The table fitted for the devices the pages were painted on, by resolution.
    mutable QHash<int, FittedTable> m_fitted;
    mutable QHash<const Item *, QString> m_reportSummaries;
    // The texts set in their boxes: titles, and values that come again, are set once.
    mutable TextSetter m_textSetter;
    // What the pages painted last paint, for a preview that paints a page in several tiles and shows
    // two pages at once; the most recent last.
    struct PaintedPage
    {
        int index = -1;
        int dpi = 0;
        double unitsPerMm = 0;
        QList<PaintedPart> parts;
    };
    const PaintedPage &paintedPage(const QPaintDevice &device, int index, double unitsPerMm) const;
    mutable QList<PaintedPage> m_painted;
};

} // namespace Dovrak::Print
