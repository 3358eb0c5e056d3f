// The list window's maintenance commands, the category editor, and the export and printing of the
// list, driven as a user would through control names.

#include "basicdata/windows/frmbasicinfolist.h"
#include "basicdata/windows/frmparent.h"
#include "basicdata/windows/listexport.h"
#include "common/ui/filedialogs.h"

#include "basicdata/core/recordmaintenance.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/io/spreadsheetreader.h"
#include "common/print/gridprint.h"
#include "common/print/gridprintpreview.h"
#include "common/print/pageview.h"
#include "common/print/tests/gridpages.h"
#include "common/session/session.h"
#include "common/ui/gridexport.h"
#include "common/ui/listgrid.h"
#include "testsupport/exportwidths.h"
#include "testsupport/modal.h"
#include "testsupport/pagesetupdialog.h"
#include "testsupport/pdftext.h"
#include "testsupport/replacequestion.h"
#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using Dovrak::Testing::whenOpen;
using namespace Qt::StringLiterals;

namespace {

// The class id the tests pass to addRecord, addCategory and itemClass.
// NewCategoryThroughTheEditorShowsInTheRebuiltTree also writes it as a literal 3 in its SQL, so a
// change here has to be made there too.
constexpr int Items = 3;

// Tests add their records first and open the window after, because load() fills the grid from the
// account set and the grid does not follow later SQL. A command is then run by its action's name,
// and its effect is read from the message recorder, the grid or tree, and the database.
class ListWindow : public BasicData::Testing::BasicDataTest
{
protected:
    // The base set-up runs first, since the context is then built from the account set's path and
    // the item class.
    void SetUp() override
    {
        BasicDataTest::SetUp();
        list = ListContext{{accountSetPath()}, itemClass(Items)};
    }

    // The list window of the items, to maintain them.
    std::unique_ptr<frmBasicInfoList> openList()
    {
        // The window is built from the member list as it stands at the call, so a test that wants
        // another class replaces list beforehand. A failed load() is recorded as a failure but the
        // window is still returned. It is not shown.
        auto window = std::make_unique<frmBasicInfoList>(list);
        EXPECT_TRUE(window->load());
        return window;
    }

    // A member rather than a local of openList(), because the category editor tests hand frmParent
    // its address and it has to outlive the editor.
    ListContext list;

    // The action is found by object name anywhere below the window. A missing name is a fatal
    // failure that leaves only this helper; the calling test goes on. A command that asks
    // something needs its answer queued before the call, since the question comes up inside
    // trigger().
    static void trigger(QWidget &window, const QString &name)
    {
        QAction *action = window.findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }

    // Selects the grid row of the record and returns its row number.
    static int selectRecord(frmBasicInfoList &window, int id)
    {
        ListGridModel *model = window.grid()->listModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->rowId(row).toInt() == id) {
                window.grid()->setCurrentRow(row);
                return row;
            }
        }
        // The failure is not fatal: the test goes on with -1, which is no row of the grid.
        ADD_FAILURE() << "record " << id << " is not listed";
        return -1;
    }

    // Finds a category by the key its node carries in the user role, "D" and the id, so category
    // 12 is looked for as "D12". The iterator visits nested nodes too. Null means the category has
    // no node, which the delete test relies on. Look the node up again after a command instead of
    // keeping the pointer, as the tree may have been rebuilt.
    static QTreeWidgetItem *node(frmBasicInfoList &window, int categoryId)
    {
        for (QTreeWidgetItemIterator it(window.tree()); *it; ++it) {
            if ((*it)->data(0, Qt::UserRole).toString() == u"D" + QString::number(categoryId))
                return *it;
        }
        return nullptr;
    }

    // Texts pile up in this one recorder until clear(), so a test that compares the whole list of
    // texts clears it between steps.
    static MessageRecorder &messages() { return Dovrak::Testing::messages(); }
};

