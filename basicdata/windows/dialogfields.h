#pragma once

#include <QString>

class QBoxLayout;
class QDialog;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace Dovrak::BasicData {

// Asked before a window closes with typed work that was not saved.
inline const QString MsgUnsavedWork = QStringLiteral("数据尚未保存,确定要退出吗?");

// A text box and its label in row `row` of a form; Enter in it moves on as Tab does.
QLineEdit *addLabelledField(QDialog *dialog, QGridLayout *layout, int row, const QString &name, const QString &label);

// A button that Enter in a text box does not press.
QPushButton *dialogButton(QWidget *parent, const QString &name, const QString &caption);

// The save button and "关闭(&C)" (cmdClose, which closes the dialog as Esc does) at the foot of a
// dialog; returns the save button.
QPushButton *addSaveAndClose(QDialog *dialog, QBoxLayout *layout, const QString &saveName, const QString &saveCaption);

} // namespace Dovrak::BasicData
