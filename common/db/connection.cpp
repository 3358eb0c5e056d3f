#include "common/db/connection.h"

#include "common/db/busywait.h"
#include "common/platform/databaseerrors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <algorithm>

namespace Dovrak::Db {

namespace {

int &busyTimeoutSetting()
{
    static int milliseconds = DefaultBusyTimeoutMilliseconds;
    return milliseconds;
}

Result<QSqlDatabase> failed(QSqlDatabase &db, const QString &connectionName, const QString &reason)
{
    db.close();
    db = QSqlDatabase();
    closeConnection(connectionName);
    return Result<QSqlDatabase>::failure(reason);
}

// Opens the file without creating it and makes sure that it is a database; returns the number of
// its tables through `tables`.
Result<QSqlDatabase> openFile(const QString &path, const QString &connectionName, FileAccess access, int *tables)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile() || !info.isReadable())
        return Result<QSqlDatabase>::failure(QStringLiteral("%1: file not found").arg(path));

    QSqlDatabase db = openConnection(connectionName, existingFileName(path, access), busyTimeout());
    if (!db.isOpen())
        return failed(db, connectionName, db.lastError().text());
    // A file that is not an SQLite database opens lazily: touch the schema to find out now.
    QString reason;
    {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")) && probe.next())
            *tables = probe.value(0).toInt();
        else
            reason = probe.lastError().text();
    }
    if (!reason.isEmpty())
        return failed(db, connectionName, reason);
    return db;
}

} // namespace

Result<QSqlDatabase> openAccountSet(const QString &path, const QString &connectionName, const OpenCheck &check)
{
    int tables = 0;
    QSqlDatabase db;
    {
        const Result<QSqlDatabase> opened = openFile(path, connectionName, FileAccess::ReadWrite, &tables);
        if (!opened)
            return opened;
        db = *opened;
    }
    // SQLite takes a file of zero bytes for an empty database; it is no account set, and it is
    // left as it is.
    if (tables == 0)
        return failed(db, connectionName, QStringLiteral("%1: 文件中没有任何数据表").arg(path));
    if (check) {
        if (const Status checked = check(db); !checked)
            return failed(db, connectionName, checked.error());
    }
    {
        QSqlQuery setup(db);
        // A set on a read-only disk stays in its journal mode: it can still be read, and a save then
        // fails as read-only.
        setup.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        setup.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        setup.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    }
    return db;
}

Result<QSqlDatabase> openDatabaseFile(const QString &path, const QString &connectionName, FileAccess access)
{
    int tables = 0;
    return openFile(path, connectionName, access, &tables);
}

QString existingFileName(const QString &path, FileAccess access)
{
    // The URI form with mode=rw (or ro) opens the file as it is and never creates it.
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    url.setQuery(access == FileAccess::ReadOnly ? QStringLiteral("mode=ro") : QStringLiteral("mode=rw"));
    return url.toString(QUrl::FullyEncoded);
}

QSqlDatabase openConnection(const QString &connectionName, const QString &databaseName, int busyMilliseconds)
{
    closeConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(databaseName);
    // Only a name that is a URI is read as one: a path is taken as it is, whatever it holds.
    const QString uri = databaseName.startsWith(QLatin1String("file:")) ? QStringLiteral("QSQLITE_OPEN_URI;") : QString();
    db.setConnectOptions(uri + QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, busyMilliseconds)));
    if (db.open())
        waitForLocks(db, busyMilliseconds);
    return db;
}

Problem openProblem(const QString &cause)
{
    // The one reading of the database's words that every window's messages go through.
    if (const std::optional<DatabaseProblem> known = databaseProblem(cause); known && known->message == MsgDatabaseBusy)
        return Problem{Failure::Error, MsgDatabaseBusy, cause, int(ConnectionProblem::Busy), {}};
    return Problem{Failure::Error, MsgCannotOpen, cause, int(ConnectionProblem::CannotOpen), {}};
}

void setBusyTimeout(int milliseconds)
{
    busyTimeoutSetting() = std::max(0, milliseconds);
}

int busyTimeout()
{
    return busyTimeoutSetting();
}

void closeConnection(const QString &connectionName)
{
    if (!QSqlDatabase::contains(connectionName))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        if (db.isOpen())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

Connection::Connection(QString connectionName, Opener opener) : m_name(std::move(connectionName)), m_opener(std::move(opener)) { }

Connection::~Connection()
{
    // A connection kept in a static outlives the application object; by then Qt's database registry
    // is gone and the process is ending anyway.
    if (QCoreApplication::instance())
        close();
}

Status Connection::open()
{
    if (isOpen())
        return {};
    Result<QSqlDatabase> db = m_opener ? m_opener(m_connectionString, m_name) : openAccountSet(m_connectionString, m_name);
    if (!db)
        return Status::failure(db.error());
    return {};
}

void Connection::close()
{
    closeConnection(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

} // namespace Dovrak::Db
