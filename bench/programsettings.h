#pragma once

#include "common/report/detail.h"

#include <QSqlDatabase>

#include <optional>

namespace Dovrak::Bench {

// The decimals and item word the report windows show with, read as the program reads them: the login
// reads the set's tblSystemInfo rows into the session, and the windows take their settings from it.
// Empty, after a message, where the login's reading fails.
std::optional<Report::DetailSettings> programDetailSettings(const QSqlDatabase &db);

} // namespace Dovrak::Bench
