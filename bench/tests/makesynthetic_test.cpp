#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The generator run in `folder` with `arguments`: its exit status, or -1 when it did not end by itself;
// what it wrote to its error output into `said`, where given. `inChild` runs in its process before it
// starts (a limit on the size of its files).
int makeSynthetic(const QString &folder, const QStringList &arguments, QString *said = nullptr,
                  const std::function<void()> &inChild = {})
{
    QProcess generator;
    generator.setWorkingDirectory(folder);
    if (inChild)
        generator.setChildProcessModifier(inChild);
    generator.start(QStringLiteral(DOVRAK_MAKE_SYNTHETIC), arguments);
    if (!generator.waitForFinished(120000) || generator.exitStatus() != QProcess::NormalExit)
        return -1;
    if (said)
        *said = QString::fromUtf8(generator.readAllStandardError()).trimmed();
    return generator.exitCode();
}

// The first value `sql` gives on the set at `path`; none where it fails.
QVariant valueOf(const QString &path, const QString &sql)
{
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"makesynthetic-value"_s);
        db.setDatabaseName(path);
        QSqlQuery query(db);
        if (db.open() && query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase(u"makesynthetic-value"_s);
    return value;
}

qint64 itemsOf(const QString &path)
{
    const QVariant items = valueOf(path, u"SELECT count(*) FROM icitem"_s);
    return items.isValid() ? items.toLongLong() : -1;
}

// A change committed to the log of the set at `path` and not yet written into its file, as a program
// ended while it had the set open leaves it: `change`, by default item 1001 named "改过".
void commitToLogOnly(const QString &path, const char *change = "UPDATE icitem SET fname = '改过' WHERE fitemid = 1001")
{
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, change, nullptr, nullptr, nullptr), SQLITE_OK) << change;
    sqlite3_close(db);
    ASSERT_GT(QFileInfo(path + u"-wal"_s).size(), 0);
}

// The set at `path` with its log holding what its file lacks, as a run broken off while it wrote the log
// back leaves it: the file names the first item "改过", its log names it again as the generator did.
void logHoldsWhatTheFileLacks(const QString &path)
{
    ASSERT_TRUE(valueOf(path, u"UPDATE icitem SET fname = '改过' WHERE fitemid = 1000"_s).isNull());
    commitToLogOnly(path, "UPDATE icitem SET fname = '材料1000' WHERE fitemid = 1000");
}

// The set at `path` with the journal of a write broken off beside it, as a program killed in the middle
// of a write leaves it: its file holds the write's pages (the first item named "改过"), the journal the
// pages as they were. The write is made on a copy of the set, its cache of two pages spilling them into
// the file, and the copy and its journal are put at `path` while it is under way.
void journalOfABrokenOffWrite(const QString &path)
{
    const QString writing = path + u".writing"_s;
    ASSERT_TRUE(QFile::copy(path, writing));
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(writing).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "PRAGMA cache_size = 2; BEGIN; UPDATE icitem SET fname = '改过' WHERE fitemid = 1000;"
                           " UPDATE icstockbillentry SET fqty = fqty + 1",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const QString &side : {QString(), u"-journal"_s}) {
        QFile::remove(path + side);
        EXPECT_TRUE(QFile::copy(writing + side, path + side)) << side.toStdString();
    }
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::remove(writing);
}

