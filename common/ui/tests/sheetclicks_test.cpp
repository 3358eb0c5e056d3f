// A click into a cell's editor and then typing means the same in every kind of cell, as on a desktop:
// a click into the editor that Tab opened, before anything is typed, leaves its whole text selected, so
// that what is typed replaces what the cell held, as it does in a cell that a click only made the
// active one; once something is typed, a click places the cursor. So does typing after every other way
// into a cell (a key, Tab, Enter, Shift+Tab, a double-click, an arrow key, F2), and so does Chinese that an
// input method commits on the active cell. On the offscreen platform (dovrak_ui_grid_tests) and under an X
// server (ui_sheet_screen_tests).

#include "common/ui/sheet.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A text cell, the cell clicked into (its kind set by each case) and a text cell after it.
enum ClickColumn { ClickHeader, ClickBefore, ClickSubject, ClickAfter };

class SheetClicks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sheet.setColumns({{QString(), CellType::text(), false, true},
                          {u"前"_s, CellType::text()},
                          {u"单元格"_s, CellType::text()},
                          {u"后"_s, CellType::text()}});
        sheet.sheetModel()->setRowCount(1);
        sheet.setColumnWidth(ClickSubject, 200);
        sheet.setRowHeight(0, 60);
        sheet.resize(700, 200);
        sheet.show();
        // On a real X server without a window manager the window system makes no window active:
        // the application's active window is what the keys and the focus follow.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
        QApplication::setActiveWindow(&sheet);
        sheet.setFocus();
    }

    // Tab from the cell before, being typed into, opens the editor of the cell clicked into.
    void tabIntoSubject()
    {
        ASSERT_TRUE(sheet.setCurrentCell(0, ClickBefore));
        QTest::keyClick(&sheet, Qt::Key_F2);
        ASSERT_TRUE(sheet.isEditing());
        press(Qt::Key_Tab);
        ASSERT_EQ(sheet.currentColumn(), int(ClickSubject));
        ASSERT_TRUE(sheet.isEditing()) << "Tab opens the cell's editor";
    }
    // A left click at the middle of the open editor of the cell clicked into, on the widget there (a
    // multi-line text's viewport, an editable list's line edit, a date box's text field).
    void clickIntoEditor()
    {
        QWidget *editor = sheet.indexWidget(sheet.sheetModel()->index(0, ClickSubject));
        ASSERT_NE(editor, nullptr);
        QWidget *target = editor->childAt(editor->rect().center());
        target = target ? target : editor;
        const QPoint middle = target->mapFrom(editor, editor->rect().center());
        QTest::mouseClick(target, Qt::LeftButton, {}, middle);
        QCoreApplication::processEvents();
    }
    // Key by key to the widget with the focus, as a person's keys go: the first key typed on a cell
    // opens its editor, which takes the keys after it.
    static void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClicks(QApplication::focusWidget(), QString(c));
    }
    // Chinese comes through the input method, as one text it commits.
    static void commit(const QString &text)
    {
        QInputMethodEvent committed;
        committed.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &committed);
    }
    // A composition under way: the input method shows what was typed so far (the pinyin) and commits
    // nothing yet.
    static void compose(const QString &preedit)
    {
        QInputMethodEvent composing(preedit, {{QInputMethodEvent::Cursor, int(preedit.size()), 1, QVariant()}});
        QApplication::sendEvent(QApplication::focusWidget(), &composing);
    }
    static void press(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents(); // an editor closed by a key ends through a queued call
    }

    Sheet sheet;
};

TEST_F(SheetClicks, ClickAndTypeReplacesWhatTheCellHeldInEveryKindOfCell)
{
    SheetModel *model = sheet.sheetModel();
    const struct
    {
        const char *kind;
        CellType type;
        QVariant held;
        QString typed;
        QString stored;    // after Tab, click, typing and Tab
        bool cursorPlaced; // a click after typing places the cursor (a date box selects its whole date)
    } cases[] = {
        {"a text of one line", CellType::text(), u"hello world"_s, u"Z"_s, u"Z"_s, true},
        {"a figure", CellType::number(2), 3900.0, u"45"_s, u"45.00"_s, true},
        {"a text of several lines", CellType::text(true), u"hello world"_s, u"Z"_s, u"Z"_s, true},
        {"an editable list", CellType::combo({u"甲"_s, u"乙"_s}, true), u"abc"_s, u"X"_s, u"X"_s, true},
        {"a date", CellType::date(), QDate(2024, 1, 15), u"2025-02-03"_s, u"2025-02-03"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        model->setCellType(0, ClickSubject, c.type);
        model->setValue(0, ClickSubject, c.held);
        tabIntoSubject();
        clickIntoEditor();
        type(c.typed);
        // Enter and Tab each store the cell and move on in every kind of cell, a text of several lines
        // too (no tab character is typed into it).
        press(Qt::Key_Return);
        EXPECT_EQ(sheet.currentColumn(), int(ClickAfter));
        EXPECT_EQ(model->text(0, ClickSubject), c.stored);
        model->setValue(0, ClickSubject, c.held);
        tabIntoSubject();
        clickIntoEditor();
        type(c.typed);
        press(Qt::Key_Tab);
        EXPECT_EQ(sheet.currentColumn(), int(ClickAfter)) << "Tab leaves the cell";
        EXPECT_EQ(model->text(0, ClickSubject), c.stored);
        if (!c.cursorPlaced)
            continue;
        // Once something is typed, a click places the cursor: what was typed stays, and more is added.
        model->setValue(0, ClickSubject, c.held);
        tabIntoSubject();
        type(u"1"_s);
        clickIntoEditor();
        type(u"2"_s);
        press(Qt::Key_Return);
        const QString typedTwice = model->text(0, ClickSubject);
        EXPECT_TRUE(typedTwice.contains(u'1') && typedTwice.contains(u'2')) << "replaced: " << qPrintable(typedTwice);
    }
    EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));
}

