/*
 * Drives a Sheet as a user would, with keys and clicks sent to a shown and active window, and
 * checks where the current cell goes, what the model stores and which signals are raised. Input
 * goes from the sheet or its open cell editor into the SheetModel when the cell is left, or at
 * once when a list entry is chosen, and handlers set by the window can refuse a move, take a key
 * or replace a drop-down. One fixture holds a line of goods with a locked cell and a formula cell;
 * a second holds a single cell under test for Backspace and Delete. Both need the window active
 * and focused before the first key, since keys follow the focus. Refusals of a number are read
 * from the messages the test environment collects.
 */
#include "common/ui/sheet.h"
#include "testsupport/combocells.h"
#include "testsupport/testenvironment.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// The order must match the columns given in SetUp, as these values are used as column indexes. The
// enum is unscoped so that it passes as an int; the int(...) casts in the checks make
// std::make_pair give a pair of two ints.
enum Column { RowHeader, Code, Name, Quantity, Price, Amount, Free, Pick };

class SheetTest : public ::testing::Test
{
protected:
    // The order matters: the columns come before the formula that refers to them, and the window
    // is shown, active and focused before a cell is made current, so that the first key of a test
    // already has a widget to go to.
    void SetUp() override
    {
        sheet.setColumns({
            {QString(), CellType::text(), false, true},
            {QStringLiteral("货品代码"), CellType::text()},
            {QStringLiteral("货品名称"), CellType::text(), true},
            {QStringLiteral("数量"), CellType::number(2, 0.0)},
            {QStringLiteral("单价"), CellType::number(2, 0.0)},
            {QStringLiteral("金额"), CellType::number(2)},
            {QStringLiteral("赠品"), CellType::checkBox()},
            {QStringLiteral("批号"), CellType::button(QStringLiteral("..."))},
        });
        // The blank row is what gives the sheet its row 0 here, as no row count is set; typing
        // into it brings up the next one.
        model()->setKeepsBlankRow(true);
        // The letters count from the first column after the row header: A is Code, B is Name, C is
        // Quantity and D is Price, so the amount is quantity times price of the same row.
        ASSERT_TRUE(model()->setColumnFormula(Amount, QStringLiteral("C#*D#")).ok());
        sheet.resize(900, 300);
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        sheet.setFocus();
        ASSERT_TRUE(sheet.setCurrentCell(0, Code));
    }

    SheetModel *model() const { return sheet.sheetModel(); }

    // Keys go where a person's keys go: to the widget that has the focus (the cell editor once typing
    // has started).
    void type(const QString &text)
    {
        // The focus widget is looked up again for each character, because the first one opens an
        // editor that takes the focus and must get the rest. Characters outside Latin-1 can't be
        // sent this way, so tests set Chinese text through the model.
        for (QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        QCoreApplication::processEvents(); // Enter in an editor finishes it through a queued call
    }
    // In coordinates of the viewport, so clicks at this point must be sent to sheet.viewport() and
    // not to the sheet.
    QPoint centreOf(int row, int column) const { return sheet.visualRect(model()->index(row, column)).center(); }
    std::pair<int, int> current() const { return {sheet.currentRow(), sheet.currentColumn()}; }

    // The list cell (0, Code) being typed into, and a key pressed in it.
    QComboBox *comboEditor() { return Dovrak::Testing::openComboEditor(sheet); }
    // Goes straight to the list cell's editor, wherever the focus is, and then runs the queued
    // calls, since a key that ends editing does so through one.
    void keyInCombo(Qt::Key key)
    {
        QTest::keyClick(comboEditor(), key);
        QCoreApplication::processEvents();
    }

    // A gesture in the list cell (0, Code), the value it leaves in the cell and how many changes of
    // the cell it raises.
    struct ComboGesture
    {
        // Names the gesture in the trace of a failed check.
        const char *gesture;
        std::function<void()> act;
        QString stored;
        // Counts edits, not differences: choosing the entry already shown can count as one
        // although the value stays the same.
        int changes;
    };
    // Starts each gesture with `held` in the cell, the cell's editor open.
    template<size_t N> void expectGestures(const QString &held, const ComboGesture (&gestures)[N])
    {
        for (const ComboGesture &g : gestures) {
            SCOPED_TRACE(g.gesture);
            // Set before the spy is made, so that whatever this raises can't be taken for a change
            // made by the gesture.
            model()->setValue(0, Code, held);
            ASSERT_TRUE(sheet.setCurrentCell(0, Code));
            sheet.edit(model()->index(0, Code));
            ASSERT_NE(comboEditor(), nullptr);
            EXPECT_EQ(comboEditor()->currentText(), held) << "the editor shows the cell's value";
            QSignalSpy edited(model(), &SheetModel::cellEdited);
            g.act();
            // Closes the editor if the gesture left it open, and must also succeed when the
            // gesture has closed it already. For the gesture that does nothing, this call is
            // itself the window's save.
            ASSERT_TRUE(sheet.commitEditing());
            EXPECT_EQ(model()->text(0, Code), g.stored);
            int changes = 0;
            // Signals of other cells are left out; the first two arguments are the row and the
            // column.
            for (const QList<QVariant> &change : edited)
                changes += change.at(0).toInt() == 0 && change.at(1).toInt() == Code ? 1 : 0;
            EXPECT_EQ(changes, g.changes);
        }
    }

    Sheet sheet;
};

// Types one whole line: Tab from the code lands on the quantity, 3 times 2.5 gives an amount of
// 7.50, and Enter from the price lands on the check box. Two more Tabs pass the button and wrap to
// the code of row 1, which exists only because the typing in row 0 brought up a new blank row.
TEST_F(SheetTest, StoreKeeperTypesALineWithTabAndEnter)
{
    type(QStringLiteral("001"));
    press(Qt::Key_Tab);
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("001"));
    EXPECT_EQ(current(), std::make_pair(0, int(Quantity))) << "the locked name is passed over";

