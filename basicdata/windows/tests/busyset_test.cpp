// The write commands of the basic-data windows (the record window and the list) while another program
// holds the account set's write lock, as a cost run does for its whole length: each is refused in
// words, changes nothing and leaves the window as the user had it, so that the same command goes
// through once the other program is done.

#include "basicdata/core/recordmaintenance.h"
#include "basicdata/core/tests/basicdatatest.h"
#include "basicdata/windows/entrygrid.h"
#include "basicdata/windows/frmbasicinfo.h"
#include "basicdata/windows/frmbasicinfolist.h"

#include "common/db/connection.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "testsupport/testenvironment.h"
#include "testsupport/writelockholder.h"

#include <QAction>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

namespace {

// written() repeats this id as a literal 3 in its SQL, so the two must change together.
constexpr int ItemClassId = 3;
constexpr int BasicDataBusyWait = 150; // milliseconds a write waits for the other program's lock here

// The windows are fixture members so that the separate functions of one write command (set-up,
// trigger, check) can share them. A test fills listWindow or recordWindow in its set-up step, and
// rowOf(), trigger() and valueCell() then work on whichever window that step made.
class BasicDataBusySet : public BasicData::Testing::BasicDataTest
{
protected:
    void SetUp() override
    {
        // Set ahead of the base SetUp so that the short wait already holds for whatever that does.
        // The setting outlives the fixture, which is why TearDown puts the default back.
        Db::setBusyTimeout(BasicDataBusyWait);
        BasicDataTest::SetUp();
        list = ListContext{{accountSetPath()}, itemClass(ItemClassId)};
    }
    void TearDown() override
    {
        BasicDataTest::TearDown();
        Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    }

    // The list of items with the record `id` the current row.
    void openListOn(int id)
    {
        // The ASSERTs leave only this helper: after a failure the test is marked failed, but the
        // caller carries on.
        listWindow = std::make_unique<frmBasicInfoList>(list);
        ASSERT_TRUE(listWindow->load());
        ASSERT_GE(rowOf(id), 0) << "record " << id << " is not listed";
        listWindow->grid()->setCurrentRow(rowOf(id));
    }
    // Gives -1 for a record that is not listed, so a result of 0 or more is the test for "still in
    // the list". The record id sits in the row id, not in a visible cell.
    int rowOf(int id) const
    {
        const ListGridModel *model = listWindow->grid()->listModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->rowId(row).toInt() == id)
                return row;
        }
        return -1;
    }
    void trigger(QWidget &window, const QString &name)
    {
        auto *action = window.findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        action->trigger();
    }
    // The value cell of the record window's row `caption`.
    QModelIndex valueCell(const QString &caption) const
    {
        // The row is found by its caption, so callers do not depend on the field order. Without a
        // match the failure is recorded and an invalid index returned, whose data() reads as an
        // empty value.
        const SheetModel *grid = recordWindow->findChild<Sheet *>(u"fps1"_s)->sheetModel();
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (grid->text(row, RecordEntryGrid::Caption) == caption)
                return grid->index(row, RecordEntryGrid::Value);
        }
        ADD_FAILURE() << "no row " << caption.toStdString();
        return {};
    }

    // Everything the commands may write about items.
    QString written()
    {
        // Folds both tables into one string, so that comparing two results shows a change of any
        // column named here. An unlocked item 7 numbered B1 adds "7:B1:备用货品:0" to the first part,
        // and locking it turns the 0 into 1.
        return value(u"SELECT (SELECT group_concat(fitemid || ':' || fnumber || ':' || fname || ':' || fislock, ',') "
                     "FROM tblItem WHERE fitemclassid = 3) || '|' || (SELECT group_concat(fitemid || ':' || fname, ',') "
                     "FROM icitem)"_s)
            .toString();
    }

    // Declared before the windows and so destroyed after them: the record window's context holds
    // the address of this member.
    ListContext list;
    std::unique_ptr<frmBasicInfoList> listWindow;
    std::unique_ptr<frmBasicInfo> recordWindow;
};

