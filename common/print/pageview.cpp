#include "common/print/pageview.h"

#include "common/print/documentpreparation.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Dovrak::Print {

namespace {

// Pixels between two pages and around them.
constexpr int PageGap = 12;
// Pixels an arrow key or a step of the wheel scrolls.
constexpr int ScrollStep = 40;
constexpr double MinZoom = 0.1;

} // namespace

PageView::PageView(QWidget *parent)
    : QAbstractScrollArea(parent), m_progress(new QWidget(this)),
      m_progressText(new QLabel(QStringLiteral("正在分页…"), m_progress)), m_progressBar(new QProgressBar(m_progress)),
      m_cancel(new QPushButton(QStringLiteral("取消"), m_progress)), m_progressShow(new QTimer(this)),
      m_progressUpdate(new QTimer(this))
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // The paint fills all it is asked to: a scroll moves what shows and repaints only what came into
    // view.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(ScrollStep);
    horizontalScrollBar()->setSingleStep(ScrollStep);

    // The panel is the scroll area's, not the viewport's: a scroll moves the viewport's children with
    // the pages.
    m_progress->setObjectName(QStringLiteral("preparationProgress"));
    m_progress->setAutoFillBackground(true);
    m_progressBar->setObjectName(QStringLiteral("preparationBar"));
    m_progressBar->setMinimumWidth(240);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *layout = new QVBoxLayout(m_progress);
    layout->addWidget(m_progressText);
    auto *row = new QHBoxLayout;
    row->addWidget(m_progressBar, 1);
    row->addWidget(m_cancel);
    layout->addLayout(row);
    m_progress->hide();
    connect(m_cancel, &QPushButton::clicked, this, &PageView::cancelPreparation);

    m_progressShow->setSingleShot(true);
    m_progressShow->setInterval(ProgressDelayMs);
    connect(m_progressShow, &QTimer::timeout, this, &PageView::showProgress);
    m_progressUpdate->setInterval(ProgressUpdateMs);
    connect(m_progressUpdate, &QTimer::timeout, this, &PageView::updateProgress);
}

PageView::~PageView()
{
    // The thread that reads the document ends before the view does.
    delete m_preparation;
}

void PageView::setDocument(PagedDocument *document)
{
    delete m_preparation;
    m_preparation = nullptr;
    m_progressShow->stop();
    m_progressUpdate->stop();
    m_progress->hide();
    m_document = document;
    m_ready = false;
    m_pageCount = 0;
    m_lastCurrentPage = 0;
    m_top = 0;
    m_kept.clear();
    updateScrollBars();
    viewport()->update();
    if (!document)
        return;
    if (document->isPrepared() && document->isReadyFor(LayoutDpi)) {
        layOutPages();
        return;
    }
    prepareAside();
}

void PageView::prepareAside()
{
    // The preparation before has ended.
    delete m_preparation;
    m_preparation = new DocumentPreparation(*m_document, LayoutDpi, this);
    connect(m_preparation, &DocumentPreparation::finished, this, &PageView::prepared);
    m_preparation->start();
    m_progressShow->start();
}

bool PageView::isPreparing() const
{
    return m_preparation && m_preparation->isRunning();
}

void PageView::cancelPreparation()
{
    if (isPreparing() && !m_ready)
        m_preparation->stop();
}

void PageView::prepared(bool done)
{
    m_progressShow->stop();
    m_progressUpdate->stop();
    m_progress->hide();
    if (!done) {
        Q_EMIT preparationCancelled();
        return;
    }
    if (!m_ready) {
        layOutPages();
        return;
    }
    // Laid out again: the pages show drawn.
    viewport()->update();
    Q_EMIT ready();
}

void PageView::showProgress()
{
    if (!isPreparing())
        return;
    updateProgress();
    // Readied aside once the pages showed, the document is not stopped: there is nothing to cancel.
    m_cancel->setVisible(!m_ready);
    m_progress->adjustSize();
    placeProgress();
    m_progress->show();
    m_progress->raise();
    m_progressUpdate->start();
}

void PageView::placeProgress()
{
    const QRect view = viewport()->geometry();
    m_progress->move(view.left() + (view.width() - m_progress->width()) / 2,
                     view.top() + (view.height() - m_progress->height()) / 3);
}

