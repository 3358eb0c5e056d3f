/*
 * Builds the main window with its menu and keeps track of a single one for the static methods.
 * showFrame makes it when there is none and otherwise shows the one at hand.
 */
#include "mdimain.h"

#include <QApplication>
#include <QMenuBar>
#include <QPointer>

namespace Dovrak {

// A QPointer, because WA_DeleteOnClose has the frame deleted after closing: the pointer then turns
// null by itself and showFrame can make a new one.
static QPointer<mdiMain> &currentFrame()
{
    static QPointer<mdiMain> frame;
    return frame;
}

mdiMain::mdiMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mdiMain"));
    setWindowTitle(QStringLiteral("Velno软件"));
    setAttribute(Qt::WA_DeleteOnClose);
    QMenu *system = menuBar()->addMenu(QStringLiteral("系统(&S)"));
    system->setObjectName(QStringLiteral("MenuSystem"));
    QAction *changeUser = system->addAction(QStringLiteral("更换操作员"), this, &mdiMain::MenuChangeUser_Click);
    changeUser->setObjectName(QStringLiteral("MenuChangeUser"));
    QAction *exit = system->addAction(QStringLiteral("退出"), this, &mdiMain::MenuSystemExit_Click);
    exit->setObjectName(QStringLiteral("MenuSystemExit"));
}

// Null before showFrame and after the frame is deleted; asking does not create one.
mdiMain *mdiMain::frame()
{
    return currentFrame();
}

void mdiMain::showFrame()
{
    if (!currentFrame())
        currentFrame() = new mdiMain;
    currentFrame()->showMaximized();
}

void mdiMain::closeFrame()
{
    if (currentFrame())
        currentFrame()->close();
}

void mdiMain::MenuChangeUser_Click()
{
    // The re-login comes with the login window.
}

void mdiMain::MenuSystemExit_Click()
{
    QApplication::exit(0);
}

} // namespace Dovrak
