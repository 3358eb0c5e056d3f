// Two programs on one account set: the other one is the helper accountset_holder in a process of its
// own, which has the set open as the program's session has and saves bills in it.

#include "main/core/accountsets/accountsetcheck.h"
#include "main/core/accountsets/backuprestore.h"
#include "main/core/accountsets/compaction.h"
#include "main/core/accountsets/newaccountset.h"
#include "main/core/accountsets/tests/testfiles.h"

#include "common/db/busywait.h"
#include "common/db/connection.h"
#include "common/db/setlock.h"
#include "common/platform/databaseerrors.h"
#include "common/platform/wholefile.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/qtwarnings.h"
#include "testsupport/testenvironment.h"
#include "testsupport/writelockholder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::AccountSets;
using namespace Qt::StringLiterals;

namespace {

class TwoProgramsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = Testing::programFolder();
        path = Testing::copyDemoAccountSet(u"set.kx"_s);
        ASSERT_FALSE(path.isEmpty());
    }
    static int countIn(const QString &file, const QString &sql) { return Testing::valueIn(file, sql).toInt(); }
    // Bills of the other program whose lines are not all there.
    static int brokenBills(const QString &file)
    {
        return countIn(file,
                       u"SELECT count(*) FROM icstockbill b WHERE fbillno LIKE 'HOLD%' AND "
                       "(SELECT count(*) FROM icstockbillentry e WHERE e.finterid = b.finterid) <> 20"_s);
    }
    static int billsOf(const QString &file, int id)
    {
        return countIn(file, u"SELECT count(*) FROM icstockbillentry WHERE finterid = %1"_s.arg(id));
    }

    QString folder;
    QString path;
};

int savedId(const QString &answer)
{
    return answer.startsWith(u"saved "_s) ? answer.mid(6).toInt() : 0;
}

// A bill that tells one account set's content from another's.
Status addMarkBill(const QString &file)
{
    return Testing::executeIn(file,
                              u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fyear, fperiod, fstockid1) "
                              "VALUES (900001, 'MARK1', 1, '2024-01-05', 2024, 1, 1)"_s);
}

int billsNumbered(const QString &file, const QString &pattern)
{
    return Testing::valueIn(file, u"SELECT count(*) FROM icstockbill WHERE fbillno LIKE '%1'"_s.arg(pattern)).toInt();
}

} // namespace

// The program's session holds the set; another program sees it in use until the session lets go.
TEST_F(TwoProgramsTest, AnotherProgramSeesTheSessionsSetInUse)
{
    {
        Testing::OtherProcess probe;
        EXPECT_EQ(Testing::startSetHolder(probe, {u"probe"_s, path}), u"free"_s);
    }
    Db::holdSessionAccountSet(path);
    {
        Testing::OtherProcess probe;
        EXPECT_EQ(Testing::startSetHolder(probe, {u"probe"_s, path}), u"busy"_s);
    }
    // The session's own program may still compact its set, and holds it afterwards as before.
    const FileStatus compacted = compactAccountSet(path, false);
    EXPECT_TRUE(compacted.ok()) << compacted.error.toStdString();
    {
        Testing::OtherProcess probe;
        EXPECT_EQ(Testing::startSetHolder(probe, {u"probe"_s, path}), u"busy"_s);
    }
    Db::releaseSessionAccountSet();
    Testing::OtherProcess probe;
    EXPECT_EQ(Testing::startSetHolder(probe, {u"probe"_s, path}), u"free"_s);
}

TEST_F(TwoProgramsTest, CompactionIsRefusedWhileAnotherProgramHasTheSetOpen)
{
    Testing::OtherProcess other;
    ASSERT_EQ(Testing::startSetHolder(other, {u"hold"_s, path}), u"ready"_s);

    const FileStatus compacted = compactAccountSet(path, true);
    EXPECT_EQ(compacted.kind, FileStatus::InUse);
    EXPECT_EQ(Testing::filesIn(folder), QStringList{u"set.kx"_s}) << "not even a safety copy is written";

    // The other program goes on working on the same file, and what it saves is in the set.
    const int saved = savedId(other.tell(u"save"_s));
    ASSERT_GT(saved, 0);
    EXPECT_EQ(billsOf(path, saved), 20);
    EXPECT_EQ(Testing::integrityOf(path), u"ok"_s);

    EXPECT_EQ(other.finish(), 0);
    const FileStatus later = compactAccountSet(path, true);
    EXPECT_TRUE(later.ok()) << later.error.toStdString();
    EXPECT_EQ(billsOf(path, saved), 20);
}

