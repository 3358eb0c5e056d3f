/*
 * Shows a grid document in a page view and takes it through page set-up and printing. The window
 * owns the document and the view works on a pointer to it, so each change to the document is made
 * between detaching the view and attaching it again. The room check needs both a shown window and
 * rows that are read; these come in either order, so both events queue it and it runs once per
 * document. Printing works on a copy, which leaves the pages in view as they are.
 */
#include "common/print/gridprintpreview.h"

#include "common/platform/messages.h"
#include "common/print/pageview.h"
#include "common/print/printrun.h"
#include "common/ui/twips.h"

#include <QAction>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

// The owner becomes the action's parent and deletes it.
QAction *namedAction(QWidget *owner, const QString &name, const QString &caption)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(name);
    return action;
}

} // namespace

GridPrintPreview::GridPrintPreview(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    m_preview = new Print::PageView(this);
    m_preview->setObjectName(QStringLiteral("vp1"));

    QAction *print = namedAction(this, QStringLiteral("MenuPrint"), QStringLiteral("打印"));
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    QAction *close = namedAction(this, QStringLiteral("MenuExit"), QStringLiteral("关闭"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_pageSetupAction = namedAction(this, QStringLiteral("MenuPageSetup"), QStringLiteral("页面设置"));
    // This visibility also tells checkRoomOnceReady whether it may offer the set-up dialog when
    // the page has too little room.
    m_pageSetupAction->setVisible(false);

    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    file->addAction(m_pageSetupAction);
    file->addAction(print);
    file->addSeparator();
    file->addAction(close);

    auto *toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("Toolbar1"));
    QAction *printButton = toolBar->addAction(QStringLiteral("打印"));
    printButton->setObjectName(QStringLiteral("Print"));
    QAction *exitButton = toolBar->addAction(QStringLiteral("关闭"));
    exitButton->setObjectName(QStringLiteral("Exit"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(toolBar);
    layout->addWidget(m_preview, 1);

    connect(print, &QAction::triggered, this, &GridPrintPreview::printWithDialog);
    connect(printButton, &QAction::triggered, this, &GridPrintPreview::printWithDialog);
    // Closing from the menu or the tool bar ends the dialog as accepted; cancelled reading or a
    // failed room check ends it as rejected.
    connect(close, &QAction::triggered, this, &QDialog::accept);
    connect(exitButton, &QAction::triggered, this, &QDialog::accept);
    connect(m_pageSetupAction, &QAction::triggered, this, &GridPrintPreview::editPageSetup);
    // 取消 while the rows are read closes the window.
    connect(m_preview, &Print::PageView::preparationCancelled, this, &QDialog::reject);
    // The room a page needs is known once the rows are read; it is judged after the signal, outside
    // the view's own handling of its readiness.
    connect(m_preview, &Print::PageView::ready, this,
            [this] { QMetaObject::invokeMethod(this, &GridPrintPreview::checkRoomOnceReady, Qt::QueuedConnection); });
}

// Members are destroyed before the QDialog base deletes its child widgets, so the view outlives
// m_document and would be left with a dangling pointer.
GridPrintPreview::~GridPrintPreview()
{
    // The preview's reading of the rows ends before the document goes.
    m_preview->setDocument(nullptr);
}

void GridPrintPreview::setDocument(const GridPrinter &document)
{
    // Detached first, because the view may still be reading the old rows that the assignment
    // replaces.
    m_preview->setDocument(nullptr);
    m_document = document;
    m_roomChecked = false;
    setWindowTitle(m_document.title());
    m_preview->setZoomFactor(1.0);
    m_preview->setDocument(&m_document);
}

int GridPrintPreview::pageCount() const
{
    return m_preview->isReady() ? m_preview->pageCount() : 0;
}

bool GridPrintPreview::preparedForPrint()
{
    if (m_preview->isReady())
        return true;
    // The view lets go of the document, so that only one reading of the rows is under way. It is
    // attached again even when the reading was cancelled.
    m_preview->setDocument(nullptr);
    const bool prepared = Print::prepareWithProgress(m_document, this);
    m_preview->setDocument(&m_document);
    return prepared;
}

void GridPrintPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Covers rows that were ready before the window was shown, when the check returned early.
    // Queued, it runs after the show has been handled.
    QMetaObject::invokeMethod(this, &GridPrintPreview::checkRoomOnceReady, Qt::QueuedConnection);
}

void GridPrintPreview::checkRoomOnceReady()
{
    if (m_roomChecked || !isVisible() || !m_preview->isReady())
        return;
    // Set before the warning and the dialog, whose event loops could deliver a second queued
    // check. It stays set when editPageSetup attaches the document again, since that set-up has
    // already passed the check.
    m_roomChecked = true;
    const Status room = m_document.checkPageRoom(m_document.pageSetup());
    if (room)
        return;
    warning(room.error());
    if (!m_pageSetupAction->isVisible() || !editPageSetup())
        reject();
}

void GridPrintPreview::setPageSetupVisible(bool visible)
{
    m_pageSetupAction->setVisible(visible);
}

bool GridPrintPreview::printWithDialog()
{
    // The view's count is 0 until it is ready, so nothing prints without laid out pages.
    if (!preparedForPrint() || pageCount() < 1)
        return false;
    // The print dialog offers the paper of the page set-up; the one chosen there is printed on.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(m_document.pageSetup().paper);
    printer.setPageOrientation(m_document.pageSetup().orientation);
    // The origin lies at the paper's corner, so the printer's own margins do not shift the page
    // and those of the set-up place the grid.
    printer.setFullPage(true);
    printer.setFromTo(1, pageCount());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Laid out on the paper chosen, apart from the pages in view.
    GridPrinter printed(m_document);
    // Only the paper is taken from the dialog; margins and orientation stay those of the set-up.
    // The room is checked again because a smaller paper can fail where the preview's passed.
    printed.setPaper(printer.pageLayout().pageSize());
    if (const Status room = printed.checkPageRoom(printed.pageSetup()); !room) {
        warning(room.error());
        return false;
    }
    const Status status = Print::printDocument(printed, printer, this);
    return showIfFailed(status);
}

bool GridPrintPreview::editPageSetup()
{
    // The room a set-up leaves is judged over the widest numbers of the rows, read first.
    if (!preparedForPrint())
        return false;
    // A working copy: the document keeps its old set-up until a new one is accepted and leaves
    // enough room.
    PageSetup setup = m_document.pageSetup();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(setup.paper);
    printer.setPageOrientation(setup.orientation);
    // Margins come after paper and orientation, since Qt judges them against the page. 600 twips
    // are 600/1440 inch, about 10.58 mm.
    printer.setPageMargins(QMarginsF(setup.leftTwips * MillimetresPerTwip, setup.topTwips * MillimetresPerTwip,
                                     setup.rightTwips * MillimetresPerTwip, setup.bottomTwips * MillimetresPerTwip),
                           QPageLayout::Millimeter);
    for (;;) {
        QPageSetupDialog dialog(&printer, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        const QMarginsF margins = printer.pageLayout().margins(QPageLayout::Millimeter);
        // Rounded rather than truncated: 10.58 mm is about 599.8 twips and has to come back as
        // 600, or an untouched margin would shrink.
        setup.leftTwips = qRound(margins.left() / MillimetresPerTwip);
        setup.topTwips = qRound(margins.top() / MillimetresPerTwip);
        setup.rightTwips = qRound(margins.right() / MillimetresPerTwip);
        setup.bottomTwips = qRound(margins.bottom() / MillimetresPerTwip);
        setup.orientation = printer.pageLayout().orientation();
        setup.paper = printer.pageLayout().pageSize();
        const Status room = m_document.checkPageRoom(setup);
        if (room)
            break;
        // A paper or margins without room for the grid or a row are refused, and the dialog opens again
        // on what was chosen.
        warning(room.error());
    }
    m_preview->setDocument(nullptr);
    m_document.setPageSetup(setup);
    m_preview->setDocument(&m_document);
    // Raised last, so that a receiver asking for document() already finds the new set-up.
    Q_EMIT pageSetupChanged(setup);
    return true;
}

} // namespace Dovrak

#include "moc_gridprintpreview.cpp"
