/*
 * Sends BEGIN IMMEDIATE, COMMIT and ROLLBACK either straight to the connection or through its
 * Statements when one was given. The flag m_active is set by a successful BEGIN and cleared by a
 * commit or rollback, which makes the destructor's rollback do nothing after either.
 */
#include "common/db/transaction.h"

#include "common/db/sqlitestatement.h"
#include "common/db/statements.h"

namespace Dovrak::Db {

namespace {

// The text of each statement of a transaction.
const char *textOf(Transaction::Step step)
{
    switch (step) {
    case Transaction::Step::Begin:
        return "BEGIN IMMEDIATE";
    case Transaction::Step::Commit:
        return "COMMIT";
    case Transaction::Step::Rollback:
        return "ROLLBACK";
    }
    return "";
}

} // namespace

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    begin();
}

Transaction::Transaction(Statements &statements) : m_db(statements.database()), m_statements(&statements)
{
    begin();
}

void Transaction::begin()
{
    const Status begun = run(Step::Begin);
    m_active = begun.ok();
    if (!m_active)
        m_error = begun.error();
}

Status Transaction::run(Step step)
{
    if (!m_statements)
        return executeOnce(m_db, textOf(step));
    // Kept as texts once, so that the statements find their prepared statement without a new string.
    static const QString Texts[] = {QString::fromLatin1(textOf(Step::Begin)), QString::fromLatin1(textOf(Step::Commit)),
                                    QString::fromLatin1(textOf(Step::Rollback))};
    // The array follows the order of Transaction::Step (Begin 0, Commit 1, Rollback 2); the two
    // must change together.
    return m_statements->execute(Texts[int(step)]);
}

Transaction::~Transaction()
{
    rollback();
}

Status Transaction::commit()
{
    if (!m_active)
        return Status::failure(m_error.isEmpty() ? QStringLiteral("no transaction") : m_error);
    if (const Status committed = run(Step::Commit); !committed) {
        m_error = committed.error();
        // SQLite can keep the transaction open after a failed COMMIT, as with a deferred foreign
        // key. m_active is still true here, so the ROLLBACK does run.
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
    run(Step::Rollback);
    m_active = false;
}

} // namespace Dovrak::Db
