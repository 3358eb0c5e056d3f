#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::BasicData {

inline const QString FirstShortNumber = QStringLiteral("001");

// The short code that follows `greatest`, the greatest of the longest short codes under a category:
// one more, padded with zeros to its length ("009" → "010", "999" → "1000"); "001" when there is
// none or when it is zero; "001" padded to its length when it is not a whole number ("ABCD" → "0001").
QString shortNumberAfter(const QString &greatest);

// The next free short code under category `parentId` (0 = top level) of the class, counting the
// categories and records there alike.
Result<QString> nextShortNumber(const QSqlDatabase &db, int classId, qint64 parentId);

// The full code: the parent's code, a full stop and the short code; the short code alone at the top
// level (parent code empty or "0") or when the short code is empty.
QString composeFullCode(const QString &shortNumber, const QString &parentNumber);

} // namespace Dovrak::BasicData
