#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Db {

// The texts the program shows when an account set cannot be opened.
inline const QString MsgCannotOpen = QStringLiteral("数据库文件不存在或读取错误!");

// Opens an existing account set under `connectionName`. A missing or unreadable file, or a file that
// is not a database, fails with the reason; no file is ever created.
Result<QSqlDatabase> openAccountSet(const QString &path, const QString &connectionName);

// Closes and forgets a connection opened by openAccountSet.
void closeConnection(const QString &connectionName);

// A deliverable's one shared connection to the open account set (openDB/closeDB). The connection
// string is the account-set path. open() on an open connection succeeds without opening anything;
// close() closes it whoever opened it.
class Connection
{
public:
    explicit Connection(QString connectionName);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setConnectionString(const QString &path) { m_connectionString = path; }
    const QString &connectionString() const { return m_connectionString; }

    Status open();
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;
    const QString &name() const { return m_name; }

private:
    QString m_name;
    QString m_connectionString;
};

} // namespace Dovrak::Db
