/*
 * Drives the windows that set up bill and basic-data lists the way a user would, from picking a
 * list type to editing its columns and search conditions. A test builds a window on the fixture's
 * data path, edits cells or calls the menu slots directly, and saves. The outcome is then read
 * back from tblFindInfoEntry or tblFindInfoEntry2, and in places through the bill queries that
 * consume those rows. Modal windows and message answers are arranged before the call that needs
 * them, because that call does not return to the test in between. Messages gather in one shared
 * recorder, so tests clear it wherever an earlier message could be mistaken for a new one.
 */
#include "setup/windows/clsqombsetup.h"
#include "setup/windows/frmbillresult.h"
#include "setup/windows/frmresultinfosetup.h"
#include "setup/windows/tests/administratortest.h"

#include "bills/core/billlistquery.h"
#include "bills/core/billquery.h"
#include "common/db/query.h"
#include "common/platform/callertokens.h"
#include "common/session/session.h"
#include "testsupport/modal.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/testenvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QResizeEvent>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adds grid and tree helpers to the administrator fixture, which supplies the database and the
// path that the windows are built on. The helpers use Qt's numbering from 0 for rows and columns,
// while stored entry ids count from 1.
class ListSetupWindows : public Setup::Testing::AdministratorTest
{
protected:
    void SetUp() override
    {
        AdministratorTest::SetUp();
        // Cleared after the base set-up, so that messages recorded during it cannot satisfy or
        // spoil a check on the last message or on an empty recorder.
        Testing::messages().clear();
    }

    // The tree node showing `caption`; fails the test when there is none.
    static QTreeWidgetItem *node(QTreeWidget *tree, const QString &caption)
    {
        // The recursive flag is needed because findItems() otherwise looks at top-level items
        // only, and the fields hang below a root node. With equal captions the first match is
        // taken.
        const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
        if (found.isEmpty()) {
            ADD_FAILURE() << "no node " << caption.toStdString();
            return nullptr;
        }
        return found.first();
    }

    // Returns the first row whose text in `column` equals `text` exactly, or -1 when there is
    // none. Hidden columns can be searched too, since the item is read and not the display.
    static int rowOf(QTableWidget *grid, int column, const QString &text)
    {
        for (int row = 0; row < grid->rowCount(); ++row) {
            // QTableWidget returns null for a cell that was never given an item, so the pointer is
            // tested before its text.
            if (grid->item(row, column) && grid->item(row, column)->text() == text)
                return row;
        }
        return -1;
    }

    // Cell widgets are kept apart from cell items, so a combo's value is read through this and not
    // through item(). The result is null when the cell holds no widget or one of another type.
    static QComboBox *combo(QTableWidget *grid, int row, int column)
    {
        return qobject_cast<QComboBox *>(grid->cellWidget(row, column));
    }

    // Chooses the entry `text` of a combo cell as the user does.
    static void choose(QTableWidget *grid, int row, int column, const QString &text)
    {
        QComboBox *box = combo(grid, row, column);
        // A failed ASSERT leaves only this helper; the calling test records the failure and
        // carries on with its next statement.
        ASSERT_NE(box, nullptr);
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex() does not emit activated(), which Qt reserves for a choice made by the
        // user. It is sent by hand so that slots connected to it run as well.
        Q_EMIT box->activated(index);
    }

    // Gives the stored columns of one list type as "entry|field|title|align|merge" in entry order,
    // so that whole set-ups can be compared as string lists. A failed query yields the same empty
    // list as a type without rows.
    QStringList storedColumns(int type)
    {
        QStringList rows;
        Result<QSqlQuery> q = Db::select(
            m_db,
            u"SELECT fEntryId, fFieldName, fTitleName, fAlign, fIsMerge FROM tblFindInfoEntry WHERE ftypeid = ? "
            "ORDER BY fEntryId"_s,
            {type});
        // ok() is tested first, so a failed result is not dereferenced.
        while (q.ok() && q->next())
            rows.append(u"%1|%2|%3|%4|%5"_s.arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                                                q->value(3).toString(), q->value(4).toString()));
        return rows;
    }
};

