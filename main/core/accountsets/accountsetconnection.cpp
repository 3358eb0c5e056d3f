/*
 * Lends a caller's function a short-lived connection to one account set and hands back the
 * function's status.
 */
#include "main/core/accountsets/accountsetconnection.h"

#include "common/db/connection.h"

namespace Dovrak::AccountSets {

Status withAccountSet(const QString &path, const std::function<Status(const QSqlDatabase &)> &work)
{
    const QString connectionName = QStringLiteral("Dovrak.accountSetFile");
    Status result;
    {
        auto db = Db::openAccountSet(path, connectionName);
        if (!db)
            return Status::failure(db.error());
        result = work(db.value());
    }
    // The block above has ended, so its handle is gone before the connection is removed.
    Db::closeConnection(connectionName);
    return result;
}

} // namespace Dovrak::AccountSets
