// A date cell of a sheet entered, typed into and left as a store keeper does, by key and by mouse:
// on the offscreen platform (dovrak_ui_grid_tests) and under an X server (ui_datebox_screen_tests).

#include "common/platform/clock.h"
#include "common/ui/sheet.h"
#include "testsupport/datetyping.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// Date cells: one empty, one holding a date, and a text cell beside them.
enum DateCellColumn { DateCellHeader, DueDate, DateMemo };

// How a date cell is entered, what is pressed or typed in it, and how it is left.
enum class DateCellEntry { F2, DoubleClick, Delete, Backspace };
enum class DateCellLeave { Tab, Enter, ClickElsewhere };

struct DateCellCase
{
    const char *name;
    QDate held; // invalid: empty
    DateCellEntry entry;
    QList<Qt::Key> keys;
    QString typed;
    DateCellLeave leave;
    QDate kept; // invalid: empty
};

void PrintTo(const DateCellCase &c, std::ostream *out)
{
    *out << c.name;
}

class SheetDateCells : public ::testing::TestWithParam<DateCellCase>
{
protected:
    void SetUp() override
    {
        sheet.setColumns({{QString(), CellType::text(), false, true},
                          {QStringLiteral("到期日"), CellType::date()},
                          {QStringLiteral("备注"), CellType::text()}});
        sheet.sheetModel()->setRowCount(1);
        sheet.resize(600, 200);
        sheet.show();
        // On a real X server without a window manager the window system makes no window active:
        // the application's active window is what the keys and the focus follow.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QApplication::setActiveWindow(&sheet);
        sheet.setFocus();
        Dovrak::Testing::messages().clear();
    }

    Sheet sheet;
};

// A date cell visited and left as it was changes nothing and raises no change, an empty one too (it
// is not given today's date); Backspace or Delete on its date empties it; a date typed is stored.
TEST_P(SheetDateCells, KeepWhatTheyHeldUnlessItIsEmptiedOrTyped)
{
    const DateCellCase &c = GetParam();
    SheetModel *model = sheet.sheetModel();
    model->setValue(0, DueDate, c.held.isValid() ? QVariant(c.held) : QVariant());
    ASSERT_TRUE(sheet.setCurrentCell(0, DueDate));
    QSignalSpy edited(model, &SheetModel::cellEdited);
    const QPoint cell = sheet.visualRect(model->index(0, DueDate)).center();
    switch (c.entry) {
    case DateCellEntry::F2:
        QTest::keyClick(&sheet, Qt::Key_F2);
        break;
    case DateCellEntry::DoubleClick:
        QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(sheet.viewport(), Qt::LeftButton, {}, cell);
        break;
    case DateCellEntry::Delete:
        QTest::keyClick(&sheet, Qt::Key_Delete);
        break;
    case DateCellEntry::Backspace:
        QTest::keyClick(&sheet, Qt::Key_Backspace);
        break;
    }
    ASSERT_TRUE(sheet.isEditing());
    auto *editor = qobject_cast<QDateEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    for (const Qt::Key key : c.keys)
        QTest::keyClick(editor, key);
    QTest::keyClicks(editor, c.typed);
    switch (c.leave) {
    case DateCellLeave::Tab:
        QTest::keyClick(editor, Qt::Key_Tab);
        break;
    case DateCellLeave::Enter:
        QTest::keyClick(editor, Qt::Key_Return);
        break;
    case DateCellLeave::ClickElsewhere:
        QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, sheet.visualRect(model->index(0, DateMemo)).center());
        break;
    }
    QCoreApplication::processEvents();

    EXPECT_EQ(sheet.currentColumn(), int(DateMemo));
    EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));
    EXPECT_EQ(model->value(0, DueDate), c.kept.isValid() ? QVariant(c.kept) : QVariant());
    EXPECT_EQ(model->text(0, DueDate), c.kept.isValid() ? c.kept.toString(Qt::ISODate) : QString());
    EXPECT_EQ(edited.count(), c.kept == c.held ? 0 : 1);
}