TEST_F(ListSetupWindows, TheBillChooserHandsTheSelectedTypeToBothSetUps)
{
    Setup::frmBillResult chooser(Setup::ListFamily::Bills, m_path);
    EXPECT_EQ(chooser.windowTitle(), u"单据窗体信息设置"_s);
    QTableWidget *grid = chooser.grid();
    ASSERT_EQ(grid->rowCount(), 5);
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), u"单据名称"_s);
    EXPECT_TRUE(grid->isColumnHidden(0));
    EXPECT_TRUE(grid->isColumnHidden(1));
    // Loading leaves the cursor on the last of the five rows, index 4, so the test has to select
    // another row itself to prove that the selection is what gets handed on.
    EXPECT_EQ(grid->currentRow(), 4) << "the last type is selected after loading";
    EXPECT_EQ(grid->item(4, 2)->text(), u"仓库调拨单"_s);

    grid->selectRow(rowOf(grid, 2, u"采购入库单"_s));
    // Starts at 0, which is not the expected type, so a set-up window that fails to open shows up
    // as a mismatch below.
    int formatType = 0;
    // The callback has to be in place before the click that opens the window. It reads the type
    // while the window exists, then rejects it so that the click can return.
    Testing::whenOpen<Setup::frmResultInfoSetup>([&formatType](Setup::frmResultInfoSetup *setup) {
        formatType = setup->typeId();
        EXPECT_EQ(setup->objectName(), u"frmResultInfoSetup"_s);
        EXPECT_EQ(setup->windowTitle(), u"单据窗体显示设置"_s);
        setup->reject();
    });
    chooser.MenuSetupFormat_Click();
    EXPECT_EQ(formatType, 1);

    int findType = 0;
    Testing::whenOpen<Setup::frmSetupFind>([&findType](Setup::frmSetupFind *setup) {
        findType = setup->typeId();
        EXPECT_EQ(setup->windowTitle(), u"查找条件设置"_s);
        setup->reject();
    });
    chooser.MenuSetupFind_Click();
    EXPECT_EQ(findType, 1);
    // The chooser keeps the handed type as text, whereas the set-up windows report it as a number.
    EXPECT_EQ(chooser.handedTypeId(), u"1"_s);
    EXPECT_EQ(grid->item(grid->currentRow(), 2)->text(), u"采购入库单"_s) << "the same row stays selected";
}

TEST_F(ListSetupWindows, TheClassChooserHandsClassIdPlus6000AndShowsWidths)
{
    Setup::frmBillResult chooser(Setup::ListFamily::Classes, m_path);
    EXPECT_EQ(chooser.windowTitle(), u"基础资料结果窗体设置"_s);
    QTableWidget *grid = chooser.grid();
    EXPECT_EQ(grid->horizontalHeaderItem(2)->text(), u"基础资料"_s);
    // Column 0 carries the list type, here 6000 plus class id 3. Searching for it avoids depending
    // on the order in which the classes are loaded.
    const int items = rowOf(grid, 0, u"6003"_s);
    ASSERT_GE(items, 0);
    grid->selectRow(items);
    int type = 0;
    Testing::whenOpen<Setup::frmResultInfoSetup>([&type](Setup::frmResultInfoSetup *setup) {
        type = setup->typeId();
        // Both families use the same window class; the object name tells them apart, with a
        // trailing 1 for classes.
        EXPECT_EQ(setup->objectName(), u"frmResultInfoSetup1"_s);
        QTableWidget *columns = setup->grid();
        // Class lists let a width be set but offer neither sums nor merging, so the two latter
        // columns are hidden.
        EXPECT_FALSE(columns->isColumnHidden(Setup::frmResultInfoSetup::ColWidth));
        EXPECT_TRUE(columns->isColumnHidden(Setup::frmResultInfoSetup::ColSummed));
        EXPECT_TRUE(columns->isColumnHidden(Setup::frmResultInfoSetup::ColMerged));
        setup->reject();
    });
    // A double-click opens the column set-up.
    Q_EMIT grid->cellDoubleClicked(items, 2);
    EXPECT_EQ(type, 6003);
}