TEST_F(ListWindow, DeleteAsksThenRemovesTheRowOrSaysWhyNot)
{
    const int spare = addRecord(Items, 0, u"X01"_s, u"备用货品"_s);
    const int used = addRecord(Items, 0, u"X02"_s, u"已用货品"_s);
    // A stock bill with one entry that names the record is what makes it count as used; the spare
    // record has none and can go.
    exec(u"INSERT INTO icstockbill (finterid, ftrantype) VALUES (9001, 1)"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid) VALUES (9001, 1, ?)"_s, {used});
    auto window = openList();
    const int rows = window->grid()->listModel()->rowCount();

    // No answers Yes: nothing changes.
    selectRecord(*window, spare);
    // Queued before the command, because the confirmation is asked and answered while trigger() is
    // still running.
    messages().answerNext(MessageAnswer::No);
    trigger(*window, u"MenuEditDelete"_s);
    EXPECT_EQ(messages().texts(), QStringList{MsgConfirmDelete});
    EXPECT_EQ(window->grid()->listModel()->rowCount(), rows);

    messages().clear();
    // The row number is kept to check where the selection stands after the deletion.
    const int row = selectRecord(*window, spare);
    messages().answerNext(MessageAnswer::Yes);
    trigger(*window, u"MenuEditDelete"_s);
    EXPECT_EQ(messages().texts(), (QStringList{MsgConfirmDelete, MsgRecordDeleted}));
    EXPECT_EQ(window->grid()->listModel()->rowCount(), rows - 1);
    // The selection keeps its row number, not its record: with row 4 deleted, row 4 is current
    // again and now holds what was in row 5.
    EXPECT_EQ(window->grid()->currentRow(), row);
    // The grid could drop the row without the record being deleted, so the table is asked as well.
    EXPECT_EQ(value(u"SELECT count(*) FROM icitem WHERE fitemid = ?"_s, {spare}).toInt(), 0);

    messages().clear();
    selectRecord(*window, used);
    messages().answerNext(MessageAnswer::Yes);
    trigger(*window, u"MenuEditDelete"_s);
    // The confirmation still comes first; the refusal follows only after Yes, hence the last text
    // is the one compared.
    EXPECT_EQ(messages().lastText(), MsgRecordInUse);
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Warning);
    EXPECT_EQ(window->grid()->listModel()->rowCount(), rows - 1);
}

TEST_F(ListWindow, LockTurnsTheRowDarkRedAndUnlockBack)
{
    const int item = addRecord(Items, 0, u"X03"_s, u"锁定货品"_s);
    auto window = openList();
    const int row = selectRecord(*window, item);
    QAction *lock = window->findChild<QAction *>(u"MenuLockDetail"_s);
    ASSERT_NE(lock, nullptr);
    // The command is hidden for this class, yet triggering the action still runs it, which the
    // rest of the test depends on.
    EXPECT_FALSE(lock->isVisible());

    messages().answerNext(MessageAnswer::Yes);
    lock->trigger();
    EXPECT_EQ(messages().texts(), (QStringList{MsgConfirmLock, MsgLocked}));
    // The index is kept and asked again after the unlock, so the test counts on locking and
    // unlocking to leave the row where it is. The colour is read afresh at each data() call.
    const QModelIndex cell = window->grid()->listModel()->index(row, 1);
    EXPECT_EQ(cell.data(Qt::ForegroundRole).value<QColor>(), QColor(175, 0, 0));

    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    lock->trigger();
    // A locked record is not recognised before the question: the user confirms first and then
    // learns that it was locked already.
    EXPECT_EQ(messages().lastText(), MsgAlreadyLocked);

    messages().clear();
    messages().answerNext(MessageAnswer::Yes);
    trigger(*window, u"MenuUnLockDetail"_s);
    EXPECT_EQ(messages().texts(), (QStringList{MsgConfirmUnlock, MsgUnlocked}));
    // Unlocking has to leave no colour at all rather than set black, so that the cell falls back
    // to the view's ordinary text colour.
    EXPECT_FALSE(cell.data(Qt::ForegroundRole).isValid());
}

TEST_F(ListWindow, LockOfARecordThatIsGoneSaysSoAndLeavesTheRow)
{
    const int item = addRecord(Items, 0, u"X04"_s, u"已删货品"_s);
    auto window = openList();
    const int row = selectRecord(*window, item);
    // Deleted behind the window's back: the grid still lists the row, and the command finds out
    // only when it goes to the database.
    exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {item});
    for (const QString &action : {u"MenuLockDetail"_s, u"MenuUnLockDetail"_s}) {
        messages().clear();
        messages().answerNext(MessageAnswer::Yes);
        trigger(*window, action);
        EXPECT_EQ(messages().texts(),
                  (QStringList{action == u"MenuLockDetail"_s ? MsgConfirmLock : MsgConfirmUnlock, MsgRecordMissing}));
        EXPECT_EQ(messages().messages().last().icon, MessageIcon::Warning);
        // The row must not be coloured on the strength of the user's Yes alone; the colour may
        // change only once the record itself was changed.
        EXPECT_FALSE(window->grid()->listModel()->index(row, 1).data(Qt::ForegroundRole).isValid());
    }
}

