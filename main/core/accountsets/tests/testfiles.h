#pragma once

#include "common/platform/result.h"
#include "testsupport/otherprocess.h"
#include "testsupport/testfiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace Dovrak::Testing {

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