TEST_F(ListSetupWindows, AChooserWithoutTypesOpensNothing)
{
    // The types are removed before the chooser is built, because it has already filled its grid
    // when the constructor returns.
    exec(u"DELETE FROM tblFindInfo"_s);
    Setup::frmBillResult chooser(Setup::ListFamily::Bills, m_path);
    EXPECT_EQ(chooser.grid()->rowCount(), 0);
    // Stands by to close a window that opens against expectation, so that the test fails on the
    // count and does not hang in a modal loop.
    Testing::ModalCloser closer;
    chooser.MenuSetupFormat_Click();
    chooser.MenuSetupFind_Click();
    EXPECT_EQ(closer.closed(), 0);
    EXPECT_TRUE(chooser.handedTypeId().isEmpty());
}

TEST_F(ListSetupWindows, AColumnIsAddedMovedMergedAndSaved)
{
    Setup::frmResultInfoSetup setup(Setup::ListFamily::Bills, 1, m_path);
    QTreeWidget *tree = setup.tree();
    QTableWidget *grid = setup.grid();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), u"字段名"_s);
    EXPECT_TRUE(tree->topLevelItem(0)->isExpanded());
    const int loaded = grid->rowCount();
    ASSERT_EQ(loaded, 19);

    // No node chosen: a warning. The root: nothing.
    tree->setCurrentItem(nullptr);
    // With no current node the click must warn and leave the grid alone. The root is a heading and
    // not a field, so it is passed over in the second call.
    setup.MenuInsertField_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"请从左边的列表中选择字段!"_s);
    tree->setCurrentItem(tree->topLevelItem(0));
    setup.MenuInsertField_Click();
    EXPECT_EQ(grid->rowCount(), loaded);

    QTreeWidgetItem *receiver = node(tree, u"验收人名称"_s);
    ASSERT_NE(receiver, nullptr);
    tree->setCurrentItem(receiver);
    setup.MenuInsertField_Click();
    ASSERT_EQ(grid->rowCount(), loaded + 1);
    setup.MenuInsertField_Click();
    EXPECT_EQ(grid->rowCount(), loaded + 1) << "a field stands in the grid once";
    // New rows go to the end, so the old row count is the index of the added one: with 19 loaded
    // rows it stands at index 19.
    const int added = loaded;
    EXPECT_EQ(grid->item(added, Setup::frmResultInfoSetup::ColTitle)->text(), u"验收人名称"_s);
    EXPECT_EQ(combo(grid, added, Setup::frmResultInfoSetup::ColAlign)->currentText(), u"左对齐"_s);
    EXPECT_EQ(combo(grid, added, Setup::frmResultInfoSetup::ColFormat)->currentText(), u"无"_s);
    EXPECT_EQ(grid->item(added, Setup::frmResultInfoSetup::ColShown)->checkState(), Qt::Checked);
    // The field name is remembered before the move, to recognise the same row at its new place.
    const QString field = grid->item(added, Setup::frmResultInfoSetup::ColField)->text();

    grid->setCurrentCell(added, Setup::frmResultInfoSetup::ColTitle);
    // Moves the row from index 19 to 18. The cursor must follow it in the same column, so that
    // repeated moves keep acting on the same field.
    setup.MenuMovePrevious_Click();
    EXPECT_EQ(grid->currentRow(), added - 1);
    EXPECT_EQ(grid->currentColumn(), int(Setup::frmResultInfoSetup::ColTitle));
    EXPECT_EQ(grid->item(added - 1, Setup::frmResultInfoSetup::ColField)->text(), field);
    // Merging and alignment are set after the move, so the saved values also show that the moved
    // row still has a working check box and combo.
    grid->item(added - 1, Setup::frmResultInfoSetup::ColMerged)->setCheckState(Qt::Checked);
    choose(grid, added - 1, Setup::frmResultInfoSetup::ColAlign, u"居中"_s);

    ASSERT_TRUE(setup.saveRows());
    EXPECT_EQ(Testing::messages().lastText(), u"数据保存成功！"_s);
    const QStringList stored = storedColumns(1);
    ASSERT_EQ(stored.size(), loaded + 1);
    // Entry ids are the grid positions counted from 1: index 18 is stored as entry 19. Centred
    // alignment is stored as 4 and a ticked merge box as 1.
    EXPECT_EQ(stored.at(added - 1), u"%1|%2|验收人名称|4|1"_s.arg(added).arg(field));
    // The row that used to be last has been pushed down by the move and now takes entry 20.
    EXPECT_EQ(stored.last(), u"%1|foperatorName|制单人|1|1"_s.arg(loaded + 1));

    // The receipt list shows the new column, blanked on a bill's further lines.
    Bills::ListQuery query;
    query.billType = 1;
    query.viewName = u"vGIn"_s;
    const Result<Bills::BillList> list = Bills::queryBillList(m_db, query);
    ASSERT_TRUE(list.ok()) << qPrintable(list.error());
    // The query puts its own fixed columns in front of the configured ones, so the configured
    // column at index n is found at FixedListColumns + n.
    ASSERT_EQ(list->columns.size(), Bills::FixedListColumns + loaded + 1);
    EXPECT_EQ(list->columns.at(Bills::FixedListColumns + added - 1).title, u"验收人名称"_s);
    EXPECT_EQ(list->columns.at(Bills::FixedListColumns + added - 1).align, 4);
    // The merge flag saved above comes back as billLevel.
    EXPECT_TRUE(list->columns.at(Bills::FixedListColumns + added - 1).billLevel);
}

