#pragma once

#include "common/db/columntypes.h"
#include "common/platform/result.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace Dovrak::Db {

// Text columns keep '' for "no text", never NULL (the schema's defaults say so). A null QString
// that a statement binds to a text column is therefore bound as ''; anywhere else (a number or date
// column, a condition) it stays NULL, since a NULL read back from such a column comes as a null
// QString too. A text column declared NOT NULL keeps refusing it: there a value is required. The
// statement helpers (query.h, statements.h) apply this to every statement they run.
//
//   textPlaceholders(u"INSERT INTO tblOutInfo (fuserid, fRedInfo) VALUES (?, ?)"_s, columnsOf) -> {false, true}

// A table's columns, as tableColumns reads them on a connection.
using ColumnsOf = std::function<Result<QList<TableColumn>>(const QString &table)>;

// For each positional placeholder of `sql`, whether it is the whole value of a text column that
// may be NULL: in
// INSERT INTO t (columns) VALUES (...), ... (or without the list of columns: the table's own) and in
// UPDATE t SET column = ?, .... Placeholders inside expressions and other statements bind no column.
Result<QList<bool>> textPlaceholders(const QString &sql, const ColumnsOf &columnsOf);

// Whether any of `values` is a null QString (the only case where the above is needed).
bool holdsNullText(const QVariantList &values);

// `values` with '' for each null QString whose placeholder `text` marks.
QVariantList withEmptyText(QVariantList values, const QList<bool> &text);

} // namespace Dovrak::Db
