/*
 * Runs the user functions on a database and reads tblUser and tblMaxNum back with plain SQL, so
 * the stored rows are checked as well as the returned results. The fixture's helpers add users and
 * read passwords and counts; tests set up the rest of their starting state with direct SQL on
 * m_db. Tests of refusals also look at whether the stored data stayed as it was.
 */
#include "main/core/users/users.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/platform/passwordhash.h"

#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// The demonstration set brings one administrator of its own: the list test finds three users after
// adding two, and the refusal test counts on the name 管理员 being taken.
class UsersTest : public Testing::AccountSetTest
{
protected:
    UsersTest() : AccountSetTest(Testing::AccountSetSource::Demonstration) { }

    QString storedPassword(int id) { return value(u"SELECT fPassword FROM tblUser WHERE fuserid = ?"_s, {id}).toString(); }
    int userCount() { return value(u"SELECT count(*) FROM tblUser"_s).toInt(); }
    // Passes the password as its own confirmation, so insertUser cannot refuse it for a mismatch.
    // A failure is recorded and 0 returned, but the test goes on. The id is narrowed to int, so a
    // test of ids beyond 32 bits must call insertUser itself.
    int addUser(const QString &name, const QString &password = QString(), int type = Users::NormalType)
    {
        const Result<qint64> id = Users::insertUser(m_db, {name, password, password, type});
        EXPECT_TRUE(id.ok()) << id.error().toStdString();
        return id.ok() ? *id : 0;
    }
};

} // namespace

TEST_F(UsersTest, NewUsersTakeIdsFromTheCounterStartingAtTwo)
{
    ASSERT_TRUE(Db::execute(m_db, u"DELETE FROM tblMaxNum WHERE ftablename = 'tblUser'"_s).ok());
    EXPECT_EQ(addUser(u"张三"_s), 2);
    EXPECT_EQ(addUser(u"李四"_s), 3);
    // The counter keeps the last id given out, not the next one: after 2 and 3 it stands at 3.
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblUser'"_s).toInt(), 3);

    auto users = Users::getUserList(m_db);
    ASSERT_TRUE(users.ok());
    ASSERT_EQ(users->size(), 3);
    EXPECT_EQ(users->at(0).type, Users::AdministratorType);
    EXPECT_EQ(users->at(1).name, u"张三"_s);
    EXPECT_EQ(users->at(2).id, 3);
}

TEST_F(UsersTest, NewUserIsStoredTrimmedWithAHashedPassword)
{
    const int id = addUser(u"  王五 "_s, u"  s3cret "_s, Users::AdministratorType);
    EXPECT_EQ(value(u"SELECT fUserName FROM tblUser WHERE fuserid = ?"_s, {id}).toString(), u"王五"_s);
    EXPECT_EQ(value(u"SELECT fusertype FROM tblUser WHERE fuserid = ?"_s, {id}).toInt(), 1);
    const QString stored = storedPassword(id);
    EXPECT_FALSE(stored.contains(u"s3cret"_s));
    EXPECT_TRUE(PasswordHash::verifyPassword(u"s3cret"_s, stored));
    // insertUser trims before hashing, while verifyPassword takes its text as it is; the untrimmed
    // input therefore must not match the hash of s3cret.
    EXPECT_FALSE(PasswordHash::verifyPassword(u"  s3cret "_s, stored));

    EXPECT_TRUE(storedPassword(addUser(u"赵六"_s)).isEmpty()) << "an empty password stays empty";
}