TEST_F(TwoProgramsTest, RestoreAndBackupOverASetAnotherProgramHasOpenAreRefused)
{
    const QString backup = folder + u"/2024backup.kxb"_s;
    ASSERT_TRUE(backupAccountSet(path, backup).ok());
    const QString target = Testing::copyDemoAccountSet(u"other.kx"_s);
    Testing::OtherProcess other;
    ASSERT_EQ(Testing::startSetHolder(other, {u"hold"_s, target}), u"ready"_s);

    EXPECT_EQ(restoreAccountSet(backup, target, path).kind, FileStatus::InUse);
    EXPECT_EQ(backupAccountSet(path, target).kind, FileStatus::InUse);

    const int saved = savedId(other.tell(u"save"_s));
    ASSERT_GT(saved, 0);
    EXPECT_EQ(billsOf(target, saved), 20) << "the other program's save went into the file at the path";
    EXPECT_EQ(other.finish(), 0);
    EXPECT_TRUE(restoreAccountSet(backup, target, path).ok()) << "free again once the other program ended";
    EXPECT_EQ(billsOf(target, saved), 0);
}

// Backups taken while another program saves bills are sound copies: each has whole bills only, and
// none is older than what was saved before it began.
TEST_F(TwoProgramsTest, HotBackupWhileAnotherProgramSaves)
{
    Testing::OtherProcess other;
    ASSERT_EQ(Testing::startSetHolder(other, {u"save"_s, path, u"3000"_s}), u"ready"_s);
    int backups = 0;
    int previous = 0;
    QElapsedTimer clock;
    clock.start();
    while (backups < 3 || clock.elapsed() < 2000) {
        const QString target = folder + u"/backup%1.kx"_s.arg(backups % 3);
        const FileStatus copied = backupAccountSet(path, target);
        ASSERT_TRUE(copied.ok()) << copied.message.toStdString() << " " << copied.error.toStdString();
        ASSERT_EQ(Testing::integrityOf(target), u"ok"_s) << "backup " << backups;
        EXPECT_EQ(brokenBills(target), 0) << "backup " << backups;
        const int bills = countIn(target, u"SELECT count(*) FROM icstockbill WHERE fbillno LIKE 'HOLD%'"_s);
        EXPECT_GE(bills, previous);
        previous = bills;
        ++backups;
    }
    const QString last = other.nextLine();
    EXPECT_EQ(other.finish(), 0) << "the other program's saves never failed: " << last.toStdString();
    EXPECT_GT(previous, 0);
}

