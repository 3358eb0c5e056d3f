#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Db {
class Connection;
}

namespace Dovrak::TimeStock {

// The component's one connection to the account set (openDB/closeDB).
namespace mdlMain {

inline const QString ConnectionName = QStringLiteral("DovrakTimeStock");

// Opens the connection on the state's connection string; an open connection is kept as it is.
Status openDB();
void closeDB();
QSqlDatabase database();
// The connection object itself, on the state's connection string, for services that open and close
// it on their own (the template designer).
Db::Connection &connection();

} // namespace mdlMain

// One operation's use of the connection: opens it when needed and closes it at the end only when
// this scope opened it, so that operations can call each other.
class DbScope
{
public:
    DbScope();
    ~DbScope();
    DbScope(const DbScope &) = delete;
    DbScope &operator=(const DbScope &) = delete;

    bool ok() const { return m_status.ok(); }
    const QString &error() const { return m_status.error(); }
    QSqlDatabase db() const { return mdlMain::database(); }

private:
    Status m_status;
    bool m_opened = false;
};

} // namespace Dovrak::TimeStock