// Every way into a cell that opens its editor on the text it holds (a key typed on the active cell, Tab,
// Enter or Shift+Tab from a cell being typed into, a double-click, an arrow key, F2), then typing: what
// is typed replaces the text in every kind of cell that takes typing, an editable list as a text.
TEST_F(SheetClicks, EveryWayIntoACellThenTypingReplacesWhatItHeld)
{
    SheetModel *model = sheet.sheetModel();
    const QPoint subject = sheet.visualRect(model->index(0, ClickSubject)).center();
    const struct
    {
        const char *path;
        std::function<void()> enter;
        bool opened; // the cell's editor is open before anything is typed
    } paths[] = {
        {"a key typed on the active cell",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickSubject));
             sheet.setFocus();
         },
         false},
        {"Tab from the cell before",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickBefore));
             sheet.setFocus();
             press(Qt::Key_Tab);
         },
         false},
        {"Tab from the cell before, being typed into", [&] { tabIntoSubject(); }, true},
        {"Enter from the cell before, being typed into",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickBefore));
             sheet.setFocus();
             press(Qt::Key_F2);
             press(Qt::Key_Return);
         },
         true},
        {"Shift+Tab from the cell after, being typed into",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickAfter));
             sheet.setFocus();
             press(Qt::Key_F2);
             press(Qt::Key_Backtab);
         },
         true},
        {"Shift+Tab from the cell being typed into, then Tab",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickSubject));
             sheet.setFocus();
             press(Qt::Key_F2);
             press(Qt::Key_Backtab);
             ASSERT_EQ(sheet.currentColumn(), int(ClickBefore));
             press(Qt::Key_Tab);
         },
         true},
        {"a double-click",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickBefore));
             // A press and a release, then the second press that makes the double-click, and its release.
             QTest::mouseClick(sheet.viewport(), Qt::LeftButton, {}, subject);
             QTest::mouseDClick(sheet.viewport(), Qt::LeftButton, {}, subject);
             QTest::mouseRelease(sheet.viewport(), Qt::LeftButton, {}, subject);
             QCoreApplication::processEvents();
             ASSERT_TRUE(sheet.isEditing()) << "the double-click opens the cell";
         },
         true},
        {"the Right arrow from the cell before",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickBefore));
             sheet.setFocus();
             press(Qt::Key_Right);
         },
         false},
        {"F2",
         [&] {
             ASSERT_TRUE(sheet.setCurrentCell(0, ClickSubject));
             sheet.setFocus();
             press(Qt::Key_F2);
         },
         true},
    };
    const struct
    {
        const char *kind;
        CellType type;
        QVariant held;
        QString typed;
        QString stored;
        QString committed; // Chinese through an input method; empty: the cell takes no Chinese
    } kinds[] = {
        {"a text of one line", CellType::text(), u"hello world"_s, u"Z9"_s, u"Z9"_s, u"钢材"_s},
        {"a text of several lines", CellType::text(true), u"hello world"_s, u"Z9"_s, u"Z9"_s, u"钢材"_s},
        {"an editable list", CellType::combo({u"甲"_s, u"乙"_s}, true), u"hello world"_s, u"Z9"_s, u"Z9"_s, u"钢材"_s},
        {"an editable list holding one of its entries", CellType::combo({u"01.00"_s, u"02.00"_s}, true), u"01.00"_s, u"2"_s,
         u"2"_s, u"钢材"_s},
        {"a figure", CellType::number(2), 3900.0, u"45"_s, u"45.00"_s, QString()},
    };
    for (const auto &k : kinds) {
        model->setCellType(0, ClickSubject, k.type);
        for (const auto &p : paths) {
            for (const bool throughInputMethod : {false, true}) {
                // An input method's text commits into an open editor, and into a cell only made the
                // active one as a key typed on it.
                if (throughInputMethod && k.committed.isEmpty())
                    continue;
                SCOPED_TRACE(std::string(k.kind) + ", " + p.path + (throughInputMethod ? ", an input method" : ", keys"));
                model->setValue(0, ClickSubject, k.held);
                p.enter();
                ASSERT_EQ(sheet.currentColumn(), int(ClickSubject));
                ASSERT_EQ(sheet.isEditing(), p.opened);
                if (throughInputMethod)
                    commit(k.committed);
                else
                    type(k.typed);
                ASSERT_TRUE(sheet.isEditing()) << "typing opens the cell";
                press(Qt::Key_Return);
                EXPECT_EQ(sheet.currentColumn(), int(ClickAfter)) << "Enter leaves the cell";
                EXPECT_EQ(model->text(0, ClickSubject), throughInputMethod ? k.committed : k.stored);
            }
        }
    }
    EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));
}