TEST_F(ListSetupWindows, ABlankTitleStopsTheSaveAtItsCell)
{
    Setup::frmResultInfoSetup setup(Setup::ListFamily::Bills, 9, m_path);
    QTableWidget *grid = setup.grid();
    const QStringList before = storedColumns(9);
    // Spaces alone count as blank. Two rows are spoilt so that the test can tell that the check
    // stops at the first one, row 2, and not at the last.
    grid->item(2, Setup::frmResultInfoSetup::ColTitle)->setText(u"  "_s);
    grid->item(4, Setup::frmResultInfoSetup::ColTitle)->setText(QString());
    EXPECT_FALSE(setup.saveRows());
    ASSERT_FALSE(Testing::messages().messages().isEmpty());
    EXPECT_EQ(Testing::messages().messages().last().text, u"请输入标题名称！"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Error);
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->currentColumn(), int(Setup::frmResultInfoSetup::ColTitle));
    // Nothing may be stored when one row is refused, not even the valid rows in front of it.
    EXPECT_EQ(storedColumns(9), before);
}

TEST_F(ListSetupWindows, DeletingAsksAndAnEmptyGridSavesNothing)
{
    Setup::frmResultInfoSetup setup(Setup::ListFamily::Classes, 6003, m_path);
    QTableWidget *grid = setup.grid();
    const QStringList before = storedColumns(6003);
    const int loaded = grid->rowCount();
    ASSERT_GT(loaded, 0);
    grid->setCurrentCell(0, Setup::frmResultInfoSetup::ColTitle);
    // The answer is queued before the click, because the question is asked and answered inside it.
    Testing::messages().answerNext(MessageAnswer::No);
    setup.MenuEditDel_Click();
    EXPECT_EQ(Testing::messages().lastText(), u"确定要删除吗？"_s);
    EXPECT_EQ(grid->rowCount(), loaded);
    // The row below moves up after a deletion, so index 0 is selected anew on each pass. The loop
    // ends because each confirmed deletion takes one row away.
    while (grid->rowCount() > 0) {
        grid->setCurrentCell(0, Setup::frmResultInfoSetup::ColTitle);
        Testing::messages().answerNext(MessageAnswer::Yes);
        setup.MenuEditDel_Click();
    }
    // Drops the deletion questions, so that the check below sees only what the save itself
    // reports.
    Testing::messages().clear();
    EXPECT_FALSE(setup.saveRows());
    EXPECT_TRUE(Testing::messages().messages().isEmpty()) << "an empty grid says nothing";
    // An emptied grid must not wipe the stored set-up: the save returns false and the old rows
    // remain.
    EXPECT_EQ(storedColumns(6003), before);
}

