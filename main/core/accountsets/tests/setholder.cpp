// Another program on the same account set, for the tests that need two processes. It has the set open
// as the program's session has (Db::holdSessionAccountSet) and saves bills as plain SQL in one
// transaction each, independent of the bill engine.
//
//   accountset_holder hold <set>        says "ready", then saves one bill per line "save" read from
//                                       its input ("saved <id>" or "failed <error>") until the input ends
//   accountset_holder save <set> <ms>   saves bills for <ms> milliseconds, says "ready" after the first
//                                       and "saved <count>" at the end; exit code 1 after a failed save
//   accountset_holder exclusive <set>   holds the set as a compaction does until its input ends
//   accountset_holder wal <set>         holds the set as the session does, saves three bills on one
//                                       connection that stays open (they stay in the write-ahead
//                                       log), starts a fourth, says "ready" and waits to be killed
//   accountset_holder write <set>       another connection on the file that does not hold the set
//                                       lock: begins a save, writes a bill "WRITE1", says "ready";
//                                       "commit" commits it ("committed" or "failed <error>"); the
//                                       end of its input rolls back what is not committed
//   accountset_holder probe <set>       says "busy" when another program has the set open, else "free"
//   accountset_holder backup <set> <target>      backs the set up to <target> over and over,
//   accountset_holder newset <template> <folder> makes new account sets in <folder> over and over,
//   accountset_holder compact <set>              compacts the set over and over: each says "ready"
//                                                once it runs and goes on until it is killed
//
// DOVRAK_SETTINGS_FOLDER names the settings folder (where work files in progress are listed).

#include "main/core/accountsets/backuprestore.h"
#include "main/core/accountsets/compaction.h"
#include "main/core/accountsets/newaccountset.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/setlock.h"
#include "common/db/transaction.h"
#include "common/platform/settingsstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <functional>
#include <iostream>
#include <string>

using namespace Dovrak;

namespace {

const QString ConnectionName = QStringLiteral("holder");
constexpr int LinesPerBill = 20;

void say(const QString &line)
{
    std::cout << line.toStdString() << std::endl;
}

// One receipt bill of LinesPerBill lines, as a bill component saves it: header and lines in one
// transaction. Returns the bill's id, or the error.
Result<int> saveBill(const QSqlDatabase &db)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Result<int>::failure(transaction.error());
    const Result<QVariant> next = Db::scalar(db, QStringLiteral("SELECT coalesce(max(finterid), 0) + 1 FROM icstockbill"));
    if (!next)
        return Result<int>::failure(next.error());
    const int id = next->toInt();
    Status done = Db::execute(
        db,
        QStringLiteral("INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fyear, fperiod, fstockid1) "
                       "VALUES (?, ?, 1, '2024-01-05', 2024, 1, 1)"),
        {id, QStringLiteral("HOLD%1").arg(id)});
    for (int line = 1; done && line <= LinesPerBill; ++line) {
        done = Db::execute(
            db,
            QStringLiteral("INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fprice, famount, fmemory) "
                           "VALUES (?, ?, ?, ?, 1, 2.5, 2.5, ?)"),
            {id, line, line, 1000 + line, QString(50, QChar(u'备'))});
    }
    if (!done)
        return Result<int>::failure(done.error());
    if (const Status committed = transaction.commit(); !committed)
        return Result<int>::failure(committed.error());
    return id;
}

int hold(const QString &path)
{
    Db::holdSessionAccountSet(path);
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line != "save")
            continue;
        // Opened and closed for the one operation, as the program does.
        Result<int> saved = Result<int>::failure(QString());
        {
            const Result<QSqlDatabase> db = Db::openAccountSet(path, ConnectionName);
            saved = db ? saveBill(*db) : Result<int>::failure(db.error());
        }
        Db::closeConnection(ConnectionName);
        say(saved ? QStringLiteral("saved %1").arg(*saved) : QStringLiteral("failed ") + saved.error());
    }
    return 0;
}

