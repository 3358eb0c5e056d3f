/*
 * Creates the connection object on first use; closing it keeps the object.
 */
#include "main/core/programdb.h"

namespace Dovrak {

Db::Connection &gDBConnection()
{
    static Db::Connection connection(QStringLiteral("Dovrak.program"));
    return connection;
}

void closeDB()
{
    gDBConnection().close();
}

} // namespace Dovrak
