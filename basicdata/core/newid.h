#pragma once

#include "platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

// The next id of the tblMaxNum counter `key`: raises the stored last id by one (a missing row
// starts at 1) and returns it. Call it inside the transaction that writes the row the id is for.
Result<int> takeNewId(const QSqlDatabase &db, const QString &key);

} // namespace Dovrak::BasicData