// The name of the first item as the file at `path` alone holds it, whatever lies beside it.
QString firstItemInTheFileAlone(const QString &path)
{
    const QByteArray uri = "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?immutable=1";
    sqlite3 *db = nullptr;
    sqlite3_stmt *statement = nullptr;
    QString name;
    if (sqlite3_open_v2(uri.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(db, "SELECT fname FROM icitem WHERE fitemid = 1000", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        name = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return name;
}

// The name of item 1001 in the set at `path` and what its check of every page says.
struct SetState
{
    QString item;
    QString integrity;
};

SetState stateOf(const QString &path)
{
    return {valueOf(path, u"SELECT fname FROM icitem WHERE fitemid = 1001"_s).toString(),
            valueOf(path, u"PRAGMA integrity_check"_s).toString()};
}

// The generator started on `path` with a size that takes it a while, killed as a crash or `kill -9`
// would once it has written a megabyte more into the path's folder: nothing of its clean-up runs.
void killedWhileMaking(const QString &path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const auto bytesInFolder = [&folder] {
        qint64 bytes = 0;
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            bytes += file.size();
        return bytes;
    };
    const qint64 before = bytesInFolder();
    QProcess generator;
    generator.setWorkingDirectory(folder);
    generator.start(QStringLiteral(DOVRAK_MAKE_SYNTHETIC), {path, u"10000"_s, u"20"_s, u"3000000"_s});
    ASSERT_TRUE(generator.waitForStarted());
    while (bytesInFolder() < before + 1024 * 1024 && generator.state() == QProcess::Running)
        generator.waitForFinished(10);
    ASSERT_EQ(generator.state(), QProcess::Running) << "the generator ended before it could be killed";
    generator.kill();
    generator.waitForFinished();
}

} // namespace

// The generator takes no path that reads as an option, and replaces no file at its path that is not
// a synthetic set (the user's file, an account set of the program's): it refuses, and the file stays
// as it was. A synthetic set there is made again at the size asked.
TEST(MakeSynthetic, RefusesAPathLikeAnOptionAndKeepsEveryFileThatIsNoSyntheticSet)
{
    QTemporaryDir dir;
    const QStringList size{u"5"_s, u"1"_s, u"20"_s}; // items, warehouses, lines

    EXPECT_EQ(makeSynthetic(dir.path(), QStringList{u"--"_s, u"-h"_s} + size), 2) << "after --, which ends the options";
    EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), QStringList());

    const QString notes = dir.filePath(u"notes.kx"_s);
    Dovrak::Testing::writeFile(notes, "the user's own file");
    const QString accountSet = dir.filePath(u"账套.kx"_s);
    ASSERT_TRUE(QFile::copy(Dovrak::Testing::demoAccountSetTemplate(), accountSet));
    const QByteArray accountSetBytes = Dovrak::Testing::contentOf(accountSet);
    for (const QString &kept : {notes, accountSet}) {
        SCOPED_TRACE(kept.toStdString());
        EXPECT_EQ(makeSynthetic(dir.path(), QStringList{kept} + size), 2);
    }
    EXPECT_EQ(Dovrak::Testing::contentOf(notes), QByteArray("the user's own file"));
    EXPECT_EQ(Dovrak::Testing::contentOf(accountSet), accountSetBytes);
    EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), (QStringList{u"notes.kx"_s, u"账套.kx"_s}));

    const QString synthetic = dir.filePath(u"synthetic.kx"_s);
    ASSERT_EQ(makeSynthetic(dir.path(), QStringList{synthetic} + size), 0);
    EXPECT_EQ(itemsOf(synthetic), 5);
    ASSERT_EQ(makeSynthetic(dir.path(), {synthetic, u"7"_s, u"1"_s, u"20"_s}), 0) << "a synthetic set is made again";
    EXPECT_EQ(itemsOf(synthetic), 7);
}