void PageView::updateProgress()
{
    if (!m_preparation)
        return;
    const qint64 total = m_preparation->rowsTotal();
    // A bar of whole numbers: the rows in thousands where they are many.
    const qint64 unit = total > 1000000 ? 1000 : 1;
    m_progressBar->setRange(0, int(std::max<qint64>(1, total / unit)));
    m_progressBar->setValue(int(m_preparation->rowsDone() / unit));
}

void PageView::layOutPages()
{
    m_pageCount = m_document->pageCount(LayoutDpi);
    m_kept.clear();
    m_ready = true;
    applyFitZoom();
    updateScrollBars();
    viewport()->update();
    updateReadiness();
    noteCurrentPage();
}

void PageView::updateReadiness()
{
    if (isReady())
        Q_EMIT ready();
    else
        Q_EMIT busy();
}

void PageView::relayout()
{
    if (!m_ready || isPreparing())
        return;
    const int current = currentPage();
    layOutPages();
    setCurrentPage(std::min(current, m_pageCount));
    // The pages are laid out from the heights of their bands at once; what their painting needs on
    // the new paper (a table's columns fitted to it) is worked out aside, the pages shown blank
    // meanwhile.
    readyAsideWhereNeeded();
}

void PageView::readyAsideWhereNeeded()
{
    if (!m_ready || isPreparing() || m_document->isReadyFor(LayoutDpi))
        return;
    prepareAside();
    updateReadiness();
}

void PageView::holdPainting(bool held)
{
    m_held = held;
    viewport()->update();
    if (!held)
        readyAsideWhereNeeded();
}

QSizeF PageView::paperPixels() const
{
    if (!m_document)
        return {};
    const QSizeF millimetres = m_document->pageLayout().fullRect(QPageLayout::Millimeter).size();
    return millimetres * (logicalDpiX() / 25.4);
}

QSize PageView::pageSize() const
{
    const QSizeF paper = paperPixels() * m_zoom;
    return QSize(std::max(1, qRound(paper.width())), std::max(1, qRound(paper.height())));
}

int PageView::pageStep() const
{
    return pageSize().height() + PageGap;
}

qint64 PageView::pageTop(int index) const
{
    return PageGap + qint64(index) * pageStep();
}

qint64 PageView::topLimit() const
{
    if (!m_ready)
        return 0;
    return std::max<qint64>(0, pageTop(m_pageCount) - viewport()->height());
}

void PageView::updateScrollBars()
{
    const qint64 limit = topLimit();
    // The scroll bar holds an int: pages lower than that are counted in steps of several pixels.
    m_scrollUnit = int(std::max<qint64>(1, (limit + INT_MAX - 1) / INT_MAX));
    const int width = m_ready ? pageSize().width() + 2 * PageGap : 0;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    QScrollBar *bar = verticalScrollBar();
    m_settingScrollBar = true;
    bar->setRange(0, int((limit + m_scrollUnit - 1) / m_scrollUnit));
    bar->setPageStep(std::max(1, viewport()->height() / m_scrollUnit));
    bar->setSingleStep(std::max(1, ScrollStep / m_scrollUnit));
    m_settingScrollBar = false;
    scrollTo(m_top);
}

void PageView::scrollTo(qint64 top)
{
    top = std::clamp<qint64>(top, 0, topLimit());
    const qint64 moved = m_top - top;
    m_top = top;
    m_settingScrollBar = true;
    verticalScrollBar()->setValue(int(top / m_scrollUnit));
    m_settingScrollBar = false;
    moveViewport(0, moved);
    noteCurrentPage();
}

void PageView::moveViewport(int dx, qint64 dy)
{
    if (dx == 0 && dy == 0)
        return;
    // What moves out of view by more than the view is drawn afresh.
    if (std::abs(dy) >= viewport()->height() || std::abs(dx) >= viewport()->width())
        viewport()->update();
    else
        viewport()->scroll(dx, int(dy));
}

void PageView::applyFitZoom()
{
    if (m_zoomMode == ZoomMode::Custom || !m_document)
        return;
    const QSizeF paper = paperPixels();
    if (paper.isEmpty())
        return;
    // Room for the page and its gaps, and for a vertical scroll bar that may come.
    const double width = viewport()->width() - 2.0 * PageGap;
    const double height = viewport()->height() - 2.0 * PageGap;
    double zoom = width / paper.width();
    if (m_zoomMode == ZoomMode::FitPage)
        zoom = std::min(zoom, height / paper.height());
    zoom = std::clamp(zoom, MinZoom, MaxZoom);
    if (std::abs(zoom - m_zoom) < 1e-4)
        return;
    const int current = currentPage();
    m_zoom = zoom;
    m_kept.clear();
    updateScrollBars();
    if (current > 0)
        setCurrentPage(current);
    viewport()->update();
    Q_EMIT zoomChanged(m_zoom);
}