TEST_F(ListWindow, EditChecksTheRightBeforeTheRow)
{
    // With no rows there is nothing to edit or delete, so a command that looked at the row first
    // would not get as far as the rights message.
    exec(u"DELETE FROM tblItem WHERE fitemclassid = ?"_s, {Items});
    auto window = openList();
    ASSERT_EQ(window->grid()->listModel()->rowCount(), 0);
    // Set after the window has loaded. With userType 0 the rights check consults the account set,
    // where user 77 is expected to have no right to either command.
    session().userType = 0;
    session().loginUserId = u"77"_s;
    for (const QString &action : {u"MenuEditUpdate"_s, u"MenuEditDelete"_s}) {
        messages().clear();
        trigger(*window, action);
        EXPECT_EQ(messages().texts(), QStringList{MsgNoRight}) << action.toStdString();
    }
}

TEST_F(ListWindow, NewCategoryThroughTheEditorShowsInTheRebuiltTree)
{
    auto window = openList();
    // Registered before the click on cmdAddType, because that click runs the editor and does not
    // return until the editor is closed.
    whenOpen<frmParent>([](frmParent *editor) {
        EXPECT_EQ(editor->windowTitle(), u"分类"_s);
        // txt(1) takes the short code and txt(0) the name; the node's text puts them the other way
        // round, as 周转材料(M1).
        editor->findChild<QLineEdit *>(u"txt(1)"_s)->setText(u"M1"_s);
        editor->findChild<QLineEdit *>(u"txt(0)"_s)->setText(u"周转材料"_s);
        editor->findChild<QPushButton *>(u"cmdOperate"_s)->click();
        editor->findChild<QPushButton *>(u"cmdClose"_s)->click();
    });
    window->findChild<QPushButton *>(u"cmdAddType"_s)->click();
    EXPECT_TRUE(messages().contains(u"数据保存成功！"_s));
    const int id = value(u"SELECT fitemid FROM tblItem WHERE fnumber = 'M1' AND fitemclassid = 3"_s).toInt();
    ASSERT_NE(node(*window, id), nullptr);
    EXPECT_EQ(node(*window, id)->text(0), u"周转材料(M1)"_s);
}

TEST_F(ListWindow, DeleteCategoryRemovesTheNodeOnlyWhenItIsEmpty)
{
    const int full = addCategory(Items, 0, u"N1"_s, u"有货分类"_s);
    addRecord(Items, full, u"001"_s, u"分类下的货品"_s);
    const int empty = addCategory(Items, 0, u"N2"_s, u"空分类"_s);
    auto window = openList();

    // The delete command works on the tree's current item, so setting it is enough here; no click
    // is needed.
    window->tree()->setCurrentItem(node(*window, full));
    messages().answerNext(MessageAnswer::Yes);
    trigger(*window, u"MenuParentEditDelete"_s);
    EXPECT_EQ(messages().lastText(), MsgCategoryHasChildren);
    EXPECT_NE(node(*window, full), nullptr);

    messages().clear();
    window->tree()->setCurrentItem(node(*window, empty));
    messages().answerNext(MessageAnswer::Yes);
    trigger(*window, u"MenuParentEditDelete"_s);
    EXPECT_EQ(messages().texts(), (QStringList{MsgConfirmDelete, MsgCategoryDeleted}));
    EXPECT_EQ(node(*window, empty), nullptr);

    // The root is never deleted, and asks nothing.
    messages().clear();
    window->tree()->setCurrentItem(window->tree()->topLevelItem(0));
    trigger(*window, u"MenuParentEditDelete"_s);
    EXPECT_TRUE(messages().texts().isEmpty());
}

// These tests drive frmParent directly, without a list window. The editor gets the fixture's list
// by pointer and takes its class and starting parent from there.
class CategoryEditorWindow : public ListWindow
{
protected:
    QLineEdit *field(frmParent &editor, const QString &name) { return editor.findChild<QLineEdit *>(name); }
};

