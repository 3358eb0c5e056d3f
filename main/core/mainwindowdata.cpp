/*
 * Two independent single-query reads on the caller's connection: a failed select is returned as a
 * failure, while a select without rows gives an empty result.
 */
#include "main/core/mainwindowdata.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak {

Result<QString> loadUserRights(const QSqlDatabase &db, const QString &userId)
{
    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT b.fnumber FROM tblUserPrivillenge AS a "
                       "LEFT OUTER JOIN tblSystemPrivillenge AS b ON a.fPrivillengeid = b.fitemid "
                       "WHERE a.fuserid = ? ORDER BY b.fnumber"),
        {userId});
    if (!rows)
        return Result<QString>::failure(rows.error());
    QString rights;
    while (rows->next()) {
        // True only for the first row, since even an empty code leaves its comma behind: A01 and
        // W01 grow the list from "," to ",A01," to ",A01,W01,".
        if (rights.isEmpty())
            rights = u',';
        rights += rows->value(0).toString() + u',';
    }
    return rights;
}

Result<QList<UserClass>> loadUserClasses(const QSqlDatabase &db)
{
    // A NULL fitemclassid is dropped as well, because NOT IN then yields NULL, so no missing id
    // reaches toInt() as 0.
    Result<QSqlQuery> rows = Db::select(
        db,
        QStringLiteral("SELECT fitemclassid, fItemName FROM tblItemClass "
                       "WHERE fItemType = '0' AND fitemclassid NOT IN (2, 3, 5, 6, 9) ORDER BY fitemclassid"));
    if (!rows)
        return Result<QList<UserClass>>::failure(rows.error());
    QList<UserClass> classes;
    while (rows->next())
        classes.append({rows->value(0).toInt(), rows->value(1).toString()});
    return classes;
}

} // namespace Dovrak
