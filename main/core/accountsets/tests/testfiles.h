#pragma once

#include "common/platform/result.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <sys/resource.h>

namespace Dovrak::Testing {

// While alive, no file of this process may grow beyond `bytes`: writes past it fail as on a full
// disk (EFBIG), which lets the tests exercise the failure paths of file copies.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(long long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

// The names of the files in `folder`, sorted.
QStringList filesIn(const QString &folder);

QByteArray contentOf(const QString &path);
void writeFile(const QString &path, const QByteArray &content);

// The first value `sql` gives on the account set at `path` (its own connection, closed again).
QVariant valueIn(const QString &path, const QString &sql);
// Runs `sql` on the account set at `path`.
Status executeIn(const QString &path, const QString &sql);

// `PRAGMA integrity_check` of the file at `path`, opened as it is ("ok" for a sound file).
QString integrityOf(const QString &path);

// Another program on an account set: the helper accountset_holder in a process of its own (see
// setholder.cpp for what it does). It lists its work files where this test's program does.
class OtherProgram
{
public:
    OtherProgram() = default;
    ~OtherProgram();
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    // Starts the helper and returns its first line ("ready", "busy", ...), empty when it said nothing
    // within a few seconds.
    QString start(const QStringList &arguments);
    // Sends `command` and returns the helper's answer.
    QString ask(const QString &command);
    // The next line the helper writes, empty when none came within `milliseconds`.
    QString nextLine(int milliseconds = 10000);
    // Ends its input and waits for it to end; returns its exit code (-1 when it did not end).
    int finish(int milliseconds = 20000);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    // Kills it at once, as a power cut or `kill -9` would.
    void kill();

private:
    QProcess m_process;
};

} // namespace Dovrak::Testing
