#include "schema/accountset.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "schema/helddecimals.h"
#include "schema/sqlscript.h"
#include "schema/views.h"

#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QUuid>

namespace Dovrak::Schema {

namespace {

// One upgrade step: its script, then, where the step needs it, work the script cannot say (views
// whose one definition lives elsewhere), in the same transaction.
struct UpgradeStep
{
    QString script;
    Status (*then)(const QSqlDatabase &db) = nullptr;
};

// The upgrade steps in order: step n brings a set of version n - 1 to version n.
const QList<UpgradeStep> UpgradeSteps = {
    {QStringLiteral(":/schema/v1-tables.sql")},
    {QStringLiteral(":/schema/v2-zero-stock-index.sql")},
    {QStringLiteral(":/schema/v3-category-index.sql")},
    {QStringLiteral(":/schema/v4-stock-residue-index.sql")},
    {QStringLiteral(":/schema/v5-bill-change-stamp.sql")},
    {QStringLiteral(":/schema/v6-covering-item-index.sql")},
    {QStringLiteral(":/schema/v7-unset-stock-levels.sql"), rebuildReportViews},
    {QStringLiteral(":/schema/v8-line-price-kept.sql")},
    {QStringLiteral(":/schema/v9-item-unit-record.sql"), rebuildLineUnitViews},
    {QStringLiteral(":/schema/v10-held-quantity-decimals.sql"), keepHeldQuantityDecimals},
    {QStringLiteral(":/schema/v11-held-decimals-of-typed-figures.sql"), recountHeldQuantityDecimals},
    {QStringLiteral(":/schema/v12-held-decimals-kept-as-typed.sql"), keepHeldQuantityDecimals},
};

const QStringList StandardRowScripts = {
    QStringLiteral(":/schema/base-system.sql"),
    QStringLiteral(":/schema/base-classes.sql"),
    QStringLiteral(":/schema/base-bills.sql"),
};

// Runs step `version` unless the set has reached that version already. The version is read again
// inside the step's write transaction: another program that opened the same older set at the same
// moment may have run the step between this program's first reading of the version and its taking
// the write lock, and the step, run twice, would fail (a column added twice).
Status runUpgradeStep(const QSqlDatabase &db, int version)
{
    const UpgradeStep &step = UpgradeSteps.at(version - 1);
    const Result<QString> script = readScript(step.script);
    if (!script)
        return Status::failure(script.error());
    return Db::inTransaction(db, [&] {
        const Result<int> reached = schemaVersion(db);
        if (!reached)
            return reached.status();
        if (*reached >= version)
            return Status();
        Status done = runSqlScript(db, *script);
        if (done && step.then)
            done = step.then(db);
        if (!done)
            return done;
        return Db::execute(db, QStringLiteral("PRAGMA user_version = %1").arg(version));
    });
}

// A connection of its own that creates the file (or a database in memory), removed again however the
// creation ends.
class NewFileConnection
{
public:
    explicit NewFileConnection(const QString &path)
        : m_name(QStringLiteral("dovrak-new-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        if (const QSqlDatabase db = Db::openConnection(m_name, path, Db::busyTimeout()); !db.isOpen())
            m_error = db.lastError().text();
    }
    ~NewFileConnection() { Db::closeConnection(m_name); }
    NewFileConnection(const NewFileConnection &) = delete;
    NewFileConnection &operator=(const NewFileConnection &) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    const QString &error() const { return m_error; }

private:
    QString m_name;
    QString m_error;
};

} // namespace

Status fillNewAccountSet(const QSqlDatabase &db, const QDate &today)
{
    Status done = upgradeSchema(db);
    if (!done)
        return done;
    return Db::inTransaction(db, [&] {
        Status filled = seedStandardRows(db, today);
        if (filled)
            filled = rebuildAllViewDescriptions(db);
        if (filled)
            filled = rebuildAllViews(db);
        return filled;
    });
}

int latestSchemaVersion()
{
    return int(UpgradeSteps.size());
}

Result<int> schemaVersion(const QSqlDatabase &db)
{
    const Result<QVariant> version = Db::scalar(db, QStringLiteral("PRAGMA user_version"));
    if (!version)
        return Result<int>::failure(version.error());
    return version->toInt();
}

Result<QStringList> tablesOfVersion(int version)
{
    if (version < 1 || version > latestSchemaVersion())
        return Result<QStringList>::failure(QStringLiteral("账套结构版本 %1 不是程序支持的版本").arg(version));
    static QHash<int, QStringList> known;
    if (const auto found = known.constFind(version); found != known.constEnd())
        return *found;
    // The steps themselves say which tables they make: run them on an empty database in memory.
    QStringList tables;
    {
        NewFileConnection memory(QStringLiteral(":memory:"));
        if (!memory.error().isEmpty())
            return Result<QStringList>::failure(memory.error());
        for (int step = 1; step <= version; ++step) {
            if (const Status done = runUpgradeStep(memory.database(), step); !done)
                return Result<QStringList>::failure(done.error());
        }
        Result<QSqlQuery> names = Db::select(
            memory.database(),
            QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
        if (!names)
            return Result<QStringList>::failure(names.error());
        while (names->next())
            tables.append(names->value(0).toString());
    }
    known.insert(version, tables);
    return tables;
}

Status upgradeSchema(const QSqlDatabase &db)
{
    const Result<int> current = schemaVersion(db);
    if (!current)
        return Status::failure(MsgUpgradeFailed.arg(latestSchemaVersion()), current.error());
    if (*current > latestSchemaVersion())
        return Status::failure(QStringLiteral("账套结构版本 %1 高于程序支持的版本 %2").arg(*current).arg(latestSchemaVersion()));
    for (int version = *current + 1; version <= latestSchemaVersion(); ++version) {
        const Status done = runUpgradeStep(db, version);
        if (!done)
            return Status::failure(MsgUpgradeFailed.arg(version), done.error());
    }
    return {};
}

Status seedStandardRows(const QSqlDatabase &db, const QDate &today)
{
    for (const QString &path : StandardRowScripts) {
        Result<QString> script = readScript(path);
        if (!script)
            return Status::failure(script.error());
        script.value().replace(QStringLiteral("{YEAR}"), QString::number(today.year()));
        script.value().replace(QStringLiteral("{MONTH}"), QString::number(today.month()));
        const Status done = runSqlScript(db, *script);
        if (!done)
            return done;
    }
    return {};
}

Status createAccountSet(const QString &path, const QDate &today)
{
    if (QFileInfo::exists(path))
        return Status::failure(QStringLiteral("%1: 文件已存在").arg(path));
    Status done;
    {
        NewFileConnection connection(path);
        if (!connection.error().isEmpty())
            return Status::failure(connection.error());
        done = fillNewAccountSet(connection.database(), today);
    }
    if (!done)
        QFile::remove(path);
    return done;
}

} // namespace Dovrak::Schema
