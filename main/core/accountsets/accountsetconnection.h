#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Dovrak::AccountSets {

// Opens the account set at `path` on a connection of its own, runs `work` on it and closes it again,
// whatever `work` returns. Used where the account set is not (yet) the session's one.
Status withAccountSet(const QString &path, const std::function<Status(const QSqlDatabase &)> &work);

} // namespace Dovrak::AccountSets
