#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace Dovrak::Db {

// The kind of value a column keeps, as SQLite derives it from the column's declared type: INT in
// the type gives Integer; else CHAR, CLOB or TEXT gives Text; else BLOB or no type gives Blob; else
// REAL, FLOA or DOUB gives Real; anything else (DATETIME, NUMERIC, DECIMAL) Numeric.
//
//   affinityOf(u"VARCHAR(200)"_s) -> Affinity::Text        affinityOf(u"DATETIME"_s) -> Affinity::Numeric
enum class Affinity { Integer, Text, Blob, Real, Numeric };

Affinity affinityOf(const QString &declaredType);

// Whether a column of that affinity keeps numbers (Integer, Real, Numeric).
bool holdsNumbers(Affinity affinity);

struct TableColumn
{
    QString name;
    Affinity affinity = Affinity::Blob;
    bool notNull = false; // declared NOT NULL
};

// The columns of a table (or view) in their order; none when there is no such table.
Result<QList<TableColumn>> tableColumns(const QSqlDatabase &db, const QString &table);

} // namespace Dovrak::Db
