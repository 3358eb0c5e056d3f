#include "common/db/columntypes.h"

#include <QSqlError>
#include <QSqlQuery>

namespace Dovrak::Db {

Affinity affinityOf(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    // The order of the tests decides a type that matches several: "FLOATING POINT" holds FLOA but
    // also the INT of POINT, so it ends here as Integer and never reaches the Real test.
    if (type.contains(u"INT"))
        return Affinity::Integer;
    if (type.contains(u"CHAR") || type.contains(u"CLOB") || type.contains(u"TEXT"))
        return Affinity::Text;
    if (type.isEmpty() || type.contains(u"BLOB"))
        return Affinity::Blob;
    if (type.contains(u"REAL") || type.contains(u"FLOA") || type.contains(u"DOUB"))
        return Affinity::Real;
    return Affinity::Numeric;
}

bool holdsNumbers(Affinity affinity)
{
    return affinity == Affinity::Integer || affinity == Affinity::Real || affinity == Affinity::Numeric;
}

Result<QList<TableColumn>> tableColumns(const QSqlDatabase &db, const QString &table)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The table-valued form takes the name as a bound value: no identifier to check or quote.
    if (!query.prepare(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(?) ORDER BY cid")))
        return Result<QList<TableColumn>>::failure(query.lastError().text());
    query.addBindValue(table);
    if (!query.exec())
        return Result<QList<TableColumn>>::failure(query.lastError().text());
    QList<TableColumn> columns;
    // An unknown table yields no row rather than an error, so the result is then a successful
    // empty list.
    while (query.next())
        columns.append({query.value(0).toString(), affinityOf(query.value(1).toString()), query.value(2).toInt() != 0});
    return columns;
}

} // namespace Dovrak::Db
