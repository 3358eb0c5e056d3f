/*
 * Decides whether an account set's database is fit to open. SQLite's page check comes first, then
 * a comparison of the tables present with those the schema lists for the database's version, and
 * the first failure ends the check. openCheckedAccountSet looks at the lock, then passes the quick
 * check to Db::openAccountSet as a callback; it writes the caller's message only on failure.
 */
#include "main/core/accountsets/accountsetcheck.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/setlock.h"
#include "schema/accountset.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace Dovrak::AccountSets {

Status checkPages(const QSqlDatabase &db, CheckDepth depth)
{
    // The quick check skips comparing indexes with their tables, which makes it faster than the
    // full one.
    const QString pragma = depth == CheckDepth::Quick ? QStringLiteral("PRAGMA quick_check")
                                                      : QStringLiteral("PRAGMA integrity_check");
    Result<QSqlQuery> verdict = Db::select(db, pragma);
    if (!verdict)
        return Status::failure(verdict.error());
    QStringList problems;
    while (verdict->next())
        problems.append(verdict->value(0).toString());
    // SQLite answers a sound database with the single row "ok", otherwise with rows describing
    // problems. Comparing the whole list also fails an empty answer.
    if (problems != QStringList{QStringLiteral("ok")})
        return Status::failure(problems.join(u'\n'));
    return {};
}

static Status checkTables(const QSqlDatabase &db)
{
    const Result<int> version = Schema::schemaVersion(db);
    if (!version)
        return Status::failure(version.error());
    const Result<QStringList> expected = Schema::tablesOfVersion(*version);
    if (!expected)
        return Status::failure(expected.error());
    Result<QSqlQuery> names = Db::select(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
    if (!names)
        return Status::failure(names.error());
    QSet<QString> present;
    // Both sides are lowered because SQLite ignores case in table names. Tables beyond the
    // expected ones are not reported.
    while (names->next())
        present.insert(names->value(0).toString().toLower());
    QStringList missing;
    for (const QString &table : *expected) {
        if (!present.contains(table.toLower()))
            missing.append(table);
    }
    if (!missing.isEmpty())
        return Status::failure(QStringLiteral("缺少数据表：") + missing.join(QStringLiteral(", ")));
    return {};
}

Status checkAccountSet(const QSqlDatabase &db, CheckDepth depth)
{
    // Pages go first, since the table check itself reads from them.
    if (const Status pages = checkPages(db, depth); !pages)
        return pages;
    return checkTables(db);
}

Result<QSqlDatabase> openCheckedAccountSet(const QString &path, const QString &connectionName, QString *message)
{
    // Only a glance: the lock is let go before the connection opens (see Db::SetLock), and the
    // session takes its own when it starts.
    if (Db::SetLock(path, Db::SetLock::Shared).state() == Db::SetLock::InUse) {
        *message = MsgAccountSetBusy;
        return Result<QSqlDatabase>::failure(path + QStringLiteral(": locked by another program"));
    }
    Result<QSqlDatabase> db = Db::openAccountSet(
        path, connectionName, [](const QSqlDatabase &opened) { return checkAccountSet(opened, CheckDepth::Quick); });
    if (!db)
        *message = Db::openProblem(db.error()).text;
    return db;
}

} // namespace Dovrak::AccountSets
