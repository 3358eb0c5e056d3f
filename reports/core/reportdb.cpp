#include "reports/core/reportdb.h"

#include "reports/core/reportstate.h"

namespace Dovrak::Reports {

namespace mdlReport {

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

} // namespace mdlReport

DbScope::DbScope() : Db::ConnectionScope(mdlReport::connection(), moduleState().DBConnectionString) { }

} // namespace Dovrak::Reports
