#pragma once

#include "common/platform/result.h"

#include <QDateEdit>

namespace Dovrak {

inline const QString MsgNoDate = QStringLiteral("日期格式不正确!");

// The date box of every window: a QDateEdit into which a date is typed whole. A click or a
// double-click into it, or its entry by the keyboard (Tab, a shortcut, the window's setFocus), selects
// its whole date, and what is typed then replaces it: "2026-12-05", "2026-12-5", "2026/12/5" or
// "20261205" (parseTypedDate, after the box's display format). While it is typed the box shows the
// text as typed and holds the date it reads as, or the date it had while the text is no date yet.
// Leaving it (Tab, Enter, a click elsewhere, a key that moves within the box) takes the date and shows
// it in the box's format, and so does a shortcut pressed in it (确定(&Q)'s Alt+Q) before it acts; a
// text that is no date is refused with MsgNoDate, and stays as typed, with the focus, while the box
// keeps the date it had (a shortcut refused so does not act). Escape gives up what was typed. A part
// of the date reached with the arrow keys is edited as a QDateEdit does. Backspace or Delete on the
// whole date (a click selects it, and so does a refusal) removes all of it. A date picked in the
// calendar is the box's date, selected whole, so that a date typed next replaces it.
//
// A box for a date that may be empty (setAcceptsEmpty) takes an empty text as no date: it then shows
// nothing and holds no date (heldDate), until a date is typed or picked. Any other box refuses an
// empty text as it refuses any text that is no date.
//
//   auto *from = new DateBox(this);
//   from->setCalendarPopup(true);
//   from->setDisplayFormat(u"yyyy-MM-dd"_s);
//   …
//   if (!from->take()) return;   // before a command reads date() while the box may hold the focus
class DateBox : public QDateEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    explicit DateBox(const QDate &date, QWidget *parent = nullptr);

    // Whether the text being typed reads as a date (true when nothing is being typed); refused with
    // MsgNoDate when not. Says nothing itself: for a grid that judges its cell's editor.
    Status checkTyped() const;
    // Ends the typing: true when the text typed reads as a date, which the box shows as its date, or
    // when nothing was typed; else says why, and keeps the text, the date it had and the focus. A
    // click into the box takes the date typed as well, but a text refused once is not refused in
    // words again by a click into the box: it stays selected, for the date typed anew.
    bool take();
    // Off for the editor of a grid's cell: the grid asks checkTyped when the cell is left and says
    // why itself, so that a click on another cell is refused in one message, not two.
    void setRefusesOnLeaving(bool refuses) { m_refusesOnLeaving = refuses; }
    // The text being typed was refused in words by whoever judged it (a grid leaving the cell): a click
    // into the box does not say it again (see take()).
    void setRefusalSaid();

    // On for a date that may be empty: an empty text is taken as no date.
    void setAcceptsEmpty(bool accepts) { m_acceptsEmpty = accepts; }
    // Shows `date`, or no date for an invalid one or the set's blank date (a box that accepts
    // empty), ending any typing. A box set so to no date opens its calendar on today (date() is
    // today); one emptied by typing keeps, as date(), the date it had, where its calendar opens.
    void setHeldDate(const QDate &date);
    // The date the box holds, as typed so far (see date()), or an invalid date while it holds none.
    QDate heldDate() const;

protected:
    bool event(QEvent *event) override;
    QString textFromDateTime(const QDateTime &dateTime) const override;
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // take() for a click into the box: silent on a text already refused in words.
    bool takeOnClick();
    bool wholeDateSelected() const;
    bool typedEmpty() const;
    QDate typedDate() const;
    // Shows the text typed, the box holding the date it reads as (or what it held: a date or none).
    void showTyped();
    void showText(const QString &text);
    void endTyping();
    // Ends the typing with `date`, shown in the box's format; an invalid date shows no date.
    void endTyping(const QDate &date);
    // Starts typing over the date shown, with nothing typed yet.
    void startTyping();
    // Takes a date picked in the calendar, once the calendar has been made.
    void watchCalendar();
    void takePicked(const QDate &date);

    bool m_typing = false;      // a date is being typed whole
    QString m_typed;            // what was typed
    QDate m_before;             // the date the box had when the typing began
    bool m_beforeEmpty = false; // and whether it held no date then
    bool m_empty = false;       // the box holds no date
    bool m_acceptsEmpty = false;
    bool m_refusesOnLeaving = true;
    bool m_hadFocus = false;
    bool m_watchesCalendar = false;
    bool m_picked = false;          // a date was picked in the calendar, which gives the focus back
    bool m_shortcutRefused = false; // the date typed was refused as a shortcut's key came
    bool m_refusalSaid = false;     // the text typed was refused in words, and not typed into since
};

} // namespace Dovrak
