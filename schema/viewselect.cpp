/*
 * Builds the SQL of a view, puts the view in the database, and checks the names that go into such
 * SQL. ViewSelect gathers fragments in call order and sql() joins them into the string that
 * replaceView can take. existingTable and ExistingColumns turn names from definition rows into
 * quoted identifiers or an error. Problems travel back as Status or Result. The functions that
 * write issue no transaction statements, so after a failure the earlier statements stand until the
 * caller rolls back.
 */
#include "schema/viewselect.h"

#include "common/db/columntypes.h"
#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/db/statements.h"

#include <QSqlRecord>

namespace Dovrak::Schema {

Status ViewSelect::addColumn(const QString &expression, const QString &name)
{
    if (!Db::isValidIdentifier(name))
        return Status::failure(QStringLiteral("非法的名称: %1").arg(name));
    if (hasColumn(name))
        return Status::failure(QStringLiteral("视图字段重复: %1").arg(name));
    // m_columns and m_names grow together, one entry each per accepted column. Both checks come
    // first, so a refused name leaves the object unchanged.
    m_columns.append(expression + QStringLiteral(" AS ") + Db::quoteIdentifier(name));
    m_names.append(name);
    return {};
}

bool ViewSelect::hasColumn(const QString &name) const
{
    return m_names.contains(name, Qt::CaseInsensitive);
}

void ViewSelect::addLeftJoin(const QString &table, const QString &alias, const QString &condition)
{
    m_joins.append(QStringLiteral(" LEFT JOIN %1 AS %2 ON %3").arg(table, alias, condition));
}

QString ViewSelect::sql() const
{
    QString text = QStringLiteral("SELECT ") + m_columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + m_from
        + m_joins.join(QString());
    if (!m_where.isEmpty())
        text += QStringLiteral(" WHERE ") + m_where;
    return text;
}

QString orElse(const QString &expression, const QString &fallback)
{
    return QStringLiteral("ifnull(%1, %2)").arg(expression, fallback);
}

QString blankDateLiteral()
{
    return u'\'' + Db::storedBlankDate() + u'\'';
}

Status replaceView(const QSqlDatabase &db, const QString &name, const QString &select)
{
    const Result<QString> quoted = Db::checkedIdentifier(name);
    if (!quoted)
        return Status::failure(quoted.error());
    // The order matters: the old view must go before its name can be used again, and SQLite
    // accepts a CREATE VIEW whose tables or columns do not exist, so only the SELECT makes it
    // resolve them.
    const QString statements[] = {
        QStringLiteral("DROP VIEW IF EXISTS ") + *quoted,
        QStringLiteral("CREATE VIEW ") + *quoted + QStringLiteral(" AS ") + select,
        QStringLiteral("SELECT * FROM ") + *quoted + QStringLiteral(" LIMIT 1"),
    };
    for (const QString &statement : statements) {
        const Status done = Db::execute(db, statement);
        if (!done)
            return Status::failure(done.error() + u'\n' + statement);
    }
    return {};
}

Status writeViewDescription(const QSqlDatabase &db, int listType, const QList<ViewColumnDescription> &columns)
{
    // One statement prepared for all the rows.
    Db::Statements statements(db);
    Status done = statements.execute(QStringLiteral("DELETE FROM tblViewDesc WHERE ftypeid = ?"), {listType});
    // `done` in the condition ends the loop at the first failed statement, whose status is then
    // returned; an empty list just clears the rows.
    for (qsizetype i = 0; done && i < columns.size(); ++i) {
        const ViewColumnDescription &column = columns.at(i);
        done = statements.execute(
            QStringLiteral("INSERT INTO tblViewDesc (ftypeid, fFieldName, fFieldDesc, fFieldType) VALUES (?, ?, ?, ?)"),
            {listType, column.name, column.caption, column.numeric ? 1 : 0});
    }
    return done;
}

Result<QList<QVariantList>> readRows(const QSqlDatabase &db, const QString &sql, const QVariantList &values)
{
    Result<QSqlQuery> query = Db::select(db, sql, values);
    if (!query)
        return Result<QList<QVariantList>>::failure(query.error());
    QList<QVariantList> rows;
    // Read once from the query and not from a row, so it holds for an empty result too, which
    // gives an empty list.
    const int columns = query->record().count();
    while (query.value().next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row.append(query->value(i));
        rows.append(row);
    }
    return rows;
}

Result<QString> existingTable(const QSqlDatabase &db, const QString &table)
{
    const Result<QString> quoted = Db::checkedIdentifier(table);
    if (!quoted)
        return quoted;
    if (!Db::tableExists(db, table))
        return Result<QString>::failure(QStringLiteral("表不存在: %1").arg(table));
    return quoted;
}

ExistingColumns::ExistingColumns(const QSqlDatabase &db, const QString &table) : m_table(table)
{
    // A constructor cannot return an error, so a bad name or a failed read leaves m_folded empty,
    // and quoted() then refuses every column.
    if (!Db::isValidIdentifier(table))
        return;
    const Result<QList<Db::TableColumn>> columns = Db::tableColumns(db, table);
    if (!columns)
        return;
    for (const Db::TableColumn &column : *columns)
        m_folded.insert(column.name.toCaseFolded());
}

Result<QString> ExistingColumns::quoted(const QString &column) const
{
    const Result<QString> quoted = Db::checkedIdentifier(column);
    if (!quoted)
        return quoted;
    if (!m_folded.contains(column.toCaseFolded()))
        return Result<QString>::failure(QStringLiteral("字段不存在: %1.%2").arg(m_table, column));
    return quoted;
}

} // namespace Dovrak::Schema