    type(QStringLiteral("3"));
    press(Qt::Key_Return);
    EXPECT_EQ(current(), std::make_pair(0, int(Price))) << "Enter moves on like Tab";
    type(QStringLiteral("2.5"));
    press(Qt::Key_Enter);
    EXPECT_EQ(model()->text(0, Amount), QStringLiteral("7.50"));
    EXPECT_EQ(current(), std::make_pair(0, int(Free))) << "the formula cell is passed over";

    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_EQ(current(), std::make_pair(1, int(Code))) << "after the last cell comes the next line";
    EXPECT_EQ(model()->rowCount(), 2) << "one blank line waits below the typed one";
    press(Qt::Key_Backtab);
    EXPECT_EQ(current(), std::make_pair(0, int(Pick)));
}

TEST_F(SheetTest, EnterPassesOverHiddenRows)
{
    // Without the blank row the sheet has exactly rows 0, 1 and 2, so with row 1 hidden the step
    // from the end of row 0 can only end in row 2.
    model()->setKeepsBlankRow(false);
    model()->setRowCount(3);
    sheet.setRowHidden(1, true);
    ASSERT_TRUE(sheet.setCurrentCell(0, Pick));
    press(Qt::Key_Return);
    EXPECT_EQ(current(), std::make_pair(2, int(Code))) << "the hidden row takes no typing";
    press(Qt::Key_Backtab);
    EXPECT_EQ(current(), std::make_pair(0, int(Pick)));
}

TEST_F(SheetTest, MultiLineCellTakesShiftEnterAsANewLine)
{
    // The type is changed before the first key, because the editor opened by that key is chosen by
    // the cell's type.
    model()->setCellType(0, Code, CellType::text(true));
    type(QStringLiteral("ab"));
    press(Qt::Key_Return, Qt::ShiftModifier);
    type(QStringLiteral("c"));
    EXPECT_TRUE(sheet.isEditing());
    press(Qt::Key_Return);
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("ab\nc"));
    EXPECT_EQ(current(), std::make_pair(0, int(Quantity)));
}

TEST_F(SheetTest, ComboChoiceIsStoredAsSoonAsItIsMade)
{
    model()->setCellType(0, Code,
                         CellType::combo({QStringLiteral("无"), QStringLiteral("货品代码"), QStringLiteral("货品名称")}));
    // Made after the type is set, so that just the two steps through the list are counted.
    QSignalSpy edited(model(), &SheetModel::cellEdited);
    press(Qt::Key_F2);
    ASSERT_TRUE(sheet.isEditing());
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    EXPECT_TRUE(sheet.isEditing()) << "the cell is still being worked on";
    EXPECT_EQ(edited.count(), 2);
    // The index counts from 0, so 1 is the second entry. The first Down went from no entry to
    // entry 0 and was stored as well, which makes two edits with the editor still open.
    EXPECT_EQ(model()->comboIndex(0, Code), 1) << "from no entry to the first, then the second";
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("货品代码"));
}

