#include "main/windows/mdimain.h"

#include "main/windows/frmmain.h"
#include "main/windows/mdlmain.h"
#include "main/windows/pictures.h"
#include "main/windows/productinfo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>

namespace Dovrak {

static QPointer<mdiMain> &currentFrame()
{
    static QPointer<mdiMain> frame;
    return frame;
}

mdiMain::mdiMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mdiMain"));
    setWindowTitle(Product::FrameTitle);
    setWindowIcon(QIcon(Pictures::picture(QStringLiteral("app"), QSize(64, 64))));
    setAttribute(Qt::WA_DeleteOnClose);
    m_area = new QMdiArea(this);
    m_area->setObjectName(QStringLiteral("MDIClient"));
    m_area->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(m_area);

    m_menuSystem = new QMenu(QStringLiteral("系统(&S)"), this);
    m_menuSystem->setObjectName(QStringLiteral("MenuSystem"));
    QAction *changeUser = m_menuSystem->addAction(QStringLiteral("更换操作员"), this, &mdiMain::MenuChangeUser_Click);
    changeUser->setObjectName(QStringLiteral("MenuChangeUser"));
    QAction *exit = m_menuSystem->addAction(QStringLiteral("退出"), this, &mdiMain::MenuSystemExit_Click);
    exit->setObjectName(QStringLiteral("MenuSystemExit"));
    MDIForm_Load();
}

// The main window goes down with the frame: its menus need not come back then.
mdiMain::~mdiMain()
{
    if (m_main)
        disconnect(m_main, nullptr, this, nullptr);
}

mdiMain *mdiMain::frame()
{
    return currentFrame();
}

mdiMain *mdiMain::showNewFrame()
{
    QPointer<mdiMain> previous = currentFrame();
    currentFrame() = new mdiMain;
    // The whole screen also where no window manager maximises the frame.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        currentFrame()->setGeometry(screen->availableGeometry());
    currentFrame()->showMaximized();
    if (previous)
        previous->close();
    return currentFrame();
}

void mdiMain::closeFrame()
{
    if (mdiMain *f = currentFrame()) {
        currentFrame() = nullptr;
        f->close();
    }
}

// The main window fills the frame; while it is open its menus are the frame's.
void mdiMain::MDIForm_Load()
{
    m_main = new frmMain;
    QMdiSubWindow *sub = m_area->addSubWindow(m_main);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowIcon(windowIcon());
    menuBar()->clear();
    for (QMenu *menu : m_main->menus())
        menuBar()->addMenu(menu);
    keepMenuShortcuts(sub);
    connect(m_main, &QObject::destroyed, this, &mdiMain::showOwnMenu);
    sub->showMaximized();
}

// Qt gives the sub-window's own close command Ctrl+W besides Ctrl+F4; the main window's 货品 has
// Ctrl+W. A key bound twice does nothing at all, so the sub-window gives up every key that an entry
// of the menus uses.
void mdiMain::keepMenuShortcuts(QMdiSubWindow *sub)
{
    if (!sub->systemMenu())
        return;
    QList<QKeySequence> used;
    for (QMenu *menu : m_main->menus()) {
        for (const QAction *entry : menu->actions())
            used.append(entry->shortcuts());
    }
    for (QAction *command : sub->systemMenu()->actions()) {
        QList<QKeySequence> keys = command->shortcuts();
        const qsizetype before = keys.size();
        keys.removeIf([&used](const QKeySequence &key) { return used.contains(key); });
        if (keys.size() != before)
            command->setShortcuts(keys);
    }
}

void mdiMain::showOwnMenu()
{
    menuBar()->clear();
    menuBar()->addMenu(m_menuSystem);
}

// The user closing the frame ends the program; a frame that a new one replaces, or that the end
// of the program closes, is no longer the current one by then.
void mdiMain::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (currentFrame() == this) {
        currentFrame() = nullptr;
        Program::endProgram();
    }
}

void mdiMain::MenuChangeUser_Click()
{
    Program::reLogin({});
}

void mdiMain::MenuSystemExit_Click()
{
    Program::endProgram();
}

} // namespace Dovrak

#include "moc_mdimain.cpp"
