#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Schema {

// The tree classes that have a class view (tblItemClass rows of type '0' with a view name).
Result<QList<int>> classViewClasses(const QSqlDatabase &db);

// The SELECT of a tree class's view: one row per record of the class table joined to tblItem, with
// the record's tree columns, then every visible field of the class (tblTableInfo) but the short
// code, and for a field valued from another class its code and name. The item view always offers
// the columns that the bill windows look items up by.
Result<QString> classViewSelect(const QSqlDatabase &db, int classId);

// Drops and re-creates the class's view (tblItemClass.fViewName) and runs it once.
Status rebuildClassView(const QSqlDatabase &db, int classId);

// Rewrites the class's tblViewDesc rows (list type class id + 6000).
Status rebuildClassViewDescription(const QSqlDatabase &db, int classId);

} // namespace Dovrak::Schema
