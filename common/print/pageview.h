#pragma once

#include "common/print/pageddocument.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QList>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace Dovrak::Print {

class DocumentPreparation;

// The pages of a document, one under another, as a print preview shows them. The document is prepared
// off the window's thread first (PagedDocument::prepare, then readyFor its resolution: the table
// fitted to the paper and its first pages' painting, and again for a new paper), with "正在分页" and 取消
// once that takes half a second (readied again for a new paper, without 取消), in a panel that stays
// over the pages however they scroll; then a page is drawn only when it comes into view, so that the
// first page shows at once. Pages are placed in 64-bit pixels: every page of any number is reached at
// the largest zoom, the vertical scroll bar counting in steps of several pixels where an int would not
// reach the last.
// Pages are laid out and drawn at a printer's resolution (LayoutDpi) and scaled to the screen, so that
// they show what prints.
//
// The memory a preview holds and the work of a repaint stay the same at any zoom, on any screen: a
// page whose picture at the zoom (and the screen's pixel ratio) would take more than WholePageBytes is
// drawn in tiles of TileSize pixels, only those that come into view, and what is drawn is kept while
// it takes no more than KeptBytes (what is out of view goes first), so that a page scrolled back into
// view is not drawn again; of the pages out of view only the last KeptPageCount shown are kept.
//
//   auto *view = new PageView(this);
//   view->setDocument(&renderer);   // the document outlives the view, or is replaced first
//   connect(view, &PageView::ready, …);
class PageView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomMode { FitWidth, FitPage, Custom };

    // The resolution pages are laid out and drawn at: the printer's of a print preview.
    static constexpr int LayoutDpi = 1200;
    // The largest zoom: ten times the paper's own size.
    static constexpr double MaxZoom = 10;
    // A page is drawn whole while its picture takes no more than this, else in square tiles of this many
    // pixels a side; the pictures drawn are kept while they take no more than KeptBytes.
    static constexpr qsizetype WholePageBytes = 1024 * 1024;
    static constexpr int TileSize = 256;
    static constexpr qsizetype KeptBytes = 24 * 1024 * 1024;
    // Of the pages out of view, those shown last are kept, no more than this many.
    static constexpr int KeptPageCount = 8;

    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;

    // Shows `document`, prepared here first unless it is already; null shows nothing. A preparation
    // under way for the document before is stopped.
    void setDocument(PagedDocument *document);
    PagedDocument *document() const { return m_document; }
    // The document's pages changed (orientation, paper, fonts): they are laid out and drawn again.
    void relayout();
    // While the document is printed it is readied for the printer, aside too: held, the pages show as
    // blank paper and nothing of the document is touched. Let go, they are drawn again, once readied
    // aside for the screen when the print left the document in other fonts.
    void holdPainting(bool held);

    // Prepared and laid out, and nothing worked out aside: the pages show, and the document may be
    // used.
    bool isReady() const { return m_ready && !isPreparing(); }
    bool isPreparing() const;
    // Stops the reading of the rows (取消); preparationCancelled follows. The readying aside for a new
    // paper or other fonts, once the pages were shown, is not stopped (the panel offers no 取消 then):
    // it is what the pages need, and it does not read the rows.
    void cancelPreparation();

    int pageCount() const { return m_pageCount; }
    // The page in the middle of the view, from 1 (0 while nothing shows).
    int currentPage() const;
    void setCurrentPage(int page);

    // 1 shows the paper at its own size on the screen.
    double zoomFactor() const { return m_zoom; }
    void setZoomFactor(double factor);
    ZoomMode zoomMode() const { return m_zoomMode; }
    void setZoomMode(ZoomMode mode);

    // The pages of which something is kept drawn, from 0 (those in view and the last few seen), and the
    // bytes of the pictures kept.
    QList<int> keptPages() const;
    qsizetype keptBytes() const;
    // Where page `index` (from 0) shows in the viewport, as it is scrolled now (a page far out of view
    // lies beyond the edge of the coordinates a QRect holds).
    QRect pageOnViewport(int index) const;

Q_SIGNALS:
    void ready();
    // The pages are laid out again, and readied aside for their new paper: isReady() is false.
    void busy();
    void preparationCancelled();
    void currentPageChanged(int page);
    void zoomChanged(double factor);
    // A page (from 0) was drawn for the screen: `area` of it, in the pixels of its picture at the zoom
    // (the screen's pixel ratio counted): the whole page, or a tile.
    void pageDrawn(int index, const QRect &area);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A page drawn whole, or a tile of it.
    struct KeptPicture
    {
        int index = 0;
        QRect area; // in the pixels of the page's picture
        QImage image;
    };

    void prepareAside();
    // The panel "正在分页…" over the middle of the viewport, where it stays however the pages scroll.
    void placeProgress();
    // Readies the document aside for the screen where it is not (a new paper, other fonts).
    void readyAsideWhereNeeded();
    void prepared(bool done);
    void updateReadiness();
    void showProgress();
    void updateProgress();
    void layOutPages();
    void updateScrollBars();
    void applyFitZoom();
    // The paper's size on the screen at 100 per cent, in pixels.
    QSizeF paperPixels() const;
    QSize pageSize() const;
    int pageStep() const;
    // Where page `index` starts below the top of the first page's gap, and the pixels below the top of
    // the view's top edge: of many pages at a large zoom, more than an int holds.
    qint64 pageTop(int index) const;
    qint64 topLimit() const;
    // Scrolls the view to `top` (clamped to the pages), the scroll bar following.
    void scrollTo(qint64 top);
    void moveViewport(int dx, qint64 dy);
    // The size of a page's picture in pixels, and the parts it is drawn in that meet `needed`.
    QSize pagePixels() const;
    QList<QRect> picturesMeeting(const QRect &needed) const;
    const QImage &picture(int index, const QRect &area);
    void dropPicturesBeyondBound();
    void noteCurrentPage();

    PagedDocument *m_document = nullptr;
    DocumentPreparation *m_preparation = nullptr;
    bool m_ready = false;
    bool m_held = false;
    int m_pageCount = 0;
    double m_zoom = 1;
    ZoomMode m_zoomMode = ZoomMode::Custom;
    int m_lastCurrentPage = 0;
    // The view's top edge among the pages, in pixels; the vertical scroll bar counts in steps of
    // m_scrollUnit pixels, so that its range holds every page at every zoom.
    qint64 m_top = 0;
    int m_scrollUnit = 1;
    bool m_settingScrollBar = false;
    QList<KeptPicture> m_kept; // the most recently shown last
    qreal m_keptRatio = 0;     // the screen's pixel ratio they were drawn for

    QWidget *m_progress;
    QLabel *m_progressText;
    QProgressBar *m_progressBar;
    QPushButton *m_cancel;
    QTimer *m_progressShow;
    QTimer *m_progressUpdate;
};

} // namespace Dovrak::Print
