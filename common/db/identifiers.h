#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Db {

// Table, view and column names that come from definition tables or from users are checked before they
// go into SQL: a plain identifier (letters, digits, underscore, not starting with a digit), quoted.
bool isValidIdentifier(QStringView name);

// The name in double quotes; only call with a name that passed isValidIdentifier.
QString quoteIdentifier(const QString &name);

// The quoted name, or a failure that names the offending text.
Result<QString> checkedIdentifier(const QString &name);

bool tableExists(const QSqlDatabase &db, const QString &name); // tables and views
bool columnExists(const QSqlDatabase &db, const QString &table, const QString &column);

// A LIKE pattern that matches `text` literally; use with ESCAPE '\'.
QString escapeLike(const QString &text);
inline const QString LikeEscapeClause = QStringLiteral(" ESCAPE '\\'");

} // namespace Dovrak::Db
