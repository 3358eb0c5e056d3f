#include "common/query/condition.h"

#include "common/db/identifiers.h"

namespace Dovrak::Query {

namespace {

// The expression as one operand of a join: in parentheses unless it is sure to stay whole.
QString operand(const Condition &c, bool inAllOf)
{
    const bool whole = c.form() == Condition::Form::Term || c.form() == Condition::Form::AllOf
        || (!inAllOf && c.form() == Condition::Form::AnyOf);
    return whole ? c.sql() : QString(u'(' + c.sql() + u')');
}

} // namespace

Condition::Condition(QString sql, QVariantList values, QStringList columns, Form form)
    : m_sql(std::move(sql)), m_values(std::move(values)), m_form(form)
{
    addColumns(columns);
    if (m_sql.trimmed().isEmpty()) {
        m_sql.clear();
        m_form = Form::Term;
    }
}

QString Condition::where() const
{
    return isEmpty() ? QString() : QString(QStringLiteral(" WHERE ") + m_sql);
}

QString Condition::andClause() const
{
    return isEmpty() ? QString() : QString(QStringLiteral(" AND ") + operand(*this, true));
}

Condition &Condition::operator&=(const Condition &other)
{
    if (other.isEmpty())
        return *this;
    if (isEmpty()) {
        *this = other;
        return *this;
    }
    join(other, Form::AllOf, QLatin1StringView(" AND "));
    return *this;
}

Condition &Condition::operator|=(const Condition &other)
{
    if (isEmpty() || other.isEmpty()) {
        *this = Condition();
        return *this;
    }
    join(other, Form::AnyOf, QLatin1StringView(" OR "));
    return *this;
}

void Condition::join(const Condition &other, Form joined, QLatin1StringView keyword)
{
    const bool inAllOf = joined == Form::AllOf;
    m_sql = operand(*this, inAllOf) + keyword + operand(other, inAllOf);
    m_values += other.m_values;
    addColumns(other.m_columns);
    m_form = joined;
}

void Condition::addColumns(const QStringList &columns)
{
    for (const QString &column : columns) {
        if (!m_columns.contains(column, Qt::CaseInsensitive))
            m_columns.append(column);
    }
}

QString quoted(const QString &column)
{
    return Db::quoteIdentifier(QString(column).replace(u'"', QStringLiteral("\"\"")));
}

Condition equals(const QString &column, const QVariant &value)
{
    return Condition(quoted(column) + QStringLiteral(" = ?"), {value}, {column}, Condition::Form::Term);
}

Condition contains(const QString &column, const QString &text)
{
    return Condition(quoted(column) + QStringLiteral(" LIKE ?") + Db::LikeEscapeClause,
                     {QString(u'%' + Db::escapeLike(text) + u'%')}, {column}, Condition::Form::Term);
}

QString pastPrefix(const QString &prefix)
{
    // U+10FFFF sorts after every character a code holds (UTF-8 keeps the order of code points, and
    // NOCASE folds ASCII letters only), so the codes that begin with `prefix` are exactly those from
    // `prefix` up to `prefix` followed by it.
    return prefix + QString::fromUcs4(U"\U0010FFFF", 1);
}

Condition startsWith(const QString &column, const QString &prefix)
{
    if (prefix.isEmpty())
        return Condition();
    // A range rather than a function of the column, so that an index of the column serves.
    const QString name = quoted(column);
    return Condition(name + QStringLiteral(" >= ? COLLATE NOCASE AND ") + name + QStringLiteral(" < ? COLLATE NOCASE"),
                     {prefix, pastPrefix(prefix)}, {column}, Condition::Form::AllOf);
}

} // namespace Dovrak::Query
