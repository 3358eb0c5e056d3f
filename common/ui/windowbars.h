#pragma once

#include <QString>

class QAction;
class QBoxLayout;
class QDialog;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

namespace Dovrak {

// The bars at the top of a window laid out in one column.

// A menu bar drawn inside the window (never the platform's global bar), set as the layout's menu bar.
QMenuBar *addWindowMenuBar(QWidget *window, QBoxLayout *layout);
// A menu entry that closes the dialog (rejects it) on Ctrl+X.
QAction *addCloseMenuAction(QMenu *menu, QDialog *dialog, const QString &caption, const QString &objectName);

// The window's tool bar Toolbar1, texts under the icons, added to the layout where it stands now.
QToolBar *addWindowToolBar(QWidget *window, QBoxLayout *layout);
// The tool button Exit that closes the dialog (rejects it).
QAction *addCloseToolAction(QToolBar *toolbar, QDialog *dialog, const QString &caption);

} // namespace Dovrak
