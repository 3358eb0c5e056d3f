// The rows of a report query window: code ranges named by their index with the picker of their class,
// and the date pickers.

#include "reports/core/windows/queryrows.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/session/session.h"
#include "reports/core/querypieces.h"
#include "testsupport/modal.h"

#include <QApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Dovrak::CodeRangeEdit;

// Each test gets a fresh window with a date row, an item row from index 0 and a warehouse row from
// index 2, which makes boxes txt(0) to txt(3). The tests talk to the fixture picker through two
// application properties: fixturePick holds the answer it is to give, fixturePickerCalls the calls
// it has recorded.
class QueryRowsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString bin = QCoreApplication::applicationDirPath();
        Dovrak::ComponentRegistry::instance().setSearchFolders(
            {bin + QStringLiteral("/components"), bin + QStringLiteral("/test-components")});
        // Application properties outlive a test, so the record is emptied here and the counts
        // below start from zero.
        qApp->setProperty("fixturePickerCalls", QStringList());
        // This value comes back in the picker's call record, which shows that the session's
        // connection string reaches the picker.
        Dovrak::session().connectionString = QStringLiteral("/accounts/a.kx");

        window = std::make_unique<QWidget>();
        auto *grid = new QGridLayout(window.get());
        dates = Dovrak::Reports::addDateRow(grid, 0,
                                            {.caption = QStringLiteral("日  期："),
                                             .fromName = QStringLiteral("dtp1(0)"),
                                             .toName = QStringLiteral("dtp1(1)"),
                                             .from = QDate(2026, 2, 28),
                                             .to = QDate(2026, 3, 31)});
        items = Dovrak::Reports::addCodeRangeRow(grid, 1,
                                                 {.caption = QStringLiteral("货品代码："),
                                                  .classId = Dovrak::Reports::CodeClass::Items,
                                                  .firstIndex = 0,
                                                  .joinText = QStringLiteral("至:"),
                                                  .captionName = QStringLiteral("Label5(0)")});
        // joinText and captionName are left out on purpose of contrast with the item row, so the
        // default join text can be checked.
        stocks = Dovrak::Reports::addCodeRangeRow(
            grid, 2,
            {.caption = QStringLiteral("仓库代码："), .classId = Dovrak::Reports::CodeClass::Warehouses, .firstIndex = 2});
        // The focus and key checks need a window that is shown and active.
        window->show();
        Dovrak::Testing::activate(window.get());
    }
    void TearDown() override
    {
        // The window goes first, while the component folders it was built with are still set; the
        // pointers below dangle from here on.
        window.reset();
        Dovrak::ComponentRegistry::instance().setSearchFolders(
            {QCoreApplication::applicationDirPath() + QStringLiteral("/components")});
        // An invalid value removes the property, so no pick is left for the next test.
        qApp->setProperty("fixturePick", QVariant());
    }

    template<typename T> T *child(const QString &name) const { return window->findChild<T *>(name); }

    std::unique_ptr<QWidget> window;
    // The row and the two range pointers are borrowed: the widgets belong to window and die with
    // it.
    Dovrak::Reports::DateRow dates;
    CodeRangeEdit *items = nullptr;
    CodeRangeEdit *stocks = nullptr;
};

// The start box of a row takes firstIndex and the end box the number after it, so firstIndex 2
// gives txt(2) and txt(3), and ImgSeek(3) is the picture of the warehouse row's end box.
TEST_F(QueryRowsWindow, BoxesAndPicturesAreNamedByTheirIndexAndOpenTheirClass)
{
    ASSERT_NE(child<QLabel>(QStringLiteral("Label5(0)")), nullptr);
    EXPECT_EQ(child<QLabel>(QStringLiteral("Label5(0)"))->text(), QStringLiteral("货品代码："));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txt(0)")), items->box(CodeRangeEdit::From));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txt(1)")), items->box(CodeRangeEdit::To));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txt(2)")), stocks->box(CodeRangeEdit::From));
    EXPECT_EQ(child<QLineEdit>(QStringLiteral("txt(3)")), stocks->box(CodeRangeEdit::To));
    EXPECT_EQ(child<QToolButton>(QStringLiteral("ImgSeek(3)")), stocks->picture(CodeRangeEdit::To));
    EXPECT_EQ(items->joinLabel()->text(), QStringLiteral("至:"));
    EXPECT_EQ(stocks->joinLabel()->text(), QStringLiteral("至"));
    EXPECT_EQ(items->pickerIdentity(), Dovrak::ClassIds::DovrakJCZL::clsBasicInfo.toString());
    EXPECT_EQ(items->classId(), 3);
    EXPECT_EQ(stocks->classId(), 4);
}