TEST_F(CategoryEditorWindow, TheFullCodeFollowsTheParentAndTheShortCode)
{
    const int parent = addCategory(Items, 0, u"P1"_s, u"钢材"_s);
    // Has to be set before loadCategoryForm(), which chooses the parent in the drop-down from it.
    list.currentParentId = parent;
    frmParent editor({EditMode::New, 0, &list});
    ASSERT_TRUE(editor.loadCategoryForm());
    QComboBox *parents = editor.findChild<QComboBox *>(u"cmb(0)"_s);
    EXPECT_EQ(parents->itemText(0), u"无"_s);
    EXPECT_EQ(parents->currentText(), u"钢材(P1)"_s);

    QLineEdit *shortNumber = field(editor, u"txt(1)"_s);
    // The leading blank shows where trimming happens: behind a parent the full code keeps it, "P1.
    // 55", while without a parent the full code is "55".
    shortNumber->setText(u" 55"_s);
    EXPECT_EQ(field(editor, u"txt(2)"_s)->text(), u"P1. 55"_s);
    parents->setCurrentIndex(0);
    // Qt emits activated only when a user chooses an entry, not for setCurrentIndex(), so the test
    // emits it itself to make the editor work out the full code again.
    Q_EMIT parents->activated(0);
    EXPECT_EQ(field(editor, u"txt(2)"_s)->text(), u"55"_s);

    // Saving keeps the window open in new mode with the parent still chosen.
    field(editor, u"txt(0)"_s)->setText(u"顶层"_s);
    editor.findChild<QPushButton *>(u"cmdOperate"_s)->click();
    EXPECT_EQ(messages().lastText(), u"数据保存成功！"_s);
    EXPECT_TRUE(field(editor, u"txt(0)"_s)->text().isEmpty());
    EXPECT_TRUE(shortNumber->text().isEmpty());
    EXPECT_EQ(parents->currentIndex(), 0);
    // The flag must survive the emptying of the form after the save, as the fields no longer show
    // that anything was stored.
    EXPECT_TRUE(editor.savedAny());
}

TEST_F(CategoryEditorWindow, EditModeMovesTheCategoryAndRefusesItsOwnSubtree)
{
    const int from = addCategory(Items, 0, u"Q1"_s, u"旧位置"_s);
    const int moved = addCategory(Items, from, u"001"_s, u"被移动"_s);
    const int record = addRecord(Items, moved, u"0001"_s, u"随移货品"_s);
    const int to = addCategory(Items, 0, u"Q2"_s, u"新位置"_s);
    frmParent editor({EditMode::Edit, moved, &list});
    ASSERT_TRUE(editor.loadCategoryForm());
    EXPECT_EQ(editor.findChild<QPushButton *>(u"cmdOperate"_s)->text(), u"修改(&U)"_s);
    EXPECT_EQ(field(editor, u"txt(2)"_s)->text(), u"Q1.001"_s);
    QComboBox *parents = editor.findChild<QComboBox *>(u"cmb(0)"_s);

    // The drop-down indents a category by its depth, here three blanks for the second level, and
    // findText() needs them to match. The category's own entry is offered as a parent; the refusal
    // comes on saving.
    parents->setCurrentIndex(parents->findText(u"   被移动(Q1.001)"_s));
    Q_EMIT parents->activated(parents->currentIndex());
    editor.findChild<QPushButton *>(u"cmdOperate"_s)->click();
    EXPECT_EQ(messages().lastText(), MsgCategoryInOwnSubtree);

    // The same editor goes on after the refusal, which shows that a refused move leaves it usable
    // and still in edit mode.
    parents->setCurrentIndex(parents->findText(u"新位置(Q2)"_s));
    Q_EMIT parents->activated(parents->currentIndex());
    EXPECT_EQ(field(editor, u"txt(2)"_s)->text(), u"Q2.001"_s);
    editor.findChild<QPushButton *>(u"cmdOperate"_s)->click();
    EXPECT_EQ(messages().lastText(), u"数据保存成功！"_s);
    // The move has to reach the records below the category as well: the item's number goes from
    // Q1.001.0001 to Q2.001.0001, and it is read from icitem, not from tblItem.
    EXPECT_EQ(value(u"SELECT fnumber FROM icitem WHERE fitemid = ?"_s, {record}).toString(), u"Q2.001.0001"_s);
    EXPECT_EQ(value(u"SELECT fparentid FROM tblItem WHERE fitemid = ?"_s, {moved}).toInt(), to);
    // After a saved edit the editor turns to new mode, so another press of the button would add a
    // category instead of changing this one.
    EXPECT_EQ(editor.findChild<QPushButton *>(u"cmdOperate"_s)->text(), u"新增(&A)"_s);
}

TEST_F(CategoryEditorWindow, TypedWorkIsNotLostWithoutAQuestion)
{
    frmParent editor({EditMode::New, 0, &list});
    ASSERT_TRUE(editor.loadCategoryForm());
    // Shown because the test tells a refused close from a completed one by isVisible().
    editor.show();
    field(editor, u"txt(0)"_s)->setText(u"未保存"_s);
    messages().answerNext(MessageAnswer::No);
    editor.findChild<QPushButton *>(u"cmdClose"_s)->click();
    EXPECT_EQ(messages().lastText(), u"数据尚未保存,确定要退出吗?"_s);
    EXPECT_TRUE(editor.isVisible());
    messages().answerNext(MessageAnswer::Yes);
    editor.findChild<QPushButton *>(u"cmdClose"_s)->click();
    EXPECT_FALSE(editor.isVisible());
}