int saveFor(const QString &path, int milliseconds)
{
    Db::holdSessionAccountSet(path);
    int count = 0;
    QString failure;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, ConnectionName);
        if (!db) {
            say(QStringLiteral("failed ") + db.error());
            return 1;
        }
        // As many saves as the disk allows: the other program writes much faster than a person does.
        Db::execute(*db, QStringLiteral("PRAGMA synchronous = OFF"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < milliseconds) {
            const Result<int> saved = saveBill(*db);
            if (!saved) {
                failure = saved.error();
                break;
            }
            if (++count == 1)
                say(QStringLiteral("ready"));
        }
    }
    Db::closeConnection(ConnectionName);
    if (!failure.isEmpty()) {
        say(QStringLiteral("failed ") + failure);
        return 1;
    }
    say(QStringLiteral("saved %1").arg(count));
    return 0;
}

int killedWhileWriting(const QString &path)
{
    Db::holdSessionAccountSet(path);
    const Result<QSqlDatabase> db = Db::openAccountSet(path, ConnectionName);
    if (!db) {
        say(QStringLiteral("failed ") + db.error());
        return 1;
    }
    for (int bill = 0; bill < 3; ++bill) {
        if (const Result<int> saved = saveBill(*db); !saved) {
            say(QStringLiteral("failed ") + saved.error());
            return 1;
        }
    }
    Db::Transaction unfinished(*db);
    Db::execute(*db, QStringLiteral("UPDATE icstockbillentry SET fmemory = 'unfinished'"));
    say(QStringLiteral("ready"));
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}

int writeWithoutSetLock(const QString &path)
{
    QString answer;
    {
        const Result<QSqlDatabase> db = Db::openAccountSet(path, ConnectionName);
        if (!db) {
            say(QStringLiteral("failed ") + db.error());
            return 1;
        }
        Db::Transaction transaction(*db);
        const Status written = transaction.isActive()
            ? Db::execute(
                *db,
                QStringLiteral("INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fyear, fperiod, fstockid1) "
                               "SELECT coalesce(max(finterid), 0) + 1, 'WRITE1', 1, '2024-01-05', 2024, 1, 1 FROM icstockbill"))
            : Status::failure(transaction.error());
        if (!written) {
            say(QStringLiteral("failed ") + written.error());
            return 1;
        }
        say(QStringLiteral("ready"));
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line != "commit")
                continue;
            const Status committed = transaction.commit();
            say(committed ? QStringLiteral("committed") : QStringLiteral("failed ") + committed.error());
        }
    }
    Db::closeConnection(ConnectionName);
    return 0;
}

int exclusive(const QString &path)
{
    const Db::SetLock lock(path, Db::SetLock::Exclusive);
    say(lock.isHeld() ? QStringLiteral("ready") : QStringLiteral("busy"));
    std::string line;
    while (std::getline(std::cin, line)) { }
    return 0;
}

int probe(const QString &path)
{
    const Db::SetLock lock(path, Db::SetLock::Exclusive);
    say(lock.isHeld() ? QStringLiteral("free") : QStringLiteral("busy"));
    return 0;
}

// Runs `operation` until the process is killed; says "ready" after the first start.
int repeat(const std::function<void(int)> &operation)
{
    say(QStringLiteral("ready"));
    for (int round = 0;; ++round)
        operation(round);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    if (const QString settings = qEnvironmentVariable("DOVRAK_SETTINGS_FOLDER"); !settings.isEmpty())
        SettingsStore::setFolder(settings);
    const QString &mode = arguments.at(1);
    const QString &path = arguments.at(2);
    if (mode == QLatin1String("hold"))
        return hold(path);
    if (mode == QLatin1String("save") && arguments.size() > 3)
        return saveFor(path, arguments.at(3).toInt());
    if (mode == QLatin1String("exclusive"))
        return exclusive(path);
    if (mode == QLatin1String("wal"))
        return killedWhileWriting(path);
    if (mode == QLatin1String("write"))
        return writeWithoutSetLock(path);
    if (mode == QLatin1String("probe"))
        return probe(path);
    if (mode == QLatin1String("backup") && arguments.size() > 3)
        return repeat([&](int) { AccountSets::backupAccountSet(path, arguments.at(3)); });
    if (mode == QLatin1String("newset") && arguments.size() > 3)
        return repeat([&](int round) {
            AccountSets::createNewAccountSet(path, arguments.at(3) + QStringLiteral("/新账套%1.kx").arg(round));
        });
    if (mode == QLatin1String("compact"))
        return repeat([&](int) { AccountSets::compactAccountSet(path, true); });
    return 2;
}
