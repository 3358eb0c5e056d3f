/*
 * Turns a Message into a modal QMessageBox and its result back into a MessageAnswer: show() maps
 * the icon and button set to Qt's values, runs the box and translates the button that ended it.
 */
#include "common/ui/messagebox.h"

#include "common/ui/dialogowner.h"
#include "common/ui/waitcursor.h"

#include <QMessageBox>

namespace Dovrak {

static QMessageBox::Icon iconOf(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::None:
        break;
    }
    // None ends up here, as does a value outside the enumeration.
    return QMessageBox::NoIcon;
}

static QMessageBox::StandardButtons buttonsOf(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return QMessageBox::Ok;
    case MessageButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MessageButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    // A value matching no case still gets one button to close the box with.
    return QMessageBox::Ok;
}

static MessageAnswer answerOf(int button, MessageButtons buttons)
{
    switch (button) {
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Retry:
        return MessageAnswer::Retry;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    }
    // Any other result of exec() has no answer of its own, so the button set decides.
    return defaultAnswer(buttons);
}

MessageAnswer MessageBoxService::show(const Message &message)
{
    QMessageBox box(iconOf(message.icon), message.title, message.text, buttonsOf(message.buttons), dialogOwner());
    if (!message.details.isEmpty())
        box.setDetailedText(message.details);
    // Must be a named local: a temporary would be destroyed before exec() runs, whereas this one
    // lives until the answer is worked out.
    const PointerWhileAsking pointer;
    return answerOf(box.exec(), message.buttons);
}

void installMessageBoxes()
{
    installMessageService(std::make_shared<MessageBoxService>());
}

} // namespace Dovrak
