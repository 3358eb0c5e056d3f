/*
 * Builds the text boxes and foot buttons that dialogs share, arranged so that Enter moves between
 * fields instead of pressing a button.
 */
#include "basicdata/windows/dialogfields.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak::BasicData {

QLineEdit *addLabelledField(QDialog *dialog, QGridLayout *layout, int row, const QString &name, const QString &label)
{
    auto *edit = new QLineEdit(dialog);
    edit->setObjectName(name);
    layout->addWidget(new QLabel(label, dialog), row, 0);
    layout->addWidget(edit, row, 1);
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit] {
        // QLineEdit leaves Tab to Qt's focus handling, so a made-up Tab press moves on in tab
        // order; sendEvent returns only after delivery, so the event can live on the stack.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(edit, &tab);
    });
    return edit;
}

QPushButton *dialogButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would then
    // click one.
    button->setAutoDefault(false);
    return button;
}

QPushButton *addSaveAndClose(QDialog *dialog, QBoxLayout *layout, const QString &saveName, const QString &saveCaption)
{
    QPushButton *save = dialogButton(dialog, saveName, saveCaption);
    QPushButton *close = dialogButton(dialog, QStringLiteral("cmdClose"), QStringLiteral("关闭(&C)"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // The save button is returned unconnected; the caller must attach its own slot.
    return save;
}

} // namespace Dovrak::BasicData
