// The entry window as the bill-window definitions build it.

#include "bills/core/billcomponent.h"
#include "bills/windows/lookupwidgets.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/platform/profile.h"
#include "common/platform/settingsstore.h"
#include "common/ui/sheet.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

using EntryLayout = EntryWindowTest;

// A field with an item class gets a combo, td(n) beside lblA(n), and a field without one an edit
// box, teB(n) beside lblB(n). Each sort is numbered from 1 on its own, so the fourth field here,
// 摘要, is number 1 among the edit boxes.
TEST_F(EntryLayout, HeaderFieldsComeFromTheDefinitionsInTheirOrder)
{
    openNew();
    EXPECT_EQ(m_window->windowTitle(), u"新增仓库调拨单"_s);
    EXPECT_EQ(control<QLabel>(u"lblTitle"_s)->text(), u"仓库调拨单"_s);
    const QStringList combos{u"调出仓库:"_s, u"调入仓库:"_s, u"经办人:"_s};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(control<QLabel>(u"lblA(%1)"_s.arg(i))->text(), combos.at(i - 1));
        EXPECT_TRUE(control<HeaderCombo>(u"td(%1)"_s.arg(i))->isVisible());
    }
    EXPECT_EQ(control<QLabel>(u"lblB(1)"_s)->text(), u"摘要:"_s);
    EXPECT_TRUE(control<QLineEdit>(u"teB(1)"_s)->isVisible());
    EXPECT_FALSE(control<HeaderCombo>(u"td(0)"_s)->isVisible()) << "the template stays hidden";
    // Three fields have a class, so a fourth combo must not exist at all, hidden or not. td(0)
    // differs: it is there but not shown.
    EXPECT_EQ(m_window->findChild<QWidget *>(u"td(4)"_s), nullptr);
    // Each control stands right of its label.
    const QLabel *label = control<QLabel>(u"lblA(2)"_s);
    EXPECT_GT(control<HeaderCombo>(u"td(2)"_s)->x(), label->geometry().right());
    // Bill number, date, biller.
    EXPECT_EQ(control<QLineEdit>(u"txtBillNo"_s)->text(), u"DB24030001"_s);
    EXPECT_TRUE(control<QLineEdit>(u"txtBillNo"_s)->isReadOnly());
    EXPECT_EQ(control<QDateEdit>(u"thdate"_s)->date(), QDate(2024, 3, 15));
    EXPECT_EQ(control<QLineEdit>(u"txtBiller"_s)->text(), u"管理员"_s);
    EXPECT_EQ(control<QLineEdit>(u"txtChecker"_s)->text(), QString());
    EXPECT_FALSE(control<QLabel>(u"ImgRed"_s)->isVisible());
    EXPECT_FALSE(control<QLabel>(u"ImgCheck"_s)->isVisible());
    EXPECT_EQ(control<QLabel>(u"ImgRed"_s)->text(), u"退库"_s);
}

// Both updates run before openNew, because the window builds its header from the rows it finds
// when it opens.
TEST_F(EntryLayout, HiddenAndPlainHeaderFieldsFollowTheirDefinitionRows)
{
    exec(u"UPDATE tblBillInfo SET fisvisible = NULL WHERE ftypeid = 9 AND findex = 3"_s);
    exec(u"UPDATE tblBillInfo SET fitemclassid = NULL WHERE ftypeid = 9 AND findex = 2"_s);
    openNew();
    EXPECT_EQ(control<QLabel>(u"lblB(1)"_s)->text(), u"调入仓库:"_s) << "no class: an edit box";
    EXPECT_FALSE(control<HeaderCombo>(u"td(2)"_s)->isVisible()) << "fisvisible empty: created and hidden";
    // The second field, now an edit box, no longer uses up a combo number, so the third field
    // moves from td(3) to td(2). Its label keeps its text although the combo is hidden.
    EXPECT_EQ(control<QLabel>(u"lblA(2)"_s)->text(), u"经办人:"_s);
}