void PageView::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyFitZoom();
}

void PageView::setZoomFactor(double factor)
{
    m_zoomMode = ZoomMode::Custom;
    factor = std::clamp(factor, MinZoom, MaxZoom);
    if (std::abs(factor - m_zoom) < 1e-6)
        return;
    // The point in the middle of the view stays where it is on its page.
    const qint64 middle = m_top + viewport()->height() / 2;
    const double onPage = m_ready ? double(middle - PageGap) / pageStep() : 0;
    m_zoom = factor;
    m_kept.clear();
    updateScrollBars();
    if (m_ready)
        scrollTo(qint64(std::llround(onPage * pageStep())) + PageGap - viewport()->height() / 2);
    viewport()->update();
    Q_EMIT zoomChanged(m_zoom);
}

int PageView::currentPage() const
{
    if (!m_ready || m_pageCount == 0)
        return 0;
    const qint64 middle = m_top + viewport()->height() / 2;
    return int(std::clamp<qint64>(std::max<qint64>(0, middle - PageGap / 2) / pageStep() + 1, 1, m_pageCount));
}

void PageView::setCurrentPage(int page)
{
    if (!m_ready || m_pageCount == 0)
        return;
    page = std::clamp(page, 1, m_pageCount);
    scrollTo(pageTop(page - 1) - PageGap);
}

void PageView::noteCurrentPage()
{
    const int page = currentPage();
    if (page == m_lastCurrentPage)
        return;
    m_lastCurrentPage = page;
    Q_EMIT currentPageChanged(page);
}

QSize PageView::pagePixels() const
{
    return pageSize() * devicePixelRatioF();
}

QList<QRect> PageView::picturesMeeting(const QRect &needed) const
{
    const QSize pixels = pagePixels();
    const QRect whole(QPoint(), pixels);
    if (!needed.intersects(whole))
        return {};
    if (qint64(pixels.width()) * pixels.height() * 4 <= WholePageBytes)
        return {whole};
    const QRect shown = needed & whole;
    QList<QRect> tiles;
    for (int top = shown.top() / TileSize * TileSize; top <= shown.bottom(); top += TileSize) {
        for (int left = shown.left() / TileSize * TileSize; left <= shown.right(); left += TileSize)
            tiles.append(QRect(left, top, TileSize, TileSize) & whole);
    }
    return tiles;
}

const QImage &PageView::picture(int index, const QRect &area)
{
    for (qsizetype k = 0; k < m_kept.size(); ++k) {
        if (m_kept.at(k).index == index && m_kept.at(k).area == area) {
            m_kept.move(k, m_kept.size() - 1);
            return m_kept.last().image;
        }
    }
    const QSize pixels = pagePixels();
    QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // Drawn at the layout's resolution and scaled to the screen: type is measured as it prints.
    const int dotsPerMetre = qRound(LayoutDpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    {
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // The document passes over what falls outside the picture.
        painter.setClipRect(QRect(QPoint(), area.size()));
        painter.translate(-area.topLeft());
        const QSizeF paper = m_document->pageLayout().fullRectPixels(LayoutDpi).size();
        painter.scale(pixels.width() / paper.width(), pixels.height() / paper.height());
        m_document->paintPage(painter, index);
    }
    image.setDevicePixelRatio(devicePixelRatioF());
    m_kept.append({index, area, std::move(image)});
    Q_EMIT pageDrawn(index, area);
    return m_kept.last().image;
}

void PageView::dropPicturesBeyondBound()
{
    const qreal ratio = devicePixelRatioF();
    const QRect view = viewport()->rect();
    const auto inView = [&](const KeptPicture &kept) {
        const QRectF area(QPointF(kept.area.topLeft()) / ratio, QSizeF(kept.area.size()) / ratio);
        return area.translated(pageOnViewport(kept.index).topLeft()).intersects(view);
    };
    // Out of view, only the pages seen last are kept.
    const QList<int> seenLast = keptPages().mid(std::max<qsizetype>(0, keptPages().size() - KeptPageCount));
    m_kept.removeIf([&](const KeptPicture &kept) { return !seenLast.contains(kept.index) && !inView(kept); });
    // What is out of view goes first, then what was shown longest ago.
    qsizetype bytes = keptBytes();
    for (const bool dropInView : {false, true}) {
        for (qsizetype k = 0; k < m_kept.size() && bytes > KeptBytes;) {
            if (!dropInView && inView(m_kept.at(k))) {
                ++k;
                continue;
            }
            bytes -= m_kept.at(k).image.sizeInBytes();
            m_kept.removeAt(k);
        }
    }
}

QRect PageView::pageOnViewport(int index) const
{
    const QSize size = pageSize();
    const int left = std::max(PageGap, (viewport()->width() - size.width()) / 2) - horizontalScrollBar()->value();
    const qint64 top = pageTop(index) - m_top;
    return QRect(QPoint(left, int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2))), size);
}

