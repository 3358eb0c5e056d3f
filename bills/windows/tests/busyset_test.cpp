// The write commands of the bill windows (the entry window and the list) while another program holds
// the account set's write lock, as a cost run does for its whole length: each is refused in words,
// changes nothing, and leaves the window as the user had it, so that the same command goes through
// once the other program is done. The query of each kind on a set another program keeps to itself
// waits for it once and says so.

#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "bills/windows/querywindow.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/db/connection.h"
#include "common/platform/databaseerrors.h"
#include "common/ui/sheet.h"
#include "testsupport/busywaitcount.h"
#include "testsupport/modal.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"
#include "testsupport/writelockholder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// How long a write waits for the other program's lock here: long enough to wait, short enough that
// the table of commands stays quick.
constexpr int ShortBusyWait = 150;

class BusySet : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        Db::setBusyTimeout(ShortBusyWait);
        EntryWindowTest::SetUp();
    }
    void TearDown() override
    {
        closeWindows();
        EntryWindowTest::TearDown();
        Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    }

    void openStored(qint64 id)
    {
        m_context = std::make_unique<BillContext>(9, BillMode::Modify, id, QList<qint64>{id}, true);
        open(*m_context);
    }
    // The list of every transfer, cancelled ones too, with bill `id` the current and only selected row.
    void openListOn(int id)
    {
        m_find = std::make_unique<frmMainBillFind>(QueryContext{9, ListMode::Normal, {}});
        m_find->findChild<QComboBox *>(u"PC(3)"_s)->setCurrentIndex(2); // 全部, not only 正常
        m_list = std::make_unique<frmMainBillResult>(*m_find);
        ASSERT_TRUE(m_find->find(*m_list, {}, m_find->buildMainSQL(), m_find->buildOrderSQL()));
        m_list->show();
        BillListGrid *grid = m_list->grid();
        for (int row = 0; row < m_list->lineRows(); ++row) {
            if (grid->listModel()->value(row, 0).toInt() == id) {
                grid->setCurrentRow(row);
                return;
            }
        }
        FAIL() << "bill " << id << " is not listed";
    }
    void closeWindows()
    {
        if (m_window) {
            Dovrak::Testing::messages().answerNext(MessageAnswer::No);
            m_window->reject();
            m_window.reset();
        }
        m_list.reset();
        m_find.reset();
    }
    bool listed(int id) const
    {
        for (int row = 0; row < m_list->lineRows(); ++row) {
            if (m_list->grid()->listModel()->value(row, 0).toInt() == id)
                return true;
        }
        return false;
    }

    // Everything the commands may write: bills, their lines, current stock, and the numbers.
    QString written()
    {
        const QString tables[] = {
            u"SELECT finterid, fbillno, fstatus, fcancellation FROM icstockbill"_s,
            u"SELECT finterid, fitemid, fqty FROM icstockbillentry"_s,
            u"SELECT fitemid, fstockid, fqty FROM tblTimeStock"_s,
            u"SELECT fbillno FROM tblMaxBillNo"_s,
        };
        QStringList text;
        for (const QString &sql : tables)
            text.append(Dovrak::Testing::rowsText(m_db, sql, {}, {u":"_s, u","_s}));
        return text.join(u'|');
    }

    std::unique_ptr<frmMainBillFind> m_find;
    std::unique_ptr<frmMainBillResult> m_list;
};

// A stored transfer of 2 steel, as the list shows it for the command.
enum class Stored { Plain, Checked, Cancelled };