// A program that is killed in the middle of a copy leaves no half-made file behind once the program
// starts again, and every account set that it did finish is sound.
TEST_F(TwoProgramsTest, KilledCopiesLeaveNoWorkFilesAfterTheNextStart)
{
    const QString made = folder + u"/made"_s;
    ASSERT_TRUE(QDir().mkpath(made));
    const QList<QStringList> runs = {
        {u"backup"_s, path, folder + u"/backup.kx"_s},
        {u"newset"_s, path, made},
        {u"compact"_s, path},
    };
    for (const QStringList &run : runs) {
        SCOPED_TRACE(run.first().toStdString());
        for (const int milliseconds : {40, 150, 400}) {
            Testing::OtherProcess other;
            ASSERT_EQ(Testing::startSetHolder(other, run), u"ready"_s);
            QThread::msleep(milliseconds);
            other.kill();
        }
        removeLeftoverWorkFiles(); // what the program does at its start
        for (const QString &name : Testing::filesIn(folder) + Testing::filesIn(made))
            EXPECT_FALSE(name.contains(WorkFileSuffix)) << name.toStdString();
    }
    // The set itself was never harmed; opening it recovers its log, and it is one file again.
    EXPECT_EQ(Testing::valueIn(path, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QStringList expected = {u"set.kx"_s};
    for (const QString &name : {u"backup.kx"_s, u"set.kx.bak"_s}) {
        if (QFileInfo::exists(folder + u'/' + name)) {
            expected.append(name);
            EXPECT_EQ(Testing::integrityOf(folder + u'/' + name), u"ok"_s) << name.toStdString();
        }
    }
    expected.sort();
    EXPECT_EQ(Testing::filesIn(folder), expected);
    for (const QString &name : Testing::filesIn(made)) {
        EXPECT_TRUE(name.endsWith(u".kx"_s)) << name.toStdString();
        EXPECT_EQ(Testing::integrityOf(made + u'/' + name), u"ok"_s) << name.toStdString();
    }
}

TEST_F(TwoProgramsTest, LoginIsRefusedWhileAnotherProgramRewritesTheSet)
{
    Testing::OtherProcess other;
    ASSERT_EQ(Testing::startSetHolder(other, {u"exclusive"_s, path}), u"ready"_s);
    QString message;
    EXPECT_FALSE(openCheckedAccountSet(path, u"login"_s, &message).ok());
    EXPECT_EQ(message, MsgAccountSetBusy);
    EXPECT_EQ(other.finish(), 0);
    {
        const Result<QSqlDatabase> opened = openCheckedAccountSet(path, u"login"_s, &message);
        EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
    }
    Db::closeConnection(u"login"_s);
}

// A program that keeps the set to itself (no Dovrak program, so no set lock of ours) leaves it whole:
// the login and the compaction say that it is busy, never that it is not there.
TEST_F(TwoProgramsTest, LoginAndCompactionOfASetAnotherProgramKeepsToItselfSayItIsBusy)
{
    Db::setBusyTimeout(150);
    const auto restore = qScopeGuard([] { Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds); });
    {
        const Testing::WriteLockHolder other(path, Testing::HeldLock::WholeSet);
        ASSERT_TRUE(other.isHolding());
        QString message;
        const Result<QSqlDatabase> opened = openCheckedAccountSet(path, u"login"_s, &message);
        EXPECT_FALSE(opened.ok());
        EXPECT_EQ(message, MsgDatabaseBusy);
        EXPECT_TRUE(opened.error().contains(u"locked"_s)) << opened.error().toStdString();
        const FileStatus compacted = compactAccountSet(path, false);
        EXPECT_EQ(compacted.kind, FileStatus::Failed);
        EXPECT_EQ(compacted.message, MsgDatabaseBusy);
        EXPECT_TRUE(compacted.error.contains(u"locked"_s)) << compacted.error.toStdString();
    }
    QString message;
    {
        const Result<QSqlDatabase> opened = openCheckedAccountSet(path, u"login"_s, &message);
        EXPECT_TRUE(opened.ok()) << opened.error().toStdString();
    }
    Db::closeConnection(u"login"_s);
}

// A program that was killed while it wrote leaves its write-ahead log beside the set. A file that
// takes the set's name afterwards (a restored backup, a backup written over it, a new set made
// under the name of the deleted one) opens as itself: the old log is never read into it.
TEST_F(TwoProgramsTest, AFileThatReplacesASetNeverTakesTheLogOfAKilledProgram)
{
    const QString source = Testing::copyDemoAccountSet(u"source.kx"_s);
    ASSERT_TRUE(addMarkBill(source).ok());
    const QString backup = folder + u"/source.kxb"_s;
    ASSERT_TRUE(backupAccountSet(source, backup).ok());
    const int sourceBills = countIn(source, u"SELECT count(*) FROM icstockbill"_s);

    struct Case
    {
        const char *name;
        std::function<bool(const QString &)> replace;
        int bills; // in the file that replaced the set
        int marks;
    };
    const Case cases[] = {
        {"restore", [&](const QString &target) { return restoreAccountSet(backup, target, path).ok(); }, sourceBills, 1},
        {"backup over the set", [&](const QString &target) { return backupAccountSet(source, target).ok(); }, sourceBills, 1},
        {"new set under the name of the deleted one",
         [&](const QString &target) {
             return QFile::remove(target) && createNewAccountSet(Testing::demoAccountSetTemplate(), target).ok();
         },
         0, 0},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = Testing::copyDemoAccountSet(u"killed%1.kx"_s.arg(++round));
        {
            Testing::OtherProcess other;
            ASSERT_EQ(Testing::startSetHolder(other, {u"wal"_s, target}), u"ready"_s);
            other.kill();
        }
        ASSERT_GT(QFileInfo(target + u"-wal"_s).size(), 0) << "the killed program's log is beside the set";

        ASSERT_TRUE(c.replace(target));
        EXPECT_FALSE(QFileInfo::exists(target + u"-wal"_s));
        EXPECT_EQ(Testing::integrityOf(target), u"ok"_s);
        QString message;
        {
            const Result<QSqlDatabase> opened = openCheckedAccountSet(target, u"login"_s, &message);
            EXPECT_TRUE(opened.ok()) << message.toStdString() << " " << opened.error().toStdString();
        }
        Db::closeConnection(u"login"_s);
        EXPECT_EQ(billsNumbered(target, u"HOLD%"_s), 0) << "nothing of the killed program's saves";
        EXPECT_EQ(billsNumbered(target, u"MARK1"_s), c.marks);
        EXPECT_EQ(countIn(target, u"SELECT count(*) FROM icstockbill"_s), c.bills);
        EXPECT_EQ(countIn(target, u"SELECT count(*) FROM icstockbillentry WHERE fmemory = 'unfinished'"_s), 0);
    }
}

// A replacement waits for the writer of its target as every connection of the program waits: the wait
// is told to the busy-wait sign, and inside the sign no statement runs on the target's connection nor
// on any other that the copy has open; each is refused and logged.
TEST_F(TwoProgramsTest, TheWaitForATargetsWriterIsToldAndNoConnectionRunsAStatementInsideIt)
{
    const QString target = Testing::copyDemoAccountSet(u"other.kx"_s);
    Testing::OtherProcess other;
    ASSERT_EQ(Testing::startSetHolder(other, {u"write"_s, target}), u"ready"_s);
    int told = 0;
    QStringList refused;
    QStringList ran;
    Db::setBusyWaitSign([&](Db::BusyWait) {
        if (told++ > 0)
            return;
        for (const QString &name : QSqlDatabase::connectionNames()) {
            const QSqlDatabase db = QSqlDatabase::database(name, false);
            if (!db.isOpen())
                continue;
            QSqlQuery query(db);
            (query.exec(u"SELECT 1"_s) ? ran : refused).append(name);
        }
    });
    const auto noSign = qScopeGuard([] { Db::setBusyWaitSign({}); });
    const Testing::QtWarnings log;
    EXPECT_EQ(backupAccountSet(path, target).kind, FileStatus::InUse);
    EXPECT_GT(told, 0) << "the wait was told";
    EXPECT_TRUE(refused.contains(u"Dovrak.copyTarget"_s)) << qPrintable(refused.join(u", "_s));
    EXPECT_TRUE(ran.isEmpty()) << qPrintable(ran.join(u", "_s));
    EXPECT_TRUE(log.contain(u"a statement was prepared or started inside the busy-wait sign"_s));
}

// Any connection that writes to the file, not only a program that holds the set lock, keeps a
// restore or a backup from replacing it: both are refused, and the file keeps what is in it.
TEST_F(TwoProgramsTest, ReplacingIsRefusedWhileAnyConnectionWritesTheFile)
{
    const QString backup = folder + u"/2024backup.kxb"_s;
    ASSERT_TRUE(backupAccountSet(path, backup).ok());
    const QString target = Testing::copyDemoAccountSet(u"other.kx"_s);
    ASSERT_TRUE(addMarkBill(target).ok());
    Testing::OtherProcess other;
    ASSERT_EQ(Testing::startSetHolder(other, {u"write"_s, target}), u"ready"_s);
    const QByteArray before = Testing::contentOf(target);

    EXPECT_EQ(restoreAccountSet(backup, target, path).kind, FileStatus::InUse);
    EXPECT_EQ(backupAccountSet(path, target).kind, FileStatus::InUse);
    EXPECT_EQ(Testing::contentOf(target), before) << "the file was not touched";

    EXPECT_EQ(other.tell(u"commit"_s), u"committed"_s);
    EXPECT_EQ(other.finish(), 0);
    EXPECT_EQ(Testing::integrityOf(target), u"ok"_s);
    EXPECT_EQ(billsNumbered(target, u"WRITE1"_s), 1) << "the other connection's save went into the file at the path";
    EXPECT_EQ(billsNumbered(target, u"MARK1"_s), 1);

    const FileStatus restored = restoreAccountSet(backup, target, path);
    EXPECT_TRUE(restored.ok()) << "free again once the other connection ended: " << restored.error.toStdString();
    EXPECT_EQ(billsNumbered(target, u"WRITE1"_s), 0);
    EXPECT_EQ(billsNumbered(target, u"MARK1"_s), 0);
}