// Chinese typed on the active cell while no editor is open in it: the input method sends its composition
// (the pinyin, typed key by key) and then commits the text, which opens the cell and replaces what it held,
// as a key typed on the cell does, in every kind of cell that takes typing; a fixed list takes the entry
// the text names. A locked cell and a read-only sheet take nothing, from a key or from the input method.
TEST_F(SheetClicks, AnInputMethodsTextOnTheActiveCellReplacesWhatItHeld)
{
    SheetModel *model = sheet.sheetModel();
    const QStringList pinyin = {u"g"_s, u"gang"_s, u"gangcai"_s};
    const struct
    {
        const char *kind;
        CellType type;
        QVariant held;
        QString committed;
        QString stored;
    } kinds[] = {
        {"a text of one line", CellType::text(), u"hello world"_s, u"钢材"_s, u"钢材"_s},
        {"a text of several lines", CellType::text(true), u"hello world"_s, u"钢材"_s, u"钢材"_s},
        {"an editable list", CellType::combo({u"甲"_s, u"乙"_s}, true), u"hello world"_s, u"钢材"_s, u"钢材"_s},
        {"an editable list holding one of its entries", CellType::combo({u"千克"_s, u"吨"_s}, true), u"千克"_s, u"钢材"_s,
         u"钢材"_s},
        {"a fixed list, given one of its entries", CellType::combo({u"千克"_s, u"吨"_s}), u"千克"_s, u"吨"_s, u"吨"_s},
        {"a figure", CellType::number(2), 3900.0, u"45"_s, u"45.00"_s},
        {"a date", CellType::date(), QDate(2024, 1, 15), u"2025-02-03"_s, u"2025-02-03"_s},
    };
    for (const auto &k : kinds) {
        // An input method commits after its composition, or at once (a text it shows only in its own
        // window, a punctuation mark).
        for (const bool composed : {true, false}) {
            SCOPED_TRACE(std::string(k.kind) + (composed ? ", composed" : ", committed at once"));
            model->setCellType(0, ClickSubject, k.type);
            model->setValue(0, ClickSubject, k.held);
            ASSERT_TRUE(sheet.setCurrentCell(0, ClickSubject));
            sheet.setFocus();
            for (const QString &typed : composed ? pinyin : QStringList()) {
                compose(typed);
                EXPECT_FALSE(sheet.isEditing()) << "a composition under way opens no editor";
                EXPECT_EQ(QApplication::focusWidget(), &sheet);
            }
            commit(k.committed);
            ASSERT_TRUE(sheet.isEditing()) << "the committed text opens the cell";
            press(Qt::Key_Return);
            EXPECT_EQ(sheet.currentColumn(), int(ClickAfter)) << "Enter leaves the cell";
            EXPECT_EQ(model->text(0, ClickSubject), k.stored);
        }
    }

    const struct
    {
        const char *why;
        std::function<void(bool)> refuse;
    } refusing[] = {
        {"a locked cell", [&](bool refused) { model->setCellLocked(0, ClickSubject, refused); }},
        {"a read-only sheet", [&](bool refused) { sheet.setReadOnly(refused); }},
    };
    model->setCellType(0, ClickSubject, CellType::text());
    for (const auto &r : refusing) {
        for (const bool throughInputMethod : {false, true}) {
            SCOPED_TRACE(std::string(r.why) + (throughInputMethod ? ", an input method" : ", a key"));
            model->setValue(0, ClickSubject, u"hello world"_s);
            ASSERT_TRUE(sheet.setCurrentCell(0, ClickSubject));
            sheet.setFocus();
            r.refuse(true);
            if (throughInputMethod) {
                for (const QString &typed : pinyin)
                    compose(typed);
                commit(u"钢材"_s);
            } else
                type(u"Z"_s);
            EXPECT_FALSE(sheet.isEditing());
            press(Qt::Key_Return);
            EXPECT_EQ(model->text(0, ClickSubject), u"hello world"_s);
            r.refuse(false);
        }
    }
    EXPECT_TRUE(Dovrak::Testing::messages().texts().isEmpty()) << qPrintable(Dovrak::Testing::messages().texts().join(u'|'));
}

} // namespace