// A figure of the size out of what the generator makes — past an int (4294967297 items would be cut
// to 1), below its least, past the ids it keeps apart, no whole number — is refused in words that
// name the argument and the figure given, and no file is made.
TEST(MakeSynthetic, RefusesASizeOutOfItsBoundsNamingTheArgument)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.kx"_s);
    const struct
    {
        QStringList size; // items, warehouses, lines, seed
        QString refusal;
    } cases[] = {
        {{u"4294967297"_s}, u"items must be a whole number from 1 to 50000000, not 4294967297"_s},
        {{u"0"_s}, u"items must be a whole number from 1 to 50000000, not 0"_s},
        {{u"5"_s, u"401"_s}, u"warehouses must be a whole number from 1 to 400, not 401"_s},
        {{u"5"_s, u"-1"_s}, u"warehouses must be a whole number from 1 to 400, not -1"_s},
        {{u"5"_s, u"1"_s, u"2000000001"_s}, u"lines must be a whole number from 0 to 2000000000, not 2000000001"_s},
        {{u"5"_s, u"1"_s, u"1e6"_s}, u"lines must be a whole number from 0 to 2000000000, not 1e6"_s},
        {{u"5"_s, u"1"_s, u"20"_s, u"4294967296"_s}, u"seed must be a whole number from 0 to 4294967295, not 4294967296"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size.join(u' ').toStdString());
        QString said;
        EXPECT_EQ(makeSynthetic(dir.path(), QStringList{u"--"_s, path} + c.size, &said), 2); // -- before a figure like -1
        EXPECT_EQ(said, c.refusal);
        EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), QStringList());
    }

    // The same figures given as options, to make a set in the cache as the benchmarks do.
    const struct
    {
        QStringList options;
        QString refusal;
    } optionCases[] = {
        {{u"--items"_s, u"4294967297"_s}, u"items must be a whole number from 1 to 50000000, not 4294967297"_s},
        {{u"--warehouses"_s, u"many"_s}, u"warehouses must be a whole number from 1 to 400, not many"_s},
        {{u"--lines"_s, u"-5"_s}, u"lines must be a whole number from 0 to 2000000000, not -5"_s},
    };
    for (const auto &c : optionCases) {
        SCOPED_TRACE(c.options.join(u' ').toStdString());
        QString said;
        EXPECT_EQ(makeSynthetic(dir.path(), QStringList{u"--cache"_s, dir.path()} + c.options, &said), 1);
        EXPECT_EQ(said, c.refusal);
        EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), QStringList());
    }
}

// A run broken off — killed half-way, or failing on a full disk or past the user's limit on the size
// of a file — leaves the synthetic set there was as it was, and the next run makes the set anew and
// leaves nothing else beside it.
TEST(MakeSynthetic, ARunBrokenOffLeavesTheSetThereWasAndTheNextRunMakesItAgain)
{
    QTemporaryDir dir;
    const QStringList small{u"5"_s, u"1"_s, u"20"_s}; // items, warehouses, lines
    const Dovrak::Testing::UnwritableTargets bounds(dir.path(), {.fileLimit = 1024 * 1024, .diskBytes = 2 * 1024 * 1024});
    QList<Dovrak::Testing::UnwritableTarget> places = bounds.targets();
    places.prepend({"killed half-way", dir.path(), 0, 0});
    for (const Dovrak::Testing::UnwritableTarget &place : places) {
        SCOPED_TRACE(place.what);
        const QString path = place.file(u"big.kx"_s);
        ASSERT_EQ(makeSynthetic(dir.path(), QStringList{path} + small), 0);
        const QStringList before = Dovrak::Testing::filesIn(place.folder);
        const QByteArray set = Dovrak::Testing::contentOf(path);
        if (place.error == 0) {
            killedWhileMaking(path);
        } else {
            QString said;
            place.write([&] { EXPECT_EQ(makeSynthetic(dir.path(), {path, u"10000"_s, u"20"_s, u"3000000"_s}, &said), 1); });
            EXPECT_TRUE(said.endsWith(QString::fromLocal8Bit(std::strerror(place.error))))
                << "the system's reason: " << said.toStdString();
            EXPECT_EQ(Dovrak::Testing::filesIn(place.folder), before) << "no work file is left";
        }
        EXPECT_EQ(Dovrak::Testing::contentOf(path), set) << "the set there was";
        EXPECT_EQ(itemsOf(path), 5);
        ASSERT_EQ(makeSynthetic(dir.path(), {path, u"7"_s, u"1"_s, u"20"_s}), 0) << "the next run";
        EXPECT_EQ(itemsOf(path), 7);
        EXPECT_EQ(Dovrak::Testing::filesIn(place.folder), before) << "nothing beside the set";
        QFile::remove(path);
    }
}

