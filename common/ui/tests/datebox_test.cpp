// The date box of every window: a date typed whole after a click, a double-click, Tab or a pick in
// its calendar is the date kept, also by a shortcut that acts on it, and a text that is no date is
// refused with a message; a box for a date that may be empty is emptied by Backspace or Delete.
// Built twice: offscreen with the other widget tests, and on a real X server (Xvfb), where a click,
// the focus, the selection and the calendar are a window system's.

#include "common/db/dates.h"
#include "common/platform/clock.h"
#include "common/ui/datebox.h"
#include "common/ui/sheet.h"

#include "testsupport/datetyping.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;
using Testing::DateEntry;

namespace {

const QDate Before(2024, 1, 15);

// A window with a line edit that holds the focus first, the date box and a button after it.
class DateBoxWindow
{
public:
    explicit DateBoxWindow(const QString &format = u"yyyy-MM-dd"_s)
    {
        auto *layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        box = new DateBox(Before, &window);
        box->setCalendarPopup(true);
        box->setDisplayFormat(format);
        after = new QPushButton(u"确定(&Q)"_s, &window);
        layout->addWidget(first);
        layout->addWidget(box);
        layout->addWidget(after);
        window.resize(320, 160);
        window.show();
        // On a real X server without a window manager the window system makes no window active:
        // the application's active window is what the keys and the focus follow.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        first->setFocus();
        Testing::messages().clear();
    }

    QLineEdit *text() const { return box->findChild<QLineEdit *>(); }

