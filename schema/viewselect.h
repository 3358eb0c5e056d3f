#pragma once

#include "common/platform/result.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Dovrak::Schema {

// Collects the columns and joins of a view's SELECT. Column names must be plain identifiers and
// unique regardless of case: a name given twice is refused rather than left to the database to rename.
class ViewSelect
{
public:
    explicit ViewSelect(QString from) : m_from(std::move(from)) { }

    // `expression` is SQL built by the caller from checked identifiers only.
    Status addColumn(const QString &expression, const QString &name);
    bool hasColumn(const QString &name) const;
    void addLeftJoin(const QString &table, const QString &alias, const QString &condition);
    void setWhere(const QString &condition) { m_where = condition; }

    QString sql() const;

private:
    QString m_from;
    QStringList m_columns;
    QStringList m_names;
    QStringList m_joins;
    QString m_where;
};

// `expression` when not NULL, else `fallback`.
QString orElse(const QString &expression, const QString &fallback);

// The set's blank date as an SQL literal: what a view's date column reads as where it is empty.
QString blankDateLiteral();

// Replaces view `name` by one with `select` and reads it once, so that a view that cannot run fails
// here and not later in a window. Runs inside the caller's transaction.
Status replaceView(const QSqlDatabase &db, const QString &name, const QString &select);

// One row of tblViewDesc: a view column as list set-up and print design offer it.
struct ViewColumnDescription
{
    QString name;
    QString caption;
    bool numeric = false;
};

// Replaces the tblViewDesc rows of list type `listType` (a bill type, or a class id + 6000).
Status writeViewDescription(const QSqlDatabase &db, int listType, const QList<ViewColumnDescription> &columns);

// Runs `sql` and returns the rows as lists of values, for the small definition tables.
Result<QList<QVariantList>> readRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values);

// A table named by a definition row, quoted after checking that it is a plain identifier and exists.
Result<QString> existingTable(const QSqlDatabase &db, const QString &table);

// The columns of a table named by a definition row, read once for a view that names many of them: each
// quoted after checking that it is a plain identifier and a column of the table.
class ExistingColumns
{
public:
    ExistingColumns(const QSqlDatabase &db, const QString &table);

    // `column` quoted, or why it cannot be used: not a plain identifier, or no column of the table.
    Result<QString> quoted(const QString &column) const;

private:
    QString m_table;
    QSet<QString> m_folded; // the names, case folded; none for a table that is not there
};

} // namespace Dovrak::Schema
