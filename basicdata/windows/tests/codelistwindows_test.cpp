// The simple code lists as a user meets them: the picker behind clsJCZL, the entry window and the
// maintenance window with its lists, entries and export.

#include "basicdata/windows/codelistgrid.h"
#include "basicdata/windows/frmjcbasicinfo.h"
#include "basicdata/windows/frmjczl.h"
#include "basicdata/windows/frmjczllist.h"
#include "basicdata/windows/frmjczltype.h"

#include "basicdata/core/codelists.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/io/spreadsheetreader.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ijczl.h"
#include "common/ui/filedialogs.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using Dovrak::Testing::whenOpen;
using namespace Qt::StringLiterals;

namespace {

// Text and buttons are reached by object name. In the entry window txt(0) is the code and txt(1)
// the name; in the picker cmd(0) closes, cmd(1) adds, cmd(2) edits and cmd(3) deletes. Modal
// windows are handled by registering whenOpen() before the click or call that opens them, and its
// function has to close the window for that call to return.
class CodeListWindows : public BasicData::Testing::BasicDataTest
{
protected:
    void TearDown() override
    {
        // The chooser is shared state, and the one set by the export check refers to a local
        // variable of that test, so it must not outlast it.
        FileDialogs::setChooser({});
        BasicDataTest::TearDown();
    }
    static MessageRecorder &messages() { return Dovrak::Testing::messages(); }
    // What a call of clsJCZL hands to its windows.
    CallContext call() const { return {accountSetPath(), u"Z"_s}; }

    // Replaces the whole content of the field at once and without key presses, so textEdited is
    // not emitted, only textChanged.
    static void type(QWidget *window, const QString &name, const QString &text)
    {
        window->findChild<QLineEdit *>(name)->setText(text);
    }
    static void click(QWidget *window, const QString &name) { window->findChild<QPushButton *>(name)->click(); }

    // Adds the list the tests work on and returns its id. EXPECT is used because ASSERT cannot
    // stand in a function that returns a value.
    int unitsList()
    {
        EXPECT_TRUE(insertCodeList(db(), u"60"_s, u"计量单位"_s).ok());
        return 60;
    }
};

TEST_F(CodeListWindows, ThePickerHandsBackTheEntryDoubleClicked)
{
    const int units = unitsList();
    const int ton = insertJCZL(db(), units, u"T"_s, u"吨"_s).value();
    // Added after T but listed before it, because the picker sorts by code. That puts B in row 0
    // and T in row 1, the row picked below.
    insertJCZL(db(), units, u"B"_s, u"袋"_s);
    // Created by class identity, as the bill windows create it.
    Component<IJCZL> component = createObject<IJCZL>(u"DovrakJCZL.clsJCZL"_s);
    ASSERT_TRUE(component);
    IJCZL &picker = *component.get();
    // A value set beforehand makes it visible whether a refused call touches the properties.
    picker.setFItemId(u"old"_s);

    // Another token opens nothing and leaves the properties alone.
    EXPECT_FALSE(picker.mainSingleInterface(1, units, accountSetPath(), CallerToken::JCZL_mainInterface));
    EXPECT_EQ(picker.fItemId(), u"old"_s);

    whenOpen<frmJCZLList>([](frmJCZLList *list) {
        EXPECT_EQ(list->windowTitle(), u"计量单位"_s);
        ASSERT_EQ(list->grid()->listModel()->rowCount(), 2);
        EXPECT_EQ(list->grid()->listModel()->text(1, CodeListGrid::NumberColumn), u"T"_s);
        list->grid()->setCurrentRow(1);
        Q_EMIT list->grid()->rowActivated(1);
    });
    picker.mainSingleInterface(1, units, accountSetPath(), CallerToken::JCZL_mainSingleInterface);
    EXPECT_EQ(picker.fItemId(), QString::number(ton));
    EXPECT_EQ(picker.fNumber(), u"T"_s);
    EXPECT_EQ(picker.fName(), u"吨"_s);

    // Closed without a pick: all three empty.
    whenOpen<frmJCZLList>([](frmJCZLList *list) { click(list, u"cmd(0)"_s); });
    picker.mainSingleInterface(1, units, accountSetPath(), CallerToken::JCZL_mainSingleInterface);
    EXPECT_TRUE(picker.fItemId().isEmpty());
    EXPECT_TRUE(picker.fNumber().isEmpty());
    EXPECT_TRUE(picker.fName().isEmpty());
}

TEST_F(CodeListWindows, EntriesAreAddedEditedAndDeletedFromThePicker)
{
    const int units = unitsList();
    // Opened directly and not through the component, so nothing waits here and the test can click
    // its buttons itself.
    frmJCZLList list({call(), units, true});
    ASSERT_TRUE(list.load());

    whenOpen<frmJCZL>([](frmJCZL *entry) {
        EXPECT_EQ(entry->windowTitle(), u"计量单位新增"_s);
        // The blanks around the code are cut off on saving: the grid shows M3 afterwards, and the
        // second M3 is refused as taken.
        type(entry, u"txt(0)"_s, u" M3 "_s);
        type(entry, u"txt(1)"_s, u"立方米"_s);
        click(entry, u"cmdOK"_s);
        type(entry, u"txt(0)"_s, u"M3"_s);
        type(entry, u"txt(1)"_s, u"重复"_s);
        click(entry, u"cmdOK"_s);
        // A refused save leaves the typed text in place. It is emptied before closing, and the
        // check below expects just the two messages of the saves.
        type(entry, u"txt(0)"_s, QString());
        type(entry, u"txt(1)"_s, QString());
        click(entry, u"cmdClose"_s);
    });
    click(&list, u"cmd(1)"_s);
    EXPECT_EQ(messages().texts(), (QStringList{MsgEntrySaved, MsgEntryCodeTaken}));
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Error);
    ASSERT_EQ(list.grid()->listModel()->rowCount(), 1);
    EXPECT_EQ(list.grid()->listModel()->text(0, CodeListGrid::NumberColumn), u"M3"_s);