// A limit on the size of a file that strikes at any step of the write — the schema, the bills, the
// checkpoint that writes the finished set's log into its file — fails with the system's reason and
// leaves the set there was and its log as they were, with nothing beside them; the cache's route
// alike. The new set takes the place only once it is whole, with no log of its own.
TEST(MakeSynthetic, PastAFileLimitAtAnyStepTheSetThereWasAndItsLogStayAsTheyWere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"g.kx"_s);
    ASSERT_EQ(makeSynthetic(dir.path(), {path, u"100"_s, u"2"_s, u"1000"_s}), 0);
    commitToLogOnly(path);
    const QStringList before = Dovrak::Testing::filesIn(dir.path());
    ASSERT_EQ(before, (QStringList{u"g.kx"_s, u"g.kx-shm"_s, u"g.kx-wal"_s}));
    const QByteArray set = Dovrak::Testing::contentOf(path);
    const QByteArray log = Dovrak::Testing::contentOf(path + u"-wal"_s);
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    const QStringList larger{path, u"200"_s, u"3"_s, u"2000"_s};

    // Limits 48 KiB apart from one the schema does not fit in to one the new set fits in: the checkpoint
    // alone grows the set's file by more than 100 KiB, so that some limits strike there.
    int failures = 0;
    qint64 lastFailing = 0;
    int status = 1;
    for (qint64 limit = 64 * 1024; status != 0 && limit < 4 * 1024 * 1024; limit += 48 * 1024) {
        SCOPED_TRACE(limit);
        QString said;
        status = makeSynthetic(dir.path(), larger, &said, Dovrak::Testing::fileSizeLimit(limit));
        if (status == 0)
            break;
        ++failures;
        lastFailing = limit;
        EXPECT_EQ(status, 1);
        EXPECT_TRUE(said.endsWith(tooLarge)) << said.toStdString();
        EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), before) << "no work file is left";
        EXPECT_EQ(Dovrak::Testing::contentOf(path), set);
        EXPECT_EQ(Dovrak::Testing::contentOf(path + u"-wal"_s), log);
    }
    ASSERT_EQ(status, 0) << "a limit the set fits in";
    EXPECT_GT(failures, 8);
    // The new set, whole in its file; the log of the set there was went with that set.
    EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), QStringList{u"g.kx"_s});
    EXPECT_EQ(itemsOf(path), 200);
    EXPECT_EQ(stateOf(path).integrity, u"ok"_s);

    // The set there was, as every failed run left it, holds what was committed to its log.
    QTemporaryDir kept;
    Dovrak::Testing::writeFile(kept.filePath(u"g.kx"_s), set);
    Dovrak::Testing::writeFile(kept.filePath(u"g.kx-wal"_s), log);
    const SetState earlier = stateOf(kept.filePath(u"g.kx"_s));
    EXPECT_EQ(earlier.item, u"改过"_s);
    EXPECT_EQ(earlier.integrity, u"ok"_s);

    // Readied in a cache past the last limit that failed: it fails alike, and the cache holds nothing.
    QTemporaryDir cache;
    QString said;
    EXPECT_EQ(
        makeSynthetic(cache.path(),
                      {u"--cache"_s, cache.path(), u"--items"_s, u"200"_s, u"--warehouses"_s, u"3"_s, u"--lines"_s, u"2000"_s},
                      &said, Dovrak::Testing::fileSizeLimit(lastFailing)),
        1);
    EXPECT_TRUE(said.endsWith(tooLarge)) << said.toStdString();
    EXPECT_EQ(Dovrak::Testing::filesIn(cache.path()), QStringList());
}

// A run killed just as the new set takes the place of the set there was leaves that set with all that
// was committed to it, written into its file, with no log beside it for the new set to read; the next
// run makes the set and leaves nothing else.
TEST(MakeSynthetic, KilledAsTheNewSetTakesItsPlaceTheSetThereWasKeepsAllCommittedToIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"g.kx"_s);
    ASSERT_EQ(makeSynthetic(dir.path(), {path, u"100"_s, u"2"_s, u"1000"_s}), 0);
    commitToLogOnly(path);

    QProcess placer;
    placer.setWorkingDirectory(dir.path());
    placer.start(QStringLiteral(DOVRAK_SYNTHETIC_PLACER), {path, u"200"_s, u"3"_s, u"2000"_s});
    ASSERT_TRUE(placer.waitForStarted());
    QByteArray said;
    while (!said.contains('\n') && placer.waitForReadyRead(60000))
        said += placer.readAllStandardOutput();
    ASSERT_EQ(said, QByteArray("placing\n"));
    placer.kill();
    placer.waitForFinished();

    for (const char *side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(path + QLatin1String(side))) << side;
    const SetState earlier = stateOf(path);
    EXPECT_EQ(earlier.item, u"改过"_s);
    EXPECT_EQ(earlier.integrity, u"ok"_s);
    EXPECT_EQ(itemsOf(path), 100);

    ASSERT_EQ(makeSynthetic(dir.path(), {path, u"7"_s, u"1"_s, u"20"_s}), 0);
    EXPECT_EQ(itemsOf(path), 7);
    EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), QStringList{u"g.kx"_s});
}

