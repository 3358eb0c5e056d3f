#pragma once

#include "common/platform/result.h"
#include "common/print/pagination.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"
#include "common/print/tablefit.h"

#include <QDate>
#include <QFont>
#include <QPageLayout>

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
class Renderer
{
public:
    Renderer(const Template &tmpl, const RecordSet &records);

    int pageCount() const { return int(m_pages.size()); }
    const QList<PagePlan> &pages() const { return m_pages; }

    // PDFs need WenQuanYi Micro Hei for every text (see fontresolver.h).
    void setPdfFonts(bool pdf);
    void setToday(const QDate &today) { m_today = today; }

    // Paints one page; the painter's origin is the paper's top left corner.
    void paintPage(QPainter &painter, int index, double unitsPerMm) const;

    // Gives the device the template's paper and paints every page on it, measured from the paper's
    // edge: a PDF writer, or a printer that the print dialog or the preview has set up (made to treat
    // the whole paper as its page first; see printOnPrinter in printpreview.h).
    Status render(QPagedPaintDevice &device) const;

private:
    // The detail table as it prints on a device, fitted once per resolution.
    const FittedTable &fittedTable(const QPaintDevice &device) const;
    struct Cursor;
    void paintBand(QPainter &painter, BandKind kind, const Cursor &cursor, int record) const;
    void paintTitles(QPainter &painter, const Cursor &cursor) const;
    void paintRecordRow(QPainter &painter, const Cursor &cursor, int record) const;
    void paintTotalRow(QPainter &painter, const Cursor &cursor) const;
    QFont font(const FontSpec &fontSpec) const;

    const Template &m_template;
    const RecordSet &m_records;
    QList<PagePlan> m_pages;
    QDate m_today;
    bool m_pdfFonts = false;
    QFont m_titleFont;
    QFont m_contentFont;
    // Worked out for the device the pages are painted on, once per resolution.
    mutable FittedTable m_fitted;
    mutable double m_fittedDpi = 0;
};

} // namespace Dovrak::Print
