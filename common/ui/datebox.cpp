#include "common/ui/datebox.h"

#include "common/db/dates.h"
#include "common/platform/messages.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace Dovrak {

DateBox::DateBox(QWidget *parent) : QDateEdit(parent)
{
    lineEdit()->installEventFilter(this);
}

DateBox::DateBox(const QDate &date, QWidget *parent) : QDateEdit(date, parent)
{
    lineEdit()->installEventFilter(this);
}

Status DateBox::checkTyped() const
{
    if (!m_typing || lineEdit()->text() != m_typed || typedDate().isValid())
        return {};
    return Status::refused(MsgNoDate);
}

bool DateBox::take()
{
    if (!m_typing)
        return true;
    // A date set meanwhile by the window replaced what was typed.
    if (lineEdit()->text() != m_typed) {
        endTyping();
        return true;
    }
    const QDate typed = typedDate();
    if (!typed.isValid()) {
        warning(MsgNoDate);
        setFocus();
        lineEdit()->selectAll();
        return false;
    }
    endTyping(typed);
    return true;
}

QValidator::State DateBox::validate(QString &input, int &pos) const
{
    // While a date is typed whole, the text is the user's until the box is left; the sections of the
    // date would otherwise read each key into a part of it.
    if (m_typing)
        return QValidator::Intermediate;
    return QDateEdit::validate(input, pos);
}

bool DateBox::wholeDateSelected() const
{
    const QLineEdit *edit = lineEdit();
    return edit->hasSelectedText() && edit->selectedText() == edit->text();
}

QDate DateBox::typedDate() const
{
    const QDate date = Db::parseTypedDate(m_typed, displayFormat());
    return date.isValid() && date >= minimumDate() && date <= maximumDate() ? date : QDate();
}

void DateBox::showTyped()
{
    const QDate typed = typedDate();
    setDate(typed.isValid() ? typed : m_before);
    showText(m_typed);
    lineEdit()->setCursorPosition(int(m_typed.size()));
}

void DateBox::showText(const QString &text)
{
    // Unseen by the sections of the date, which would read it as a date of their own.
    const QSignalBlocker blocker(lineEdit());
    lineEdit()->setText(text);
}

void DateBox::endTyping()
{
    m_typing = false;
    m_typed.clear();
}

void DateBox::endTyping(const QDate &date)
{
    endTyping();
    setDate(date);
    // The same date set again leaves the text as it is: show it in the box's format.
    showText(textFromDateTime(dateTime()));
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    // A date the window set meanwhile ended what was being typed.
    if (m_typing && lineEdit()->text() != m_typed)
        endTyping();
    const QString text = event->text();
    const bool printable = !text.isEmpty() && text.at(0).isPrint()
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    if (printable && (m_typing || wholeDateSelected())) {
        if (!m_typing)
            m_before = date();
        if (!m_typing || wholeDateSelected())
            m_typed.clear();
        m_typing = true;
        m_typed += text;
        showTyped();
        event->accept();
        return;
    }
    if (m_typing && event->key() == Qt::Key_Backspace) {
        m_typed.chop(1);
        showTyped();
        event->accept();
        return;
    }
    if (m_typing && event->key() == Qt::Key_Escape) {
        endTyping(m_before);
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    // Any other key leaves the typing first (Enter, an arrow, Up and Down); a modifier alone does not.
    const bool modifierAlone = event->key() == Qt::Key_Shift || event->key() == Qt::Key_Control || event->key() == Qt::Key_Alt
        || event->key() == Qt::Key_AltGr || event->key() == Qt::Key_Meta;
    if (!modifierAlone && !take()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    QDateEdit::focusInEvent(event);
    if (m_typing) {
        // Back after a refusal: the text typed stays, selected, so that typing again replaces it.
        showText(m_typed);
        lineEdit()->selectAll();
        return;
    }
    const bool hadFocus = m_hadFocus;
    m_hadFocus = true;
    switch (event->reason()) {
    case Qt::MouseFocusReason: // the click selects it when it ends
    case Qt::PopupFocusReason: // back from a menu or the calendar
        break;
    case Qt::ActiveWindowFocusReason:
        // The window opened with the focus in the box; back from another window it is as it was.
        if (!hadFocus)
            lineEdit()->selectAll();
        break;
    default:
        lineEdit()->selectAll();
        break;
    }
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    // Another window or a menu taking the focus leaves nothing: the text typed stays until the box is.
    const bool leaving = event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
    if (leaving && (m_refusesOnLeaving || checkTyped()) && !take())
        return;
    QDateEdit::focusOutEvent(event);
    if (m_typing)
        showText(m_typed);
}

bool DateBox::focusNextPrevChild(bool next)
{
    if (!m_typing)
        return QDateEdit::focusNextPrevChild(next);
    // Tab after a date typed whole goes on to the next control, not to the next part of the date.
    if (!take())
        return true;
    return QWidget::focusNextPrevChild(next);
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    if (!take()) {
        event->accept();
        return;
    }
    QDateEdit::mousePressEvent(event);
}

void DateBox::wheelEvent(QWheelEvent *event)
{
    if (!take()) {
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press into a date being typed takes it first.
            if (!take())
                return true;
            break;
        case QEvent::MouseButtonDblClick:
            lineEdit()->selectAll();
            return true;
        case QEvent::MouseButtonRelease:
            // A click selects the whole date, so that what is typed next replaces it; a part of it
            // is reached with the arrow keys.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                lineEdit()->selectAll();
            break;
        default:
            break;
        }
    }
    return QDateEdit::eventFilter(watched, event);
}

} // namespace Dovrak

#include "moc_datebox.cpp"