TEST_F(QueryRowsWindow, APictureOpensThePickerOfItsRowsClassAndACancelledPickEmptiesTheBox)
{
    // Only the component is exchanged for the fixture; the class id passed back is the row's own,
    // so the record still shows which class the row asks for.
    stocks->setPicker(QStringLiteral("Fixture.clsPicker"), stocks->classId());
    qApp->setProperty("fixturePick", QStringLiteral("02"));
    QTest::mouseClick(child<QToolButton>(QStringLiteral("ImgSeek(3)")), Qt::LeftButton);
    EXPECT_EQ(stocks->box(CodeRangeEdit::To)->text(), QStringLiteral("02"));
    // After a pick the focus is in the box that was filled, not on the picture that was clicked.
    EXPECT_TRUE(stocks->box(CodeRangeEdit::To)->hasFocus());

    // An empty pick plays the cancelled one. The start box holds 01 beforehand, so its emptying
    // can be seen, and F7 in the box opens the picker just as the picture does.
    qApp->setProperty("fixturePick", QString());
    stocks->box(CodeRangeEdit::From)->setText(QStringLiteral("01"));
    stocks->box(CodeRangeEdit::From)->setFocus();
    QTest::keyClick(stocks->box(CodeRangeEdit::From), Qt::Key_F7);
    EXPECT_EQ(stocks->box(CodeRangeEdit::From)->text(), QString());

    const QStringList calls = qApp->property("fixturePickerCalls").toStringList();
    // An ASSERT, because the at() calls below need both entries to exist.
    ASSERT_EQ(calls.size(), 2);
    // Only the start of the record is compared: class id 4 for warehouses, then the connection
    // string from SetUp among the fields that follow.
    EXPECT_TRUE(calls.at(0).startsWith(QStringLiteral("4|fNumber||/accounts/a.kx|1|")));
    EXPECT_TRUE(calls.at(1).startsWith(QStringLiteral("4|")));
}

TEST_F(QueryRowsWindow, EnterMovesOnAndTheRangeIsReadTrimmed)
{
    items->box(CodeRangeEdit::From)->setFocus();
    QTest::keyClick(items->box(CodeRangeEdit::From), Qt::Key_Return);
    EXPECT_TRUE(items->box(CodeRangeEdit::To)->hasFocus());
    items->box(CodeRangeEdit::From)->setText(QStringLiteral(" 01 "));
    // The typed blanks are gone. The leading blank in the expected text belongs to the wording of
    // a range with a start and no end.
    EXPECT_EQ(items->range().text(), QStringLiteral(" 大于等于01"));
}

TEST_F(QueryRowsWindow, DatePickersShowYearMonthDayWithTheirDates)
{
    EXPECT_EQ(child<QDateEdit>(QStringLiteral("dtp1(0)")), dates.from);
    EXPECT_EQ(dates.from->date(), QDate(2026, 2, 28));
    EXPECT_EQ(dates.to->date(), QDate(2026, 3, 31));
    EXPECT_EQ(dates.from->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_TRUE(dates.to->calendarPopup());
}

// Checks that the tabs take the spare height (stretch 1) above the button row, and that each
// button reaches its own handler.
TEST(QueryWindowFrame, TheConditionTabStandsOverTheButtonsWhichCallOkAndClose)
{
    QWidget window;
    const Dovrak::Reports::ConditionTab tab = Dovrak::Reports::makeConditionTab(&window);
    QStringList calls;
    const Dovrak::Reports::QueryButtons buttons = Dovrak::Reports::layOutQueryWindow(
        &window, tab, [&calls] { calls.append(QStringLiteral("ok")); }, [&calls] { calls.append(QStringLiteral("close")); });
    auto *layout = qobject_cast<QVBoxLayout *>(window.layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 2);
    EXPECT_EQ(layout->itemAt(0)->widget(), tab.tabs);
    EXPECT_EQ(layout->stretch(0), 1);
    EXPECT_EQ(layout->itemAt(1)->layout(), buttons.row);
    EXPECT_EQ(buttons.ok->objectName(), QStringLiteral("cmdXPOK"));
    EXPECT_EQ(buttons.close->objectName(), QStringLiteral("cmdXPClose"));
    buttons.ok->click();
    buttons.close->click();
    // A second OK click shows that the buttons stay usable and connected after a close call.
    buttons.ok->click();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("ok"), QStringLiteral("close"), QStringLiteral("ok")}));
}

