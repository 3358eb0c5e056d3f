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
// it in the box's format; a text that is no date is refused with MsgNoDate, and stays as typed, with
// the focus, while the box keeps the date it had. Escape gives up what was typed. A part of the date
// reached with the arrow keys is edited as a QDateEdit does.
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
    // when nothing was typed; else says why, and keeps the text, the date it had and the focus.
    bool take();
    // Off for the editor of a grid's cell: the grid asks checkTyped when the cell is left and says
    // why itself, so that a click on another cell is refused in one message, not two.
    void setRefusesOnLeaving(bool refuses) { m_refusesOnLeaving = refuses; }

protected:
    QValidator::State validate(QString &input, int &pos) const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool wholeDateSelected() const;
    QDate typedDate() const;
    // Shows the text typed, the box holding the date it reads as (or the date it had).
    void showTyped();
    void showText(const QString &text);
    void endTyping();
    // Ends the typing with `date`, shown in the box's format.
    void endTyping(const QDate &date);

    bool m_typing = false; // a date is being typed whole
    QString m_typed;       // what was typed
    QDate m_before;        // the date the box had when the typing began
    bool m_refusesOnLeaving = true;
    bool m_hadFocus = false;
};

} // namespace Dovrak