    QWidget window;
    QLineEdit *first = nullptr;
    DateBox *box = nullptr;
    QPushButton *after = nullptr;
};

enum class Leave { Tab, Enter, Click };

// A text typed whole, how the box was entered and left, and what it kept: the date, or the message
// that refused the text (the box then keeps its date, the text as typed and the focus).
struct TypedDateCase
{
    const char *name;
    DateEntry entry;
    QString typed;
    Leave leave;
    QDate kept;    // invalid: refused
    QString shown; // the box's text afterwards
};

void PrintTo(const TypedDateCase &c, std::ostream *out)
{
    *out << c.name;
}

class TypedDates : public ::testing::TestWithParam<TypedDateCase>
{ };

TEST_P(TypedDates, AreKeptWholeOrRefusedWithAMessage)
{
    const TypedDateCase &c = GetParam();
    DateBoxWindow w;
    QSignalSpy changed(w.box, &QDateEdit::dateChanged);
    Testing::typeIntoDateBox(w.box, c.entry, c.typed);
    // While it is typed the box holds the date the text reads as, or its own.
    EXPECT_EQ(w.box->date(), c.kept.isValid() ? c.kept : Before);
    EXPECT_EQ(w.text()->text(), c.typed);

    switch (c.leave) {
    case Leave::Tab:
        QTest::keyClick(w.box, Qt::Key_Tab);
        break;
    case Leave::Enter:
        QTest::keyClick(w.box, Qt::Key_Return);
        break;
    case Leave::Click:
        QTest::mouseClick(w.after, Qt::LeftButton);
        break;
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(w.text()->text(), c.shown);
    if (c.kept.isValid()) {
        EXPECT_EQ(w.box->date(), c.kept);
        EXPECT_TRUE(Testing::messages().texts().isEmpty()) << Testing::messages().texts().join(u'|').toStdString();
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.last().at(0).toDate(), c.kept);
        if (c.leave != Leave::Enter)
            EXPECT_NE(QApplication::focusWidget(), w.box);
        return;
    }
    EXPECT_EQ(w.box->date(), Before);
    EXPECT_EQ(Testing::messages().texts(), QStringList{MsgNoDate});
    EXPECT_EQ(QApplication::focusWidget(), w.box);
    // Typing again replaces the refused text.
    Testing::messages().clear();
    QTest::keyClicks(w.box, u"2026-12-31"_s);
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_EQ(w.box->date(), QDate(2026, 12, 31));
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TypedDates,
    ::testing::Values(
        TypedDateCase{"click", DateEntry::Click, u"2026-12-05"_s, Leave::Tab, QDate(2026, 12, 5), u"2026-12-05"_s},
        TypedDateCase{"double_click", DateEntry::DoubleClick, u"2026-12-03"_s, Leave::Tab, QDate(2026, 12, 3), u"2026-12-03"_s},
        TypedDateCase{"tab", DateEntry::Key, u"2026-12-05"_s, Leave::Tab, QDate(2026, 12, 5), u"2026-12-05"_s},
        TypedDateCase{"click_then_enter", DateEntry::Click, u"2026-12-05"_s, Leave::Enter, QDate(2026, 12, 5), u"2026-12-05"_s},
        TypedDateCase{"click_then_a_button", DateEntry::Click, u"2026-12-05"_s, Leave::Click, QDate(2026, 12, 5),
                      u"2026-12-05"_s},
        TypedDateCase{"one_digit_day", DateEntry::Click, u"2026-12-5"_s, Leave::Tab, QDate(2026, 12, 5), u"2026-12-05"_s},
        TypedDateCase{"slashes", DateEntry::DoubleClick, u"2026/1/5"_s, Leave::Click, QDate(2026, 1, 5), u"2026-01-05"_s},
        TypedDateCase{"digits_alone", DateEntry::Key, u"20261205"_s, Leave::Enter, QDate(2026, 12, 5), u"2026-12-05"_s},
        TypedDateCase{"the_same_date", DateEntry::Click, u"2024-1-15"_s, Leave::Tab, Before, u"2024-01-15"_s},
        TypedDateCase{"a_day_february_lacks", DateEntry::Click, u"2026-02-30"_s, Leave::Tab, {}, u"2026-02-30"_s},
        TypedDateCase{"a_thirteenth_month", DateEntry::DoubleClick, u"2026-13-01"_s, Leave::Click, {}, u"2026-13-01"_s},
        TypedDateCase{"half_a_date", DateEntry::Key, u"2026-12"_s, Leave::Enter, {}, u"2026-12"_s},
        TypedDateCase{"letters", DateEntry::Click, u"abc"_s, Leave::Enter, {}, u"abc"_s},
        TypedDateCase{"a_digit_too_many", DateEntry::Click, u"2026-12-055"_s, Leave::Tab, {}, u"2026-12-055"_s}),
    [](const ::testing::TestParamInfo<TypedDateCase> &info) { return std::string(info.param.name); });

// A date typed whole is the box's date at once: a command that reads the box without the focus
// leaving it (a tool button) finds it. Each key of a text that is no date yet leaves the box's date.
TEST(DateBox, HoldsTheTypedDateWhileItIsTyped)
{
    DateBoxWindow w;
    Testing::typeIntoDateBox(w.box, DateEntry::Click, u"2026-12-1"_s);
    EXPECT_EQ(w.box->date(), QDate(2026, 12, 1));
    QTest::keyClick(w.box, '9');
    EXPECT_EQ(w.box->date(), QDate(2026, 12, 19));
    QTest::keyClick(w.box, Qt::Key_Backspace);
    QTest::keyClick(w.box, Qt::Key_Backspace);
    EXPECT_EQ(w.text()->text(), u"2026-12-"_s);
    EXPECT_EQ(w.box->date(), Before);
    EXPECT_TRUE(w.box->checkTyped().wasRefused());
    QTest::keyClick(w.box, '7');
    EXPECT_TRUE(w.box->checkTyped().ok());
    EXPECT_TRUE(w.box->take());
    EXPECT_EQ(w.box->date(), QDate(2026, 12, 7));
    EXPECT_EQ(w.text()->text(), u"2026-12-07"_s);
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
}

// A button's shortcut pressed while a date is typed (确定(&Q)'s Alt+Q) acts on the date typed, or not at
// all when the text is no date: it is refused in words once, and the box keeps the focus.
TEST(DateBox, AShortcutActsOnTheDateTypedOrNotAtAll)
{
    DateBoxWindow w;
    QList<QDate> read;
    QObject::connect(w.after, &QPushButton::clicked, [&] { read.append(w.box->date()); });
    Testing::typeIntoDateBox(w.box, DateEntry::Click, u"2026-02-30"_s);
    QTest::keyClick(w.box, Qt::Key_Q, Qt::AltModifier);
    QTest::qWait(200); // a shortcut clicks its button after a short animation
    EXPECT_TRUE(read.isEmpty());
    EXPECT_EQ(Testing::messages().texts(), QStringList{MsgNoDate});
    EXPECT_EQ(QApplication::focusWidget(), w.box);
    EXPECT_EQ(w.text()->selectedText(), u"2026-02-30"_s);

    Testing::messages().clear();
    QTest::keyClicks(w.box, u"2026-3-1"_s);
    QTest::keyClick(w.box, Qt::Key_Q, Qt::AltModifier);
    QTest::qWait(200);
    EXPECT_EQ(read, QList<QDate>{QDate(2026, 3, 1)});
    EXPECT_EQ(w.text()->text(), u"2026-03-01"_s);
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
}

// A window that opens with the focus in the box takes a date typed at once whole.
TEST(DateBox, AWindowOpenedOnTheBoxTakesTheDateTypedAtOnce)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *box = new DateBox(Before, &window);
    box->setDisplayFormat(u"yyyy-MM-dd"_s);
    layout->addWidget(box);
    layout->addWidget(new QPushButton(u"确定(&Q)"_s, &window));
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, u"2026-12-05"_s);
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_EQ(box->date(), QDate(2026, 12, 5));
}

