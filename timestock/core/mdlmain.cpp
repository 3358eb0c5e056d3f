#include "timestock/core/mdlmain.h"

#include "timestock/core/timestockstate.h"

#include "common/db/connection.h"

namespace Dovrak::TimeStock {

namespace mdlMain {

Db::Connection &connection()
{
    static Db::Connection shared(ConnectionName);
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

DbScope::DbScope()
{
    if (mdlMain::connection().isOpen())
        return;
    m_status = mdlMain::openDB();
    m_opened = m_status.ok();
}

DbScope::~DbScope()
{
    if (m_opened)
        mdlMain::closeDB();
}

} // namespace Dovrak::TimeStock
