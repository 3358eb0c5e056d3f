/*
 * Runs SQL for the tests on an account set given by its path, checks a file's integrity and starts
 * the helper process.
 */
#include "main/core/accountsets/tests/testfiles.h"

#include "main/core/accountsets/accountsetconnection.h"

#include "common/db/connection.h"
#include "common/db/query.h"

namespace Dovrak::Testing {

QVariant valueIn(const QString &path, const QString &sql)
{
    // Stays invalid when the query fails, so a caller's toInt() then gives 0, just as for a real
    // 0.
    QVariant value;
    AccountSets::withAccountSet(path, [&](const QSqlDatabase &db) {
        auto result = Db::scalar(db, sql);
        if (!result)
            return Status::failure(result.error());
        value = result.value();
        return Status();
    });
    return value;
}

Status executeIn(const QString &path, const QString &sql)
{
    return AccountSets::withAccountSet(path, [&](const QSqlDatabase &db) { return Db::execute(db, sql); });
}

QString integrityOf(const QString &path)
{
    const QString name = QStringLiteral("Dovrak.test.integrity");
    QString verdict;
    {
        const Result<QSqlDatabase> db = Db::openDatabaseFile(path, name, Db::FileAccess::ReadOnly);
        if (!db)
            return db.error();
        const Result<QVariant> value = Db::scalar(*db, QStringLiteral("PRAGMA integrity_check"));
        // An error takes the place of the verdict, so a comparison with "ok" fails and shows the
        // reason.
        verdict = value ? value->toString() : value.error();
    }
    // The block has ended the QSqlDatabase copy by now; Qt wants none left when a connection is
    // removed.
    Db::closeConnection(name);
    return verdict;
}

QString startSetHolder(OtherProcess &other, const QStringList &arguments)
{
    return other.start(QStringLiteral(DOVRAK_SET_HOLDER), arguments);
}

} // namespace Dovrak::Testing
