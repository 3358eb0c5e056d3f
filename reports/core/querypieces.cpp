/*
 * Turns what a report query window holds into start dates, criteria texts and item ids. Only the
 * item lookup reads the database, and it hands a failed select back as the result's problem, not
 * as an empty list.
 */
#include "reports/core/querypieces.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Reports {

QDate firstOfMonth(const QDate &day)
{
    // An invalid day stays invalid; 17 March 2024 gives 1 March 2024.
    return day.isValid() ? QDate(day.year(), day.month(), 1) : QDate();
}

QDate monthBack(const QDate &day)
{
    // QDate's month arithmetic keeps the day where the month has it and takes the month's last day
    // where it does not.
    return day.addMonths(-1);
}

QString itemCodeCaption(const QString &itemWord)
{
    return itemWord + QStringLiteral("代码：");
}

QStringList QueryRanges::criteriaTexts() const
{
    return {Query::dateText(dates.from), Query::dateText(dates.to), items.text(), warehouses.text(), projects.text()};
}

Result<QList<qint64>> itemIdsInCodeOrder(const QSqlDatabase &db, const Query::CodeRange &range, Query::CodeRangeForm form)
{
    // One condition supplies both the SQL text and the values bound to it, so the two always
    // match.
    const Query::Condition codes = range.condition(QStringLiteral("fnumber"), form);
    Result<QSqlQuery> query = Db::select(
        db, QStringLiteral("SELECT fitemid FROM icitem") + codes.where() + QStringLiteral(" ORDER BY fnumber, fitemid"),
        codes.values());
    if (!query)
        return Result<QList<qint64>>(query.problem());
    QList<qint64> ids;
    while (query->next())
        ids.append(query->value(0).toLongLong());
    return ids;
}

} // namespace Dovrak::Reports
