/*
 * Reads and changes the rows of tblUser over the connection the caller passes in. Adding, deleting
 * and changing a password each do their database checks and their write inside one
 * Db::inTransaction, so the write rests on the state that was checked. A broken rule comes back as
 * a refusal with its code and message, while a database problem is handed on from the statement
 * that met it.
 */
#include "main/core/users/users.h"

#include "common/db/counters.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/platform/passwordhash.h"

#include <QSqlQuery>

namespace Dovrak::Users {

// Every value other than 1 is shown as an ordinary user, so an unknown type does not look like an
// administrator.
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
        users.append({query.value().value(0).toLongLong(), query.value().value(1).toString(), query.value().value(2).toInt()});
    return users;
}

Result<qint64> insertUser(const QSqlDatabase &db, const NewUser &user)
{
    const QString name = user.name.trimmed();
    if (name.isEmpty())
        return Result<qint64>::refused(Refusal::EmptyName, MsgEmptyName);
    // Compares the texts as typed, before trimming: a password with a trailing blank and a
    // confirmation without it are refused, although both trim to the same password.
    if (user.confirmation != user.password)
        return Result<qint64>::refused(Refusal::PasswordsDiffer, MsgPasswordsDiffer);
    return Db::inTransaction(db, [&]() -> Result<qint64> {
        // SQLite's NOCASE folds only the 26 ASCII letters: store meets Store, but letters such as
        // Ä and ä stay different.
        const Result<QVariant> existing = Db::scalar(
            db, QStringLiteral("SELECT count(*) FROM tblUser WHERE fUserName = ? COLLATE NOCASE"), {name});
        if (!existing)
            return existing.problem();
        if (existing->toInt() > 0)
            return Result<qint64>::refused(Refusal::NameExists, MsgNameExists);
        // Taken only once the name is known to be free, so a refused name uses up no id.
        const Result<qint64> id = Db::nextId(db, Db::CounterUsers);
        if (!id)
            return id.problem();
        const Status inserted = Db::execute(
            db, QStringLiteral("INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (?, ?, ?, ?)"),
            {*id, name, PasswordHash::hashPassword(user.password.trimmed()), user.type});
        if (!inserted)
            return inserted.problem();
        return *id;
    });
}

Result<QString> usageOf(const QSqlDatabase &db, qint64 userId)
{
    struct BillTable
    {
        QString table;
        QString message;
    };
    // The order decides the message: a user found in both icstockbill and icsale is told of the
    // stock bill only.
    static const QList<BillTable> tables = {
        {QStringLiteral("icstockbill"), QStringLiteral("该用户在库存单据中已经使用,不能删除")},
        {QStringLiteral("icorderbill"), QStringLiteral("该用户在订单中已经使用,不能删除")},
        {QStringLiteral("icnoticebill"), QStringLiteral("该用户在通知单中已经使用,不能删除")},
        {QStringLiteral("icsale"), QStringLiteral("该用户在发票中已经使用,不能删除")},
    };
    for (const BillTable &bills : tables) {
        // The table names are the fixed ones above, never typed by a user.
        auto count = Db::scalar(db,
                                QStringLiteral("SELECT count(finterid) FROM ") + bills.table
                                    + QStringLiteral(" WHERE foperator = ? OR fchecker = ?"),
                                {userId, userId});
        if (!count)
            return count.problem();
        if (count.value().toInt() > 0)
            return bills.message;
    }
    return QString();
}

Status deleteUser(const QSqlDatabase &db, qint64 userId)
{
    return Db::inTransaction(db, [&] {
        const Result<QString> usage = usageOf(db, userId);
        if (!usage)
            return Status(usage.problem());
        // An empty usage means that no bill table names the user; only then is the DELETE reached.
        if (!usage->isEmpty())
            return Status::refused(Refusal::InUse, *usage);
        return Db::execute(db, QStringLiteral("DELETE FROM tblUser WHERE fuserid = ?"), {userId});
    });
}

Status clearPassword(const QSqlDatabase &db, qint64 userId)
{
    return Db::execute(db, QStringLiteral("UPDATE tblUser SET fPassword = '' WHERE fuserid = ?"), {userId});
}

Status changePassword(const QSqlDatabase &db, qint64 userId, const QString &oldPassword, const QString &newPassword,
                      const QString &confirmation)
{
    if (confirmation != newPassword)
        return Status::refused(Refusal::PasswordsDiffer, MsgPasswordsDiffer);
    return Db::inTransaction(db, [&] {
        Result<QSqlQuery> stored = Db::select(db, QStringLiteral("SELECT fPassword FROM tblUser WHERE fuserid = ?"), {userId});
        if (!stored)
            return Status(stored.problem());
        // A missing row is answered like a wrong password. next() must come first, as value() can
        // be read only on a record.
        if (!stored->next() || !PasswordHash::verifyPassword(oldPassword.trimmed(), stored->value(0).toString()))
            return Status::refused(Refusal::WrongOldPassword, MsgWrongOldPassword);
        // Ends the SELECT, so that its cursor is no longer open on tblUser when the same table is
        // updated and the transaction ends.
        stored->finish();
        return Db::execute(db, QStringLiteral("UPDATE tblUser SET fPassword = ? WHERE fuserid = ?"),
                           {PasswordHash::hashPassword(newPassword.trimmed()), userId});
    });
}

} // namespace Dovrak::Users