// A result window that exists but is hidden counts like none at all: the query window is kept in
// just the third case.
TEST(QueryWindowFrame, CloseHidesTheWindowAndKeepsItOnlyWhileItsResultWindowIsOpen)
{
    enum class ResultState { None, Hidden, Open };
    const struct
    {
        ResultState result;
        bool kept;
    } cases[] = {{ResultState::None, false}, {ResultState::Hidden, false}, {ResultState::Open, true}};
    for (const auto &c : cases) {
        // Made on the heap because closeQueryWindow may delete it later; the QPointer shows
        // whether that has happened.
        QPointer<QWidget> window = new QWidget;
        window->show();
        QWidget result;
        if (c.result == ResultState::Open)
            result.show();
        Dovrak::Reports::closeQueryWindow(window, c.result == ResultState::None ? nullptr : &result);
        // Right after the call the window is hidden but still exists, since its deletion is
        // deferred. The code that asked for the close may be running inside the window.
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible()) << int(c.result);
        // No event loop runs here, so the pending deferred deletions are carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(!window.isNull(), c.kept) << int(c.result);
        // Deletes the kept window; for the others the pointer is null by now and this does
        // nothing.
        delete window;
    }
}

// What a criteria struct of a query window carries besides its dates and ranges stays as it was given.
struct QueryRowsTestCriteria
{
    QDate from{};
    QDate to{};
    Dovrak::Query::CodeRange items{};
    Dovrak::Query::CodeRange warehouses{};
    Dovrak::Query::CodeRange projects{};
    // False by default, so a true after the read can only come from the struct passed in.
    bool own = false;
};

// Three ranges start at 0, 2 and 4 and so fill boxes txt(0) to txt(5). The test types into the
// boxes by name and reads the values back through the struct's fields.
TEST(QueryWindowFrame, TheDatesAndRangesFillACriteriaStructAndShareOnePicker)
{
    QWidget window;
    auto *grid = new QGridLayout(&window);
    Dovrak::Reports::DateAndRanges controls;
    const Dovrak::Reports::DateRow dates = Dovrak::Reports::addDateRow(
        grid, 0, {.caption = QStringLiteral("日期："), .from = QDate(2024, 3, 1), .to = QDate(2024, 3, 9)});
    controls.from = dates.from;
    controls.to = dates.to;
    controls.items = Dovrak::Reports::addCodeRangeRow(
        grid, 1, {.caption = QStringLiteral("货品代码："), .classId = Dovrak::Reports::CodeClass::Items, .firstIndex = 0});
    controls.warehouses = Dovrak::Reports::addCodeRangeRow(
        grid, 2, {.caption = QStringLiteral("仓库代码："), .classId = Dovrak::Reports::CodeClass::Warehouses, .firstIndex = 2});
    controls.projects = Dovrak::Reports::addCodeRangeRow(
        grid, 3, {.caption = QStringLiteral("工程代码："), .classId = Dovrak::Reports::CodeClass::Projects, .firstIndex = 4});
    // Six different texts, in box order, so that a swapped start and end or two swapped ranges
    // would fail the comparison.
    const QStringList typed = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("W1"),
                               QStringLiteral("W2"), QStringLiteral("P1"), QStringLiteral("P2")};
    for (int box = 0; box < 6; ++box)
        window.findChild<QLineEdit *>(QStringLiteral("txt(%1)").arg(box))->setText(typed.at(box));

    // The struct is passed in by value and returned with dates and ranges filled.
    const QueryRowsTestCriteria read = controls.readInto(QueryRowsTestCriteria{.own = true});
    EXPECT_EQ(read.from, QDate(2024, 3, 1));
    EXPECT_EQ(read.to, QDate(2024, 3, 9));
    EXPECT_EQ((QStringList{read.items.from, read.items.to, read.warehouses.from, read.warehouses.to, read.projects.from,
                           read.projects.to}),
              typed);
    EXPECT_TRUE(read.own);

    // One call changes the picker of all three ranges, while each keeps its class id, as the
    // checks below show.
    controls.setPicker(QStringLiteral("Fixture.clsPicker"));
    for (const Dovrak::CodeRangeEdit *range : {controls.items, controls.warehouses, controls.projects})
        EXPECT_EQ(range->pickerIdentity(), QStringLiteral("Fixture.clsPicker"));
    EXPECT_EQ(controls.items->classId(), Dovrak::Reports::CodeClass::Items);
    EXPECT_EQ(controls.warehouses->classId(), Dovrak::Reports::CodeClass::Warehouses);
    EXPECT_EQ(controls.projects->classId(), Dovrak::Reports::CodeClass::Projects);
}

} // namespace
