#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace Dovrak::Query {

// A condition on the rows of a statement: an SQL expression whose values are all bound to positional
// "?" placeholders, in the order they stand, and the names of the columns it compares (so that a
// query can check them against its table or view before it runs: SQLite reads a quoted name that is
// no column as a text). The empty condition restricts nothing.
//
// Conditions are built by the functions of this library (comparisons, ranges, criteria rows) and
// joined with && and ||; the joins put parentheses where SQL's precedence needs them. The text is
// never built from typed values: a value such as x' or '1'='1 is one bound value and matches itself.
//
//   Query::Condition c = Query::dateRange(u"fdate"_s, from, to) && Query::equals(u"fstatus"_s, 1);
//   Db::select(db, u"SELECT fbillno FROM icstockbill"_s + c.where(), c.values());
//   // SELECT fbillno FROM icstockbill WHERE "fdate" >= ? AND "fdate" < ? AND "fstatus" = ?
class Condition
{
public:
    // How the expression stands at its top level: what decides whether a join must put it in
    // parentheses.
    enum class Form {
        Term,    // a comparison, or anything in parentheses: never needs more
        AllOf,   // terms joined by AND
        AnyOf,   // terms joined by OR
        Unknown, // text from elsewhere: put in parentheses whenever it is joined
    };

    // No condition: every row.
    Condition() = default;
    // An expression written by this program's code (names checked and quoted, every value a "?"),
    // with the values of its placeholders in order and the columns it names.
    explicit Condition(QString sql, QVariantList values = {}, QStringList columns = {}, Form form = Form::Unknown);

    bool isEmpty() const { return m_sql.isEmpty(); }
    const QString &sql() const { return m_sql; }
    const QVariantList &values() const { return m_values; }
    const QStringList &columns() const { return m_columns; }
    Form form() const { return m_form; }

    // " WHERE " and the expression, or nothing for the empty condition.
    QString where() const;
    // " AND " and the expression (in parentheses where it needs them), or nothing: to follow
    // conditions a statement already has.
    QString andClause() const;

    // Both must hold. The empty condition on either side leaves the other as it is.
    Condition &operator&=(const Condition &other);
    // Either holds. The empty condition holds for every row, so a join with it is empty as well.
    Condition &operator|=(const Condition &other);

    friend Condition operator&&(Condition left, const Condition &right) { return left &= right; }
    friend Condition operator||(Condition left, const Condition &right) { return left |= right; }
    friend bool operator==(const Condition &, const Condition &) = default;

private:
    void join(const Condition &other, Form joined, QLatin1StringView keyword);
    void addColumns(const QStringList &columns);

    QString m_sql;
    QVariantList m_values;
    QStringList m_columns;
    Form m_form = Form::Term;
};

// A column name as SQL text: in double quotes, any double quote in it doubled, so that no name can
// end the quoting. Names from definitions or users must pass Db::isValidIdentifier first.
QString quoted(const QString &column);

// column = value
Condition equals(const QString &column, const QVariant &value);
// column LIKE '%text%': the text found anywhere in the column, taken literally (%, _ and \ are no
// wildcards). An empty text matches every row whose column is not NULL.
Condition contains(const QString &column, const QString &text);
// The column begins with `prefix`, compared without regard to letter case as codes are; ', % and _
// are plain characters (no LIKE is involved, and an index of the column serves). The empty prefix
// restricts nothing.
Condition startsWith(const QString &column, const QString &prefix);

// The text that follows every text beginning with `prefix`: codes < pastPrefix(B) are those up to B
// and those that begin with B.
QString pastPrefix(const QString &prefix);

} // namespace Dovrak::Query
