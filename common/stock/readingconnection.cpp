/*
 * Opens an account set connection with a page cache sized for reading; if the cache cannot be set,
 * the connection is closed again.
 */
#include "common/stock/readingconnection.h"

#include "common/db/connection.h"
#include "common/db/query.h"

namespace Dovrak::Stock {

Status useReadingCache(const QSqlDatabase &db)
{
    // SQLite reads a negative cache_size as KiB and a positive one as pages.
    return Db::execute(db, QStringLiteral("PRAGMA cache_size = -%1").arg(ReadingCacheKiB));
}

Result<QSqlDatabase> openReadingConnection(const QString &path, const QString &connectionName)
{
    Result<QSqlDatabase> db = Db::openAccountSet(path, connectionName);
    if (!db)
        return db;
    if (const Status cached = useReadingCache(*db); !cached) {
        db = Result<QSqlDatabase>(cached.problem()); // let go of the handle before the connection goes
        Db::closeConnection(connectionName);
        return db;
    }
    return db;
}

} // namespace Dovrak::Stock
