#pragma once

#include "common/db/connectionscope.h"
#include "common/session/session.h"

#include <utility>

namespace Dovrak {

// The program's one shared connection to the open account set.
Db::Connection &gDBConnection();

// Closes the program's connection whoever opened it (before the account-set file is copied or
// compacted).
void closeDB();

// Runs `work(db)` on the program's connection to the session's account set, open for the time of
// the call, and returns what `work` returned; when the account set cannot be opened, `work` does not
// run and the result is that failure (Db::openProblem: busy, or "数据库文件不存在或读取错误!", with
// the cause). The window shows a failure with showIfFailed.
template<typename Work> auto withProgramDB(Work &&work)
{
    return Db::withConnection(gDBConnection(), session().connectionString, std::forward<Work>(work));
}

} // namespace Dovrak
