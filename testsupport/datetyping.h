#pragma once

#include "common/ui/sheet.h"
#include "testsupport/modal.h"

#include <QDateEdit>
#include <QLineEdit>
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
