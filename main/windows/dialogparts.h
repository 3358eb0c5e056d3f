#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace Dovrak {

// The controls the small windows of users and account sets are made of, named as the windows'
// designs name them. Enter on the button presses it.
QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption);
// The edit box "txt(index)"; Enter in it moves on as Tab does.
QLineEdit *makeTextBox(QWidget *parent, int index, bool password = false);

} // namespace Dovrak

class QGridLayout;

namespace Dovrak {

// A row of a file window: the caption, the read-only box "txt(index)" with the chosen path and the
// browse picture `browseName` beside it. Returns the box; `browse` receives the picture.
QLineEdit *addFileRow(QGridLayout *grid, int index, const QString &caption, const QString &browseName, QWidget **browse);

} // namespace Dovrak
