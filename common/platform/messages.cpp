#include "common/platform/messages.h"

#include "common/platform/databaseerrors.h"

#include <QStringList>
#include <QTextStream>

namespace Dovrak {

namespace {

class StandardErrorService : public MessageService
{
public:
    MessageAnswer show(const Message &message) override
    {
        QTextStream(stderr) << message.title << u": " << message.text << u'\n';
        return defaultAnswer(message.buttons);
    }
};

std::shared_ptr<MessageService> &currentService()
{
    static std::shared_ptr<MessageService> service = std::make_shared<StandardErrorService>();
    return service;
}

QString &currentTitle()
{
    static QString title = QStringLiteral("Velno工程仓库管理软件");
    return title;
}

} // namespace

MessageService &messageService()
{
    return *currentService();
}

void installMessageService(std::shared_ptr<MessageService> service)
{
    currentService() = service ? std::move(service) : std::make_shared<StandardErrorService>();
}

QString msgTitle()
{
    return currentTitle();
}

void setMsgTitle(const QString &title)
{
    currentTitle() = title;
}

MessageAnswer defaultAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return MessageAnswer::Ok;
    case MessageButtons::OkCancel:
    case MessageButtons::RetryCancel:
    case MessageButtons::YesNoCancel:
        return MessageAnswer::Cancel;
    case MessageButtons::YesNo:
        return MessageAnswer::No;
    }
    return MessageAnswer::Ok;
}

MessageAnswer showMessage(const QString &text, MessageIcon icon, MessageButtons buttons, const QString &details)
{
    Message message{msgTitle(), text, icon, buttons, details};
    // A raw database error that the user can act on (busy, read-only, disk full, damaged) is shown as
    // what it means and what to do, with the raw text as details.
    if (icon == MessageIcon::Error || icon == MessageIcon::Warning) {
        if (const std::optional<DatabaseProblem> problem = databaseProblem(text)) {
            message.text = problem->message;
            message.details = details.isEmpty() || details == text ? text : text + u'\n' + details;
        }
    }
    return messageService().show(message);
}

void warning(const QString &text)
{
    showMessage(text, MessageIcon::Warning);
}

void error(const QString &text, const QString &details)
{
    showMessage(text, MessageIcon::Error, MessageButtons::Ok, details);
}

void information(const QString &text)
{
    showMessage(text, MessageIcon::Information);
}

bool ask(const QString &text)
{
    return showMessage(text, MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes;
}

MessageAnswer MessageRecorder::show(const Message &message)
{
    m_messages.append(message);
    if (onShow)
        onShow(message);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultAnswer(message.buttons);
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const Message &m : m_messages)
        result.append(m.text);
    return result;
}

} // namespace Dovrak