TEST_F(SheetTest, AComboCellChangesOnlyWhenAnEntryIsChosen)
{
    const QStringList entries{QStringLiteral("无"), QStringLiteral("货品代码"), QStringLiteral("货品名称")};
    model()->setCellType(0, Code, CellType::combo(entries));
    const auto key = [this](Qt::Key pressed) { keyInCombo(pressed); };
    // Returns the view inside the popup, because while the list is open the keys have to go to it
    // and not to the combo box.
    const auto openList = [this] {
        comboEditor()->showPopup();
        return comboEditor()->view();
    };
    // Each gesture starts on the third entry. Leaving the cell or closing the list with Escape
    // must raise no change; taking the shown entry again raises one, as it is a choice; and Up, in
    // the list or on the closed box, moves to the second entry.
    const ComboGesture gestures[] = {
        {"Enter", [&] { key(Qt::Key_Return); }, entries.at(2), 0},
        {"Tab", [&] { key(Qt::Key_Tab); }, entries.at(2), 0},
        {"the window's save", [] {}, entries.at(2), 0},
        {"a click on another cell", [&] { QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(0, Quantity)); },
         entries.at(2), 0},
        {"the list opened and closed with Escape, then Escape",
         [&] {
             QTest::keyClick(openList(), Qt::Key_Escape);
             key(Qt::Key_Escape);
         },
         entries.at(2), 0},
        {"the list opened and closed with Escape, then Enter",
         [&] {
             QTest::keyClick(openList(), Qt::Key_Escape);
             key(Qt::Key_Return);
         },
         entries.at(2), 0},
        {"the entry shown chosen again, then Enter",
         [&] {
             QTest::keyClick(openList(), Qt::Key_Return);
             key(Qt::Key_Return);
         },
         entries.at(2), 1},
        {"another entry chosen in the list",
         [&] {
             QAbstractItemView *list = openList();
             QTest::keyClick(list, Qt::Key_Up);
             QTest::keyClick(list, Qt::Key_Return);
         },
         entries.at(1), 1},
        {"a key that steps to another entry", [&] { key(Qt::Key_Up); }, entries.at(1), 1},
    };
    expectGestures(entries.at(2), gestures);
}

// A value stored before the list changed (an entry renamed or removed since) is shown, and stays
// until the user chooses an entry.
TEST_F(SheetTest, AComboCellKeepsAValueThatIsNotInItsList)
{
    const QStringList entries{QStringLiteral("无"), QStringLiteral("货品代码")};
    const QString held = QStringLiteral("旧名称");
    model()->setCellType(0, Code, CellType::combo(entries));
    const auto key = [this](Qt::Key pressed) { keyInCombo(pressed); };
    // With 0 steps Return takes what the list stands on when it opens. With 2 steps it reaches the
    // second entry, so the walk starts ahead of the first: one Down for entry 0, another for entry
    // 1.
    const auto chooseInList = [this](int steps) {
        comboEditor()->showPopup();
        QAbstractItemView *list = comboEditor()->view();
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    };
    // Unlike an entry of the list, the old value taken again counts as no change. Down on the
    // closed box goes to entry 0, the first real one.
    const ComboGesture gestures[] = {
        {"Enter", [&] { key(Qt::Key_Return); }, held, 0},
        {"Tab", [&] { key(Qt::Key_Tab); }, held, 0},
        {"the window's save", [] {}, held, 0},
        {"a click on another cell", [&] { QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(0, Quantity)); }, held,
         0},
        {"the value shown taken again in the list", [&] { chooseInList(0); }, held, 0},
        {"an entry chosen in the list", [&] { chooseInList(2); }, entries.at(1), 1},
        {"a key that steps to an entry", [&] { key(Qt::Key_Down); }, entries.at(0), 1},
    };
    expectGestures(held, gestures);
}

// The walk that window tests run over their list cells finds nothing on a sheet whose list cells
// behave, whatever value they hold.
TEST_F(SheetTest, PassingThroughListCellsChangesNoCell)
{
    model()->setRowCount(2);
    model()->setCellType(0, Code, CellType::combo({QStringLiteral("甲"), QStringLiteral("乙")}));
    // The second argument makes a list that takes typing too. This cell holds a value its list
    // lacks, while the one above holds an entry of its list, so both situations are walked
    // through.
    model()->setCellType(1, Code, CellType::combo({QStringLiteral("甲"), QStringLiteral("乙")}, true));
    model()->setValue(0, Code, QStringLiteral("乙"));
    model()->setValue(1, Code, QStringLiteral("丙"));
    EXPECT_EQ(Dovrak::Testing::comboCellsChangedWithoutAChoice(sheet), QStringList());
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("乙")) << "each cell's own value is put back";
    EXPECT_EQ(model()->text(1, Code), QStringLiteral("丙"));
}