// Escape gives up what was typed: the box shows its date again, and the window is not closed by it.
TEST(DateBox, EscapeGivesUpTheTypedText)
{
    DateBoxWindow w;
    Testing::typeIntoDateBox(w.box, DateEntry::Click, u"2026-02-30"_s);
    QTest::keyClick(w.box, Qt::Key_Escape);
    EXPECT_EQ(w.text()->text(), u"2024-01-15"_s);
    EXPECT_EQ(w.box->date(), Before);
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
    EXPECT_NE(QApplication::focusWidget(), w.box);
}

// A month box (yyyy-MM) takes a month typed whole, its first day as the date.
TEST(DateBox, AMonthBoxTakesAMonthTypedWhole)
{
    DateBoxWindow w(u"yyyy-MM"_s);
    Testing::typeIntoDateBox(w.box, DateEntry::Click, u"2026-3"_s);
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_EQ(w.box->date(), QDate(2026, 3, 1));
    EXPECT_EQ(w.text()->text(), u"2026-03"_s);
}

// A date picked in the calendar is the box's date, selected whole: a date typed next replaces it, and
// Tab leaves the box with the date typed, or refuses a text that is no date.
TEST(DateBox, ADateTypedAfterACalendarPickIsTaken)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "the focus comes back from the calendar on a real screen: ui_datebox_screen_tests runs it";
    for (const auto &[typed, kept] : {std::pair{u"2026-12-05"_s, QDate(2026, 12, 5)}, std::pair{u"2026-02-30"_s, QDate()}}) {
        SCOPED_TRACE(typed.toStdString());
        DateBoxWindow w;
        w.box->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(Testing::pickInCalendar(w.box, QDate(2024, 2, 10)));
        EXPECT_EQ(w.box->date(), QDate(2024, 2, 10));
        EXPECT_EQ(w.text()->text(), u"2024-02-10"_s);
        ASSERT_EQ(QApplication::focusWidget(), w.box);
        QTest::keyClicks(w.box, typed);
        EXPECT_EQ(w.text()->text(), typed);
        QTest::keyClick(w.box, Qt::Key_Tab);
        if (kept.isValid()) {
            EXPECT_EQ(w.box->date(), kept);
            EXPECT_EQ(w.text()->text(), u"2026-12-05"_s);
            EXPECT_TRUE(Testing::messages().texts().isEmpty());
            EXPECT_NE(QApplication::focusWidget(), w.box);
        } else {
            EXPECT_EQ(Testing::messages().texts(), QStringList{MsgNoDate});
            EXPECT_EQ(w.box->date(), QDate(2024, 2, 10)) << "the date picked stays";
            EXPECT_EQ(QApplication::focusWidget(), w.box);
        }
    }
}

// The same in a date cell of a sheet: the date typed after a pick is the one the cell keeps.
TEST(DateBox, ADateTypedAfterACalendarPickIsTheCells)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "the focus comes back from the calendar on a real screen: ui_datebox_screen_tests runs it";
    Sheet sheet;
    sheet.setColumns(
        {{QString(), CellType::text(), false, true}, {u"到期日"_s, CellType::date()}, {u"备注"_s, CellType::text()}});
    sheet.sheetModel()->setRowCount(1);
    sheet.sheetModel()->setValue(0, 1, Before);
    sheet.resize(600, 200);
    sheet.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    QApplication::setActiveWindow(&sheet);
    ASSERT_TRUE(sheet.setCurrentCell(0, 1));
    sheet.setFocus();
    QTest::keyClick(&sheet, Qt::Key_F2);
    auto *cell = qobject_cast<DateBox *>(QApplication::focusWidget());
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(Testing::pickInCalendar(cell, QDate(2024, 2, 10)));
    ASSERT_EQ(QApplication::focusWidget(), cell);
    QTest::keyClicks(cell, u"2026-12-05"_s);
    QTest::keyClick(cell, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.sheetModel()->value(0, 1), QVariant(QDate(2026, 12, 5)));
    EXPECT_EQ(sheet.currentColumn(), 2);
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
}

