/*
 * Checks the user number first, then deletes that user's rows and inserts the new ones in one
 * transaction, so a bad number ends the call before the database is touched.
 */
#include "timestock/core/pushrows.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

namespace Dovrak::TimeStock {

Status pushStockRows(const QSqlDatabase &db, const QString &userId, const QList<qint64> &itemIds)
{
    bool numeric = false;
    const qint64 user = userId.trimmed().toLongLong(&numeric);
    if (!numeric)
        return Status::failure(QStringLiteral("用户编号不正确：") + userId);
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    Status done = Db::execute(db, QStringLiteral("DELETE FROM tblItemInput WHERE fuserid = ?"), {user});
    // Stops at the first failed insert. The index counts from 0 and fEntryId from 1, so three
    // items get 1, 2 and 3; an empty list just clears the user's rows.
    for (qsizetype entry = 0; done && entry < itemIds.size(); ++entry)
        done = Db::execute(db,
                           QStringLiteral("INSERT INTO tblItemInput (fitemid, fstockid, funitid, fqty, fuserid, fEntryId) "
                                          "VALUES (?, 0, 0, 0, ?, ?)"),
                           {itemIds.at(entry), user, int(entry + 1)});
    if (!done)
        return done;
    return transaction.commit();
}

} // namespace Dovrak::TimeStock