TEST_F(UsersTest, RefusedNewUsersWriteNothing)
{
    // Serves twice: its name is what the third case collides with, and its id is where the counter
    // must still stand at the end.
    const int storeId = addUser(u"Store"_s);
    const int before = userCount();
    struct Case
    {
        Users::NewUser user;
        Users::Refusal refusal;
        QString message;
    };
    // One broken rule each: three spaces trim to an empty name, abc and ABC show that passwords
    // are compared with letter case, and store with spaces around it meets Store once trimmed and
    // compared without case.
    const QList<Case> cases = {
        {{u"   "_s, u""_s, u""_s, 0}, Users::Refusal::EmptyName, u"用户名称不能为空！"_s},
        {{u"新人"_s, u"abc"_s, u"ABC"_s, 0}, Users::Refusal::PasswordsDiffer, u"两次输入的密码不一致！"_s},
        {{u" store "_s, u""_s, u""_s, 0}, Users::Refusal::NameExists, u"用户名称已经存在！"_s},
        {{u"管理员"_s, u""_s, u""_s, 1}, Users::Refusal::NameExists, u"用户名称已经存在！"_s},
    };
    for (const Case &c : cases) {
        const Result<qint64> refused = Users::insertUser(m_db, c.user);
        EXPECT_TRUE(refused.is(c.refusal)) << c.user.name.toStdString();
        EXPECT_EQ(refused.error(), c.message);
    }
    EXPECT_EQ(userCount(), before);
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblUser'"_s).toInt(), storeId);
}

TEST_F(UsersTest, NameWithAQuoteIsAnOrdinaryName)
{
    const int id = addUser(u"O'Brien"_s);
    EXPECT_EQ(value(u"SELECT fUserName FROM tblUser WHERE fuserid = ?"_s, {id}).toString(), u"O'Brien"_s);
}

TEST_F(UsersTest, UserWhoMadeOrCheckedABillCannotBeDeleted)
{
    struct Case
    {
        QString table;
        QString column;
        QString message;
    };
    // Together the rows reach all four bill tables and both columns, foperator and fchecker; only
    // icstockbill is tried with both.
    const QList<Case> cases = {
        {u"icstockbill"_s, u"foperator"_s, u"该用户在库存单据中已经使用,不能删除"_s},
        {u"icstockbill"_s, u"fchecker"_s, u"该用户在库存单据中已经使用,不能删除"_s},
        {u"icorderbill"_s, u"foperator"_s, u"该用户在订单中已经使用,不能删除"_s},
        {u"icnoticebill"_s, u"fchecker"_s, u"该用户在通知单中已经使用,不能删除"_s},
        {u"icsale"_s, u"foperator"_s, u"该用户在发票中已经使用,不能删除"_s},
    };
    int billId = 900000;
    for (const Case &c : cases) {
        const int id = addUser(u"用户"_s + c.table + c.column);
        // Table and column names cannot be bound as SQL parameters, so arg puts them in; the
        // values are bound. The increment comes first, giving bills 900001 to 900005.
        ASSERT_TRUE(
            Db::execute(m_db, u"INSERT INTO %1 (finterid, %2) VALUES (?, ?)"_s.arg(c.table, c.column), {++billId, id}).ok());
        const Status refused = Users::deleteUser(m_db, id);
        EXPECT_TRUE(refused.is(Users::Refusal::InUse)) << c.table.toStdString();
        EXPECT_EQ(refused.error(), c.message);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblUser WHERE fuserid = ?"_s, {id}).toInt(), 1);
    }
}

TEST_F(UsersTest, UnusedUserIsDeleted)
{
    const int id = addUser(u"临时"_s);
    // A right is not a bill: usageOf reads only the bill tables, so this row does not keep the
    // user from being deleted.
    ASSERT_TRUE(Db::execute(m_db, u"INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) VALUES (?, 101)"_s, {id}).ok());
    EXPECT_TRUE(Users::deleteUser(m_db, id).ok());
    EXPECT_EQ(value(u"SELECT count(*) FROM tblUser WHERE fuserid = ?"_s, {id}).toInt(), 0);
    // The counter is not lowered by the delete; taking the highest fuserid plus one would hand out
    // the same id again.
    EXPECT_EQ(addUser(u"下一个"_s), id + 1) << "ids are not reused";
}