// After a refused date the whole text is selected, and Backspace or Delete removes all of it; a box
// for a date that may not be empty then refuses the empty text in words, as any text that is no date.
TEST(DateBox, AfterARefusalBackspaceRemovesTheWholeText)
{
    for (const Qt::Key erase : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(erase == Qt::Key_Backspace ? "backspace" : "delete");
        DateBoxWindow w;
        Testing::typeIntoDateBox(w.box, DateEntry::Click, u"2026-02-30"_s);
        QTest::keyClick(w.box, Qt::Key_Tab);
        ASSERT_EQ(Testing::messages().texts(), QStringList{MsgNoDate});
        ASSERT_EQ(w.text()->selectedText(), u"2026-02-30"_s);
        Testing::messages().clear();
        QTest::keyClick(w.box, erase);
        EXPECT_EQ(w.text()->text(), QString());
        QTest::keyClick(w.box, Qt::Key_Tab);
        EXPECT_EQ(Testing::messages().texts(), QStringList{MsgNoDate});
        EXPECT_EQ(w.box->date(), Before);
        EXPECT_EQ(w.box->heldDate(), Before);
        EXPECT_EQ(QApplication::focusWidget(), w.box);
        Testing::messages().clear();
        QTest::keyClicks(w.box, u"2026-3-1"_s);
        QTest::keyClick(w.box, Qt::Key_Tab);
        EXPECT_EQ(w.box->date(), QDate(2026, 3, 1));
        EXPECT_TRUE(Testing::messages().texts().isEmpty());
    }
}

// A box for a date that may be empty: the whole date selected (a click, a double-click, Tab) and
// Backspace or Delete empties it, and leaving it keeps it empty, without a word; it holds no date then,
// until one is typed. A box for a date that may not be empty refuses the empty text.
struct EmptyingCase
{
    const char *name;
    DateEntry entry;
    Qt::Key erase;
    bool acceptsEmpty;
};

void PrintTo(const EmptyingCase &c, std::ostream *out)
{
    *out << c.name;
}

class EmptiedDates : public ::testing::TestWithParam<EmptyingCase>
{ };

TEST_P(EmptiedDates, AreKeptEmptyWhereTheDateMayBeEmpty)
{
    const EmptyingCase &c = GetParam();
    DateBoxWindow w;
    w.box->setAcceptsEmpty(c.acceptsEmpty);
    QSignalSpy changed(w.box, &QDateEdit::dateChanged);
    Testing::typeIntoDateBox(w.box, c.entry, QString());
    ASSERT_EQ(w.text()->selectedText(), u"2024-01-15"_s);
    QTest::keyClick(w.box, c.erase);
    EXPECT_EQ(w.text()->text(), QString());
    QTest::keyClick(w.box, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.text()->text(), QString());
    EXPECT_EQ(w.box->date(), Before) << "where the calendar opens";
    EXPECT_TRUE(changed.isEmpty());
    if (!c.acceptsEmpty) {
        EXPECT_EQ(Testing::messages().texts(), QStringList{MsgNoDate});
        EXPECT_EQ(w.box->heldDate(), Before);
        EXPECT_EQ(QApplication::focusWidget(), w.box);
        return;
    }
    EXPECT_TRUE(Testing::messages().texts().isEmpty()) << Testing::messages().texts().join(u'|').toStdString();
    EXPECT_FALSE(w.box->heldDate().isValid());
    EXPECT_NE(QApplication::focusWidget(), w.box);

    // Entered again and left, by keys that would step a date: still empty.
    w.box->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Up, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Backspace, Qt::Key_Return})
        QTest::keyClick(w.box, key);
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_EQ(w.text()->text(), QString());
    EXPECT_FALSE(w.box->heldDate().isValid());
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_TRUE(Testing::messages().texts().isEmpty());

    // A date typed fills it again.
    Testing::typeIntoDateBox(w.box, c.entry, u"2026-12-05"_s);
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_EQ(w.box->heldDate(), QDate(2026, 12, 5));
    EXPECT_EQ(w.text()->text(), u"2026-12-05"_s);
}

