#include "main/core/users/users.h"

#include "common/db/counters.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/platform/passwordhash.h"

#include <QSqlQuery>

namespace Dovrak::Users {

QString userTypeName(int type)
{
    return type == AdministratorType ? AdministratorTypeName : NormalTypeName;
}

Result<QList<UserRow>> getUserList(const QSqlDatabase &db)
{
    auto query = Db::select(db, QStringLiteral("SELECT fuserid, fUserName, fusertype FROM tblUser ORDER BY fuserid"));
    if (!query)
        return Result<QList<UserRow>>::failure(query.error());
    QList<UserRow> users;
    while (query.value().next())
        users.append({query.value().value(0).toInt(), query.value().value(1).toString(), query.value().value(2).toInt()});
    return users;
}

static Refusal refused(Refusal::Kind kind, const QString &message, const QString &details = QString())
{
    return {kind, message, details};
}

static Refusal databaseError(const QString &details)
{
    return refused(Refusal::Database, details, details);
}

Refusal insertUser(const QSqlDatabase &db, const NewUser &user, int *newId)
{
    const QString name = user.name.trimmed();
    if (name.isEmpty())
        return refused(Refusal::EmptyName, MsgEmptyName);
    if (user.confirmation != user.password)
        return refused(Refusal::PasswordsDiffer, MsgPasswordsDiffer);

    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return databaseError(transaction.error());
    auto existing = Db::scalar(db, QStringLiteral("SELECT count(*) FROM tblUser WHERE fUserName = ? COLLATE NOCASE"), {name});
    if (!existing)
        return databaseError(existing.error());
    if (existing.value().toInt() > 0)
        return refused(Refusal::NameExists, MsgNameExists);
    auto id = Db::nextId(db, Db::CounterUsers);
    if (!id)
        return databaseError(id.error());
    const Status inserted = Db::execute(
        db, QStringLiteral("INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (?, ?, ?, ?)"),
        {id.value(), name, PasswordHash::hashPassword(user.password.trimmed()), user.type});
    if (!inserted)
        return databaseError(inserted.error());
    if (const Status committed = transaction.commit(); !committed)
        return databaseError(committed.error());
    if (newId)
        *newId = id.value();
    return {};
}

Result<QString> usageOf(const QSqlDatabase &db, int userId)
{
    struct BillTable
    {
        QString table;
        QString message;
    };
    static const QList<BillTable> tables = {
        {QStringLiteral("icstockbill"), QStringLiteral("该用户在库存单据中已经使用,不能删除")},
        {QStringLiteral("icorderbill"), QStringLiteral("该用户在订单中已经使用,不能删除")},
        {QStringLiteral("icnoticebill"), QStringLiteral("该用户在通知单中已经使用,不能删除")},
        {QStringLiteral("icsale"), QStringLiteral("该用户在发票中已经使用,不能删除")},
    };
    for (const BillTable &bills : tables) {
        // The table names are the fixed ones above, never typed by a user.
        auto count = Db::scalar(db, QStringLiteral("SELECT count(finterid) FROM ") + bills.table
                                        + QStringLiteral(" WHERE foperator = ? OR fchecker = ?"),
                                {userId, userId});
        if (!count)
            return Result<QString>::failure(count.error());
        if (count.value().toInt() > 0)
            return bills.message;
    }
    return QString();
}

Refusal deleteUser(const QSqlDatabase &db, int userId)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return databaseError(transaction.error());
    auto usage = usageOf(db, userId);
    if (!usage)
        return databaseError(usage.error());
    if (!usage.value().isEmpty())
        return refused(Refusal::InUse, usage.value());
    if (const Status deleted = Db::execute(db, QStringLiteral("DELETE FROM tblUser WHERE fuserid = ?"), {userId}); !deleted)
        return databaseError(deleted.error());
    if (const Status committed = transaction.commit(); !committed)
        return databaseError(committed.error());
    return {};
}

Status clearPassword(const QSqlDatabase &db, int userId)
{
    return Db::execute(db, QStringLiteral("UPDATE tblUser SET fPassword = '' WHERE fuserid = ?"), {userId});
}

Refusal changePassword(const QSqlDatabase &db, int userId, const QString &oldPassword,
                       const QString &newPassword, const QString &confirmation)
{
    if (confirmation != newPassword)
        return refused(Refusal::PasswordsDiffer, MsgPasswordsDiffer);

    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return databaseError(transaction.error());
    auto stored = Db::select(db, QStringLiteral("SELECT fPassword FROM tblUser WHERE fuserid = ?"), {userId});
    if (!stored)
        return databaseError(stored.error());
    if (!stored.value().next() || !PasswordHash::verifyPassword(oldPassword.trimmed(), stored.value().value(0).toString()))
        return refused(Refusal::WrongOldPassword, MsgWrongOldPassword);
    stored.value().finish();
    const Status updated = Db::execute(db, QStringLiteral("UPDATE tblUser SET fPassword = ? WHERE fuserid = ?"),
                                       {PasswordHash::hashPassword(newPassword.trimmed()), userId});
    if (!updated)
        return databaseError(updated.error());
    if (const Status committed = transaction.commit(); !committed)
        return databaseError(committed.error());
    return {};
}

} // namespace Dovrak::Users
