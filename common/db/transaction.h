#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>

#include <type_traits>
#include <utility>

namespace Dovrak::Db {

// One unit of work: BEGIN IMMEDIATE at construction (so that counters read inside it cannot be taken
// by another writer), COMMIT through commit(), and ROLLBACK when it goes out of scope uncommitted —
// on every early return or exception.
class Statements;

class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    // The same on the statements of the connection, which keep BEGIN, COMMIT and ROLLBACK prepared:
    // for work that runs many short transactions (the bill engine's saves).
    explicit Transaction(Statements &statements);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether BEGIN succeeded; when not, error() tells why and nothing may be written.
    bool isActive() const { return m_active; }
    const QString &error() const { return m_error; }

    Status commit();
    void rollback();

    // The statements a transaction runs.
    enum class Step { Begin, Commit, Rollback };

private:
    void begin();
    Status run(Step step);

    QSqlDatabase m_db;
    Statements *m_statements = nullptr;
    bool m_active = false;
    QString m_error;
};

// Runs `work` as one unit of work: BEGIN IMMEDIATE, then `work()`, then COMMIT when it succeeded.
// A failure of `work` (an error, a refusal or a cancel), an exception or a failed COMMIT leaves
// nothing written. `work` returns a Status or a Result<T>, and so does inTransaction: what `work`
// returned, or why BEGIN or COMMIT failed.
//
//     return Db::inTransaction(db, [&]() -> Result<int> {
//         if (taken)
//             return Result<int>::refused(MsgCodeExists);
//         ...
//         return id;
//     });
template<typename Work> auto inTransaction(const QSqlDatabase &db, Work &&work) -> std::invoke_result_t<Work>
{
    using Outcome = std::invoke_result_t<Work>;
    Transaction transaction(db);
    if (!transaction.isActive())
        return Outcome::failure(transaction.error());
    Outcome outcome = std::forward<Work>(work)();
    if (!outcome)
        return outcome;
    if (const Status committed = transaction.commit(); !committed)
        return committed.problem();
    return outcome;
}

} // namespace Dovrak::Db
