#include "common/db/transaction.h"

#include "common/db/sqlitestatement.h"

namespace Dovrak::Db {

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    const Status begun = executeOnce(m_db, "BEGIN IMMEDIATE");
    m_active = begun.ok();
    if (!m_active)
        m_error = begun.error();
}

Transaction::~Transaction()
{
    rollback();
}

Status Transaction::commit()
{
    if (!m_active)
        return Status::failure(m_error.isEmpty() ? QStringLiteral("no transaction") : m_error);
    if (const Status committed = executeOnce(m_db, "COMMIT"); !committed) {
        m_error = committed.error();
        rollback();
        return Status::failure(m_error);
    }
    m_active = false;
    return {};
}

void Transaction::rollback()
{
    if (!m_active)
        return;
    executeOnce(m_db, "ROLLBACK");
    m_active = false;
}

} // namespace Dovrak::Db
