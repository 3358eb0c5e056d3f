/*
 * Turns a pair of codes or dates into a bound condition on a column, and into the text that
 * reports print for it. Both conditions start empty and gain one comparison for each end that is
 * given, so an open side adds nothing and two open sides restrict nothing.
 */
#include "common/query/ranges.h"

#include "common/db/dates.h"

namespace Dovrak::Query {

Condition CodeRange::condition(const QString &column, CodeRangeForm form) const
{
    const QString low = lower();
    const QString high = upper();
    const QString name = quoted(column);
    Condition range;
    if (!low.isEmpty())
        range &= Condition(name + QStringLiteral(" >= ? COLLATE NOCASE"), {low}, {column}, Condition::Form::Term);
    // An upper end 01 becomes a bound past every code that begins with 01, so 0105 is in; the
    // strict < keeps the bound itself out. The explicit NOCASE applies whatever collation the
    // column has.
    if (!high.isEmpty() && form == CodeRangeForm::PrefixInclusive)
        range &= Condition(name + QStringLiteral(" < ? COLLATE NOCASE"), {pastPrefix(high)}, {column}, Condition::Form::Term);
    else if (!high.isEmpty())
        range &= Condition(name + QStringLiteral(" <= ? COLLATE NOCASE"), {high}, {column}, Condition::Form::Term);
    return range;
}

QString CodeRange::text() const
{
    const QString low = lower();
    const QString high = upper();
    if (low.isEmpty() && high.isEmpty())
        return QStringLiteral(" 全部");
    if (low.isEmpty())
        return QStringLiteral(" 小于等于") + high;
    if (high.isEmpty())
        return QStringLiteral(" 大于等于") + low;
    return low + QStringLiteral("--") + high;
}

Condition DateRange::condition(const QString &column) const
{
    const QString name = quoted(column);
    Condition range;
    if (from.isValid())
        range &= Condition(name + QStringLiteral(" >= ?"), {Db::isoDate(from)}, {column}, Condition::Form::Term);
    if (to.isValid())
        range &= Condition(name + QStringLiteral(" < ?"), {Db::dayAfter(to)}, {column}, Condition::Form::Term);
    return range;
}

QString DateRange::text() const
{
    return QStringLiteral("日期：") + dateText(from) + QStringLiteral("至") + dateText(to);
}

QString dateText(const QDate &date)
{
    return date.isValid() ? Db::isoDate(date) : QString();
}

} // namespace Dovrak::Query
