#pragma once

#include "common/platform/result.h"
#include "testsupport/otherprocess.h"

#include <QByteArray>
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

// Starts another program on an account set as `other`: the helper accountset_holder with `arguments`
// (see setholder.cpp for what it does). Returns its first line ("ready", "busy", ...).
QString startSetHolder(OtherProcess &other, const QStringList &arguments);

} // namespace Dovrak::Testing