TEST_F(SheetTest, AWindowCanOpenItsOwnPickerInPlaceOfAComboList)
{
    model()->setRowCount(2);
    // An empty list, so the text that shows up in row 0 can only come from the handler.
    model()->setCellType(0, Code, CellType::combo({}, true));
    model()->setCellType(1, Code, CellType::combo({QStringLiteral("甲"), QStringLiteral("乙")}));
    QList<std::pair<int, int>> asked;
    // Returning true means the window has dealt with the drop-down and no list opens; false lets
    // the list open as usual. For row 0 the handler writes to the model while the editor is open,
    // so the editor has to take the new value over, or it would hold old text when the cell is
    // left.
    sheet.setDropDownHandler([&](int row, int column) {
        asked.append({row, column});
        if (row != 0)
            return false;
        model()->setValue(row, column, QStringLiteral("001"));
        return true;
    });
    press(Qt::Key_F2);
    ASSERT_TRUE(sheet.isEditing());
    auto *editor = sheet.findChild<QComboBox *>();
    ASSERT_TRUE(editor);
    editor->showPopup();
    EXPECT_EQ(editor->currentText(), QStringLiteral("001")) << "the editor shows what the window put in";
    press(Qt::Key_Tab);
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("001")) << "and stores it back";

    // A drop-down the handler leaves alone opens its list.
    ASSERT_TRUE(sheet.setCurrentCell(1, Code));
    press(Qt::Key_F2);
    QComboBox *list = nullptr;
    // The editor of row 0 may still be a child of the sheet when the next one opens, so the
    // visible one is picked.
    for (auto *combo : sheet.findChildren<QComboBox *>()) {
        if (combo->isVisible())
            list = combo;
    }
    ASSERT_TRUE(list);
    list->showPopup();
    EXPECT_TRUE(list->view()->isVisible());
    list->hidePopup();
    // One entry for each showPopup call: the handler is asked about row 1 as well, though it
    // declines.
    EXPECT_EQ(asked, (QList<std::pair<int, int>>{{0, Code}, {1, Code}}));
}

