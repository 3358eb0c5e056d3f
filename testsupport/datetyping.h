#pragma once

#include "common/ui/sheet.h"
#include "testsupport/modal.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

// Types a date into a date box as a person does: for the tests of the date box and of the windows
// that hold one (header-only: the tests that use it link the widgets). The box's window must be
// shown and active, so that the click gives it the focus and the keys reach it.
namespace Dovrak::Testing {

// How the box is entered before typing: a click into its text, a click and then a double-click, or
// the keyboard (Tab, or the focus the window opened with).
enum class DateEntry { Click, DoubleClick, Key };

inline const char *dateEntryName(DateEntry entry)
{
    switch (entry) {
    case DateEntry::Click:
        return "click";
    case DateEntry::DoubleClick:
        return "double_click";
    case DateEntry::Key:
        return "key";
    }
    return "";
}

// Enters `box` so, then types `text` key by key; it is left to the caller (Tab, Enter, a click).
// The click falls into the day of the date shown, where a cursor placed by the click would take the
// keys into the day alone.
inline void typeIntoDateBox(QDateEdit *box, DateEntry entry, const QString &text)
{
    auto *edit = box->findChild<QLineEdit *>();
    const QPoint inTheDay(edit->fontMetrics().horizontalAdvance(edit->text()) - 2, edit->height() / 2);
    switch (entry) {
    case DateEntry::Click:
        QTest::mouseClick(edit, Qt::LeftButton, {}, inTheDay);
        break;
    case DateEntry::DoubleClick:
        QTest::mouseClick(edit, Qt::LeftButton, {}, inTheDay);
        QTest::mouseDClick(edit, Qt::LeftButton, {}, inTheDay);
        break;
    case DateEntry::Key:
        // Tab into it, or the focus the window opened with.
        if (!box->hasFocus())
            box->setFocus(Qt::TabFocusReason);
        break;
    }
    QTest::keyClicks(box, text);
}

// Opens the calendar of `box` as a person does, by a click on the box's arrow; the calendar shown,
// or null when none opened.
inline QCalendarWidget *openCalendar(QDateEdit *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, arrow.center());
    QCalendarWidget *calendar = box->calendarWidget();
    return calendar && calendar->isVisible() ? calendar : nullptr;
}

// Picks `date` in the calendar of `box` as a person does: the calendar opened (openCalendar), the day
// is found there (the keys would), and a click on it picks it. True when the calendar opened and the
// day was clicked.
inline bool pickInCalendar(QDateEdit *box, const QDate &date)
{
    QCalendarWidget *calendar = openCalendar(box);
    if (!calendar)
        return false;
    auto *days = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    if (!days)
        return false;
    // The day selected is the calendar's current cell, which the click then picks.
    calendar->setSelectedDate(date);
    const QRect day = days->visualRect(days->currentIndex());
    if (calendar->selectedDate() != date || !day.isValid())
        return false;
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, day.center());
    QCoreApplication::processEvents();
    return true;
}

// The same for a date cell of a sheet: a click on the cell and the keys (the first opens the cell's
// date box), a double-click that opens it and the keys, or the keys on the cell made active.
inline void typeIntoDateCell(Sheet &sheet, int row, int column, DateEntry entry, const QString &text)
{
    const QPoint cell = sheet.visualRect(sheet.model()->index(row, column)).center();
    switch (entry) {
    case DateEntry::Click:
        QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, cell);
        break;
    case DateEntry::DoubleClick:
        QTest::mouseDClick(sheet.viewport(), Qt::LeftButton, {}, cell);
        break;
    case DateEntry::Key:
        sheet.setCurrentCell(row, column);
        sheet.setFocus(Qt::TabFocusReason);
        break;
    }
    keys(text);
}

} // namespace Dovrak::Testing
