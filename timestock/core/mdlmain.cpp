/*
 * Shares one connection object between the open, close and database calls and DbScope, so they all
 * act on the same state.
 */
#include "timestock/core/mdlmain.h"

#include "timestock/core/timestockstate.h"

#include "common/db/connection.h"

namespace Dovrak::TimeStock {

namespace mdlMain {

Db::Connection &connection()
{
    static Db::Connection shared(ConnectionName);
    // While closed it takes the current connection string, so a changed one counts from the next
    // opening.
    if (!shared.isOpen())
        shared.setConnectionString(moduleState().DBConnectionString);
    return shared;
}

Status openDB()
{
    return connection().open();
}

void closeDB()
{
    connection().close();
}

QSqlDatabase database()
{
    return connection().database();
}

} // namespace mdlMain

DbScope::DbScope() : Db::ConnectionScope(mdlMain::connection(), moduleState().DBConnectionString) { }

} // namespace Dovrak::TimeStock
