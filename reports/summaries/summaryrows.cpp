#include "reports/summaries/summaryrows.h"

#include "common/db/query.h"

#include <QSqlQuery>

namespace Dovrak::Summaries {

Result<CodeFilter> codeFilter(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range)
{
    CodeFilter filter;
    if (range.isEmpty())
        return filter;
    const Query::Condition codes = range.condition(QStringLiteral("fnumber"), Query::CodeRangeForm::WholeCode);
    // With a lower bound only the records in the range pass; without one the empty code passes too,
    // so the records outside the range are the ones to leave out.
    const bool lowerBound = !range.lower().isEmpty();
    filter.m_mode = lowerBound ? CodeFilter::Mode::Included : CodeFilter::Mode::Excluded;
    const QString where = lowerBound ? codes.where()
                                     : QStringLiteral(" WHERE fnumber IS NOT NULL AND NOT (") + codes.sql() + u')';
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid FROM ") + table + where, codes.values());
    if (!query)
        return Result<CodeFilter>(query.problem());
    while (query->next())
        filter.m_ids.insert(query->value(0).toLongLong());
    return filter;
}

} // namespace Dovrak::Summaries
