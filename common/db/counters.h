#pragma once

#include "common/db/statements.h"
#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Db {

// Counter keys of tblMaxNum.
inline const QString CounterBills = QStringLiteral("ICStockBill");
inline const QString CounterItems = QStringLiteral("tblItem");
inline const QString CounterListEntries = QStringLiteral("tblSubType");
inline const QString CounterUsers = QStringLiteral("tblUser");

// The next id of counter `key` (tblMaxNum): the stored last id + 1, raised in the database by adding
// 1 to the stored value. A missing row starts the counter at 1, or at 2 for users, since id 1 is the
// built-in administrator. Call it inside the transaction that writes the row the id is for, so
// that an id is never handed out twice.
Result<int> nextId(const QSqlDatabase &db, const QString &key);
// The same through the prepared statements of the connection, for work that takes many ids.
Result<int> nextId(Statements &statements, const QString &key);

} // namespace Dovrak::Db
