// The hand-over of picked items through tblItemInput, the page set-up store and the module state.

#include "timestock/core/printinfo.h"
#include "timestock/core/pushrows.h"
#include "timestock/core/tests/stockfixture.h"
#include "timestock/core/timestockstate.h"

#include "common/platform/apppath.h"
#include "common/platform/messages.h"
#include "common/session/session.h"

#include <QSqlQuery>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Qt::Literals::StringLiterals;

namespace {

using HandOver = TimeStock::Testing::StockTest;

// Gives the user's rows as item/stock/unit/qty/entry texts in fEntryId order, so one list
// comparison checks contents and order together. Columns an INSERT leaves out come back as 0, as
// in 1/0/0/0/1.
QStringList inputRows(QSqlDatabase db, int user)
{
    QStringList rows;
    QSqlQuery query(db);
    query.prepare(u"SELECT fitemid, fstockid, funitid, fqty, fEntryId FROM tblItemInput WHERE fuserid = ? ORDER BY fEntryId"_s);
    query.addBindValue(user);
    query.exec();
    while (query.next())
        rows.append(QStringLiteral("%1/%2/%3/%4/%5")
                        .arg(query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                             query.value(3).toString(), query.value(4).toString()));
    return rows;
}

TEST_F(HandOver, TheChosenItemsReplaceTheUsersRowsInGridOrder)
{
    exec(u"INSERT INTO tblItemInput (fuserid, fitemid, fEntryId) VALUES (7, 1, 1), (7, 2, 2), (8, 3, 1)"_s);
    // The list is deliberately out of id order: fEntryId has to come from the position, so 1003
    // gets 1, 1001 gets 2 and 1002 gets 3.
    ASSERT_TRUE(pushStockRows(m_db, u"7"_s, {1003, 1001, 1002}));
    EXPECT_EQ(inputRows(m_db, 7), (QStringList{u"1003/0/0/0/1"_s, u"1001/0/0/0/2"_s, u"1002/0/0/0/3"_s}));
    EXPECT_EQ(inputRows(m_db, 8), QStringList{u"3/0/0/0/1"_s}) << "other users' rows stay";

    // An empty choice is a valid hand-over: it succeeds and clears the user's rows.
    ASSERT_TRUE(pushStockRows(m_db, u"7"_s, {}));
    EXPECT_TRUE(inputRows(m_db, 7).isEmpty());
}

TEST_F(HandOver, AFailedHandOverLeavesTheEarlierRows)
{
    exec(u"INSERT INTO tblItemInput (fuserid, fitemid, fEntryId) VALUES (7, 1, 1)"_s);
    // Entry 1 passes the trigger and entry 2 is aborted, so the failure comes halfway. The old row
    // must be back and no row for 1001 may remain.
    exec(u"CREATE TRIGGER refuse BEFORE INSERT ON tblItemInput WHEN NEW.fEntryId = 2 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const Status pushed = pushStockRows(m_db, u"7"_s, {1001, 1002});
    EXPECT_FALSE(pushed);
    EXPECT_EQ(inputRows(m_db, 7), QStringList{u"1/0/0/0/1"_s});
    // The trigger still exists but fires at entry 2 only, which a one-item list does not reach.
    // What is refused here is the user id, because it is not a plain number.
    EXPECT_FALSE(pushStockRows(m_db, u"7 or 1=1"_s, {1}));
}

TEST_F(HandOver, ThePageSetUpOfAKindIsOneRowReplacedAtEverySave)
{
    // A kind without a row is no error: the Result is good and the optional inside it is empty.
    EXPECT_FALSE(loadPrintInfo(m_db, 103)->has_value());
    ASSERT_TRUE(savePrintInfo(m_db, 103, PrintInfo{1, 2, 3, 4, 0}));
    ASSERT_TRUE(savePrintInfo(m_db, 103, PrintInfo{600, 700, 1500, 800, 1}));
    // A save that replaced rows without regard to the kind would lose the row of 103 here.
    ASSERT_TRUE(savePrintInfo(m_db, 60, PrintInfo{9, 9, 9, 9, 0}));
    EXPECT_EQ(value(u"SELECT count(*) FROM tblPrintInfo WHERE ftypeid = 103"_s).toInt(), 1);
    const Result<std::optional<PrintInfo>> loaded = loadPrintInfo(m_db, 103);
    // Both layers are checked before the double dereference below: the Result first, then the
    // optional.
    ASSERT_TRUE(loaded && loaded->has_value());
    EXPECT_EQ(**loaded, (PrintInfo{600, 700, 1500, 800, 1}));
}

TEST(ModuleStateTest, TheClassStartUpTakesTheSessionsSettings)
{
    resetModuleState();
    // Set before loadSettings() so that the last expectation can tell whether the start-up
    // overwrote it.
    moduleState().iniPath = u"/程序/setupInfo.ini"_s;
    Session &s = session();
    s.connectionString = u"/tmp/账套.kx"_s;
    s.loginUserId = u"5"_s;
    s.loginUserName = u"张三"_s;
    s.intZeroNumber = 3;
    s.intPriceNumber = 4;
    s.gItemAllName = u"物料"_s;
    s.gCurrentYear = 2024;
    s.gCurrentPeriod = 3;
    // The message title lives outside the module state, so resetModuleState() is not relied on for
    // it; it is kept here and put back at the end.
    const QString title = msgTitle();
    setMsgTitle(u"测试标题"_s);
    loadSettings();
    const ModuleState &state = moduleState();
    EXPECT_EQ(state.DBConnectionString, u"/tmp/账套.kx"_s);
    EXPECT_EQ(state.gLoginUserId, u"5"_s);
    EXPECT_EQ(state.gLoginUserName, u"张三"_s);
    EXPECT_EQ(state.intZeroNumber, 3);
    EXPECT_EQ(state.intPriceNumber, 4);
    EXPECT_EQ(state.gItemAllName, u"物料"_s);
    EXPECT_EQ(state.gCurrentYear, 2024);
    EXPECT_EQ(state.msgTitle, u"测试标题"_s);
    EXPECT_EQ(state.gAppPath, gAppPath());
    // The INI path is the methods' to set, not the start-up's.
    EXPECT_EQ(state.iniPath, u"/程序/setupInfo.ini"_s);
    setMsgTitle(title);
    resetModuleState();
}

} // namespace