INSTANTIATE_TEST_SUITE_P(Boxes, EmptiedDates,
                         ::testing::Values(EmptyingCase{"click_backspace", DateEntry::Click, Qt::Key_Backspace, true},
                                           EmptyingCase{"double_click_delete", DateEntry::DoubleClick, Qt::Key_Delete, true},
                                           EmptyingCase{"tab_delete", DateEntry::Key, Qt::Key_Delete, true},
                                           EmptyingCase{"tab_backspace_not_empty", DateEntry::Key, Qt::Key_Backspace, false},
                                           EmptyingCase{"click_delete_not_empty", DateEntry::Click, Qt::Key_Delete, false}),
                         [](const ::testing::TestParamInfo<EmptyingCase> &info) { return std::string(info.param.name); });

// A box set to no date, or to the set's blank date, shows nothing, holds no date and opens its
// calendar on today, not on the month of the date it had, nor on January 1900.
TEST(DateBox, ABoxSetToNoDateOrTheBlankDateOpensItsCalendarOnToday)
{
    const QDate today(2026, 12, 16);
    Clock::setNow(QDateTime(today, QTime(9, 0)));
    for (const QDate &held : {QDate(), Db::blankDate()}) {
        SCOPED_TRACE(held.toString(Qt::ISODate).toStdString());
        DateBoxWindow w;
        w.box->setAcceptsEmpty(true);
        w.box->setHeldDate(held);
        EXPECT_EQ(w.text()->text(), QString());
        EXPECT_FALSE(w.box->heldDate().isValid());
        QCalendarWidget *calendar = Testing::openCalendar(w.box);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), today);
        EXPECT_EQ(calendar->yearShown(), today.year());
        EXPECT_EQ(calendar->monthShown(), today.month());
        QTest::keyClick(calendar, Qt::Key_Escape);
        EXPECT_FALSE(w.box->heldDate().isValid()) << "the calendar closed without a pick";
    }
    // A box set to a date shows it and opens its calendar on it.
    DateBoxWindow w;
    w.box->setAcceptsEmpty(true);
    w.box->setHeldDate(QDate(1900, 1, 2));
    EXPECT_EQ(w.text()->text(), u"1900-01-02"_s);
    QCalendarWidget *calendar = Testing::openCalendar(w.box);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(1900, 1, 2));
    QTest::keyClick(calendar, Qt::Key_Escape);
}

// An empty box that only gets the focus and loses it stays empty; Escape after a date typed into it
// gives it up and leaves it empty.
TEST(DateBox, AnEmptyBoxVisitedStaysEmpty)
{
    const QDate today(2026, 12, 16);
    Clock::setNow(QDateTime(today, QTime(9, 0)));
    DateBoxWindow w;
    w.box->setAcceptsEmpty(true);
    w.box->setHeldDate(QDate());
    QSignalSpy changed(w.box, &QDateEdit::dateChanged);
    EXPECT_EQ(w.text()->text(), QString());
    Testing::typeIntoDateBox(w.box, DateEntry::Click, QString());
    QTest::mouseClick(w.after, Qt::LeftButton);
    Testing::typeIntoDateBox(w.box, DateEntry::Key, u"2026-12-05"_s);
    EXPECT_EQ(w.box->heldDate(), QDate(2026, 12, 5)) << "held while it is typed";
    QTest::keyClick(w.box, Qt::Key_Escape);
    EXPECT_EQ(w.text()->text(), QString());
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_EQ(w.text()->text(), QString());
    EXPECT_FALSE(w.box->heldDate().isValid());
    EXPECT_EQ(w.box->date(), today) << "where the calendar opens";
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
}

// A box the window made read-only takes no typing.
TEST(DateBox, AReadOnlyBoxTakesNoTyping)
{
    DateBoxWindow w;
    w.box->setReadOnly(true);
    Testing::typeIntoDateBox(w.box, DateEntry::Click, u"2026-12-05"_s);
    QTest::keyClick(w.box, Qt::Key_Tab);
    EXPECT_EQ(w.box->date(), Before);
    EXPECT_TRUE(Testing::messages().texts().isEmpty());
}

} // namespace
