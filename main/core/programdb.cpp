#include "main/core/programdb.h"

#include "common/platform/messages.h"
#include "common/session/session.h"

namespace Dovrak {

Db::Connection &gDBConnection()
{
    static Db::Connection connection(QStringLiteral("Dovrak.program"));
    return connection;
}

bool openDB(int /*flag*/)
{
    Db::Connection &connection = gDBConnection();
    if (connection.isOpen())
        return true;
    connection.setConnectionString(session().connectionString);
    const Status opened = connection.open();
    if (!opened) {
        error(Db::MsgCannotOpen, opened.error());
        return false;
    }
    return true;
}

void closeDB()
{
    gDBConnection().close();
}

} // namespace Dovrak
