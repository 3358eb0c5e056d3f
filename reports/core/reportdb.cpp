#include "reports/core/reportdb.h"

#include "common/stock/readingconnection.h"
#include "reports/core/reportstate.h"

namespace Dovrak::Reports {

namespace mdlReport {

Db::Connection &connection()
{
    // Reports read the bills of whole item ranges and years, with the reading page cache.
    static Db::Connection shared(ConnectionName, Stock::openReadingConnection);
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