// A number cell takes every key; what it cannot hold is refused in words when the cell is left, however
// it is left, and the cell stays open on what was typed, its value as it was. What it can hold is
// stored as typed.
TEST_F(SheetTest, ANumberCellKeepsWhatWasTypedOrSaysWhyNot)
{
    // Two decimals, at least 0 and at most 99,999,999.99. Quantity is given no maximum of its own,
    // so the two columns refuse at different limits: 999999999 is too much for a price but fine as
    // a quantity.
    model()->setColumnType(Price, CellType::number(2, 0.0, 99999999.99));
    struct Leaving
    {
        const char *name;
        // The call's own answer, where it gives one: whether the cell was left or stored.
        std::function<std::optional<bool>()> leave;
    };
    // Makes a gesture out of a key. The key is captured by value, as the parameter is gone by the
    // time the returned function runs, and the answer is empty because a key press reports nothing
    // back.
    const auto key = [this](Qt::Key k) {
        return [this, k]() -> std::optional<bool> {
            press(k);
            return std::nullopt;
        };
    };
    const Leaving gestures[] = {
        {"Tab", key(Qt::Key_Tab)},
        {"Enter", key(Qt::Key_Return)},
        {"Backtab", key(Qt::Key_Backtab)},
        {"an arrow", key(Qt::Key_Down)},
        {"a click on another cell",
         [this]() -> std::optional<bool> {
             QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(0, Code));
             return std::nullopt;
         }},
        {"setCurrentCell", [this]() -> std::optional<bool> { return sheet.setCurrentCell(0, Code); }},
        {"commitEditing", [this]() -> std::optional<bool> { return sheet.commitEditing(); }},
    };
    struct Typed
    {
        const char *typed;
        int column;
        const char *refusal; // empty: stored as typed
        double stored;
    };
    // The range is checked on the number and not on the length of the text, so 1e308 is refused
    // for its value. 12.345 has three decimals where two are allowed, 12a is no number, and
    // 1,234.5 is read with its thousands separator as 1234.5.
    const Typed texts[] = {
        {"1e308", Quantity, "数值超出范围：最大 999,999,999,999.99", 0},
        {"-1e12", Quantity, "数值超出范围：最小 0", 0},
        {"1e13", Price, "数值超出范围：最大 99,999,999.99", 0},
        {"999999999", Price, "数值超出范围：最大 99,999,999.99", 0},
        {"12.345", Quantity, "小数位数超出范围：最多 2 位", 0},
        {"12a", Quantity, "请录入数字!", 0},
        {"999999999", Quantity, "", 999999999},
        {"1,234.5", Price, "", 1234.5},
    };
    // Seven ways of leaving times eight texts gives 56 rounds on one sheet, so each round has to
    // set its own start and clean up after itself.
    for (const Leaving &gesture : gestures) {
        for (const Typed &t : texts) {
            SCOPED_TRACE(std::string(gesture.name) + " after " + t.typed);
            // 7 is none of the values typed, so a cell that still holds 7 was not written to.
            ASSERT_TRUE(model()->setValue(0, t.column, 7));
            ASSERT_TRUE(sheet.setCurrentCell(0, t.column));
            sheet.setFocus();
            Testing::messages().clear();
            type(QString::fromUtf8(t.typed));
            auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), QString::fromUtf8(t.typed)) << "every key is taken";
            const std::optional<bool> answer = gesture.leave();
            if (answer) {
                // An empty refusal means the text can be stored, and then the call must answer
                // true; with a refusal it must answer false.
                EXPECT_EQ(*answer, !*t.refusal);
            }
            if (*t.refusal) {
                // Compares the whole list, so a refusal has to be told once and not repeated.
                EXPECT_EQ(Testing::messages().texts(), QStringList{QString::fromUtf8(t.refusal)});
                EXPECT_EQ(current(), std::make_pair(0, t.column)) << "the cell is not left";
                EXPECT_TRUE(sheet.isEditing());
                EXPECT_EQ(editor->text(), QString::fromUtf8(t.typed)) << "the editor stays on what was typed";
                EXPECT_EQ(QApplication::focusWidget(), editor);
                EXPECT_EQ(model()->number(0, t.column), 7) << "the cell keeps its value";
                // Gives up the refused text. Otherwise the editor would stay open on it and the
                // next round could not move to its own cell.
                press(Qt::Key_Escape);
                EXPECT_FALSE(sheet.isEditing());
            } else {
                EXPECT_TRUE(Testing::messages().texts().isEmpty());
                EXPECT_EQ(model()->number(0, t.column), t.stored);
            }
        }
    }
}

