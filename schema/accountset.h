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
// order, each in its own transaction together with the new version number. Several programs may
// open one older set at once: each step reads the version again once it holds the write lock and
// passes over a step that another program has run meanwhile, so that every one of them succeeds and
// each step runs once. A step that fails changes nothing and fails the upgrade with
// MsgUpgradeFailed (%1 the version it was to reach), its cause as the details.
Status upgradeSchema(const QSqlDatabase &db);
inline const QString MsgUpgradeFailed = QStringLiteral("账套结构升级到第%1版时出错，这一步升级未作任何改动。");

// The rows every account set starts with: options and start period (the year and month of
// `today`), the administrator, the rights tree, units, numbering rules, the basic-data classes with
// their fields and lists, and the bill layouts, lists and query conditions.
Status seedStandardRows(const QSqlDatabase &db, const QDate &today);

// Creates a new account set at `path`: schema, standard rows, view descriptions and every view, in
// one transaction. Refuses to touch an existing file. Tests use it to make small fixtures.
Status createAccountSet(const QString &path, const QDate &today);

// Fills `db`, an empty database, as createAccountSet fills the file it makes: for a writer that makes
// the empty file itself (a work file, put in its place once whole).
Status fillNewAccountSet(const QSqlDatabase &db, const QDate &today);

} // namespace Dovrak::Schema