TEST_F(ListSetupWindows, AWidthIsSavedForAClassList)
{
    Setup::frmResultInfoSetup setup(Setup::ListFamily::Classes, 6003, m_path);
    QTableWidget *grid = setup.grid();
    const int name = rowOf(grid, Setup::frmResultInfoSetup::ColField, u"fName"_s);
    ASSERT_GE(name, 0);
    // 6000 lies inside the accepted range of 200 to 10000, so it is stored as typed.
    grid->item(name, Setup::frmResultInfoSetup::ColWidth)->setText(u"6000"_s);
    ASSERT_TRUE(setup.saveRows());
    EXPECT_EQ(value(u"SELECT fWidth FROM tblFindInfoEntry WHERE ftypeid = 6003 AND fFieldName = 'fName'"_s).toInt(), 6000);

    // Text that is no number is refused with the same message as a width out of range, and the
    // cursor is put on the offending row.
    grid->item(name, Setup::frmResultInfoSetup::ColWidth)->setText(u"宽"_s);
    EXPECT_FALSE(setup.saveRows());
    EXPECT_EQ(Testing::messages().lastText(), u"列宽必须在200到10000之间！"_s);
    EXPECT_EQ(grid->currentRow(), name);
}

TEST_F(ListSetupWindows, AConditionWithAPickerByNameIsSavedAndOffered)
{
    Setup::frmSetupFind setup(Setup::ListFamily::Bills, 1, m_path);
    QTreeWidget *tree = setup.tree();
    QTableWidget *grid = setup.grid();
    const int loaded = grid->rowCount();
    ASSERT_GT(loaded, 0);
    // A stored condition on the supplier's number loads with its class and with the code, not the
    // name, as the value to pick.
    const int supplier = rowOf(grid, Setup::frmSetupFind::ColField, u"fsupplyidNumber"_s);
    ASSERT_GE(supplier, 0);
    EXPECT_EQ(combo(grid, supplier, Setup::frmSetupFind::ColClass)->currentText(), u"供应商"_s);
    EXPECT_EQ(combo(grid, supplier, Setup::frmSetupFind::ColCodeOrName)->currentText(), u"代码"_s);
    const int date = rowOf(grid, Setup::frmSetupFind::ColField, u"fdate"_s);
    EXPECT_EQ(combo(grid, date, Setup::frmSetupFind::ColType)->currentText(), u"日期"_s);
    // Index -1 means that nothing is selected at all, which differs from the class combo's own
    // entry for none.
    EXPECT_EQ(combo(grid, date, Setup::frmSetupFind::ColCodeOrName)->currentIndex(), -1) << "no class, no code or name";

    // The supplier's name, picked by name.
    QTreeWidgetItem *name = nullptr;
    // Several captions may start with the supplier's, and a field already in the grid is not
    // expected to add a row. Nodes are inserted one by one until a new row turns up whose field
    // ends in Name.
    for (QTreeWidgetItem *item : tree->findItems(u"供应商"_s, Qt::MatchStartsWith | Qt::MatchRecursive)) {
        tree->setCurrentItem(item);
        setup.MenuInsertField_Click();
        // Only the row at `loaded`, the first one added, is examined, so the name field has to be
        // the first of the matching nodes that is new to the grid.
        if (grid->rowCount() > loaded && grid->item(loaded, Setup::frmSetupFind::ColField)->text().endsWith(u"Name"_s)) {
            name = item;
            break;
        }
    }
    ASSERT_NE(name, nullptr) << "no supplier name field in the tree";
    EXPECT_EQ(combo(grid, loaded, Setup::frmSetupFind::ColType)->currentText(), u"字符"_s);
    EXPECT_EQ(combo(grid, loaded, Setup::frmSetupFind::ColClass)->currentText(), u"无"_s);
    // The class is chosen before code or name, since a row without a class has nothing selected
    // there, as the date row showed.
    choose(grid, loaded, Setup::frmSetupFind::ColClass, u"供应商"_s);
    choose(grid, loaded, Setup::frmSetupFind::ColCodeOrName, u"名称"_s);
    grid->item(loaded, Setup::frmSetupFind::ColTitle)->setText(u"供应商名称"_s);
    const QString field = grid->item(loaded, Setup::frmSetupFind::ColField)->text();
    ASSERT_TRUE(setup.saveRows());
    // Four values are joined to check the row at once. The supplier class is stored as 2 and
    // picking by name as 1, while the entry id equals the row count because the condition was
    // added last.
    EXPECT_EQ(value(u"SELECT fItemClassId || '|' || fNumberName || '|' || fNumType || '|' || fEntryId FROM tblFindInfoEntry2 "
                    "WHERE ftypeid = 1 AND fFieldName = ?"_s,
                    {field})
                  .toString(),
              u"2|1|2|%1"_s.arg(grid->rowCount()));

    const Result<QList<Bills::QueryField>> offered = Bills::readQueryFields(m_db, 1, u"vGIn"_s);
    ASSERT_TRUE(offered.ok()) << qPrintable(offered.error());
    ASSERT_FALSE(offered->isEmpty());
    // The query side must offer the new condition in last place, with a picker that uses the name.
    EXPECT_EQ(offered->last().title, u"供应商名称"_s);
    EXPECT_TRUE(offered->last().hasPicker());
    EXPECT_EQ(offered->last().numberName, u"1"_s);
}

