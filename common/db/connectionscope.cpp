/*
 * Ties opening and closing the shared connection to the lifetime of a scope object.
 */
#include "common/db/connectionscope.h"

namespace Dovrak::Db {

ConnectionScope::ConnectionScope(Connection &connection, const QString &connectionString) : m_connection(connection)
{
    // An open connection is used as it is, even when connectionString names another set.
    if (m_connection.isOpen())
        return;
    m_connection.setConnectionString(connectionString);
    if (const Status opened = m_connection.open(); !opened) {
        m_status = openProblem(opened.error());
        return;
    }
    m_opened = true;
}

ConnectionScope::~ConnectionScope()
{
    if (m_opened)
        m_connection.close();
}

} // namespace Dovrak::Db