TEST_F(EntryLayout, GridColumnsCarryTheirKindsRolesAndTheAmountFormula)
{
    openNew();
    SheetModel *lines = grid()->sheetModel();
    const BillLayout &layout = m_window->model().layout();
    // The 15 columns are numbered 0 to 14: 0 holds the line id, 1 to 9 are the defined ones and 10
    // to 14 the spare ones, which is where the loop below gets its bounds.
    ASSERT_EQ(lines->columnCount(), 1 + 9 + 5) << "the line-id column, nine defined, five spare";
    EXPECT_TRUE(lines->isColumnHidden(0));
    for (int c = 10; c <= 14; ++c)
        EXPECT_TRUE(grid()->isColumnHidden(c)) << "spare column " << c;
    EXPECT_EQ(lines->column(1).title, u"货品代码"_s);
    EXPECT_TRUE(lines->column(2).locked);
    EXPECT_EQ(lines->column(5).type.decimals, 2);
    EXPECT_EQ(lines->column(5).type.minimum, std::optional<double>(0.0)) << "no negative quantity";
    // The letters count from the first defined column, so the line-id column has none: E is column
    // 5, the quantity, F is column 6, the price, and the product stands in column 7. A quantity of
    // 7 at a price of 10 gives 70.
    EXPECT_EQ(lines->columnFormula(7), u"E#*F#"_s);
    EXPECT_EQ(layout.roleColumn(Role::BatchNo), 8);
    // Integer division: the defined width of 1400 comes out as 93 pixels and the remainder is
    // dropped.
    EXPECT_EQ(grid()->columnWidth(1), 1400 / 15);
    // fps2 is the separate grid of the totals. Its columns must have the widths of the line
    // grid's, or a total would no longer stand under the figures it adds up.
    EXPECT_EQ(control<Sheet>(u"fps2"_s)->columnWidth(2), grid()->columnWidth(2));
    grid()->setColumnWidth(2, 300);
    EXPECT_EQ(control<Sheet>(u"fps2"_s)->columnWidth(2), 300) << "totals follow the width";
    EXPECT_EQ(lines->rowCount(), 20);
}

// An empty fIsVisible leaves a grid column shown, the opposite of the header, where an empty
// fisvisible hides the field. The two rules must not be merged into one.
TEST_F(EntryLayout, AColumnHiddenByItsDefinitionIsHiddenInBothGrids)
{
    exec(u"UPDATE tblBillInfoEntry SET fIsVisible = 0 WHERE ftypeid = 9 AND fCol = 8"_s);
    exec(u"UPDATE tblBillInfoEntry SET fIsVisible = NULL WHERE ftypeid = 9 AND fCol = 9"_s);
    openNew();
    EXPECT_TRUE(grid()->isColumnHidden(8));
    EXPECT_TRUE(control<Sheet>(u"fps2"_s)->isColumnHidden(8));
    EXPECT_FALSE(grid()->isColumnHidden(9)) << "only 0 hides a column";
}

TEST_F(EntryLayout, WithoutDefinitionsTheWindowOpensWithFiveHiddenColumns)
{
    exec(u"DELETE FROM tblBillInfo WHERE ftypeid = 9"_s);
    exec(u"DELETE FROM tblBillInfoEntry WHERE ftypeid = 9"_s);
    openNew();
    EXPECT_EQ(m_window->findChild<QWidget *>(u"td(1)"_s), nullptr);
    // The line-id column and the five spare ones remain: 1 + 0 + 5.
    EXPECT_EQ(grid()->sheetModel()->columnCount(), 6);
    for (int c = 1; c <= 5; ++c)
        EXPECT_TRUE(grid()->isColumnHidden(c));
    EXPECT_TRUE(messageTexts().isEmpty());
}

// The frozen columns kept in the INI file; only a whole number inside the grid freezes.
struct FreezeCase
{
    const char *name;
    // Kept as text, because the file may hold something that is no number.
    QString stored;
    int frozen; // sheet columns, the line-id column included
};

class FrozenColumns : public EntryWindowTest, public ::testing::WithParamInterface<FreezeCase>
{ };

// The number is stored before the window opens, since it is applied on opening, and is read back
// after the window has closed.
TEST_P(FrozenColumns, FollowTheStoredNumber)
{
    SetIniS(u"BillMainLockCols"_s, u"Lock9"_s, GetParam().stored);
    openNew();
    EXPECT_EQ(grid()->frozenColumns(), GetParam().frozen);
    EXPECT_EQ(control<Sheet>(u"fps2"_s)->frozenColumns(), GetParam().frozen);
    close();
    // A value that freezes nothing, such as abc, must survive as it stands and not turn into 0.
    // The default x tells a lost entry from a kept one.
    EXPECT_EQ(GetIniS(u"BillMainLockCols"_s, u"Lock9"_s, u"x"_s), GetParam().stored) << "written back as it was";
}

// A stored n freezes n + 1 sheet columns, as the line-id column counts too: 2 gives 3. Zero
// freezes none, not one. With 15 columns, 13 gives 14 and leaves one to scroll, while 14 would
// freeze the whole grid and is ignored.
INSTANTIATE_TEST_SUITE_P(Cases, FrozenColumns,
                         ::testing::Values(FreezeCase{"two", u"2"_s, 3}, FreezeCase{"zero", u"0"_s, 0},
                                           FreezeCase{"negative", u"-2"_s, 0}, FreezeCase{"text", u"abc"_s, 0},
                                           FreezeCase{"all_columns", u"14"_s, 0}, FreezeCase{"last_possible", u"13"_s, 14}),
                         [](const ::testing::TestParamInfo<FreezeCase> &info) { return std::string(info.param.name); });

