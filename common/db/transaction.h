#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>

namespace Dovrak::Db {

// One unit of work: BEGIN IMMEDIATE at construction (so that counters read inside it cannot be taken
// by another writer), COMMIT through commit(), and ROLLBACK when it goes out of scope uncommitted —
// on every early return or exception.
class Transaction
{
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    // Whether BEGIN succeeded; when not, error() tells why and nothing may be written.
    bool isActive() const { return m_active; }
    const QString &error() const { return m_error; }

    Status commit();
    void rollback();

private:
    QSqlDatabase m_db;
    bool m_active = false;
    QString m_error;
};

} // namespace Dovrak::Db