TEST_F(BasicDataBusySet, EveryWriteCommandOfTheListAndTheRecordWindowSaysTheSetIsBusy)
{
    const QString typedName = u"忙时录入的货品"_s;
    int id = 0;
    // Unlocked records are numbered B1 and locked ones B2. 删除 and 禁用 both use B1, so 删除 has to
    // have gone through before 禁用 adds its record; 反禁用 takes B2 because B1 is still there by then.
    const auto listedRecord = [&](bool locked) {
        id = addRecord(ItemClassId, 0, u"B%1"_s.arg(locked ? 2 : 1), u"备用货品"_s);
        // The lock is written straight to the table before the list loads, so that the window
        // shows the record as locked from the start.
        if (locked)
            exec(u"UPDATE tblItem SET fislock = 1 WHERE fitemid = ?"_s, {id});
        openListOn(id);
    };
    const auto listCommand = [&](const QString &name) {
        // `name` is captured by value because the returned function runs after listCommand() has
        // ended. The Yes is queued inside it, so that each run of the command brings its own
        // answer.
        return [&, name] {
            Dovrak::Testing::messages().answerNext(MessageAnswer::Yes);
            trigger(*listWindow, name);
        };
    };
    // `id` is captured by reference and read when the check runs, so it is the record added by the
    // latest set-up.
    const auto stillListed = [&] { EXPECT_GE(rowOf(id), 0); };
    // Each entry holds a name for the trace, the set-up, the command, what must hold after the
    // refusal, and the message that reports success.
    const Dovrak::Testing::WriteCommand commands[] = {
        {"保存 of a new record",
         [&] {
             recordWindow = std::make_unique<frmBasicInfo>(RecordContext{EditMode::New, 0, &list});
             recordWindow->load();
             recordWindow->show();
             recordWindow->findChild<Sheet *>(u"fps1"_s)->sheetModel()->setData(valueCell(u"名称"_s), typedName);
         },
         [&] { trigger(*recordWindow, u"Save"_s); },
         [&] {
             EXPECT_EQ(valueCell(u"名称"_s).data().toString(), typedName);
             // Still being in New mode with nothing counted as saved is what lets the same Save be
             // pressed again for the same new record.
             EXPECT_EQ(recordWindow->context().mode, EditMode::New);
             EXPECT_FALSE(recordWindow->savedAny());
         },
         u"数据保存成功!"_s},
        {"删除 in the list", [&] { listedRecord(false); }, listCommand(u"MenuEditDelete"_s), stillListed, MsgRecordDeleted},
        {"禁用 in the list", [&] { listedRecord(false); }, listCommand(u"MenuLockDetail"_s), stillListed, MsgLocked},
        {"反禁用 in the list", [&] { listedRecord(true); }, listCommand(u"MenuUnLockDetail"_s), stillListed, MsgUnlocked},
    };
    for (const Dovrak::Testing::WriteCommand &command : commands) {
        SCOPED_TRACE(command.name);
        Dovrak::Testing::expectBusyThenDone(m_path, command, [this] { return written(); });
        // The windows are dropped between commands, so that none is left over when the next set-up
        // adds its record and opens its own.
        listWindow.reset();
        recordWindow.reset();
    }
}

TEST_F(BasicDataBusySet, OpeningTheItemsListOfASetAnotherProgramKeepsToItselfSaysItIsBusyNotMissing)
{
    // Read while the fixture's database is still open. closeDatabase() then ends the fixture's own
    // connection, so that it does not get in the way of a program keeping the set to itself.
    const ItemClass items = itemClass(ItemClassId);
    closeDatabase();
    ListContext opened;
    Dovrak::Testing::expectBusyNotMissing(m_path,
                                          {[&](const QString &path) {
                                               // The context is built from the path handed in, and
                                               // the class read earlier is reused, so the set is
                                               // not needed before the window itself loads.
                                               opened = ListContext{{path}, items};
                                           },
                                           [&] {
                                               listWindow = std::make_unique<frmBasicInfoList>(opened);
                                               listWindow->load();
                                           },
                                           Db::MsgCannotOpen});
}

} // namespace
