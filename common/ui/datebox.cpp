#include "common/ui/datebox.h"

#include "common/db/dates.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace Dovrak {

namespace {

bool typesText(const QKeyEvent &event)
{
    const QString text = event.text();
    return !text.isEmpty() && text.at(0).isPrint()
        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

bool isModifierAlone(const QKeyEvent &event)
{
    const int key = event.key();
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Meta;
}

// A key of a shortcut (a button's Alt+letter, a command's Ctrl+key); Tab, Enter and the arrows leave the
// box as keys of its own.
bool isShortcutKey(const QKeyEvent &event)
{
    return (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && !isModifierAlone(event);
}

} // namespace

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
    if (!m_typing || lineEdit()->text() != m_typed || typedDate().isValid() || (m_acceptsEmpty && typedEmpty()))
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
    if (m_acceptsEmpty && typedEmpty()) {
        endTyping(QDate());
        return true;
    }
    const QDate typed = typedDate();
    if (!typed.isValid()) {
        warning(MsgNoDate);
        m_refusalSaid = true;
        setFocus();
        lineEdit()->selectAll();
        return false;
    }
    endTyping(typed);
    return true;
}

bool DateBox::takeOnClick()
{
    // The refusal of this text was said: a click into the box is no new entry, only the text is
    // selected whole, so that the date typed next replaces it.
    if (m_refusalSaid && m_typing && lineEdit()->text() == m_typed && !checkTyped()) {
        lineEdit()->selectAll();
        return false;
    }
    return take();
}

void DateBox::setRefusalSaid()
{
    if (m_typing)
        m_refusalSaid = true;
}

void DateBox::setHeldDate(const QDate &date)
{
    if (!Db::isBlankDate(date)) {
        endTyping(date);
        return;
    }
    // No date to open the calendar on: today is the date most often picked.
    setDate(Clock::today());
    endTyping(QDate());
}

QDate DateBox::heldDate() const
{
    return m_empty ? QDate() : date();
}

QString DateBox::textFromDateTime(const QDateTime &dateTime) const
{
    // A box that holds no date shows nothing; the bounds it measures its width by still show.
    if (m_empty && dateTime == this->dateTime())
        return QString();
    return QDateEdit::textFromDateTime(dateTime);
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

bool DateBox::typedEmpty() const
{
    return m_typed.trimmed().isEmpty();
}

QDate DateBox::typedDate() const
{
    const QDate date = Db::parseTypedDate(m_typed, displayFormat());
    return date.isValid() && date >= minimumDate() && date <= maximumDate() ? date : QDate();
}

void DateBox::showTyped()
{
    // What is typed now is another entry, judged (and refused) anew.
    m_refusalSaid = false;
    const QDate typed = typedDate();
    // The box holds the date typed, no date for a text emptied where that is allowed, or else what it
    // held before.
    m_empty = typed.isValid() ? false : (m_acceptsEmpty && typedEmpty()) || m_beforeEmpty;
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
    m_refusalSaid = false;
}

void DateBox::endTyping(const QDate &date)
{
    endTyping();
    m_empty = !date.isValid();
    if (date.isValid())
        setDate(date);
    // The same date set again leaves the text as it is: show it in the box's format.
    showText(m_empty ? QString() : textFromDateTime(dateTime()));
}

void DateBox::startTyping()
{
    m_before = date();
    m_beforeEmpty = m_empty;
    m_typing = true;
    m_typed.clear();
    m_refusalSaid = false;
}

bool DateBox::event(QEvent *event)
{
    // A shortcut (a button's Alt+letter, a command's Ctrl+key) acts before the box sees its key: the
    // date typed is taken first, so that the command reads it, or refused, and the shortcut then does
    // not act; the key that follows is the shortcut's, not the box's.
    // Ctrl+Z while a date is typed is the box's own: it gives up what was typed (keyPressEvent).
    if (event->type() == QEvent::ShortcutOverride && m_typing && !isReadOnly()
        && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Undo)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride && m_typing && !isReadOnly() && isShortcutKey(*static_cast<QKeyEvent *>(event))
        && !take()) {
        m_shortcutRefused = true;
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    if (isReadOnly()) {
        QDateEdit::keyPressEvent(event);
        return;
    }
    if (m_shortcutRefused) {
        // Refused already, as a shortcut.
        m_shortcutRefused = false;
        event->accept();
        return;
    }
    // A date the window set meanwhile ended what was being typed.
    if (m_typing && lineEdit()->text() != m_typed)
        endTyping();
    const bool printable = typesText(*event);
    const QString text = event->text();
    // The whole text selected (a click, a refusal) is replaced by what is typed, or removed.
    const bool whole = wholeDateSelected();
    if (printable && (m_typing || m_empty || whole)) {
        if (!m_typing)
            startTyping();
        else if (whole)
            m_typed.clear();
        m_typed += text;
        showTyped();
        event->accept();
        return;
    }
    const bool erase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    if (erase && (m_typing || m_empty || whole)) {
        if (!m_typing && !m_empty)
            startTyping();
        if (whole)
            m_typed.clear();
        else if (event->key() == Qt::Key_Backspace)
            m_typed.chop(1);
        if (m_typing)
            showTyped();
        event->accept();
        return;
    }
    // Escape, or Ctrl+Z as in any edit box, gives the date back that the box had before the typing
    // (a Delete that emptied it included).
    if (m_typing && (event->key() == Qt::Key_Escape || event->matches(QKeySequence::Undo))) {
        setDate(m_before);
        endTyping(m_beforeEmpty ? QDate() : m_before);
        lineEdit()->selectAll();
        event->accept();
        return;
    }
    if (m_empty && !m_typing) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Ends the editing as a date does, with no date to give.
            event->ignore();
            Q_EMIT editingFinished();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
            // No date to step or to move within.
            event->accept();
            return;
        default:
            QDateEdit::keyPressEvent(event);
            return;
        }
    }
    // Any other key leaves the typing first (Enter, an arrow, Up and Down); a modifier alone does not.
    if (!isModifierAlone(*event) && !take()) {
        event->accept();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    // An empty box has no part of a date to select.
    if (m_empty)
        QAbstractSpinBox::focusInEvent(event);
    else
        QDateEdit::focusInEvent(event);
    if (m_picked && event->reason() == Qt::PopupFocusReason) {
        // Back from the calendar with a date picked: selected whole, so that a date typed next replaces it.
        m_picked = false;
        lineEdit()->selectAll();
        return;
    }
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
    // An empty box has no parts to go through.
    if (m_empty && !m_typing)
        return QWidget::focusNextPrevChild(next);
    if (!m_typing)
        return QDateEdit::focusNextPrevChild(next);
    // Tab after a date typed whole goes on to the next control, not to the next part of the date.
    if (!take())
        return true;
    return QWidget::focusNextPrevChild(next);
}

void DateBox::mousePressEvent(QMouseEvent *event)
{
    if (!takeOnClick()) {
        event->accept();
        return;
    }
    // The press may open the calendar.
    watchCalendar();
    QDateEdit::mousePressEvent(event);
}

void DateBox::wheelEvent(QWheelEvent *event)
{
    // No date to step from.
    if (!take() || m_empty) {
        event->accept();
        return;
    }
    QDateEdit::wheelEvent(event);
}

void DateBox::watchCalendar()
{
    if (m_watchesCalendar || !calendarPopup())
        return;
    QCalendarWidget *calendar = calendarWidget();
    if (!calendar)
        return;
    m_watchesCalendar = true;
    // After the box's own handling of the pick, which sets the date and closes the calendar.
    connect(calendar, &QCalendarWidget::clicked, this, &DateBox::takePicked);
    connect(calendar, &QCalendarWidget::activated, this, &DateBox::takePicked);
}

void DateBox::takePicked(const QDate &date)
{
    if (!date.isValid() || date < minimumDate() || date > maximumDate())
        return;
    endTyping(date);
    m_picked = !hasFocus();
    lineEdit()->selectAll();
}

bool DateBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A press into a date being typed takes it first.
            if (!takeOnClick())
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
