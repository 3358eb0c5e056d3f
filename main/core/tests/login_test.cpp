/*
 * Drives Login::checkLogin and Login::startSession through real SQLite account sets. Apart from
 * the missing-file case, a test makes a set with makeAccountSet, alters it by SQL, logs in and
 * examines the Result<Session> that comes back. The settings store is then read through stored()
 * to show that a refused login leaves it untouched and that startSession fills it. checkLogin
 * comes first, since startSession takes the session it returned.
 */
#include "main/core/login.h"
#include "schema/accountset.h"
#include "testsupport/accountsetfixture.h"

#include "common/platform/clock.h"
#include "common/platform/settingsstore.h"
#include "common/session/sessionsettings.h"

#include "testsupport/testenvironment.h"

#include <QFile>

#include <optional>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

QString stored(const QString &section, const QString &key, const QString &application = u"Dovrak"_s)
{
    return SettingsStore::get(application, section, key, u"<none>"_s);
}

// Logs in with a default Session, so what the result holds comes from the set or from Session's
// own initial values. Leaving the password out passes a null QString, which is how a user without
// a password logs in.
Result<Session> loginAs(const QString &path, const QString &user, const QString &password = QString())
{
    return Login::checkLogin(path, user, password, Session());
}

} // namespace

// Runs one altered set per case and checks the kind of failure, the refusal and the text. "Secret"
// against "secret" shows that passwords are case-sensitive, and 'abc' written straight into
// fPassword shows that the column is not compared with the typed text as it stands.
TEST(CheckLogin, RefusesWithTheReasonForTheWindow)
{
    struct Case
    {
        const char *what;
        // Alters the set before the login; null leaves it as makeAccountSet made it.
        std::function<void(const QString &)> prepare;
        QString user;
        QString password;
        Failure kind;
        // Empty where the failure is an Error, which has no refusal to compare.
        std::optional<Login::Refusal> refusal;
        // The exact error(): for a refusal just the detail, such as the unknown name or the
        // version found ("0" when its row is missing), or nothing; for an Error the whole message.
        QString text;
    };
    const Case cases[] = {
        {"unknown user", nullptr, u"张三"_s, {}, Failure::Refused, Login::Refusal::UnknownUser, u"张三"_s},
        {"wrong password",
         [](const QString &p) { addUser(p, u"李四"_s, u"Secret"_s, {}); },
         u"李四"_s,
         u"secret"_s,
         Failure::Refused,
         Login::Refusal::WrongPassword,
         {}},
        {"password on a user without one", nullptr, u"管理员"_s, u"x"_s, Failure::Refused, Login::Refusal::WrongPassword, {}},
        {"password stored as typed",
         [](const QString &p) { run(p, u"UPDATE tblUser SET fPassword = 'abc'"_s); },
         u"管理员"_s,
         u"abc"_s,
         Failure::Refused,
         Login::Refusal::WrongPassword,
         {}},
        {"other data version",
         [](const QString &p) { setSystemInfo(p, 18, u"5.1"_s); },
         u"管理员"_s,
         {},
         Failure::Refused,
         Login::Refusal::WrongVersion,
         u"5.1"_s},
        {"no data version",
         [](const QString &p) { run(p, u"DELETE FROM tblSystemInfo WHERE ftypeid = 18"_s); },
         u"管理员"_s,
         {},
         Failure::Refused,
         Login::Refusal::WrongVersion,
         u"0"_s},
        {"other kind",
         [](const QString &p) { setSystemInfo(p, 21, u"A2"_s); },
         u"管理员"_s,
         {},
         Failure::Refused,
         Login::Refusal::WrongKind,
         {}},
        {"text in a number row",
         [](const QString &p) { setSystemInfo(p, 8, u"两位"_s); },
         u"管理员"_s,
         {},
         Failure::Error,
         std::nullopt,
         u"系统参数第8行的值“两位”不是整数！"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each case, so that one case's change cannot cause the next one's refusal.
        const QString path = makeAccountSet();
        // Calling an empty std::function would throw.
        if (c.prepare)
            c.prepare(path);
        const Result<Session> outcome = loginAs(path, c.user, c.password);
        ASSERT_FALSE(outcome.ok());
        EXPECT_EQ(outcome.kind(), c.kind);
        if (c.refusal)
            EXPECT_TRUE(outcome.is(*c.refusal));
        EXPECT_EQ(outcome.error(), c.text);
    }
    // A refused login publishes nothing.
    EXPECT_EQ(stored(u"SystemLogin"_s, u"gLoginUserId"_s), u"<none>"_s);
    EXPECT_EQ(stored(u"DBOperation"_s, u"DBConnectionString"_s), u"<none>"_s);
}

// SQLite by default creates a file that it is asked to open and cannot find, so a mistyped path
// could leave an empty database behind. The login must fail with an Error and leave the path
// absent.
TEST(CheckLogin, MissingFileIsRefusedAndNotCreated)
{
    const QString path = programFolder() + u"/没有.kx"_s;
    const Result<Session> outcome = loginAs(path, u"管理员"_s);
    EXPECT_EQ(outcome.kind(), Failure::Error);
    EXPECT_EQ(outcome.error(), u"数据库文件不存在或读取错误!"_s);
    EXPECT_FALSE(outcome.details().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

// Follows single tblSystemInfo rows into the session: row 8 becomes intZeroNumber, 43 gItemAllName
// and 42 gYXFKC, while the deleted row 16 leaves gColor1 as the caller passed it.
TEST(CheckLogin, AcceptsTheUserAndReadsTheAccountSetIntoTheSession)
{
    const QString path = makeAccountSet();
    addUser(path, u"Wang"_s, u"仓库Pw"_s, {});
    setSystemInfo(path, 8, u"3"_s);
    setSystemInfo(path, 43, u"物料"_s);
    setSystemInfo(path, 42, u"1"_s);
    run(path, u"DELETE FROM tblSystemInfo WHERE ftypeid = 16"_s);

    Session defaults;
    defaults.gColor1 = u"kept"_s;
    // Typed as "wang" for the stored "Wang": the user name is matched without regard to case,
    // unlike the password.
    const Result<Session> outcome = Login::checkLogin(path, u"wang"_s, u"仓库Pw"_s, defaults);
    // Must stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    const Session &s = *outcome;
    EXPECT_EQ(s.loginUserName, u"Wang"_s); // the name as stored
    EXPECT_EQ(s.loginUserId, u"2"_s);
    EXPECT_EQ(s.userType, 0);
    EXPECT_EQ(s.accountSetFile, path);
    EXPECT_EQ(s.connectionString, path);
    EXPECT_EQ(s.accountSetName, u"演示账套"_s);
    EXPECT_EQ(s.intZeroNumber, 3);
    EXPECT_EQ(s.gItemAllName, u"物料"_s);
    EXPECT_EQ(s.gYXFKC, 1);
    EXPECT_EQ(s.gColor1, u"kept"_s); // a missing row keeps the default
    EXPECT_EQ(s.startYear, 2026);
    // Start period 1 and current period 12 differ, so mixing up the two would show here; the years
    // are equal and would not tell.
    EXPECT_EQ(s.startPeriod, 1);
    EXPECT_EQ(s.gCurrentYear, 2026);
    EXPECT_EQ(s.gCurrentPeriod, 12);
}

// A set of the first schema version lacks the index of zero stock rows and the bills' change stamp;
// the login brings it up to date.
TEST(CheckLogin, BringsAnOlderSchemaUpToDate)
{
    const QString path = makeAccountSet();
    run(path, u"DROP INDEX ix_tblTimeStock_zero"_s);
    run(path, u"DROP INDEX ix_tblItem_categories"_s);
    run(path, u"ALTER TABLE icstockbill DROP COLUMN fChangeStamp"_s);
    run(path, u"DROP INDEX ix_icstockbillentry_item"_s);
    // Puts back the index under its earlier name, so that the upgrade has something to replace and
    // not just something to add.
    run(path, u"CREATE INDEX ix_icstockbillentry_fitemid ON icstockbillentry (fitemid)"_s);
    run(path, u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    // SQLite leaves user_version to the application; here it marks the set as one of the first
    // schema version.
    run(path, u"PRAGMA user_version = 1"_s);

    const Result<Session> outcome = Login::checkLogin(path, u"管理员"_s, QString(), Session());
    ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
    // Compared with the program's own latest version, so the check stays right when a version is
    // added.
    EXPECT_EQ(queryText(path, u"PRAGMA user_version"_s), QString::number(Schema::latestSchemaVersion()));
    EXPECT_EQ(queryText(path, u"SELECT count(*) FROM sqlite_master WHERE name = 'ix_tblTimeStock_zero'"_s), u"1"_s);
    EXPECT_EQ(queryText(path, u"SELECT count(*) FROM pragma_table_info('icstockbill') WHERE name = 'fChangeStamp'"_s), u"1"_s);
    // One query checks both halves of the replacement: if the earlier index were still there,
    // group_concat would return two names joined by a comma.
    EXPECT_EQ(queryText(path,
                        u"SELECT group_concat(name) FROM sqlite_master WHERE name IN "
                        "('ix_icstockbillentry_item', 'ix_icstockbillentry_fitemid')"_s),
              u"ix_icstockbillentry_item"_s);
}

TEST(CheckLogin, AccountSetWithoutStartInformationAsksForItFirst)
{
    const QString path = makeAccountSet();
    // Rows 1 and 2 hold the start information; without them the login is refused with NoStartInfo,
    // although user and password are right.
    run(path, u"DELETE FROM tblSystemInfo WHERE ftypeid IN (1, 2)"_s);
    const Result<Session> outcome = loginAs(path, u"管理员"_s);
    EXPECT_TRUE(outcome.is(Login::Refusal::NoStartInfo));
}

TEST(StartSession, PublishesTheSessionForTheComponents)
{
    const QString path = makeAccountSet();
    addUser(path, u"李四"_s, QString(), {});
    const Result<Session> outcome = loginAs(path, u"李四"_s);
    ASSERT_TRUE(outcome.ok());
    // Publishes the accepted session twice over: as the session() of this process and as texts in
    // the settings store, where year 2026 reads back as "2026".
    Login::startSession(*outcome);

    EXPECT_EQ(session().loginUserName, u"李四"_s);
    EXPECT_EQ(stored(u"DBOperation"_s, u"DBConnectionString"_s), path);
    EXPECT_EQ(stored(u"SystemLogin"_s, u"gLoginUserId"_s), u"2"_s);
    EXPECT_EQ(stored(u"SystemLogin"_s, u"gLoginUserName"_s), u"李四"_s);
    EXPECT_EQ(stored(u"SystemLogin"_s, u"IsAdmin"_s), u"0"_s);
    EXPECT_EQ(stored(u"SystemSetup"_s, u"gCurrentYear"_s), u"2026"_s);
    EXPECT_EQ(stored(u"SystemSetup"_s, u"gCurrentPeriod"_s), u"12"_s);
    EXPECT_EQ(stored(u"SystemSetup"_s, u"intZeroNumber"_s), u"2"_s);
    EXPECT_EQ(stored(u"SystemSetup"_s, u"gItemAllName"_s), u"货品"_s);
    EXPECT_EQ(stored(u"SystemSetup"_s, u"gAppPath"_s), programFolder());
    EXPECT_EQ(stored(u"SystemSetup"_s, u"fTax1"_s), u"17"_s);
}