TEST_F(BusySet, EveryWriteCommandOfTheBillWindowsSaysTheSetIsBusyAndKeepsTheWindow)
{
    // Stock enough for every transfer stored here: no command asks about negative stock.
    exec(u"UPDATE tblTimeStock SET fqty = 1000, famount = 10000 WHERE fitemid = ? AND fstockid = ?"_s, {Steel, MainWarehouse});
    int id = 0;
    const auto storedBill = [&](Stored state) {
        id = storedTransfer({{Steel, 2}}, false, state == Stored::Checked);
        if (state == Stored::Cancelled) {
            ASSERT_TRUE(BillEngine(m_db).cancelBill({id}).ok());
        }
    };
    const auto openStoredBill = [&] {
        storedBill(Stored::Plain);
        openStored(id);
    };
    const auto trigger = [&](const QString &name) { action(name)->trigger(); };
    // What the entry window still shows: its bill with the quantity as typed, changed or not as it
    // was, and open for typing.
    const auto entryKept = [&](const QString &title, const QString &qty, bool changed) {
        EXPECT_EQ(m_window->windowTitle(), title);
        EXPECT_EQ(cellText(0, 5), qty);
        EXPECT_EQ(m_window->isChanged(), changed);
        EXPECT_FALSE(grid()->isReadOnly());
    };
    // A command of the list on a stored bill in `state`, which the list keeps showing when refused.
    const auto inTheList = [&](const char *name, Stored state, std::function<void()> click, const QString &done) {
        return Dovrak::Testing::WriteCommand{name,
                                             [&, state] {
                                                 storedBill(state);
                                                 openListOn(id);
                                             },
                                             std::move(click), [&] { EXPECT_TRUE(listed(id)); }, done};
    };
    const Dovrak::Testing::WriteCommand commands[] = {
        {"保存 of a new bill",
         [&] {
             openNew();
             fillTransfer(2, 12);
         },
         [&] { trigger(u"Save"_s); }, [&] { entryKept(u"新增仓库调拨单"_s, u"2.00"_s, true); }, u"数据保存成功！"_s},
        {"保存 of a changed bill",
         [&] {
             openStoredBill();
             typeCell(0, 5, u"3"_s);
         },
         [&] { trigger(u"Save"_s); }, [&] { entryKept(u"修改仓库调拨单"_s, u"3.00"_s, true); }, u"数据修改成功！"_s},
        {"审核 in the entry window", openStoredBill, [&] { trigger(u"Check"_s); },
         [&] { entryKept(u"修改仓库调拨单"_s, u"2.00"_s, false); }, u"审核成功!"_s},
        inTheList(
            "删除 in the list", Stored::Plain,
            [&] {
                Dovrak::Testing::messages().answerNext(MessageAnswer::Yes); // 确定要删除所选定的单据吗?
                m_list->MenuEditDelete_Click();
            },
            u"删除成功!"_s),
        inTheList(
            "审核 in the list", Stored::Plain, [&] { m_list->MenuEditCheck_Click(); }, u"审核成功!"_s),
        inTheList(
            "反审核 in the list", Stored::Checked, [&] { m_list->MenuEditUnCheck_Click(); }, u"反审核成功!"_s),
        inTheList(
            "作废 in the list", Stored::Plain, [&] { m_list->MenuEditCancel_Click(); }, u"作废成功!"_s),
        inTheList(
            "反作废 in the list", Stored::Cancelled, [&] { m_list->MenuEditUnCancel_Click(); }, u"反作废成功!"_s),
    };
    for (const Dovrak::Testing::WriteCommand &command : commands) {
        SCOPED_TRACE(command.name);
        Dovrak::Testing::expectBusyThenDone(m_path, command, [this] { return written(); });
        closeWindows();
    }
}

// The query of each kind on a set another program keeps to itself waits for the set once: the class
// made for the query waits it out, and its query window says at once that the set is busy, reads
// nothing more and does not open. Once the other program is done, it opens without waiting or a word.
TEST_F(BusySet, TheQueryOfEachKindWaitsForABusySetOnce)
{
    // The other program cannot keep the set to itself beside an open connection of this one.
    closeDatabase();
    for (const int billType : {1, 3, 5, 9}) {
        SCOPED_TRACE(billType);
        QList<int> waits;
        Dovrak::Testing::expectBusyNotOpened(m_path, [&] {
            const Dovrak::Testing::BusyWaitCount counted;
            const Dovrak::Testing::ModalCloser closer;
            BillComponent::of(billType).initialise(); // the class's creation
            showQueryWindow(QueryContext(billType));  // its findInfo
            waits.append(counted.waits());
            return closer.closed() > 0;
        });
        EXPECT_EQ(waits, (QList<int>{1, 0})) << "one wait on the busy set, none on the free one";
    }
}

// Counts the paints of any widget while the wait cursor is up.
class PaintsUnderTheWaitCursor : public QObject
{
public:
    static bool waitCursorShown()
    {
        const QCursor *cursor = QApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::WaitCursor;
    }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && waitCursorShown())
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A save that waits for the other program's lock shows that it waits: the windows are painted again
// meanwhile under the wait cursor (and nothing else runs: no event is handled), the cursor stays up
// until the window's thread is back in its event loop, and the refusal is the busy message as before.
TEST_F(BusySet, ASaveThatWaitsShowsTheWaitCursorAndKeepsTheWindowPainted)
{
    openNew();
    fillTransfer(2, 12);
    QCoreApplication::processEvents(); // the window on screen, as the user has it
    const QString before = written();
    const Dovrak::Testing::WriteLockHolder other(m_path);
    ASSERT_TRUE(other.isHolding());
    Dovrak::Testing::messages().clear();
    PaintsUnderTheWaitCursor paints;
    QCoreApplication::instance()->installEventFilter(&paints);
    action(u"Save"_s)->trigger();
    QCoreApplication::instance()->removeEventFilter(&paints);
    EXPECT_GT(paints.count, 0) << "the window is painted while the save waits";
    EXPECT_TRUE(PaintsUnderTheWaitCursor::waitCursorShown()) << "the wait cursor stays up until the event loop runs";
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the event loop takes the wait cursor back";
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), MsgDatabaseBusy);
    EXPECT_EQ(written(), before);
}

} // namespace