// A cell only passed through stores nothing: a figure the window set while its editor was open is not
// replaced by the editor's older text.
TEST_F(SheetTest, AnEditorOnlyPassedThroughStoresNoStaleText)
{
    ASSERT_TRUE(model()->setValue(0, Quantity, 3));
    ASSERT_TRUE(sheet.setCurrentCell(0, Quantity));
    press(Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QSignalSpy edited(model(), &SheetModel::cellEdited);
    ASSERT_TRUE(model()->setValue(0, Quantity, 120000000));
    // Setting the text from code is not typing to a QLineEdit: it raises no textEdited and leaves
    // the field unmodified. The editor thus holds 3 against the model's 120000000, and the model
    // must win.
    editor->setText(QStringLiteral("3")); // whatever the editor shows, nothing was typed into it
    ASSERT_TRUE(sheet.commitEditing());
    EXPECT_EQ(model()->value(0, Quantity), QVariant(120000000.0));
    // Also covers the setValue made after the spy: a value set by the window is not reported as an
    // edit.
    EXPECT_EQ(edited.count(), 0) << "passing through is no change";
}

// A cell that keeps the digits of its value keeps them when its editor is only passed through,
// and takes what is typed over them.
TEST_F(SheetTest, ACellKeepingItsDigitsLosesThemOnlyToWhatIsTyped)
{
    model()->setColumnType(Price, CellType::fullNumber(2, 0.0));
    ASSERT_TRUE(model()->setValue(0, Quantity, 3));
    ASSERT_TRUE(model()->setValue(0, Price, 57.142857142857));
    ASSERT_TRUE(sheet.setCurrentCell(0, Price));
    press(Qt::Key_F2);
    ASSERT_NE(qobject_cast<QLineEdit *>(QApplication::focusWidget()), nullptr) << "the editor is open";
    EXPECT_EQ(qobject_cast<QLineEdit *>(QApplication::focusWidget())->text(), QStringLiteral("57.14"));
    press(Qt::Key_Tab);
    // The amount tells the kept digits from the shown ones: 57.142857142857 * 3 rounds to 171.43,
    // while 57.14 * 3 would give 171.42.
    EXPECT_EQ(model()->value(0, Price), QVariant(57.142857142857));
    EXPECT_EQ(model()->text(0, Amount), QStringLiteral("171.43"));

    ASSERT_TRUE(sheet.setCurrentCell(0, Price));
    press(Qt::Key_F2);
    // Moves the cursor to the end and drops any selection, so that Backspace takes away just the
    // last digit: 57.14 becomes 57.1, and the 5 makes it 57.15.
    press(Qt::Key_End);
    press(Qt::Key_Backspace);
    type(QStringLiteral("5"));
    press(Qt::Key_Tab);
    EXPECT_EQ(model()->value(0, Price), QVariant(57.15)) << "57.1 typed over the last digit, then 5";
    EXPECT_EQ(model()->text(0, Amount), QStringLiteral("171.45"));
}

TEST_F(SheetTest, LeaveCellHandlerCanKeepTheCellWhereItIs)
{
    QList<CellMove> asked;
    // Reads the model and not the editor, so the typed text must be stored before the handler is
    // asked. False keeps the cell current.
    sheet.setLeaveCellHandler([&](const CellMove &move) {
        asked.append(move);
        return model()->text(move.row, move.column) != QStringLiteral("bad");
    });

    type(QStringLiteral("bad"));
    press(Qt::Key_Tab);
    EXPECT_EQ(current(), std::make_pair(0, int(Code)));
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("bad")) << "the handler sees what was typed";
    EXPECT_EQ(asked[0].newRow, 0);
    EXPECT_EQ(asked[0].newColumn, int(Quantity));

    QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(1, Code));
    EXPECT_EQ(current(), std::make_pair(0, int(Code))) << "a click elsewhere is refused as well";
    EXPECT_FALSE(sheet.setCurrentCell(1, Quantity));
    press(Qt::Key_Down);
    EXPECT_EQ(current(), std::make_pair(0, int(Code)));
    // The Tab, the click, setCurrentCell and the Down key: four attempts, each asked about once.
    EXPECT_EQ(asked.size(), 4);

    // An arrow key leaves a cell being typed into: the handler judges the new text.
    model()->setValue(0, Code, QStringLiteral("001"));
    type(QStringLiteral("bad"));
    ASSERT_TRUE(sheet.isEditing());
    press(Qt::Key_Down);
    EXPECT_EQ(current(), std::make_pair(0, int(Code)));
    EXPECT_EQ(asked.size(), 5);
    // Storing the text is not a move, so the handler isn't asked: the count is 5 before this call
    // and goes to 6 only with the click below.
    ASSERT_TRUE(sheet.commitEditing());

    model()->setValue(0, Code, QStringLiteral("001"));
    QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(1, Quantity));
    EXPECT_EQ(current(), std::make_pair(1, int(Quantity)));
    EXPECT_EQ(asked.size(), 6) << "each move is asked about once";
}

TEST_F(SheetTest, ClicksOnFrozenColumnsAreAskedAboutToo)
{
    model()->setRowCount(3);
    sheet.setFrozenColumns(2);
    // The frozen columns are drawn by a table view of their own, found by its object name. Clicks
    // on them reach that view's viewport, so the point must come from its visualRect as well.
    auto *frozen = sheet.findChild<QTableView *>(QStringLiteral("qt_frozenColumns"));
    ASSERT_TRUE(frozen && frozen->isVisible());
    bool allow = false;
    // Captures the flag by reference, so the same handler refuses the first click and allows the
    // second.
    sheet.setLeaveCellHandler([&](const CellMove &) { return allow; });
    const QPoint secondRow = frozen->visualRect(model()->index(1, Code)).center();
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, secondRow);
    EXPECT_EQ(current(), std::make_pair(0, int(Code)));
    allow = true;
    QTest::mouseClick(frozen->viewport(), Qt::LeftButton, {}, secondRow);
    EXPECT_EQ(current(), std::make_pair(1, int(Code)));
}

