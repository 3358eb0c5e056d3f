/*
 * Switches a connection's temp_store to memory for the object's lifetime and puts the earlier
 * value back on destruction.
 */
#include "setup/core/importtempstore.h"

#include "common/db/query.h"

namespace Dovrak::Setup {

ImportTempStore::ImportTempStore(const QSqlDatabase &db) : m_db(db)
{
    const Result<QVariant> temporary = Db::scalar(m_db, QStringLiteral("SELECT count(*) FROM sqlite_temp_master"));
    const Result<QVariant> setting = Db::scalar(m_db, QStringLiteral("PRAGMA temp_store"));
    if (!temporary || temporary->toInt() != 0 || !setting || setting->toInt() == MemoryStore)
        return;
    // The old value is recorded after the switch succeeds; without one, the destructor leaves the
    // connection alone.
    if (Db::execute(m_db, QStringLiteral("PRAGMA temp_store = %1").arg(MemoryStore)))
        m_previous = setting->toInt();
}

ImportTempStore::~ImportTempStore()
{
    if (m_previous)
        Db::execute(m_db, QStringLiteral("PRAGMA temp_store = %1").arg(*m_previous));
}

} // namespace Dovrak::Setup
