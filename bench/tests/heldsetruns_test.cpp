#include "testsupport/testfiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A command of the runs' file that bench/CMakeLists.txt writes: what it is (a short run's test, or
// "set"), its program and its arguments, "@cache@" for the cache folder.
struct Command
{
    QString name;
    QString program;
    QStringList arguments;
};

QList<Command> commandsOfSetRuns()
{
    QList<Command> commands;
    for (const QString &line :
         QString::fromUtf8(Dovrak::Testing::contentOf(QStringLiteral(DOVRAK_BENCH_SET_RUNS))).split(u'\n', Qt::SkipEmptyParts)) {
        QStringList words = line.split(u'\t');
        if (words.size() >= 2) {
            const QString name = words.takeFirst();
            const QString program = words.takeFirst();
            commands.append({name, program, words});
        }
    }
    return commands;
}

// A command started on the cache folder `cache`, in a folder of its own that is also its program folder,
// what it prints going to a file there.
std::unique_ptr<QProcess> started(const Command &command, const QString &cache, const QString &folder)
{
    QDir().mkpath(folder);
    auto process = std::make_unique<QProcess>();
    process->setWorkingDirectory(folder);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DOVRAK_HOME"_s, folder);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardOutputFile(QDir(folder).filePath(u"said.txt"_s));
    QStringList arguments = command.arguments;
    arguments.replaceInStrings(u"@cache@"_s, cache);
    process->start(command.program, arguments);
    return process;
}

// A command that runs, and since when.
struct Running
{
    Command command;
    std::unique_ptr<QProcess> process;
    QElapsedTimer since;
};

// How a command ended: its exit status, or -1 where it crashed, did not start or did not end within
// five minutes of its start (it is killed then). Waits for it.
int endOf(Running &running)
{
    QProcess &process = *running.process;
    const qint64 left = std::max<qint64>(0, 300000 - running.since.elapsed());
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(int(left))) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (process.error() == QProcess::FailedToStart || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

Running startedRun(const Command &command, const QString &cache, const QString &folder)
{
    Running running{command, started(command, cache, folder), {}};
    running.since.start();
    return running;
}

// Another connection to the set at `path` that takes its write lock again and again while the object
// lives — held 1.5 s, let go 0.3 s — as a program that writes it would, and writes nothing. Where other
// connections read the set it waits a second for them and tries again after the pause.
class WriteLockTaker
{
public:
    explicit WriteLockTaker(const QString &path)
    {
        m_opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
        sqlite3_busy_timeout(m_db, 1000);
        if (m_opened)
            m_thread = std::thread([this] { takeAgainAndAgain(); });
    }
    ~WriteLockTaker()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        sqlite3_close(m_db);
    }
    WriteLockTaker(const WriteLockTaker &) = delete;
    WriteLockTaker &operator=(const WriteLockTaker &) = delete;

    bool opened() const { return m_opened; }
    // How often the lock was taken and held so far.
    int timesHeld() const { return m_held; }

private:
    void takeAgainAndAgain()
    {
        while (!m_stop) {
            if (sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK) {
                ++m_held;
                pause(std::chrono::milliseconds(1500));
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
            pause(std::chrono::milliseconds(300));
        }
    }

    // Waits `length`, or less once the object is going.
    void pause(std::chrono::milliseconds length) const
    {
        const auto end = std::chrono::steady_clock::now() + length;
        while (!m_stop && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    sqlite3 *m_db = nullptr;
    bool m_opened = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_held{0};
    std::thread m_thread;
};

QByteArray digestOf(const QString &path)
{
    return QCryptographicHash::hash(Dovrak::Testing::contentOf(path), QCryptographicHash::Sha256).toHex();
}

} // namespace

// The short runs share the set kept in their cache folder, and a run that meets another holding it for
// a moment waits for it as the program does: each run passes while another connection takes the kept
// set's write lock again and again, four runs at a time, and the kept set is left as it was — no run
// writes it, each works on its own copy. The set and the runs' cache folder are this test's own, made
// as on a fresh clone, so that the lock it takes holds up no other test.
TEST(BenchRuns, PassWhileAnotherConnectionTakesTheKeptSetsWriteLockAgainAndAgain)
{
    QList<Command> runs = commandsOfSetRuns();
    ASSERT_GE(runs.size(), 2);
    const Command making = runs.takeFirst();
    ASSERT_EQ(making.name, u"set"_s);
    QTemporaryDir dir;
    const QString cache = dir.filePath(u"cache"_s);
    Running made = startedRun(making, cache, dir.filePath(u"set"_s));
    ASSERT_EQ(endOf(made), 0);
    const QStringList kept = QDir(cache).entryList(QDir::Files);
    ASSERT_EQ(kept.size(), 1) << kept.join(u' ').toStdString();
    const QString set = QDir(cache).filePath(kept.first());
    const QByteArray before = digestOf(set);

    int timesHeld = 0;
    QList<std::pair<Command, int>> ended;
    {
        const WriteLockTaker taker(set);
        ASSERT_TRUE(taker.opened());
        std::vector<Running> running;
        for (qsizetype next = 0; next < runs.size() || !running.empty();) {
            while (next < runs.size() && running.size() < 4) {
                const Command &run = runs.at(next++);
                running.push_back(startedRun(run, cache, dir.filePath(run.name)));
            }
            for (auto r = running.begin(); r != running.end();) {
                if (r->process->waitForFinished(20) || r->process->state() == QProcess::NotRunning
                    || r->since.elapsed() > 300000) {
                    ended.append({r->command, endOf(*r)});
                    r = running.erase(r);
                } else {
                    ++r;
                }
            }
        }
        timesHeld = taker.timesHeld();
    }

    EXPECT_EQ(ended.size(), runs.size());
    for (const auto &[run, status] : std::as_const(ended)) {
        EXPECT_EQ(status, 0) << run.name.toStdString() << " said:\n"
                             << Dovrak::Testing::contentOf(dir.filePath(run.name + u"/said.txt"_s)).toStdString();
    }
    EXPECT_GE(timesHeld, 3) << "the write lock was taken again and again while the runs ran";
    EXPECT_EQ(digestOf(set), before) << "the kept set is as it was made";
    for (const char *side : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(set + QLatin1String(side))) << side;
}