TEST_F(EntryLayout, TheToolbarHasItsButtonsInTheirPlaces)
{
    openNew();
    QStringList keys;
    // actions() also returns hidden actions, so the navigation buttons are in the list although a
    // new bill does not show them. NavigationEnd is compared by its name, the other separators as
    // a bar.
    for (QAction *action : control<QToolBar>(u"Toolbar1"_s)->actions())
        keys.append(action->isSeparator() && action->objectName() != u"NavigationEnd"_s ? u"|"_s : action->objectName());
    EXPECT_EQ(keys, (QStringList{u"New"_s,   u"Copy"_s,    u"Save"_s,  u"|"_s,         u"Check"_s,
                                 u"|"_s,     u"View"_s,    u"|"_s,     u"Previ"_s,     u"|"_s,
                                 u"First"_s, u"Back"_s,    u"Next"_s,  u"End"_s,       u"NavigationEnd"_s,
                                 u"Red"_s,   u"Blue"_s,    u"|"_s,     u"InsertRow"_s, u"DeleteRow"_s,
                                 u"|"_s,     u"Preview"_s, u"Print"_s, u"|"_s,         u"Exit"_s}));
    EXPECT_EQ(action(u"Red"_s)->text(), u"退库"_s);
    EXPECT_EQ(action(u"Blue"_s)->text(), u"出库"_s);
    EXPECT_TRUE(action(u"Blue"_s)->isChecked());
    EXPECT_FALSE(action(u"First"_s)->isVisible()) << "no navigation for a new bill";
    EXPECT_FALSE(action(u"MenuInsertRow"_s)->isEnabled());
    EXPECT_EQ(action(u"MenuExit"_s)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

// 从采购入库单下推 stands in the edit menu of the kinds that pull receipt lines, and only there.
struct PullCase
{
    const char *name;
    int billType;
    bool offered;
};

class ReceiptPullCommand : public EntryWindowTest, public ::testing::WithParamInterface<PullCase>
{ };

TEST_P(ReceiptPullCommand, IsOfferedByIssuesAndTransfersOnly)
{
    BillComponent::of(GetParam().billType).initialise();
    openNew(GetParam().billType);
    // Looked up with findChild, as a null result is the expected one for receipts and stocktakes.
    QAction *pull = m_window->findChild<QAction *>(u"MenuCGIn"_s);
    EXPECT_EQ(pull != nullptr, GetParam().offered);
    if (pull) {
        EXPECT_EQ(pull->text(), u"从采购入库单下推"_s);
        EXPECT_TRUE(control<QMenu>(u"MenuEdit"_s)->actions().contains(pull));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReceiptPullCommand,
                         ::testing::Values(PullCase{"receipt", 1, false}, PullCase{"issue", 3, true},
                                           PullCase{"stocktake", 5, false}, PullCase{"transfer", 9, true}),
                         [](const ::testing::TestParamInfo<PullCase> &info) { return std::string(info.param.name); });

// The options of the window are kept per bill kind.
TEST_F(EntryLayout, OptionsAreReadAndStoredPerKind)
{
    SettingsStore::save(u"frmMainBill9"_s, u"frmMainBill9"_s, u"CopyHeader"_s, u"1"_s);
    openNew();
    EXPECT_FALSE(action(u"MenuNewAfterSave"_s)->isChecked()) << "no AfterSaveNew: the saved bill stays";
    EXPECT_FALSE(action(u"MenuBillHead"_s)->isChecked());
    EXPECT_TRUE(action(u"MenuBillEntry"_s)->isChecked());
    EXPECT_TRUE(action(u"MenuDefaultPrint"_s)->isChecked());
    // Each trigger flips its option: MenuBillEntry goes from on to off, stored as 1, and
    // MenuNewAfterSave from off to on, stored as 0.
    action(u"MenuBillEntry"_s)->trigger();
    action(u"MenuNewAfterSave"_s)->trigger();
    close();
    EXPECT_EQ(SettingsStore::get(u"frmMainBill9"_s, u"frmMainBill9"_s, u"CopyEntry"_s), u"1"_s);
    EXPECT_EQ(SettingsStore::get(u"frmMainBill9"_s, u"frmMainBill9"_s, u"AfterSaveNew"_s), u"0"_s);
    EXPECT_EQ(SettingsStore::get(u"frmMainBill9"_s, u"frmMainBill9"_s, u"CopyHeader"_s), u"1"_s);
    EXPECT_EQ(SettingsStore::get(u"frmMainBill3"_s, u"frmMainBill3"_s, u"CopyEntry"_s), QString())
        << "another kind's are its own";
    // This one is in the INI file, not in the settings store, and is not inverted:
    // MenuDefaultPrint was left checked and the value is 1.
    EXPECT_EQ(GetIniS(u"Print"_s, u"Print9"_s, u"x"_s), u"1"_s);

    // A second window must show the flipped states, which proves that reading and writing agree on
    // the inverted digits.
    openNew();
    EXPECT_TRUE(action(u"MenuNewAfterSave"_s)->isChecked());
    EXPECT_FALSE(action(u"MenuBillEntry"_s)->isChecked());
}

} // namespace