// A set left with what its file lacks beside it — its log half written back by a run that failed past
// a file limit as it held the set (the set's file alone then reads as damaged), its log not written back,
// the journal of a write broken off — is read with that log or journal, as the generator's own: the next
// run makes the set anew and leaves nothing beside it. Another account set with its log beside it is
// still refused, and it, its log and what else lies beside it stay as they were.
TEST(MakeSynthetic, ASetWithWhatItsFileLacksBesideItIsMadeAgainAndAnotherSetStillRefused)
{
    const QStringList small{u"7"_s, u"1"_s, u"20"_s}; // items, warehouses, lines
    const struct
    {
        const char *what;
        QStringList size; // of the set made first
        std::function<void(const QString &path)> leave;
        QString fileAlone; // the first item's name in the file alone, past what lies beside it
        int status;
    } cases[] = {
        {"its log half written back past a file limit",
         {u"2000"_s, u"2"_s, u"1000"_s},
         [&small](const QString &path) {
             // The log grows the set by a megabyte; the limit lets the new set be made and the earlier set be
             // read, and strikes as its log is written back into it.
             commitToLogOnly(path, "UPDATE icitem SET fmodel = printf('%.500c', 'x') WHERE fitemid > 1000");
             const qint64 limit = QFileInfo(path).size() + 300 * 1024;
             QString said;
             EXPECT_EQ(makeSynthetic(QFileInfo(path).absolutePath(), QStringList{path} + small, &said,
                                     Dovrak::Testing::fileSizeLimit(limit)),
                       1);
             EXPECT_TRUE(said.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG)))) << said.toStdString();
         },
         QString(),
         0},
        {"its log not written back", {u"100"_s, u"2"_s, u"1000"_s}, logHoldsWhatTheFileLacks, u"改过"_s, 0},
        {"the journal of a write broken off", {u"100"_s, u"2"_s, u"1000"_s}, journalOfABrokenOffWrite, u"改过"_s, 0},
        {"another account set, its log beside it",
         {u"100"_s, u"2"_s, u"1000"_s},
         [](const QString &path) {
             QFile::remove(path);
             ASSERT_TRUE(QFile::copy(Dovrak::Testing::demoAccountSetTemplate(), path));
             QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
             commitToLogOnly(path, "CREATE TABLE kept_in_log (x INTEGER)");
         },
         QString(),
         2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"g.kx"_s);
        ASSERT_EQ(makeSynthetic(dir.path(), QStringList{path} + c.size), 0);
        c.leave(path);
        ASSERT_EQ(firstItemInTheFileAlone(path), c.fileAlone);
        const QStringList left = Dovrak::Testing::filesIn(dir.path());
        ASSERT_GT(left.size(), 1) << "something lies beside the set";
        QList<QByteArray> contents;
        for (const QString &file : left)
            contents.append(Dovrak::Testing::contentOf(dir.filePath(file)));

        QString said;
        EXPECT_EQ(makeSynthetic(dir.path(), QStringList{path} + small, &said), c.status) << said.toStdString();
        if (c.status == 0) {
            EXPECT_EQ(itemsOf(path), 7);
            EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), QStringList{u"g.kx"_s});
        } else {
            EXPECT_EQ(said, path + u" exists and is no synthetic account set: it is left as it is"_s);
            EXPECT_EQ(Dovrak::Testing::filesIn(dir.path()), left);
            for (qsizetype f = 0; f < left.size(); ++f)
                EXPECT_EQ(Dovrak::Testing::contentOf(dir.filePath(left.at(f))), contents.at(f)) << left.at(f).toStdString();
        }
    }
}