TEST_F(SheetTest, WindowTakesItsOwnKeysAlsoWhileACellIsTyped)
{
    QList<std::pair<int, int>> pickerAt;
    // True uses the key up, false passes it on to the sheet or the open editor. The row and column
    // are those of the current cell in both states.
    sheet.setKeyHandler([&](QKeyEvent *key, int row, int column) {
        if (key->key() != Qt::Key_F7)
            return false;
        pickerAt.append({row, column});
        return true;
    });
    press(Qt::Key_F7);
    type(QStringLiteral("00"));
    ASSERT_TRUE(sheet.isEditing());
    // Sent to the open editor this time, while the first F7 went to the sheet itself; both have to
    // reach the handler with the same cell.
    press(Qt::Key_F7);
    EXPECT_EQ(pickerAt, (QList<std::pair<int, int>>{{0, Code}, {0, Code}}));
    EXPECT_TRUE(sheet.isEditing()) << "the cell stays open for typing";
    type(QStringLiteral("1"));
    press(Qt::Key_Tab);
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("001")) << "other keys still reach the cell";
}

TEST_F(SheetTest, TextTypedIntoACellIsReportedKeyByKey)
{
    QSignalSpy typed(&sheet, &Sheet::editTextChanged);
    type(QStringLiteral("01"));
    ASSERT_EQ(typed.count(), 2);
    // The signal carries the row, the column and the whole text so far, not just the new
    // character.
    EXPECT_EQ(typed.last(), (QList<QVariant>{0, int(Code), QStringLiteral("01")}));
    EXPECT_EQ(model()->text(0, Code), QString()) << "the cell takes the text only when it is left";
    press(Qt::Key_Tab);
    EXPECT_EQ(model()->text(0, Code), QStringLiteral("01"));
    // Leaving the cell stores the text without reporting it once more.
    EXPECT_EQ(typed.count(), 2);
}

TEST_F(SheetTest, CheckBoxesAndButtons)
{
    QSignalSpy edited(model(), &SheetModel::cellEdited);
    QSignalSpy clicked(&sheet, &Sheet::buttonClicked);
    ASSERT_TRUE(sheet.setCurrentCell(0, Free));
    press(Qt::Key_Space);
    EXPECT_EQ(model()->value(0, Free), QVariant(true));
    EXPECT_EQ(edited.count(), 1);
    QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(0, Pick));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first(), (QList<QVariant>{0, int(Pick)}));

    // Locked only after a click has worked, so the count staying at 1 shows that the lock is what
    // stops the second click.
    model()->setCellLocked(0, Pick, true);
    QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(0, Pick));
    EXPECT_EQ(clicked.count(), 1) << "a locked button does nothing";
}

TEST_F(SheetTest, ReadOnlySheetOnlyMoves)
{
    int asked = 0;
    // Would refuse every move made here and counts how often it is asked. The click still moves
    // the current cell and the count stays 0, so a read-only sheet doesn't ask at all.
    sheet.setLeaveCellHandler([&](const CellMove &) { return ++asked > 100; });
    sheet.setReadOnly(true);
    type(QStringLiteral("9"));
    EXPECT_FALSE(sheet.isEditing());
    EXPECT_TRUE(model()->text(0, Code).isEmpty());
    QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, centreOf(0, Free));
    EXPECT_EQ(current(), std::make_pair(0, int(Free)));
    EXPECT_EQ(model()->value(0, Free), QVariant()) << "no tick in a read-only sheet";
    EXPECT_EQ(asked, 0);
}

// Backspace and Delete on a cell that is not being typed into: every cell that holds what was typed
// into it (a figure, a date, one line or several of text, a list that takes typing) is emptied once
// the cell is left, as a change of the cell; a locked cell, a choice of a fixed list, a check box and
// a button keep what they hold.
struct ErasingCase
{
    const char *name;
    CellType type;
    bool locked;
    QVariant held;
    // True if Backspace or Delete must empty the cell, false if the value, the text and the count
    // of edits must stay as they were.
    bool emptied;
};

// GoogleTest finds this by its name and signature and uses it to print a case; without it a
// failure would show the bytes of the struct.
void PrintTo(const ErasingCase &c, std::ostream *out)
{
    *out << c.name;
}