QList<int> PageView::keptPages() const
{
    QList<int> pages;
    for (const KeptPicture &kept : m_kept) {
        pages.removeOne(kept.index);
        pages.append(kept.index);
    }
    return pages;
}

qsizetype PageView::keptBytes() const
{
    qsizetype bytes = 0;
    for (const KeptPicture &kept : m_kept)
        bytes += kept.image.sizeInBytes();
    return bytes;
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), palette().color(QPalette::Dark));
    if (!m_ready || m_pageCount == 0)
        return;
    const qreal ratio = devicePixelRatioF();
    if (ratio != m_keptRatio) {
        m_kept.clear();
        m_keptRatio = ratio;
    }
    // While the pages are readied aside, or the document is printed, nothing touches the document: they
    // show as blank paper.
#ifndef DOVRAK_PLANTED_RACE
    const bool blank = isPreparing() || m_held;
#else
    // The race the race check must report (tools/tsan-print.sh --planted-race): drawn meanwhile.
    const bool blank = m_held;
#endif
    const qint64 step = pageStep();
    const int first = int(std::clamp<qint64>((m_top - PageGap) / step, 0, m_pageCount - 1));
    const int last = int(std::clamp<qint64>((m_top + viewport()->height()) / step, 0, m_pageCount - 1));
    for (int index = first; index <= last; ++index) {
        const QRect page = pageOnViewport(index);
        if (!page.adjusted(0, 0, 3, 3).intersects(event->rect()))
            continue;
        painter.fillRect(page.translated(3, 3), palette().color(QPalette::Shadow));
        if (blank) {
            painter.fillRect(page, Qt::white);
            continue;
        }
        // The part of the page the repaint shows, in the pixels of its picture.
        const QRectF shown = QRectF(event->rect() & page).translated(-page.topLeft());
        const QRect needed = QRectF(shown.topLeft() * ratio, shown.size() * ratio).toAlignedRect();
        for (const QRect &area : picturesMeeting(needed)) {
            const QRectF target(QPointF(area.topLeft()) / ratio, QSizeF(area.size()) / ratio);
            painter.drawImage(target.translated(page.topLeft()), picture(index, area));
            // A view larger than the bound (a large screen of two pixels a point) drops pictures as
            // it goes: what it drew is on the screen.
            if (keptBytes() > KeptBytes)
                dropPicturesBeyondBound();
        }
    }
    dropPicturesBeyondBound();
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    applyFitZoom();
    updateScrollBars();
    if (m_progress->isVisible())
        placeProgress();
    noteCurrentPage();
}

void PageView::scrollContentsBy(int dx, int dy)
{
    // The scroll bar moved by the user (a drag, a key, the wheel): the view goes to the place it
    // stands for. One moved here is followed by the view already.
    qint64 moved = 0;
    if (dy != 0 && !m_settingScrollBar) {
        const qint64 top = std::clamp<qint64>(qint64(verticalScrollBar()->value()) * m_scrollUnit, 0, topLimit());
        moved = m_top - top;
        m_top = top;
    }
    moveViewport(dx, moved);
    noteCurrentPage();
}

void PageView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Home:
        setCurrentPage(1);
        return;
    case Qt::Key_End:
        setCurrentPage(m_pageCount);
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

} // namespace Dovrak::Print

#include "moc_pageview.cpp"
