// A click into a cell and then typing means the same however the cell was reached: a click into the
// editor that Tab opened, before anything is typed, leaves its whole text selected, so that what is
// typed replaces it, as it replaces what a cell holds that a click made the active one. A date typed
// that is no date is refused once, however often the box is clicked into afterwards, and Ctrl+Z after
// Delete gives a date cell its date back as it gives a figure its figure. On the offscreen platform
// (dovrak_billwindows_cells_tests) and under an X server (billwindows_screen_tests).

#include "bills/core/billcomponent.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/ui/datebox.h"
#include "common/ui/sheet.h"
#include "schema/billviews.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int ClicksQty = 5;
constexpr int ClicksPrice = 6;
constexpr int ClicksAmount = 7;
constexpr int ClicksBatch = 8;
constexpr int ClicksDue = 10;

// A new receipt into the main warehouse whose lines also have a date (到期日, column 10).
class EntryClicks : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fdue TEXT"_s);
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fFieldType, fColId, fIsInsert, "
             "fIsVisible, fWidth) VALUES (1, 10, '到期日', 'fdue', 6, 0, 0, 1, 1, 1200)"_s);
        ASSERT_TRUE(Schema::rebuildBillView(m_db, 1).ok());
        BillComponent::of(1).initialise();
        openNew(1);
        typeCombo(1, u"001"_s);
    }

    // A left click at the middle of the cell: into its editor while one is open, else onto the grid.
    void clickInto(int row, int column)
    {
        Sheet *sheet = grid();
        const QModelIndex index = sheet->sheetModel()->index(row, column);
        QWidget *editor = sheet->indexWidget(index);
        if (editor) {
            // The widget under the middle of the editor takes the click (a date box's text field).
            QWidget *target = editor->childAt(editor->rect().center());
            target = target ? target : editor;
            QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(editor, editor->rect().center()));
        } else {
            QTest::mouseClick(sheet->viewport(), Qt::LeftButton, {}, sheet->visualRect(index).center());
        }
        QCoreApplication::processEvents();
    }
    // The text of the edit box that has the focus (a cell's editor, a date box's text field), or an
    // empty text.
    static QString editorText()
    {
        QWidget *focus = QApplication::focusWidget();
        auto *line = qobject_cast<QLineEdit *>(focus);
        if (!line && qobject_cast<DateBox *>(focus))
            line = focus->findChild<QLineEdit *>();
        return line ? line->text() : QString();
    }
};

// The figure or text of a cell, reached by Tab with its editor open and the whole text selected, is
// replaced by what is typed after a click into the editor, as it is in a cell reached by a click,
// whose editor the typing opens.
TEST_F(EntryClicks, ClickAndTypeReplacesWhatTheCellHeld)
{
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, ClicksPrice, u"3900"_s);
    typeCell(0, ClicksBatch, u"B1"_s);
    const struct
    {
        const char *name;
        int tabFrom; // the cell left with Tab into the cell clicked
        int column;
        QString held; // the editor's text, selected
        QString typed;
        QString shown;
    } cases[] = {
        {"a figure, Tab from the quantity", ClicksQty, ClicksPrice, u"3900"_s, u"45"_s, u"45.00"_s},
        {"a text, Tab from the amount", ClicksAmount, ClicksBatch, u"B1"_s, u"C2"_s, u"C2"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Tab from a cell being typed into opens the next one's editor.
        moveTo(0, c.tabFrom);
        press(Qt::Key_F2);
        if (c.tabFrom == ClicksQty)
            typeKeys(u"2"_s);
        press(Qt::Key_Tab);
        ASSERT_EQ(grid()->currentColumn(), c.column);
        ASSERT_TRUE(grid()->isEditing()) << "Tab opens the cell's editor";
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->selectedText(), c.held);
        clickInto(0, c.column);
        EXPECT_EQ(editor->selectedText(), c.held) << "the click leaves the whole text selected";
        typeKeys(c.typed);
        press(Qt::Key_Tab);
        EXPECT_EQ(cellText(0, c.column), c.shown);
    }
    EXPECT_EQ(cellText(0, ClicksAmount), u"90.00"_s) << "2 × 45";
    EXPECT_EQ(messageTexts(), QStringList());

    // The same cells reached by a click, with no editor open: the typing opens it and replaces.
    clickInto(0, ClicksPrice);
    typeKeys(u"12"_s);
    press(Qt::Key_Tab);
    EXPECT_EQ(cellText(0, ClicksPrice), u"12.00"_s);

    // Once something is typed, a click places the cursor: what was typed stays.
    moveTo(0, ClicksQty);
    press(Qt::Key_F2);
    press(Qt::Key_Tab);
    typeKeys(u"45"_s);
    clickInto(0, ClicksPrice);
    typeKeys(u"6"_s);
    EXPECT_EQ(editorText().size(), 3) << "not replaced: " << qPrintable(editorText());
    press(Qt::Key_Escape);
}

