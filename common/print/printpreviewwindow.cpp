/*
 * Puts a document's pages in a view under a tool bar and carries the user's zooming, paging,
 * turning, page set-up and printing to the view or the document. Control runs one way round: an
 * action changes the view or the document, the view's signals come back through pageShown,
 * zoomShown and updateActions, and these rewrite the tool bar from the actual state. A refused or
 * invalid entry is thereby put back without being remembered. The view, the checks and the
 * printing share one document, so its fonts and page layout have to be right before the view
 * prepares or repaints it.
 */
#include "common/print/printpreviewwindow.h"

#include "common/platform/messages.h"
#include "common/print/printrun.h"

#include <QActionGroup>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Print {

namespace {

// Only suggestions for the drop-down list: the box is editable, and a percentage typed between
// them is taken as well.
const QList<int> ZoomPercents = {25, 50, 75, 100, 125, 150, 200, 300, 400};
// 缩小 and 放大 step by this factor.
constexpr double ZoomStep = 1.25;

QString percentText(double factor)
{
    // Rounded for display alone: a fitted factor of 0.6667 reads 67% while the view keeps 0.6667.
    return QString::number(qRound(factor * 100)) + u'%';
}

} // namespace

// Builds the tool bar, connects the signals, then hands the document to the view. The callbacks
// set through setPageSetup, setTurnCheck and setOpeningCheck arrive after construction, so the
// code that uses them copes with their being empty.
PrintPreviewWindow::PrintPreviewWindow(PagedDocument &document, QWidget *parent)
    : QDialog(parent), m_document(document), m_view(new PageView(this)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(QStringLiteral("打印预览"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    // Shown maximized; this is the size it comes back to, with room for a page and the whole tool bar.
    if (const QScreen *shownOn = screen())
        resize(shownOn->availableSize() * 3 / 4);
    m_view->setObjectName(QStringLiteral("pageView"));

    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("previewBar"));
    m_fitWidth = toolAction(QStringLiteral("fitWidth"), QStringLiteral("适合宽度"));
    m_fitPage = toolAction(QStringLiteral("fitPage"), QStringLiteral("整页"));
    m_fitWidth->setCheckable(true);
    m_fitPage->setCheckable(true);
    bar->addAction(m_fitWidth);
    bar->addAction(m_fitPage);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("zoom"));
    m_zoom->setEditable(true);
    m_zoom->setInsertPolicy(QComboBox::NoInsert);
    for (int percent : ZoomPercents)
        m_zoom->addItem(QString::number(percent) + u'%');
    bar->addWidget(m_zoom);
    QAction *zoomOut = toolAction(QStringLiteral("zoomOut"), QStringLiteral("缩小"));
    QAction *zoomIn = toolAction(QStringLiteral("zoomIn"), QStringLiteral("放大"));
    bar->addAction(zoomOut);
    bar->addAction(zoomIn);
    bar->addSeparator();
    m_portrait = toolAction(QStringLiteral("portrait"), QStringLiteral("纵向"));
    m_landscape = toolAction(QStringLiteral("landscape"), QStringLiteral("横向"));
    // The group is exclusive by default, so checking one orientation clears the other.
    auto *orientation = new QActionGroup(this);
    for (QAction *action : {m_portrait, m_landscape}) {
        action->setCheckable(true);
        orientation->addAction(action);
        bar->addAction(action);
    }
    bar->addSeparator();
    m_first = toolAction(QStringLiteral("firstPage"), QStringLiteral("首页"));
    m_previous = toolAction(QStringLiteral("previousPage"), QStringLiteral("上一页"));
    bar->addAction(m_first);
    bar->addAction(m_previous);
    m_pageNumber = new QLineEdit(this);
    m_pageNumber->setObjectName(QStringLiteral("pageNumber"));
    m_pageNumber->setAlignment(Qt::AlignRight);
    m_pageNumber->setMaximumWidth(m_pageNumber->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    // The range is a placeholder until updateActions sets it from the page count.
    m_pageValidator = new QIntValidator(1, 1, m_pageNumber);
    m_pageNumber->setValidator(m_pageValidator);
    bar->addWidget(m_pageNumber);
    m_pages = new QLabel(this);
    m_pages->setObjectName(QStringLiteral("pageCount"));
    bar->addWidget(m_pages);
    m_next = toolAction(QStringLiteral("nextPage"), QStringLiteral("下一页"));
    m_last = toolAction(QStringLiteral("lastPage"), QStringLiteral("末页"));
    bar->addAction(m_next);
    bar->addAction(m_last);
    bar->addSeparator();
    m_pageSetup = toolAction(QStringLiteral("pageSetup"), QStringLiteral("页面设置"));
    // Stays hidden until setPageSetup supplies something for it to call.
    m_pageSetup->setVisible(false);
    m_print = toolAction(QStringLiteral("print"), QStringLiteral("打印"));
    m_print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    bar->addAction(m_pageSetup);
    bar->addAction(m_print);
    // Everything here is switched off while the view is not ready. A new action that needs
    // laid-out pages belongs in this list; the zoom box and the page number are handled beside it
    // in updateActions.
    m_needPages = {m_fitWidth, m_fitPage,  zoomOut, zoomIn, m_portrait,  m_landscape,
                   m_first,    m_previous, m_next,  m_last, m_pageSetup, m_print};

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_view, 1);

    // The two fit actions are in no group, so a click on the one already checked would uncheck it
    // though the mode stays the same; updateActions sets the checks from the view's mode again.
    connect(m_fitWidth, &QAction::triggered, this, [this] {
        m_view->setZoomMode(PageView::ZoomMode::FitWidth);
        updateActions();
    });
    connect(m_fitPage, &QAction::triggered, this, [this] {
        m_view->setZoomMode(PageView::ZoomMode::FitPage);
        updateActions();
    });
    // Dividing and multiplying by the same step lets one undo the other: 100% goes out to 80%, and
    // in again to 100%.
    connect(zoomOut, &QAction::triggered, this, [this] { m_view->setZoomFactor(m_view->zoomFactor() / ZoomStep); });
    connect(zoomIn, &QAction::triggered, this, [this] { m_view->setZoomFactor(m_view->zoomFactor() * ZoomStep); });
    connect(m_zoom, &QComboBox::activated, this, &PrintPreviewWindow::zoomTyped);
    // With NoInsert the combo box emits activated for a listed entry only, so Enter on a value
    // such as 110 has to be caught from the line edit. Where both signals fire, the second merely
    // sets the same factor.
    connect(m_zoom->lineEdit(), &QLineEdit::returnPressed, this, &PrintPreviewWindow::zoomTyped);
    connect(m_portrait, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Portrait); });
    connect(m_landscape, &QAction::triggered, this, [this] { setOrientation(QPageLayout::Landscape); });
    connect(m_first, &QAction::triggered, this, [this] { m_view->setCurrentPage(1); });
    connect(m_previous, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() - 1); });
    connect(m_next, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->currentPage() + 1); });
    connect(m_last, &QAction::triggered, this, [this] { m_view->setCurrentPage(m_view->pageCount()); });
    connect(m_pageNumber, &QLineEdit::returnPressed, this, &PrintPreviewWindow::pageTyped);
    // The pages are laid out again only when the callback reports a change. The actions are
    // refreshed either way, as the set-up may have turned the paper.
    connect(m_pageSetup, &QAction::triggered, this, [this] {
        if (m_editPageSetup && m_editPageSetup(this))
            m_view->relayout();
        updateActions();
    });
    connect(m_print, &QAction::triggered, this, &PrintPreviewWindow::printWithDialog);
    connect(m_view, &PageView::currentPageChanged, this, &PrintPreviewWindow::pageShown);
    connect(m_view, &PageView::zoomChanged, this, &PrintPreviewWindow::zoomShown);
    // Slots run in the order they were connected: the opening check is asked before the actions
    // are refreshed for the prepared document.
    connect(m_view, &PageView::ready, this, &PrintPreviewWindow::checkOpening);
    connect(m_view, &PageView::ready, this, &PrintPreviewWindow::updateActions);
    connect(m_view, &PageView::busy, this, &PrintPreviewWindow::updateActions);
    connect(m_view, &PageView::preparationCancelled, this, &QDialog::reject);

    // The output format decides which fonts the document is laid out in, so it is told before the
    // view receives it. The value is kept because a print to another kind of output changes the
    // document's setting.
    m_pdfFonts = m_printer->outputFormat() == QPrinter::PdfFormat;
    m_document.setPdfOutput(m_pdfFonts);
    m_printer->setPageLayout(m_document.pageLayout());
    m_view->setZoomMode(PageView::ZoomMode::FitWidth);
    zoomShown(m_view->zoomFactor());
    updateActions();
    // Comes last so that the signals of the preparation find their slots connected and the fonts
    // chosen.
    m_view->setDocument(&m_document);
}

