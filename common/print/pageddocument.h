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
// window's thread while nothing else touches the document. readyFor(dpi) then works out, as aside,
// what the pages need on a device of one resolution whatever their rows (a table's columns fitted to
// the paper: as long as its columns are many) and the first pages' painting. Everything else is cheap
// once they are done (pages are laid out from the heights of rows alone) and belongs to the window's
// thread; a document not yet prepared prepares itself when first asked for its pages, and readies
// itself when first painted.
class PagedDocument
{
public:
    virtual ~PagedDocument() = default;

    // True once done, also when done before; false when `progress` stopped it (it may run again).
    virtual bool prepare(const StepProgress &progress) = 0;
    virtual bool isPrepared() const = 0;
    // After prepare(): what painting pages on a device of `dpi` dots per inch needs; until the paper
    // or the fonts change.
    virtual void readyFor(int dpi) { Q_UNUSED(dpi) }
    virtual bool isReadyFor(int dpi) const
    {
        Q_UNUSED(dpi)
        return true;
    }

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

// The pages a print writes: `from` to `to`, counted from 1; 0 for the first and for the last page.
struct PageRange
{
    int from = 0;
    int to = 0;
};

// Told, before each page, the pages written and the pages to write; a failure (a cancel, a file that
// can no longer be written) stops the writing with it.
using BeforePage = std::function<Status(int written, int total)>;

// Writes a document's pages to a printer or PDF writer: the document's paper put on the device, the
// pages of `range` one after another, each after `beforePage` (which shows how far the writing has
// come, lets the window's events through or stops it), and the painting ended, so that the device
// finishes its file or job. Every print and PDF goes through this one loop. Returns what stopped it,
// or the failure when the device could not be used; after a stop the painting is ended all the same
// (a PDF is then written to, not left half open).
Status writePages(PagedDocument &document, QPagedPaintDevice &device, PageRange range = {}, const BeforePage &beforePage = {});

} // namespace Dovrak::Print