// A date that is no date is refused in words once, when its cell or box is left; clicks into the
// box afterwards select the text for the date typed anew and say nothing. The next date that is no
// date is refused again; a date is taken.
TEST_F(EntryClicks, ADateThatIsNoDateIsRefusedOncePerEntry)
{
    auto *header = control<DateBox>(u"thdate"_s);
    ASSERT_NE(header, nullptr);
    auto *headerText = header->findChild<QLineEdit *>();
    ASSERT_NE(headerText, nullptr);
    const auto clickHeader = [headerText] {
        QTest::mouseClick(headerText, Qt::LeftButton, {}, headerText->rect().center());
        QCoreApplication::processEvents();
    };
    typeCell(0, 1, u"01.007"_s);
    const struct
    {
        const char *name;
        std::function<void()> enter; // puts the cursor into the box, what it holds selected
        std::function<void()> click;
        std::function<QString()> shown;
    } boxes[] = {
        {"the bill's date", [&] { clickHeader(); }, clickHeader, [header] { return header->date().toString(Qt::ISODate); }},
        {"a line's date", [&] { moveTo(0, ClicksDue); }, [&] { clickInto(0, ClicksDue); },
         [&] { return cellText(0, ClicksDue); }},
    };
    for (const auto &box : boxes) {
        SCOPED_TRACE(box.name);
        box.enter();
        // The second text that is no date is typed over the first, which the clicks left selected.
        for (const QString &wrong : {u"2024-13-45"_s, u"abc"_s}) {
            SCOPED_TRACE(wrong.toStdString());
            Dovrak::Testing::messages().clear();
            typeKeys(wrong);
            press(Qt::Key_Tab);
            EXPECT_EQ(messageTexts(), QStringList{MsgNoDate});
            for (int click = 0; click < 3; ++click)
                box.click();
            EXPECT_EQ(messageTexts(), QStringList{MsgNoDate}) << "said once for the entry";
            EXPECT_EQ(editorText(), wrong) << "the text stays for the date typed anew";
        }
        typeKeys(u"2024-03-20"_s);
        press(Qt::Key_Tab);
        EXPECT_EQ(messageTexts(), QStringList{MsgNoDate});
        EXPECT_EQ(box.shown(), u"2024-03-20"_s);
    }
}

// Ctrl+Z after Delete gives back what the cell held, in a date cell as in a figure cell, and the cell
// left keeps it.
TEST_F(EntryClicks, CtrlZAfterDeleteRestoresADateCellAsAFigureCell)
{
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, ClicksQty, u"3"_s);
    typeCell(0, ClicksDue, u"2024-03-20"_s);
    for (const auto &[column, shown] : {std::pair{ClicksQty, u"3.00"_s}, std::pair{ClicksDue, u"2024-03-20"_s}}) {
        SCOPED_TRACE(column);
        moveTo(0, column);
        press(Qt::Key_Delete);
        EXPECT_EQ(editorText(), QString()) << "Delete empties the cell being typed into";
        press(Qt::Key_Z, Qt::ControlModifier);
        press(Qt::Key_Tab);
        EXPECT_EQ(cellText(0, column), shown);
    }
    EXPECT_EQ(m_window->model().cell(0, ClicksDue).date(), QDate(2024, 3, 20));
    EXPECT_EQ(messageTexts(), QStringList());
}

} // namespace