// A cell set to the set's blank date, as a stored record gives it, shows empty like a cell without a
// date: its date box opens empty, its calendar on today, and visited and left it is not changed.
TEST_F(SheetDateCells, TheBlankDateShowsAsNoDateAndItsCalendarOpensOnToday)
{
    const QDate today(2026, 12, 16);
    Clock::setNow(QDateTime(today, QTime(9, 0)));
    SheetModel *model = sheet.sheetModel();
    for (const QVariant &held : {QVariant(u"1900-01-01"_s), QVariant(QDate(1900, 1, 1)), QVariant()}) {
        SCOPED_TRACE(held.isValid() ? held.typeName() : "empty");
        ASSERT_TRUE(model->setValue(0, DueDate, held));
        EXPECT_EQ(model->text(0, DueDate), QString());
        ASSERT_TRUE(sheet.setCurrentCell(0, DueDate));
        QApplication::setActiveWindow(&sheet);
        sheet.setFocus();
        QSignalSpy edited(model, &SheetModel::cellEdited);
        QTest::keyClick(&sheet, Qt::Key_F2);
        auto *editor = qobject_cast<QDateEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->findChild<QLineEdit *>()->text(), QString());
        QCalendarWidget *calendar = Dovrak::Testing::openCalendar(editor);
        ASSERT_NE(calendar, nullptr);
        EXPECT_EQ(calendar->selectedDate(), today);
        QTest::keyClick(calendar, Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (sheet.isEditing())
            ASSERT_TRUE(sheet.commitEditing());
        EXPECT_FALSE(model->value(0, DueDate).isValid());
        EXPECT_EQ(model->text(0, DueDate), QString());
        for (const QList<QVariant> &change : std::as_const(edited))
            EXPECT_NE(change.value(1).toInt(), int(DueDate)) << "the date cell was changed";
    }
}

const QDate HeldDue(2024, 1, 15);

INSTANTIATE_TEST_SUITE_P(
    Gestures, SheetDateCells,
    ::testing::Values(
        DateCellCase{"empty_f2_tab", {}, DateCellEntry::F2, {}, {}, DateCellLeave::Tab, {}},
        DateCellCase{"empty_double_click_enter", {}, DateCellEntry::DoubleClick, {}, {}, DateCellLeave::Enter, {}},
        DateCellCase{"empty_f2_click_elsewhere", {}, DateCellEntry::F2, {}, {}, DateCellLeave::ClickElsewhere, {}},
        DateCellCase{"empty_f2_up_tab", {}, DateCellEntry::F2, {Qt::Key_Up}, {}, DateCellLeave::Tab, {}},
        DateCellCase{"empty_delete_tab", {}, DateCellEntry::Delete, {}, {}, DateCellLeave::Tab, {}},
        DateCellCase{"dated_f2_tab", HeldDue, DateCellEntry::F2, {}, {}, DateCellLeave::Tab, HeldDue},
        DateCellCase{"dated_double_click_click_elsewhere",
                     HeldDue,
                     DateCellEntry::DoubleClick,
                     {},
                     {},
                     DateCellLeave::ClickElsewhere,
                     HeldDue},
        DateCellCase{"dated_f2_backspace_tab", HeldDue, DateCellEntry::F2, {Qt::Key_Backspace}, {}, DateCellLeave::Tab, {}},
        DateCellCase{"dated_double_click_delete_enter",
                     HeldDue,
                     DateCellEntry::DoubleClick,
                     {Qt::Key_Delete},
                     {},
                     DateCellLeave::Enter,
                     {}},
        DateCellCase{"dated_delete_key_tab", HeldDue, DateCellEntry::Delete, {}, {}, DateCellLeave::Tab, {}},
        DateCellCase{
            "dated_backspace_key_click_elsewhere", HeldDue, DateCellEntry::Backspace, {}, {}, DateCellLeave::ClickElsewhere, {}},
        DateCellCase{"empty_f2_typed", {}, DateCellEntry::F2, {}, u"2026-12-5"_s, DateCellLeave::Tab, QDate(2026, 12, 5)},
        DateCellCase{"dated_backspace_typed",
                     HeldDue,
                     DateCellEntry::F2,
                     {Qt::Key_Backspace},
                     u"20261205"_s,
                     DateCellLeave::Enter,
                     QDate(2026, 12, 5)}),
    [](const ::testing::TestParamInfo<DateCellCase> &info) { return std::string(info.param.name); });

} // namespace
