/*
 * Reads the carry-forward base period and turns it into two SQL conditions, one for the balance
 * rows that open stock and one for the bills that count on top. Both depend on whether m_baseStart
 * is valid, so they must come from the same object: mixing them would count bills twice or leave
 * some out.
 */
#include "common/stock/openingstock.h"

#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"

namespace Dovrak::Stock {

OpeningStock::OpeningStock(int baseYear, int basePeriod)
    : m_baseYear(baseYear), m_basePeriod(basePeriod), m_baseStart(QDate(baseYear, basePeriod, 1))
{ }

Result<OpeningStock> OpeningStock::read(const QSqlDatabase &db)
{
    return read([&db](const Db::SystemInfo::Row &row) { return Db::SystemInfo::value(db, row); });
}

Result<OpeningStock> OpeningStock::read(const SystemValue &value)
{
    const Result<QVariant> year = value(Db::SystemInfo::CarryForwardYear);
    if (!year)
        return Result<OpeningStock>::failure(year.error());
    // A missing or blank year means no carry-forward, and the period is then not read.
    if (!year->isValid() || year->toString().trimmed().isEmpty())
        return OpeningStock();
    const Result<QVariant> period = value(Db::SystemInfo::CarryForwardPeriod);
    if (!period)
        return Result<OpeningStock>::failure(period.error());
    bool yearOk = false;
    bool periodOk = false;
    const int baseYear = year->toString().trimmed().toInt(&yearOk);
    const int basePeriod = period->toString().trimmed().toInt(&periodOk);
    // Once a year is recorded, a blank or unusable period is an error; falling back to the opening
    // data would give different stock without notice.
    if (!yearOk || !periodOk || basePeriod < 1 || basePeriod > 12 || !QDate(baseYear, basePeriod, 1).isValid())
        return Result<OpeningStock>::failure(QStringLiteral("结转期间无效: %1年%2期").arg(year->toString(), period->toString()));
    return OpeningStock(baseYear, basePeriod);
}

Query::Condition OpeningStock::balanceCondition(const QString &alias) const
{
    // Without ifnull, a null type would make NOT IN yield null and the row would drop out.
    const QString openingData = QStringLiteral("ifnull(%1.ftypeid, 0) NOT IN (1, 2)").arg(alias);
    if (!hasCarryForward())
        return Query::Condition(openingData, {}, {}, Query::Condition::Form::Term);
    // The outer parentheses keep the OR together when further conditions are joined with AND; the
    // values are bound year first, then period.
    return Query::Condition(
        QStringLiteral("(%1 OR (%2.ftypeid = 1 AND %2.fyear = ? AND %2.fperiod = ?))").arg(openingData, alias),
        {m_baseYear, m_basePeriod}, {}, Query::Condition::Form::Term);
}

Query::Condition OpeningStock::billCondition(const QString &alias) const
{
    if (!hasCarryForward())
        return Query::Condition();
    return Query::Condition(QStringLiteral("%1.fdate >= ?").arg(alias), {Db::isoDate(m_baseStart)}, {},
                            Query::Condition::Form::Term);
}

} // namespace Dovrak::Stock