PrintPreviewWindow::~PrintPreviewWindow()
{
    // The preparation reads the document: it ends before the window's members go.
    m_view->setDocument(nullptr);
}

QAction *PrintPreviewWindow::toolAction(const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    return action;
}

void PrintPreviewWindow::setPageSetup(std::function<bool(QWidget *owner)> edit)
{
    m_editPageSetup = std::move(edit);
    m_pageSetup->setVisible(bool(m_editPageSetup));
}

void PrintPreviewWindow::setTurnCheck(std::function<Status(QPageLayout::Orientation)> check)
{
    m_turnCheck = std::move(check);
}

// The queued call matters: a reject made before exec has started would not keep the dialog from
// opening. If the ready signal also arrives, whichever comes second finds no check left to ask.
void PrintPreviewWindow::setOpeningCheck(std::function<Status()> check)
{
    m_openingCheck = std::move(check);
    // A document prepared before the window asks once the window shows.
    if (m_view->isReady())
        QMetaObject::invokeMethod(this, &PrintPreviewWindow::checkOpening, Qt::QueuedConnection);
}

void PrintPreviewWindow::checkOpening()
{
    if (!m_openingCheck)
        return;
    // The check is taken out before it runs, so it is asked once; later layouts, after a turn or a
    // page set-up, emit ready without repeating it.
    const Status opened = std::exchange(m_openingCheck, nullptr)();
    if (opened)
        return;
    warning(opened.error());
    reject();
}