TEST_F(ListSetupWindows, TreeAndGridScaleWithTheWindow)
{
    Setup::frmSetupFind setup(Setup::ListFamily::Bills, 9, m_path);
    QWidget *body = Testing::control<QWidget>(&setup, u"body"_s);
    ASSERT_NE(body, nullptr);
    // Resizes the body and delivers the event itself, because Qt holds back the resize event of a
    // widget that is not shown, and the geometry would otherwise stay as it was.
    const auto resizeBody = [body](QSize size) {
        // The old size is taken before resize() overwrites it, as the event carries both.
        const QSize old = body->size();
        body->resize(size);
        QResizeEvent resized(size, old);
        QApplication::sendEvent(body, &resized);
    };
    resizeBody(QSize(800, 600));
    // The geometry at 800 by 600 is the yardstick for both later sizes.
    const QRect tree = setup.tree()->geometry();
    const QRect grid = setup.grid()->geometry();
    // Twice as wide: left and width double, top and height stay.
    resizeBody(QSize(1600, 600));
    // Scaled positions are rounded to whole pixels, so one pixel of difference is allowed.
    EXPECT_NEAR(setup.grid()->geometry().left(), grid.left() * 2, 1);
    EXPECT_NEAR(setup.grid()->geometry().width(), grid.width() * 2, 1);
    EXPECT_EQ(setup.grid()->geometry().top(), grid.top());
    EXPECT_EQ(setup.grid()->geometry().height(), grid.height());
    EXPECT_NEAR(setup.tree()->geometry().width(), tree.width() * 2, 1);
    // Twice as high: top and height double, left and width stay.
    resizeBody(QSize(800, 1200));
    // The width is back at 800, so these must match the first measurement exactly; a deviation
    // would mean that rounding piles up from one resize to the next.
    EXPECT_EQ(setup.grid()->geometry().left(), grid.left());
    EXPECT_EQ(setup.grid()->geometry().width(), grid.width());
    EXPECT_NEAR(setup.grid()->geometry().height(), grid.height() * 2, 1);
    EXPECT_NEAR(setup.tree()->geometry().height(), tree.height() * 2, 1);
}

