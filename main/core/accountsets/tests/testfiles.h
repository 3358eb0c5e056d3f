#pragma once

#include "common/platform/result.h"

#include <QByteArray>
#include <QString>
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

} // namespace Dovrak::Testing
