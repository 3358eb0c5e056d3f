#pragma once

#include "common/platform/result.h"

#include <QImage>
#include <QPageLayout>

#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;

namespace Dovrak::Print {

// How far a long step has come: told the units done and their number now and then; false from it stops
// the step.
using StepProgress = std::function<bool(qint64 done, qint64 total)>;

// A document printed in pages of one paper: a template over its records (Renderer) or a grid
// (GridPrinter). The preview shows it page by page as the pages are seen, a print writes it page by
// page (PageWriter).
//
// prepare() reads every row once for what all pages share (the widest text of each column): it takes
// as long as the rows are many, reads nothing but the document and its rows, and may run off the
// window's thread while nothing else touches the document. Everything else is cheap once it is done
// (pages are laid out from the heights of rows alone) and belongs to the window's thread; a document
// not yet prepared prepares itself when first asked for its pages.
class PagedDocument
{
public:
    virtual ~PagedDocument() = default;

    // True once done, also when done before; false when `progress` stopped it (it may run again).
    virtual bool prepare(const StepProgress &progress) = 0;
    virtual bool isPrepared() const = 0;

    // The paper and its orientation, without margins: pages are painted from the paper's edge.
    virtual QPageLayout pageLayout() const = 0;
    virtual void setOrientation(QPageLayout::Orientation orientation) = 0;
    // Puts the document's paper on a printer or PDF writer whose pages it is about to write.
    virtual void fitDevice(QPagedPaintDevice &device) = 0;
    // The fonts a PDF needs, or those of any other device.
    virtual void setPdfOutput(bool pdf) { Q_UNUSED(pdf) }

    // The number of pages on a device of `dpi` dots per inch.
    virtual int pageCount(int dpi) = 0;
    // Paints page `index` (from 0) laid out for the resolution of the painter's device, the painter's
    // origin at the paper's top left corner, in that device's units.
    virtual void paintPage(QPainter &painter, int index) = 0;
};

// A device of `dpi` dots per inch to measure type on, where no device is at hand: type measures the
// same on every device of one resolution.
QImage resolutionDevice(int dpi);

// Writes a document's pages to a printer or PDF writer one at a time, so that a window can show how far
// it has come and stop between two pages:
//
//   PageWriter writer(document, pdf);
//   Status status = writer.begin();
//   while (status && !writer.atEnd())
//       status = writer.writePage();
//   return status ? writer.end() : status;
class PageWriter
{
public:
    // Pages `fromPage` to `toPage` (counted from 1; 0 for the first and the last page).
    PageWriter(PagedDocument &document, QPagedPaintDevice &device, int fromPage = 0, int toPage = 0);
    ~PageWriter();
    PageWriter(const PageWriter &) = delete;
    PageWriter &operator=(const PageWriter &) = delete;

    // Gives the device the document's paper and starts painting on it.
    Status begin();
    // The pages this writer writes, and those written so far.
    int pagesToWrite() const { return m_last - m_first + 1; }
    int pagesWritten() const { return m_next - m_first; }
    bool atEnd() const { return m_next > m_last; }
    Status writePage();
    // Ends painting: the device finishes its file or job.
    Status end();

private:
    PagedDocument &m_document;
    QPagedPaintDevice &m_device;
    int m_from;
    int m_to;
    int m_first = 1;
    int m_last = 0;
    int m_next = 1;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace Dovrak::Print
