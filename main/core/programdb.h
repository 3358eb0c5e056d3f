#pragma once

#include "common/db/connection.h"

namespace Dovrak {

// The program's one shared connection to the open account set. Every operation of the program
// brackets its database work with openDB and closeDB.
Db::Connection &gDBConnection();

// Opens the connection to the session's account set; on failure shows "数据库文件不存在或读取错误!"
// (error icon), leaves no connection behind and returns false. `flag` is kept for the callers.
bool openDB(int flag = 0);
void closeDB();

} // namespace Dovrak
