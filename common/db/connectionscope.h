#pragma once

#include "common/db/connection.h"

#include <functional>
#include <type_traits>
#include <utility>

namespace Dovrak::Db {

// One operation's use of a deliverable's shared connection (openDB/closeDB): opens it on
// `connectionString` when it is closed and closes it at the end only when this scope opened it, so
// that operations can call each other. When the account set cannot be opened, ok() is false and
// status() says why (openProblem): that another program holds the set (ConnectionProblem::Busy) or
// "数据库文件不存在或读取错误!" (ConnectionProblem::CannotOpen), the driver's cause as details.
class ConnectionScope
{
public:
    ConnectionScope(Connection &connection, const QString &connectionString);
    ~ConnectionScope();
    ConnectionScope(const ConnectionScope &) = delete;
    ConnectionScope &operator=(const ConnectionScope &) = delete;

    bool ok() const { return m_status.ok(); }
    const Status &status() const { return m_status; }
    QSqlDatabase db() const { return m_connection.database(); }

private:
    Connection &m_connection;
    Status m_status;
    bool m_opened = false;
};

// Runs `work(db)` on `connection`, opened on `connectionString` for the time of the call when it was
// closed, and returns what `work` returned (a Status or a Result<T>). When the account set cannot be
// opened, `work` does not run and the result is that failure. The window then shows the failure as
// it shows the rule's own:
//
//     const Result<QList<UserRow>> users = Db::withConnection(gDBConnection(), path, &Users::getUserList);
//     if (!showIfFailed(users))
//         return false;
template<typename Work>
auto withConnection(Connection &connection, const QString &connectionString, Work &&work)
    -> std::invoke_result_t<Work, const QSqlDatabase &>
{
    ConnectionScope scope(connection, connectionString);
    if (!scope.ok())
        return scope.status().problem();
    return std::invoke(std::forward<Work>(work), scope.db());
}

} // namespace Dovrak::Db