class SheetErasing : public ::testing::TestWithParam<std::tuple<ErasingCase, Qt::Key>>
{
protected:
    void SetUp() override
    {
        const ErasingCase &c = std::get<0>(GetParam());
        // Column 1 is the cell under test. The plain text column after it gives Enter a place to
        // land, which shows that the cell was left.
        sheet.setColumns({{QString(), CellType::text(), false, true},
                          {QStringLiteral("单元"), c.type, c.locked},
                          {QStringLiteral("备注"), CellType::text()}});
        sheet.sheetModel()->setRowCount(2);
        sheet.sheetModel()->setValue(0, 1, c.held);
        sheet.resize(600, 200);
        sheet.show();
        QApplication::setActiveWindow(&sheet);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
        sheet.setFocus();
        // The collected messages are shared between tests, so those of earlier ones are dropped
        // before this one checks that there are none.
        Dovrak::Testing::messages().clear();
    }

    Sheet sheet;
};

TEST_P(SheetErasing, EmptiesEveryCellThatHoldsTyping)
{
    const auto &[c, key] = GetParam();
    SheetModel *model = sheet.sheetModel();
    const QVariant before = model->value(0, 1);
    const QString shown = model->text(0, 1);
    // A button holds no value, so it alone may start empty; for the other kinds an empty start
    // would prove nothing about erasing.
    ASSERT_TRUE(before.isValid() || c.type.kind == CellKind::Button) << "the cell holds something to erase";
    ASSERT_TRUE(sheet.setCurrentCell(0, 1));
    ASSERT_FALSE(sheet.isEditing());
    QSignalSpy edited(model, &SheetModel::cellEdited);
    QTest::keyClick(QApplication::focusWidget(), key);
    // Left with Enter, which every cell being typed into takes as the end of it (Tab is a character of
    // a cell of several lines).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet.currentColumn(), 2) << "the cell is left";
    EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));
    if (c.emptied) {
        EXPECT_EQ(model->text(0, 1), QString());
        // Empty may be a null value or an empty text, and either will do whatever the kind of
        // cell.
        EXPECT_TRUE(model->value(0, 1).isNull() || model->value(0, 1).toString().isEmpty())
            << model->value(0, 1).toString().toStdString();
        EXPECT_EQ(edited.count(), 1) << "a change of the cell, as typing it empty is";
    } else {
        EXPECT_EQ(model->value(0, 1), before);
        EXPECT_EQ(model->text(0, 1), shown);
        EXPECT_EQ(edited.count(), 0);
    }
}

// 14 cells times 2 keys gives 28 tests. They include the smallest figure that six decimals can
// show, 0.000001, and lists that take typing and hold a value that is not one of their entries.
INSTANTIATE_TEST_SUITE_P(
    EveryCellKind, SheetErasing,
    ::testing::Combine(::testing::Values(ErasingCase{"figure", CellType::number(2), false, 1234.5, true},
                                         ErasingCase{"figure_at_six_decimals", CellType::number(6, 0.0), false, 0.000001, true},
                                         ErasingCase{"whole_figure", CellType::number(0), false, -7, true},
                                         ErasingCase{"locked_figure", CellType::number(2), true, 1234.5, false},
                                         ErasingCase{"line_of_text", CellType::text(), false, u"01.007"_s, true},
                                         ErasingCase{"lines_of_text", CellType::text(true), false, u"第一行\n第二行"_s, true},
                                         ErasingCase{"locked_text", CellType::text(), true, u"螺纹钢"_s, false},
                                         ErasingCase{"date", CellType::date(), false, QDate(2024, 3, 15), true},
                                         ErasingCase{"locked_date", CellType::date(), true, QDate(2024, 3, 15), false},
                                         ErasingCase{"list_taking_typing", CellType::combo({u"总仓库"_s}, true), false,
                                                     u"钢材库"_s, true},
                                         ErasingCase{"locked_list_taking_typing", CellType::combo({u"总仓库"_s}, true), true,
                                                     u"钢材库"_s, false},
                                         ErasingCase{"fixed_list", CellType::combo({u"与"_s, u"或"_s}), false, u"或"_s, false},
                                         ErasingCase{"check_box", CellType::checkBox(), false, true, false},
                                         ErasingCase{"button", CellType::button(u"..."_s), false, QVariant(), false}),
                       ::testing::Values(Qt::Key_Delete, Qt::Key_Backspace)),
    [](const ::testing::TestParamInfo<std::tuple<ErasingCase, Qt::Key>> &info) {
        // The key is part of the name because each cell appears once for each key, and test names
        // in a suite must be unique.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Qt::Key_Delete ? "_delete" : "_backspace");
    });

} // namespace