    messages().clear();
    // Edit and delete work on the current row. It is set once for both, so the row has to stay
    // current when the list is read again after the edit.
    list.grid()->setCurrentRow(0);
    whenOpen<frmJCZL>([](frmJCZL *entry) {
        EXPECT_EQ(entry->findChild<QLineEdit *>(u"txt(1)"_s)->text(), u"立方米"_s);
        type(entry, u"txt(1)"_s, u"方"_s);
        click(entry, u"cmdOK"_s);
        click(entry, u"cmdClose"_s);
    });
    click(&list, u"cmd(2)"_s);
    EXPECT_EQ(messages().texts(), QStringList{MsgEntryChanged});
    EXPECT_EQ(list.grid()->listModel()->text(0, CodeListGrid::NameColumn), u"方"_s);

    messages().clear();
    // The answer has to be waiting before the click, since the question is asked while click()
    // runs.
    messages().answerNext(MessageAnswer::Yes);
    click(&list, u"cmd(3)"_s);
    EXPECT_EQ(messages().texts(), (QStringList{u"确定要删除吗？"_s, u"数据删除成功！"_s}));
    EXPECT_EQ(list.grid()->listModel()->rowCount(), 0);
    // On an empty grid the double-click does nothing and the window stays.
    list.show();
    Q_EMIT list.grid()->rowActivated(0);
    EXPECT_TRUE(list.isVisible());
}

