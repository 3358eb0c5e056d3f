#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace Dovrak {

// Every message of the system goes through one service: the program installs one that shows message
// boxes; tests install a MessageRecorder that keeps what was shown and answers from a script.
enum class MessageIcon { None, Information, Warning, Error, Question };

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };

enum class MessageAnswer { Ok, Cancel, Yes, No, Retry };

struct Message
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::Ok;
    QString details; // technical cause, shown on demand where it helps
};

class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const Message &message) = 0;
};

// The service every message goes through: it puts a raw database error that the user can act on
// (busy, read-only, disk full, damaged; see databaseerrors.h) into words, the raw text becoming the
// details, except in a question, and hands the message to the service installed. Without one
// installed, messages go to standard error (the title and the text on a line, the details on the
// next) and get the default answer.
MessageService &messageService();
void installMessageService(std::shared_ptr<MessageService> service);

// The title of message boxes: the "msgTitle" that the program publishes at its start.
QString msgTitle();
void setMsgTitle(const QString &title);

// The answer a box gives when it is closed without a choice: OK, Yes (first button) or Cancel.
MessageAnswer defaultAnswer(MessageButtons buttons);

MessageAnswer showMessage(const QString &text, MessageIcon icon = MessageIcon::Information,
                          MessageButtons buttons = MessageButtons::Ok, const QString &details = QString());
void warning(const QString &text);
void error(const QString &text, const QString &details = QString());
void information(const QString &text);
// A Yes/No question; true when the answer is Yes.
bool ask(const QString &text);

// Shows why a rule did not succeed: a refusal with `refusalIcon` (a warning unless the window wants
// another), an error with the error icon and its details, a cancel not at all.
void showFailure(const Problem &problem, MessageIcon refusalIcon = MessageIcon::Warning);

// Shows why `outcome` failed, when it did (showFailure), and returns whether it succeeded.
template<typename Self> bool showIfFailed(const Failable<Self> &outcome, MessageIcon refusalIcon = MessageIcon::Warning)
{
    if (!outcome.ok())
        showFailure(outcome.problem(), refusalIcon);
    return outcome.ok();
}

// Records every message; answers come from the queue, then the default answer of the buttons.
class MessageRecorder : public MessageService
{
public:
    MessageAnswer show(const Message &message) override;

    void answerNext(MessageAnswer answer) { m_answers.append(answer); }
    void clear()
    {
        m_messages.clear();
        m_answers.clear();
    }

    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const;
    QString lastText() const { return m_messages.isEmpty() ? QString() : m_messages.last().text; }
    bool contains(const QString &text) const { return texts().contains(text); }

    // Called with each message as it is shown, before the answer is taken (tests that must act while
    // a box is "open").
    std::function<void(const Message &)> onShow;

private:
    QList<Message> m_messages;
    QList<MessageAnswer> m_answers;
};

} // namespace Dovrak