class ListOutput : public ListWindow
{
protected:
    void TearDown() override
    {
        // The chooser is static and the ones set here capture objects of the test by reference, so
        // it is reset before the next test could call it.
        FileDialogs::setChooser({});
        ListWindow::TearDown();
    }
    QString file(const QString &name) const { return QDir(Dovrak::Testing::programFolder()).filePath(name); }
};

TEST_F(ListOutput, ExportWritesCodesAsTextAndNumbersAsNumbersAndReadsBack)
{
    const int category = addCategory(Items, 0, u"E1"_s, u"导出分类"_s);
    const int first = addRecord(Items, category, u"001"_s, u"导出货品一"_s);
    addRecord(Items, category, u"002"_s, u"导出货品二"_s);
    // Written straight into the table so that the expected cells are known exactly: a whole price
    // and a quantity with a fraction.
    exec(u"UPDATE icitem SET fInPrice = 3950, fMinQty = 12.5 WHERE fitemid = ?"_s, {first});
    auto window = openList();
    window->tree()->setCurrentItem(node(*window, category));
    // Making the node current does not emit itemClicked, so the signal is sent by hand to narrow
    // the grid to the two records of the category.
    Q_EMIT window->tree()->itemClicked(node(*window, category), 0);
    ASSERT_EQ(window->grid()->listModel()->rowCount(), 2);

    const QString path = file(u"货品.xlsx"_s);
    // The chosen name has no extension; the export has to add it, since the file is read back
    // under 货品.xlsx.
    FileDialogs::setChooser([&](const FileDialogs::Request &) { return file(u"货品"_s); });
    trigger(*window, u"Excel"_s);
    EXPECT_EQ(messages().texts(), QStringList{MsgExported});

    const Result<QList<QVariantList>> rows = readSpreadsheet(path);
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    // The header row and the two records.
    ASSERT_EQ(rows->size(), 3);
    const QVariantList &header = rows->at(0);
    EXPECT_EQ(header.value(0).toString(), u"代码"_s);
    for (const QVariant &title : header)
        EXPECT_EQ(title.typeId(), QMetaType::QString);
    const qsizetype price = header.indexOf(QVariant(u"采购价"_s));
    const qsizetype least = header.indexOf(QVariant(u"最低库存"_s));
    // indexOf() gives -1 for a missing title, and value(-1) would quietly yield an empty cell, so
    // the columns are required before they are read.
    ASSERT_GE(price, 0);
    ASSERT_GE(least, 0);
    // Codes stay text with their leading zeros; numbers are numbers, not "3,950.00".
    EXPECT_EQ(rows->at(1).value(0), QVariant(u"E1.001"_s));
    EXPECT_EQ(rows->at(2).value(1), QVariant(u"导出货品二"_s));
    EXPECT_EQ(rows->at(1).value(price).typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows->at(1).value(price).toDouble(), 3950);
    EXPECT_DOUBLE_EQ(rows->at(1).value(least).toDouble(), 12.5);
    EXPECT_EQ(rows->at(1).size(), header.size()) << "the hidden id column is not written";
    Dovrak::Testing::expectSheetColumnsAsWideAsTheGrid(path, *window->grid(), visibleColumns(*window->grid()));
}

