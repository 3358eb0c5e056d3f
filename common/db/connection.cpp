#include "common/db/connection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

namespace Dovrak::Db {

Result<QSqlDatabase> openAccountSet(const QString &path, const QString &connectionName)
{
    const QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.isFile() || !info.isReadable())
        return Result<QSqlDatabase>::failure(QStringLiteral("%1: file not found").arg(path));

    closeConnection(connectionName);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // The URI form with mode=rw opens the file as it is and never creates it.
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    url.setQuery(QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    if (!db.open()) {
        const QString reason = db.lastError().text();
        db = QSqlDatabase();
        closeConnection(connectionName);
        return Result<QSqlDatabase>::failure(reason);
    }
    // A file that is not an SQLite database opens lazily: touch the schema to find out now.
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString reason = probe.lastError().text();
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        closeConnection(connectionName);
        return Result<QSqlDatabase>::failure(reason);
    }
    probe.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    return db;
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

Connection::Connection(QString connectionName) : m_name(std::move(connectionName)) {}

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
    Result<QSqlDatabase> db = openAccountSet(m_connectionString, m_name);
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
