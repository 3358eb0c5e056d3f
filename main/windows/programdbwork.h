#pragma once

#include <QSqlDatabase>

#include <functional>

namespace Dovrak {

// Runs `work` on the program's connection between openDB and closeDB. False, with openDB's message
// shown, when the account set cannot be opened; `work` then does not run.
bool withProgramDB(const std::function<void(const QSqlDatabase &)> &work);

} // namespace Dovrak