TEST_F(CodeListWindows, TheMaintenanceWindowKeepsAListOfUnits)
{
    frmJCBasicInfo window(call());
    ASSERT_TRUE(window.getListInfo());
    QTreeWidgetItem *root = window.tree()->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"基础资料"_s);
    EXPECT_EQ(root->child(0)->text(0), u"材料用途(11)"_s);

    // Entry commands on the root are refused.
    window.tree()->setCurrentItem(root);
    window.findChild<QAction *>(u"MenuJCZLNew"_s)->trigger();
    EXPECT_EQ(messages().lastText(), u"请选择基础资料类别进行新增"_s);

    // A new list through the type window: a used id is refused, a free one added at the end.
    messages().clear();
    whenOpen<frmJCZLType>([](frmJCZLType *typeWindow) {
        // Three tries in one window: 3 is in use, 70000 is not accepted as an id, and 60 is saved.
        // Only the id is retyped, so the name must survive both refusals.
        type(typeWindow, u"txt1"_s, u"3"_s);
        type(typeWindow, u"txt"_s, u"计量单位"_s);
        click(typeWindow, u"cmdOK"_s);
        type(typeWindow, u"txt1"_s, u"70000"_s);
        click(typeWindow, u"cmdOK"_s);
        type(typeWindow, u"txt1"_s, u"60"_s);
        click(typeWindow, u"cmdOK"_s);
        click(typeWindow, u"cmdClose"_s);
    });
    window.findChild<QAction *>(u"MenuJCZLNew1"_s)->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{MsgListIdTaken, MsgListIdInvalid, MsgEntrySaved}));
    QTreeWidgetItem *units = root->child(root->childCount() - 1);
    // Right after it is added the node shows the bare name. The form with the id, such as 单位(60),
    // appears after the rename below.
    EXPECT_EQ(units->text(0), u"计量单位"_s);

    // Entries of the new list.
    window.tree()->setCurrentItem(units);
    // Making the node current does not emit itemClicked, so the click is signalled by hand for the
    // window to show this list's entries.
    Q_EMIT window.tree()->itemClicked(units, 0);
    // Both entries go through the same window, which stays open after each save until cmdClose is
    // clicked.
    whenOpen<frmJCZL>([](frmJCZL *entry) {
        EXPECT_EQ(entry->windowTitle(), u"计量单位新增"_s);
        for (const auto &[code, name] : {std::pair{u"001"_s, u"吨"_s}, std::pair{u"002"_s, u"袋"_s}}) {
            type(entry, u"txt(0)"_s, code);
            type(entry, u"txt(1)"_s, name);
            click(entry, u"cmdOK"_s);
        }
        click(entry, u"cmdClose"_s);
    });
    window.findChild<QAction *>(u"MenuJCZLNew"_s)->trigger();
    ASSERT_EQ(window.grid()->listModel()->rowCount(), 2);

    // Export: two columns, code then name, as text.
    messages().clear();
    const QString path = QDir(Dovrak::Testing::programFolder()).filePath(u"单位.xlsx"_s);
    // Stands in for the file dialog: the export gets this path without asking the user.
    FileDialogs::setChooser([&](const FileDialogs::Request &) { return path; });
    window.findChild<QAction *>(u"Excel"_s)->trigger();
    EXPECT_EQ(messages().texts(), QStringList{u"导出成功!"_s});
    const Result<QList<QVariantList>> rows = readSpreadsheet(path);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    // One title row and two entries. The code is read back as "001", so it was written as text; as
    // a number it would have lost its zeros.
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0), (QVariantList{u"代码"_s, u"名称"_s}));
    EXPECT_EQ(rows->at(1), (QVariantList{u"001"_s, u"吨"_s}));

    // Rename: the tree shows name(id) again, the entries stay.
    const int unitsIndex = root->childCount() - 1;
    messages().clear();
    whenOpen<frmJCZLType>([](frmJCZLType *typeWindow) {
        EXPECT_EQ(typeWindow->windowTitle(), u"基础资料类别修改"_s);
        // The id cannot be changed here. The entries belong to the list by its id, 60, so they are
        // still found after the name has changed.
        EXPECT_FALSE(typeWindow->findChild<QLineEdit *>(u"txt1"_s)->isEnabled());
        type(typeWindow, u"txt"_s, u"单位"_s);
        click(typeWindow, u"cmdOK"_s);
        click(typeWindow, u"cmdClose"_s);
    });
    window.findChild<QAction *>(u"MenuJCZLUpdate1"_s)->trigger();
    EXPECT_EQ(messages().texts(), QStringList{u"数据修改成功！"_s});
    EXPECT_EQ(window.tree()->topLevelItem(0)->child(unitsIndex)->text(0), u"单位(60)"_s);
    EXPECT_EQ(readCodeListEntries(db(), 60).value().size(), 2);
}

} // namespace
