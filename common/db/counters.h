#pragma once

#include "common/db/statements.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

#include <limits>

namespace Dovrak::Db {

// Counter keys of tblMaxNum.
inline const QString CounterBills = QStringLiteral("ICStockBill");
inline const QString CounterItems = QStringLiteral("tblItem");
inline const QString CounterListEntries = QStringLiteral("tblSubType");
inline const QString CounterUsers = QStringLiteral("tblUser");

// The last id a counter hands out: the largest whole number SQLite stores.
inline constexpr qint64 LastId = std::numeric_limits<qint64>::max();

// What a counter at its end answers: that no new record of its kind can be saved, naming the kind
// ("单据", "基础资料", …) and the last id. The refusal carries no code of its own, so that no window
// takes it for one of the refusals its rule numbers.
QString counterAtEndMessage(const QString &key);

// The next id of counter `key` (tblMaxNum): the stored last id + 1, raised in the database by adding
// 1 to the stored value. A missing row starts the counter at 1, or at 2 for users, since id 1 is the
// built-in administrator. Call it inside the transaction that writes the row the id is for, so
// that an id is never handed out twice. Ids are 64-bit, as every id column is; a counter that has
// handed out LastId refuses (counterAtEndMessage) and stays as it is, so that the caller's work is
// rolled back rather than saved under an id given before.
Result<qint64> nextId(const QSqlDatabase &db, const QString &key);
// The same through the prepared statements of the connection, for work that takes many ids (a bill's
// save).
Result<qint64> nextId(Statements &statements, const QString &key);

// The ids of counter `key` for work that takes many of them inside one transaction (a batch of an
// import): the stored last id read once, the ids handed out in memory, the counter written back once.
// They follow the rules of nextId. Work that undoes a row under a savepoint sets the counter back to
// what it was before the row, as the savepoint sets back the stored counter.
//
//   Db::CounterIds ids(statements, Db::CounterItems);
//   ids.read();                          // after BEGIN IMMEDIATE
//   const qint64 before = ids.last();
//   const Result<qint64> id = ids.take(); // … the row fails and is rolled back: ids.setBack(before)
//   ids.store();                          // before COMMIT
class CounterIds
{
public:
    CounterIds(Statements &statements, const QString &key) : m_statements(statements), m_key(key) { }

    Status read();
    // The next id; refused as nextId refuses at the counter's end.
    Result<qint64> take();
    qint64 last() const { return m_last; }
    void setBack(qint64 last) { m_last = last; }
    // Writes the last id taken where ids were taken since read().
    Status store();

private:
    Statements &m_statements;
    QString m_key;
    qint64 m_stored = 0;
    qint64 m_last = 0;
};

} // namespace Dovrak::Db