// A project saved without a start date (stored as the set's blank date) lists, exports and prints its
// 开工日期 empty; a start date saved shows in all three.
TEST_F(ListOutput, ABlankStartDateIsListedExportedAndPrintedEmpty)
{
    constexpr int Projects = 8;
    const int blank = addRecord(Projects, 0, u"P1"_s, u"未开工工程"_s);
    const int started = addRecord(Projects, 0, u"P2"_s, u"已开工工程"_s, {{u"fStartDate"_s, u"2024-05-06"_s}});
    // Makes sure of the premise: the record holds the blank date itself and not NULL, so the empty
    // cells below come from how the date is shown.
    ASSERT_EQ(value(u"SELECT fStartDate FROM tblGC WHERE fitemid = ?"_s, {blank}).toString(), u"1900-01-01"_s);
    // Replaced before openList(), which builds the window from it; the fixture's set-up had chosen
    // the items.
    list = ListContext{{accountSetPath()}, itemClass(Projects)};
    auto window = openList();
    const ListGridModel *model = window->grid()->listModel();
    int startColumn = -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (model->column(column).title == u"开工日期")
            startColumn = column;
    }
    ASSERT_GE(startColumn, 0);
    const QHash<int, QString> shownStart{{blank, QString()}, {started, u"2024-05-06"_s}};
    for (const int id : {blank, started})
        EXPECT_EQ(model->text(selectRecord(*window, id), startColumn), shownStart.value(id)) << id;

    FileDialogs::setChooser([&](const FileDialogs::Request &) { return file(u"工程.xlsx"_s); });
    trigger(*window, u"Excel"_s);
    const Result<QList<QVariantList>> rows = readSpreadsheet(file(u"工程.xlsx"_s));
    ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
    const qsizetype exportedStart = rows->first().indexOf(QVariant(u"开工日期"_s));
    const qsizetype exportedName = rows->first().indexOf(QVariant(u"名称"_s));
    ASSERT_GE(exportedStart, 0);
    ASSERT_GE(exportedName, 0);
    // Start dates keyed by project name, so the check does not depend on the order of rows. The
    // header row goes in too, under 名称, where nothing looks it up.
    QHash<QString, QVariant> exported;
    for (const QVariantList &row : *rows)
        exported.insert(row.value(exportedName).toString(), row.value(exportedStart));
    EXPECT_TRUE(exported.value(u"未开工工程"_s).toString().isEmpty()) << exported.value(u"未开工工程"_s).toString().toStdString();
    EXPECT_EQ(exported.value(u"已开工工程"_s).toString(), u"2024-05-06"_s);

    const QString pdf = file(u"工程.pdf"_s);
    ASSERT_TRUE(listDocument(*window->grid(), u"工程"_s).printToPdf(pdf).ok());
    const QString printed = Dovrak::Testing::pdfLayoutText(pdf);
    // The project must be found in the text first; otherwise a page that printed nothing would
    // pass the check that no 1900 appears.
    ASSERT_TRUE(printed.contains(u"未开工工程"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"2024-05-06"_s));
    EXPECT_FALSE(printed.contains(u"1900"_s));
}

TEST_F(ListOutput, ExportAsksBeforeReplacingAFile)
{
    auto window = openList();
    Dovrak::Testing::expectAsksBeforeReplacing(
        file(u"货品.xlsx"_s), [&] { trigger(*window, u"Excel"_s); }, MsgExported);
}

TEST_F(ListOutput, ACancelledOrFailedExportSaysSoOrNothing)
{
    auto window = openList();
    // An empty name is what a cancelled dialog gives, and the export has to end there without a
    // message.
    FileDialogs::setChooser([](const FileDialogs::Request &) { return QString(); });
    trigger(*window, u"Excel"_s);
    EXPECT_TRUE(messages().texts().isEmpty());

    FileDialogs::setChooser([&](const FileDialogs::Request &) { return file(u"no/such/folder/货品.xlsx"_s); });
    trigger(*window, u"Excel"_s);
    ASSERT_EQ(messages().messages().size(), 1);
    EXPECT_EQ(messages().messages().first().icon, MessageIcon::Error);
    EXPECT_FALSE(messages().contains(MsgExported));
}

