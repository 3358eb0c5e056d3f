#include "common/platform/messages.h"

#include "common/platform/databaseerrors.h"

#include <QStringList>
#include <QTextStream>

namespace Dovrak {

namespace {

// Where no window shows messages (the benchmarks, the command-line tools): the title and the text on
// one line, the details (a file's reason, the database's words) on the next.
class StandardErrorService : public MessageService
{
public:
    MessageAnswer show(const Message &message) override
    {
        QTextStream out(stderr);
        out << message.title << QStringLiteral(": ") << message.text << Qt::endl;
        if (!message.details.isEmpty())
            out << message.details << Qt::endl;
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

// A raw database error that the user can act on (busy, read-only, disk full, damaged) is shown as
// what it means and what to do, with the raw text as details. A question keeps its words: its
// buttons answer them.
Message inPlainWords(Message message)
{
    if (message.icon == MessageIcon::Question)
        return message;
    if (const std::optional<DatabaseProblem> problem = databaseProblem(message.text)) {
        if (message.details.isEmpty() || message.details == message.text)
            message.details = message.text;
        else
            message.details = message.text + u'\n' + message.details;
        message.text = problem->message;
    }
    return message;
}

// What every window reaches as the message service: it puts each message into plain words, then
// hands it to the service in force. So no window, whichever way it shows a message, can show a raw
// database text instead of what it means.
class PlainWordsService : public MessageService
{
public:
    MessageAnswer show(const Message &message) override { return currentService()->show(inPlainWords(message)); }
};

} // namespace

MessageService &messageService()
{
    static PlainWordsService service;
    return service;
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
    return messageService().show(Message{msgTitle(), text, icon, buttons, details});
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

void showFailure(const Problem &problem, MessageIcon refusalIcon)
{
    if (problem.text.isEmpty())
        return;
    switch (problem.kind) {
    case Failure::Error:
        error(problem.text, problem.details);
        break;
    case Failure::Refused:
        showMessage(problem.text, refusalIcon, MessageButtons::Ok, problem.details);
        break;
    case Failure::Cancelled:
        break;
    }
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
