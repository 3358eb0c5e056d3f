/*
 * Reads the groups and rights of tblSystemPrivillenge with one user's grants, and writes changed
 * grants back. Both loaders hand their SQL to readEntries, which relies on the column order id,
 * code, name, granted. The list from loadRightItems, with its granted flags changed, is what
 * saveUserRight takes. Nothing is kept between calls; the caller supplies the open connection.
 */
#include "main/core/users/rights.h"

#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlQuery>

namespace Dovrak::Rights {

// No matching row is a success with an empty list; only a query that fails gives a failure.
static Result<QList<RightEntry>> readEntries(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    auto query = Db::select(db, sql, values);
    if (!query)
        return Result<QList<RightEntry>>::failure(query.error());
    QList<RightEntry> entries;
    QSqlQuery &rows = query.value();
    while (rows.next())
        entries.append({rows.value(0).toInt(), rows.value(1).toString(), rows.value(2).toString(), rows.value(3).toBool()});
    return entries;
}

Result<QList<RightEntry>> getPrivillengeInfo(const QSqlDatabase &db)
{
    // The constant 0 fills the fourth column that readEntries expects, so a group is never marked
    // granted.
    return readEntries(db,
                       QStringLiteral("SELECT fitemid, fnumber, fname, 0 FROM tblSystemPrivillenge "
                                      "WHERE fisdetail = 0 ORDER BY fnumber"),
                       {});
}

Result<QList<RightEntry>> loadRightItems(const QSqlDatabase &db, int groupId, qint64 userId)
{
    // EXISTS yields one row per right, even if a grant were stored twice, where a join would
    // repeat the right. With group 0 the test "? = 0" holds for every row and lifts the limit to
    // one parent.
    return readEntries(db,
                       QStringLiteral("SELECT a.fitemid, a.fnumber, a.fname, "
                                      "EXISTS (SELECT 1 FROM tblUserPrivillenge b "
                                      "        WHERE b.fuserid = ? AND b.fPrivillengeid = a.fitemid) "
                                      "FROM tblSystemPrivillenge a "
                                      "WHERE a.fisdetail = 1 AND (? = 0 OR a.fparentid = ?) "
                                      "ORDER BY a.fnumber"),
                       {userId, groupId, groupId});
}

Status saveUserRight(const QSqlDatabase &db, qint64 userId, const QList<RightEntry> &shown)
{
    return Db::inTransaction(db, [&] {
        for (const RightEntry &right : shown) {
            // Deleting first serves both outcomes: a revoked right is done, and a granted one is
            // inserted afresh without doubling an existing grant.
            Status written = Db::execute(
                db, QStringLiteral("DELETE FROM tblUserPrivillenge WHERE fuserid = ? AND fPrivillengeid = ?"),
                {userId, right.id});
            if (written && right.granted)
                written = Db::execute(db,
                                      QStringLiteral("INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) VALUES (?, ?)"),
                                      {userId, right.id});
            // Returning the failed status makes the transaction undo the deletes and inserts
            // already made.
            if (!written)
                return written;
        }
        return Status();
    });
}

} // namespace Dovrak::Rights