TEST_F(ListSetupWindows, SavingTheTemplateUnchangedRenumbersButListsTheSame)
{
    // The template numbers the transfer list's rows with gaps (1 to 6, then from 20).
    EXPECT_EQ(value(u"SELECT max(fEntryId) FROM tblFindInfoEntry WHERE ftypeid = 9"_s).toInt(), 32);
    // Renders the transfer list's columns as the query returns them, leaving entry ids out, so
    // that snapshots from before and after a renumbering can be compared.
    const auto listed = [this] {
        Bills::ListQuery query;
        query.billType = 9;
        query.viewName = u"vDB"_s;
        const Result<Bills::BillList> list = Bills::queryBillList(m_db, query);
        EXPECT_TRUE(list.ok()) << qPrintable(list.error());
        QStringList columns;
        // A failed query has been reported above; the empty list then keeps the loop from reading
        // a result that is not there.
        for (const Bills::ListColumn &c : list.ok() ? list->columns : QList<Bills::ListColumn>())
            columns.append(
                u"%1|%2|%3|%4|%5|%6"_s.arg(c.fieldName, c.title).arg(c.align).arg(c.format).arg(c.billLevel).arg(c.summed));
        return columns;
    };
    const auto offered = [this] {
        QStringList titles;
        const Result<QList<Bills::QueryField>> fields = Bills::readQueryFields(m_db, 9, u"vDB"_s);
        EXPECT_TRUE(fields.ok()) << qPrintable(fields.error());
        for (const Bills::QueryField &f : fields.ok() ? *fields : QList<Bills::QueryField>())
            titles.append(f.title + u'|' + f.fieldName + u'|' + f.itemClassId + u'|' + f.numberName);
        return titles;
    };
    const QStringList columnsBefore = listed();
    const QStringList conditionsBefore = offered();
    {
        // Both windows are saved without an edit. A save writes the rows out again from the grid,
        // so it renumbers them even when the user changed nothing.
        Setup::frmResultInfoSetup columns(Setup::ListFamily::Bills, 9, m_path);
        ASSERT_TRUE(columns.saveRows());
        Setup::frmSetupFind conditions(Setup::ListFamily::Bills, 9, m_path);
        ASSERT_TRUE(conditions.saveRows());
    }
    // The highest entry id equals the number of rows, so the gaps are closed: the last id drops
    // from 32 to 18.
    EXPECT_EQ(value(u"SELECT max(fEntryId) || ',' || count(*) FROM tblFindInfoEntry WHERE ftypeid = 9"_s).toString(), u"18,18"_s);
    EXPECT_EQ(listed(), columnsBefore);
    EXPECT_EQ(offered(), conditionsBefore);
}

TEST_F(ListSetupWindows, TheTwoCommandsShareOneTokenAndNeedAnAdministrator)
{
    // The tokens have the same value, which is why either command can be called below with the
    // token named after the other.
    EXPECT_EQ(CallerToken::Setup_selfResult, CallerToken::Setup_selfResult1);
    Setup::clsQOMBSetup setup;
    QStringList opened;
    Testing::whenOpen<Setup::frmBillResult>([&opened](Setup::frmBillResult *chooser) {
        opened.append(chooser->objectName());
        chooser->reject();
    });
    EXPECT_FALSE(setup.selfResult1(CallerToken::Setup_selfResult));
    // The callback is set again for the second command. Both append to `opened`, which therefore
    // shows the order of the calls as well as the window names.
    Testing::whenOpen<Setup::frmBillResult>([&opened](Setup::frmBillResult *chooser) {
        opened.append(chooser->objectName());
        chooser->reject();
    });
    EXPECT_FALSE(setup.selfResult(CallerToken::Setup_selfResult1));
    EXPECT_EQ(opened, (QStringList{u"frmBillResult1"_s, u"frmBillResult"_s}));

    Testing::ModalCloser closer;
    // A token of another command is turned away without a message. A cancelled chooser returns
    // false too, so only the message list and the count of closed windows tell the cases apart.
    EXPECT_FALSE(setup.selfResult(CallerToken::Setup_selfBill));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    // With user type 0 the right token is no longer enough, and this time the user is told why.
    session().userType = 0;
    EXPECT_FALSE(setup.selfResult(CallerToken::Setup_selfResult));
    EXPECT_EQ(Testing::messages().lastText(), u"您无此权限！请与系统管理员联系"_s);
    EXPECT_EQ(closer.closed(), 0);
}

} // namespace