// An export that cannot be written names the file and gives the system's reason under its details:
// a folder that is not there, a file past the user's size limit, a full disk.
TEST_F(ListOutput, AFailedExportSaysWhichFileAndTheSystemsReason)
{
    auto window = openList();
    // Kept in a variable for the whole loop, since the targets are used from it. The limits are
    // 2048 bytes for a file and 64 × 1024 = 65536 bytes for the disk.
    const Dovrak::Testing::UnwritableTargets targets(
        Dovrak::Testing::programFolder(), {.missingFolder = true, .fileLimit = 2048, .diskBytes = 64 * 1024, .diskFilled = true});
    for (const Dovrak::Testing::UnwritableTarget &target : targets.targets()) {
        SCOPED_TRACE(target.what);
        const QString path = target.file(u"货品.xlsx"_s);
        messages().clear();
        // Set anew in each pass, as the chooser refers to that pass's path.
        FileDialogs::setChooser([&](const FileDialogs::Request &) { return path; });
        target.write([&] { trigger(*window, u"Excel"_s); });
        ASSERT_EQ(messages().messages().size(), 1);
        EXPECT_EQ(messages().messages().first().text, u"无法写入文件: "_s + path);
        // strerror() answers in the encoding of the locale, hence fromLocal8Bit().
        EXPECT_EQ(messages().messages().first().details, QString::fromLocal8Bit(std::strerror(target.error))) << "under 显示详情";
        // A write that broke off part way must not leave a partial workbook behind.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(ListOutput, PrintedListCarriesTheClassNameAndPageNumbers)
{
    // Enough records to need more than one page. The number is padded to three digits, so 7 gives
    // PR007.
    for (int i = 1; i <= 120; ++i)
        addRecord(Items, 0, u"PR%1"_s.arg(i, 3, 10, QChar(u'0')), u"打印货品%1"_s.arg(i));
    auto window = openList();
    const GridPrinter document = listDocument(*window->grid(), u"货品"_s);
    // No preview has been opened, so the document starts from the default page set-up.
    EXPECT_EQ(document.pageSetup(), PageSetup{});
    const QString pdf = file(u"货品.pdf"_s);
    ASSERT_TRUE(document.printToPdf(pdf).ok());

    QProcess pdftotext;
    // Needs the pdftotext program on the machine. -layout keeps the text as it is placed on the
    // page, and "-" sends it to standard output.
    pdftotext.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // pdftotext ends a page with a form feed, so their count is the number of pages.
    const qsizetype pages = text.count(u'\f');
    ASSERT_GE(pages, 2);
    const auto footer = [&](qsizetype page) {
        // Blanks are allowed between the parts because the layout text may spread them. With three
        // pages the first footer matches 第1页 共3页.
        return QRegularExpression(u"第\\s*%1\\s*页\\s+共\\s*%2\\s*页"_s.arg(page).arg(pages));
    };
    EXPECT_TRUE(text.contains(footer(1))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(footer(pages)));
    EXPECT_TRUE(text.contains(u"货品"_s));
    // The last record added is looked for, to show that the list was not cut off after the first
    // pages.
    EXPECT_TRUE(text.contains(u"打印货品120"_s));
}

// The list's 预览 has 页面设置, as a result window's preview has: margins that leave the list too little
// room across are refused in words naming the room left, the dialog opens again, and a landscape page
// chosen there is the one the list's 打印 then prints on, every code whole in type of 7 pt or more.
TEST_F(ListOutput, ThePreviewsPageSetUpIsCheckedAndKeptForThePrint)
{
    for (int i = 1; i <= 3; ++i)
        addRecord(Items, 0, u"01.002.%1"_s.arg(i, 3, 10, QChar(u'0')), u"蒸压加气混凝土砌块%1"_s.arg(i));
    auto window = openList();
    // The two widths are left open, as they depend on the paper and the table; the wording around
    // them is fixed.
    const QString refusal = u"^页边距过大，左右边距之间只剩 [0-9.]+ 毫米，放不下表格最窄所需的 [0-9.]+ 毫米!$"_s;
    // This flag and the counter are set inside the handlers and checked after the preview has
    // closed, which also shows that the handlers ran.
    bool pageSetUpShown = false;
    int dialogs = 0;
    whenOpen<GridPrintPreview>(
        [&](GridPrintPreview *preview) {
            // Waits with the event loop running, so that the view can finish its pages before the
            // page set-up is opened.
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview->view()->isReady(); }));
            QAction *pageSetup = preview->findChild<QAction *>(u"MenuPageSetup"_s);
            pageSetUpShown = pageSetup && pageSetup->isVisible();
            // Margins of 95 mm on either side leave 20 mm of A4's 210: refused, and the dialog comes again,
            // where a landscape page with margins of 10 mm is chosen, both through the dialog's own fields.
            const auto setMargins = [](QPageSetupDialog *dialog, double across) {
                auto *unit = dialog->findChild<QComboBox *>(u"unitCombo"_s);
                ASSERT_NE(unit, nullptr);
                // The unit comes first, because the margin fields hold numbers in the unit chosen:
                // 95 would mean something else in points.
                unit->setCurrentIndex(unit->findText(u"(mm)"_s, Qt::MatchContains));
                for (const QString &side : {u"leftMargin"_s, u"rightMargin"_s}) {
                    auto *margin = dialog->findChild<QDoubleSpinBox *>(side);
                    ASSERT_NE(margin, nullptr);
                    margin->setValue(across);
                    // A spin box limits a value to its range without complaint, so the margin is
                    // read back to be sure it was taken.
                    EXPECT_NEAR(margin->value(), across, 0.01);
                }
            };
            whenOpen<QPageSetupDialog>([&](QPageSetupDialog *dialog) {
                ++dialogs;
                setMargins(dialog, 95);
                // Registered before the first dialog is accepted, since the refusal and the second
                // dialog follow from that acceptance.
                whenOpen<QPageSetupDialog>([&](QPageSetupDialog *again) {
                    ++dialogs;
                    setMargins(again, 10);
                    again->findChild<QRadioButton *>(u"landscape"_s)->click();
                    again->accept();
                });
                dialog->accept();
            });
            if (pageSetup)
                pageSetup->trigger();
            // Closes the preview; until then the Preview command that opened it does not return.
            trigger(*preview, u"MenuExit"_s);
        },
        u"frmPrint"_s);
    messages().clear();
    trigger(*window, u"Preview"_s);
    EXPECT_TRUE(pageSetUpShown);
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(messages().texts().size(), 1) << messages().texts().join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(refusal).match(messages().texts().first()).hasMatch())
        << messages().texts().first().toStdString();

    const QString pdf = file(u"货品横向.pdf"_s);
    whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
        // Turns the dialog's printer into a PDF file, so the Print command runs its ordinary path
        // and leaves pages that can be measured.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });
    messages().clear();
    trigger(*window, u"Print"_s);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();
    const QSizeF page = Dovrak::Testing::pdfPageSize(pdf);
    ASSERT_FALSE(page.isEmpty());
    EXPECT_GT(page.width(), page.height()) << "landscape";
    const QString printed = Dovrak::Testing::pdfLayoutText(pdf);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(printed.contains(u"01.002.%1"_s.arg(i, 3, 10, QChar(u'0')))) << printed.toStdString();
    // A code cut to fit its column would end in an ellipsis, as in "01.…".
    EXPECT_FALSE(printed.contains(u"01.…"_s)) << printed.toStdString();
}

