#pragma once

#include "common/platform/result.h"
#include "common/session/session.h"

#include <QSqlDatabase>

namespace Dovrak::Login {

// What the login learns from tblSystemInfo beyond the session values themselves.
struct AccountSetMarks
{
    int demonstrationFlag = 0; // row 100: 1 re-dates the demonstration bills once
    bool hasStartInfo = false; // rows 1 and 2 (start year and period) are present
};

// Reads the rows of tblSystemInfo that the session takes (options, decimals, item word, name, data
// version and kind, start and current period) into `session`. A missing row leaves its value as it
// was; a row read as a whole number that holds other text fails with a description.
Result<AccountSetMarks> readSystemInfo(const QSqlDatabase &db, Session &session);

} // namespace Dovrak::Login