void PrintPreviewWindow::pageShown(int page)
{
    m_pageNumber->setText(page > 0 ? QString::number(page) : QString());
    updateActions();
}

void PrintPreviewWindow::zoomShown(double factor)
{
    m_zoom->setEditText(percentText(factor));
    updateActions();
}

// Reads the percentage with or without its sign: "150%" and "150" both give a factor of 1.5. Text
// that is no number, zero and negative values leave the zoom alone, and the box returns to the
// view's factor.
void PrintPreviewWindow::zoomTyped()
{
    QString text = m_zoom->currentText().trimmed();
    if (text.endsWith(u'%'))
        text.chop(1);
    bool ok = false;
    const double percent = text.toDouble(&ok);
    if (ok && percent > 0)
        m_view->setZoomFactor(percent / 100);
    zoomShown(m_view->zoomFactor());
}

// QLineEdit emits returnPressed only for input its validator accepts, so the number is normally
// within the page range. The field is then rewritten from the view, which has the last word on the
// current page.
void PrintPreviewWindow::pageTyped()
{
    bool ok = false;
    const int page = m_pageNumber->text().trimmed().toInt(&ok);
    if (ok)
        m_view->setCurrentPage(page);
    pageShown(m_view->currentPage());
}

void PrintPreviewWindow::setOrientation(QPageLayout::Orientation orientation)
{
    if (m_document.pageLayout().orientation() != orientation) {
        // Without a check, the default Status counts as success and the turn goes ahead.
        if (const Status turned = m_turnCheck ? m_turnCheck(orientation) : Status(); !turned) {
            warning(turned.error());
        } else {
            m_document.setOrientation(orientation);
            m_view->relayout();
        }
    }
    // The click has already moved the check mark to the other action; after a refusal this moves
    // it back to the document's real orientation.
    updateActions();
}

void PrintPreviewWindow::updateActions()
{
    const bool ready = m_view->isReady();
    for (QAction *action : std::as_const(m_needPages))
        action->setEnabled(ready);
    m_zoom->setEnabled(ready);
    m_pageNumber->setEnabled(ready);
    const int page = m_view->currentPage();
    const int pages = m_view->pageCount();
    // Narrows the general enabling above, so it must follow the loop. On page 1 of 5, first and
    // previous are off while next and last are on.
    m_first->setEnabled(ready && page > 1);
    m_previous->setEnabled(ready && page > 1);
    m_next->setEnabled(ready && page < pages);
    m_last->setEnabled(ready && page < pages);
    m_pages->setText(ready ? QStringLiteral(" / %1 ").arg(pages) : QString());
    // With no pages yet the upper limit stays 1, as a range from 1 to 0 would accept nothing.
    m_pageValidator->setRange(1, std::max(1, pages));
    // setChecked does not emit triggered, which the handlers listen to, so refreshing the marks
    // starts no new zoom or turn.
    m_fitWidth->setChecked(m_view->zoomMode() == PageView::ZoomMode::FitWidth);
    m_fitPage->setChecked(m_view->zoomMode() == PageView::ZoomMode::FitPage);
    const bool landscape = m_document.pageLayout().orientation() == QPageLayout::Landscape;
    m_portrait->setChecked(!landscape);
    m_landscape->setChecked(landscape);
}

bool PrintPreviewWindow::printWithDialog()
{
    if (!m_view->isReady())
        return false;
    // The paper may have been turned or set up since the printer was last given a layout.
    m_printer->setPageLayout(m_document.pageLayout());
    // The printer object outlives each print, so a range such as 2 to 3 chosen last time is
    // cleared back to all pages.
    m_printer->setFromTo(0, 0);
    // The name a PDF is offered under.
    m_printer->setDocName(windowTitle());
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setMinMax(1, m_view->pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The document is readied for the printer aside while the window repaints: the view leaves it alone.
    m_view->holdPainting(true);
    const Status printed = printDocument(m_document, *m_printer, this);
    // Back to the fonts the pages in view were drawn with.
    m_document.setPdfOutput(m_pdfFonts);
    // Painting resumes only after the fonts are restored; a repaint in between could draw the
    // pages in the printer's fonts.
    m_view->holdPainting(false);
    return showIfFailed(printed);
}

} // namespace Dovrak::Print

#include "moc_printpreviewwindow.cpp"