// The printed list takes what each column is from the class: its codes are codes though they hold
// letters, its names words, its prices numbers.
TEST_F(ListOutput, ThePrintedListsColumnsAreWhatTheClassMakesThem)
{
    // A code with letters, a slash and a dash, which could pass for words if the column's kind
    // were guessed from its text.
    addRecord(Items, 0, u"GB/T1499.2-2018"_s, u"热轧带肋钢筋"_s);
    auto window = openList();
    const QHash<QString, ColumnKind> kinds = Print::Testing::columnKindsByTitle(gridPrintData(*window->grid()));
    EXPECT_EQ(kinds.value(u"代码"_s), ColumnKind::Code);
    EXPECT_EQ(kinds.value(u"名称"_s), ColumnKind::Words);
    EXPECT_EQ(kinds.value(u"采购价"_s), ColumnKind::Number);
}

// The paper chosen in the list's preview is the one the list's 打印 then prints on: A5 turned (595 × 420
// points), with every code whole.
TEST_F(ListOutput, ThePaperChosenInThePreviewIsTheOneThePrintIsOn)
{
    for (int i = 1; i <= 3; ++i)
        addRecord(Items, 0, u"01.002.%1"_s.arg(i, 3, 10, QChar(u'0')), u"蒸压加气混凝土砌块%1"_s.arg(i));
    auto window = openList();
    int dialogs = 0;
    whenOpen<GridPrintPreview>(
        [&](GridPrintPreview *preview) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview->view()->isReady(); }));
            // Set up before MenuPageSetup is triggered, since the dialog runs inside that call. A
            // single dialog is expected, as this paper is not refused.
            whenOpen<QPageSetupDialog>([&](QPageSetupDialog *dialog) {
                ++dialogs;
                Dovrak::Testing::choosePaper(dialog, QPageSize::A5, QPageLayout::Landscape);
                dialog->accept();
            });
            trigger(*preview, u"MenuPageSetup"_s);
            trigger(*preview, u"MenuExit"_s);
        },
        u"frmPrint"_s);
    messages().clear();
    trigger(*window, u"Preview"_s);
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();

    const QString pdf = file(u"货品A5.pdf"_s);
    whenOpen<QPrintDialog>([&](QPrintDialog *dialog) {
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(pdf);
        dialog->done(QDialog::Accepted);
    });
    // The recorder was last cleared before the preview, so the check after this covers messages of
    // both the preview and the print.
    trigger(*window, u"Print"_s);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().texts().join(u'\n').toStdString();
    const QSizeF page = Dovrak::Testing::pdfPageSize(pdf);
    // A5 is 148 × 210 mm. Turned, it is 210 / 25.4 × 72 = 595.3 points wide and 148 / 25.4 × 72 =
    // 419.5 high, hence the tolerance of one point.
    EXPECT_NEAR(page.width(), 595, 1);
    EXPECT_NEAR(page.height(), 420, 1);
    const QString printed = Dovrak::Testing::pdfLayoutText(pdf);
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(printed.contains(u"01.002.%1"_s.arg(i, 3, 10, QChar(u'0')))) << printed.toStdString();
}

} // namespace
