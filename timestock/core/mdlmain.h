#pragma once

#include "common/db/connectionscope.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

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
// this scope opened it, so that operations can call each other. A set that cannot be opened fails
// as every window words it (Db::openProblem): busy when another program holds it, else missing.
class DbScope : public Db::ConnectionScope
{
public:
    DbScope();
};

} // namespace Dovrak::TimeStock