TEST_F(UsersTest, ClearedPasswordAllowsAChangeFromEmpty)
{
    const int id = addUser(u"会计"_s, u"old"_s);
    ASSERT_TRUE(Users::clearPassword(m_db, id).ok());
    EXPECT_TRUE(storedPassword(id).isEmpty());
    EXPECT_TRUE(Users::changePassword(m_db, id, u""_s, u" new "_s, u" new "_s).ok());
    EXPECT_TRUE(PasswordHash::verifyPassword(u"new"_s, storedPassword(id)));
    EXPECT_EQ(value(u"SELECT fUserName FROM tblUser WHERE fuserid = ?"_s, {id}).toString(), u"会计"_s);
    EXPECT_TRUE(Users::changePassword(m_db, id, u"  new"_s, u"third"_s, u"third"_s).ok()) << "the old password is trimmed";
}

TEST_F(UsersTest, RefusedPasswordChangeLeavesTheRowAlone)
{
    const int id = addUser(u"仓管"_s, u"right"_s);
    const QString before = storedPassword(id);
    // New password and confirmation agree here, so only the old password can cause the refusal; in
    // the next call it is the other way round.
    const Status wrongOld = Users::changePassword(m_db, id, u"wrong"_s, u"x"_s, u"x"_s);
    EXPECT_TRUE(wrongOld.is(Users::Refusal::WrongOldPassword));
    EXPECT_EQ(wrongOld.error(), u"旧密码输入错误！"_s);
    const Status differ = Users::changePassword(m_db, id, u"right"_s, u"x"_s, u"X"_s);
    EXPECT_TRUE(differ.is(Users::Refusal::PasswordsDiffer));
    EXPECT_EQ(storedPassword(id), before);
    EXPECT_TRUE(Users::changePassword(m_db, 4711, u""_s, u"x"_s, u"x"_s).is(Users::Refusal::WrongOldPassword))
        << "a user that does not exist has no old password to match";
}

TEST_F(UsersTest, DatabaseFailureIsReportedWithItsCause)
{
    // usageOf reads icsale last, so three counts succeed before the fourth fails. The error must
    // stop deleteUser before its DELETE and come back as Error, not as a refusal.
    ASSERT_TRUE(Db::execute(m_db, u"DROP TABLE icsale"_s).ok());
    const int id = addUser(u"某人"_s);
    const Status failed = Users::deleteUser(m_db, id);
    EXPECT_EQ(failed.kind(), Failure::Error);
    EXPECT_TRUE(failed.error().contains(u"icsale"_s)) << failed.error().toStdString();
    EXPECT_EQ(value(u"SELECT count(*) FROM tblUser WHERE fuserid = ?"_s, {id}).toInt(), 1);
}

// A user id beyond 32 bits comes back whole; at the counter's end a new user is refused in words and
// nothing is written.
TEST_F(UsersTest, UserIdsGoOnBeyond32BitsAndTheCounterEndsInWords)
{
    // 2147483647 is the largest signed 32-bit value, so the next id, 2147483648, shows whether
    // insert and list both carry 64 bits.
    ASSERT_TRUE(Db::execute(m_db, u"UPDATE tblMaxNum SET fmaxnum = 2147483647 WHERE ftablename = 'tblUser'"_s).ok());
    const Result<qint64> first = Users::insertUser(m_db, {u"王五"_s, QString(), QString(), Users::NormalType});
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(*first, Q_INT64_C(2147483648));
    const auto users = Users::getUserList(m_db);
    ASSERT_TRUE(users.ok());
    EXPECT_EQ(users->last().id, Q_INT64_C(2147483648));
    EXPECT_EQ(users->last().name, u"王五"_s);

    // The largest qint64 has no successor, so the counter must refuse instead of wrapping round to
    // a negative id.
    ASSERT_TRUE(Db::execute(m_db, u"UPDATE tblMaxNum SET fmaxnum = 9223372036854775807 WHERE ftablename = 'tblUser'"_s).ok());
    const int before = userCount();
    const Result<qint64> refused = Users::insertUser(m_db, {u"赵六"_s, QString(), QString(), Users::NormalType});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.kind(), Failure::Refused);
    EXPECT_EQ(refused.error(), u"内码已用到最大值 9223372036854775807，不能再增加新的用户!"_s);
    EXPECT_EQ(userCount(), before);
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblUser'"_s).toLongLong(),
              Q_INT64_C(9223372036854775807));
}
