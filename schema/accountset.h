#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Schema {

// The schema version this program writes (PRAGMA user_version of an account set).
int latestSchemaVersion();
Result<int> schemaVersion(const QSqlDatabase &db);

// The tables that every account set of schema version `version` has: those its upgrade steps make
// (an account set may have more, made by the customisation). Fails for a version this program does
// not know.
Result<QStringList> tablesOfVersion(int version);

// Brings an account set up to latestSchemaVersion(): the upgrade steps after its version run in
// order, each in its own transaction together with the new version number.
Status upgradeSchema(const QSqlDatabase &db);

// The rows every account set starts with: options and start period (the year and month of
// `today`), the administrator, the rights tree, units, numbering rules, the basic-data classes with
// their fields and lists, and the bill layouts, lists and query conditions.
Status seedStandardRows(const QSqlDatabase &db, const QDate &today);

// Creates a new account set at `path`: schema, standard rows, view descriptions and every view, in
// one transaction. Refuses to touch an existing file. Tests use it to make small fixtures.
Status createAccountSet(const QString &path, const QDate &today);

} // namespace Dovrak::Schema
