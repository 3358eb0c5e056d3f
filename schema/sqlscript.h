#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Dovrak::Schema {

// The statements of an SQL script, split at the semicolons that end them. Semicolons inside quoted
// text or identifiers and inside comments do not split; comments are dropped, empty statements too.
QStringList splitSqlScript(const QString &script);

// Runs the statements of a script one after the other on `db`; the first failure stops the run and
// names the failing statement. The caller decides about the transaction.
Status runSqlScript(const QSqlDatabase &db, const QString &script);

// The text of a script compiled into the program (a Qt resource path such as ":/schema/v1-tables.sql").
Result<QString> readScript(const QString &resourcePath);

} // namespace Dovrak::Schema
