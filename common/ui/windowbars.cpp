/*
 * Builds the bars of a window and their closing actions, both of which end the dialog through
 * QDialog::reject, so its caller sees a cancel.
 */
#include "common/ui/windowbars.h"

#include <QBoxLayout>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace Dovrak {

QMenuBar *addWindowMenuBar(QWidget *window, QBoxLayout *layout)
{
    auto *menuBar = new QMenuBar(window);
    menuBar->setNativeMenuBar(false);
    // A layout keeps its menu bar apart from its items, so it sits on top whenever this is called;
    // the tool bar, an ordinary item, depends on the order of calls.
    layout->setMenuBar(menuBar);
    return menuBar;
}

QAction *addCloseMenuAction(QMenu *menu, QDialog *dialog, const QString &caption, const QString &objectName)
{
    QAction *close = menu->addAction(caption, QKeySequence(Qt::CTRL | Qt::Key_X), dialog, &QDialog::reject);
    close->setObjectName(objectName);
    return close;
}

QToolBar *addWindowToolBar(QWidget *window, QBoxLayout *layout)
{
    auto *toolbar = new QToolBar(window);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(toolbar);
    return toolbar;
}

QAction *addCloseToolAction(QToolBar *toolbar, QDialog *dialog, const QString &caption)
{
    QAction *close = toolbar->addAction(dialog->style()->standardIcon(QStyle::SP_DialogCloseButton), caption, dialog,
                                        &QDialog::reject);
    close->setObjectName(QStringLiteral("Exit"));
    return close;
}

} // namespace Dovrak
