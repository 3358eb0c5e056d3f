/*
 * Turns filter boxes and written condition texts into conditions whose values are kept apart from
 * the SQL. The text reader goes through its input once from left to right, with m_pos marking how
 * far it has got; what it reads is appended to m_sql, and literals to m_values. Both grow in the
 * same order, so the nth placeholder belongs to the nth value. The first failure sets m_error, the
 * reading methods pass false upwards, and read returns the error instead of the partial SQL.
 */
#include "timestock/core/stockcondition.h"

#include "common/db/dates.h"
#include "common/db/identifiers.h"
#include "common/query/criteria.h"

#include <QDate>

namespace Dovrak::TimeStock {

Query::Condition filterCondition(const QString &itemNumber, const QString &itemName, const QString &model,
                                 const QString &stockName)
{
    const std::pair<QString, QString> boxes[] = {{QStringLiteral("fItemNumber"), itemNumber},
                                                 {QStringLiteral("fItemName"), itemName},
                                                 {QStringLiteral("fModel"), model},
                                                 {QStringLiteral("fStockName"), stockName}};
    Query::Condition condition;
    for (const auto &[column, text] : boxes) {
        const QString value = text.trimmed();
        // A blank box adds nothing, so with all four blank the condition stays as constructed.
        if (!value.isEmpty())
            condition &= Query::contains(column, value);
    }
    return condition;
}

namespace {

// Reads a condition text into a bound condition. Recursive descent over the grammar:
//   condition := [connector] term { connector term }
//   term      := NOT term | "(" term { connector term } ")" | column predicate
//   predicate := compare literal | [NOT] LIKE literal | IS [NOT] NULL
class ConditionReader
{
public:
    explicit ConditionReader(const QString &text) : m_text(text) { }

    Result<Query::Condition> read()
    {
        skipBlanks();
        bool first = true;
        // Text of nothing but blanks skips the loop and gives a condition with no SQL and no
        // values.
        while (m_pos < m_text.size() && m_error.isEmpty()) {
            const QString connector = readConnector();
            // Clauses need a connector between them: in "a = 1 b = 2" the second round finds none
            // and the text is refused.
            if (connector.isEmpty() && !first) {
                fail();
                break;
            }
            // The first connector joins the text to the query's conditions, not to a clause of its own.
            if (!first)
                m_sql += connector;
            if (!readTerm(0))
                break;
            first = false;
            skipBlanks();
        }
        if (!m_error.isEmpty())
            return Result<Query::Condition>::failure(m_error);
        return Query::Condition(m_sql, m_values, m_columns);
    }

private:
    // Limits the recursion, as each "not" and each "(" goes one level deeper: 32 nested ones are
    // read, a 33rd is refused. This keeps a long run of them from exhausting the call stack.
    static constexpr int MaxDepth = 32;

    // Keeps the first error, with up to 40 characters of the text from the current position. The
    // result is false so that a reading method can end with it directly.
    bool fail()
    {
        if (m_error.isEmpty())
            m_error = MsgConditionNotUnderstood + m_text.mid(m_pos, 40).trimmed();
        return false;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }

    static bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

    // The next word (letters, digits, underscore) without taking it.
    QString peekWord() const
    {
        qsizetype end = m_pos;
        while (end < m_text.size() && isWordChar(m_text.at(end)))
            ++end;
        return m_text.mid(m_pos, end - m_pos);
    }

    // Compares the whole next word, so "order" is not taken for "or". On a mismatch only blanks
    // have been passed, and the caller can try another keyword.
    bool takeKeyword(const QString &keyword)
    {
        skipBlanks();
        if (peekWord().compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        m_pos += keyword.size();
        return true;
    }

    bool takeChar(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // Gives the connector with a blank on both sides, ready to append, or empty text when neither
    // word comes next; the caller decides whether that is an error.
    QString readConnector()
    {
        if (takeKeyword(QStringLiteral("and")))
            return QStringLiteral(" AND ");
        if (takeKeyword(QStringLiteral("or")))
            return QStringLiteral(" OR ");
        return QString();
    }

    bool readTerm(int depth)
    {
        if (depth > MaxDepth)
            return fail();
        skipBlanks();
        if (takeKeyword(QStringLiteral("not"))) {
            // Takes just the one term that follows: in "not a = 1 and b = 2" the "and" is left to
            // the caller, which agrees with how SQL binds NOT.
            m_sql += QStringLiteral("NOT ");
            return readTerm(depth + 1);
        }
        if (takeChar(u'(')) {
            m_sql += u'(';
            if (!readTerm(depth + 1))
                return false;
            // After its first term a group goes on until ")". Anything else has to be a connector
            // with another term, so "(a = 1" is refused at the end of the text.
            for (;;) {
                skipBlanks();
                if (takeChar(u')')) {
                    m_sql += u')';
                    return true;
                }
                const QString connector = readConnector();
                if (connector.isEmpty())
                    return fail();
                m_sql += connector;
                if (!readTerm(depth + 1))
                    return false;
            }
        }
        return readPredicate();
    }

    bool readColumn()
    {
        skipBlanks();
        QString name;
        if (takeChar(u'[')) {
            const qsizetype close = m_text.indexOf(u']', m_pos);
            if (close < 0)
                return fail();
            name = m_text.mid(m_pos, close - m_pos).trimmed();
            m_pos = close + 1;
        } else {
            name = peekWord();
            m_pos += name.size();
        }
        static const QStringList keywords{QStringLiteral("and"),  QStringLiteral("or"), QStringLiteral("not"),
                                          QStringLiteral("like"), QStringLiteral("is"), QStringLiteral("null")};
        // A column name cannot be bound like a value, so it must pass the identifier check before
        // it goes into the SQL. The grammar's own words are refused, in brackets too: "a = 1 and
        // or = 2" fails at "or".
        if (!Db::isValidIdentifier(name) || keywords.contains(name, Qt::CaseInsensitive))
            return fail();
        m_sql += Db::quoteIdentifier(name);
        // Lists a column once whatever its case; runStockQuery checks this list against the
        // columns its member has.
        if (!m_columns.contains(name, Qt::CaseInsensitive))
            m_columns.append(name);
        return true;
    }

    bool readPredicate()
    {
        if (!readColumn())
            return false;
        skipBlanks();
        if (takeKeyword(QStringLiteral("is"))) {
            const bool negated = takeKeyword(QStringLiteral("not"));
            if (!takeKeyword(QStringLiteral("null")))
                return fail();
            m_sql += negated ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NULL");
            return true;
        }
        const bool negated = takeKeyword(QStringLiteral("not"));
        if (takeKeyword(QStringLiteral("like"))) {
            m_sql += negated ? QStringLiteral(" NOT LIKE ?") : QStringLiteral(" LIKE ?");
            return readLiteral();
        }
        // A "not" after the column goes with "like" alone, so "a not = 5" is refused.
        if (negated)
            return fail();
        // The two-character operators come first: were "<" tried before "<=", "a <= 5" would leave
        // the "=" standing where the literal should start.
        static const QStringList operators{QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="), QStringLiteral(">="),
                                           QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">")};
        skipBlanks();
        for (const QString &op : operators) {
            if (QStringView(m_text).mid(m_pos).startsWith(op)) {
                m_pos += op.size();
                m_sql += u' ' + (op == QStringLiteral("!=") ? QStringLiteral("<>") : op) + QStringLiteral(" ?");
                return readLiteral();
            }
        }
        return fail();
    }

    // A quoted text; the quote doubled inside stands for itself.
    bool readQuoted(QChar quote, QString &text)
    {
        // For 'it''s' the first round adds "it" and one quote, the second adds "s" and ends at the
        // closing quote.
        for (;;) {
            const qsizetype close = m_text.indexOf(quote, m_pos);
            if (close < 0)
                return fail();
            text += m_text.mid(m_pos, close - m_pos);
            m_pos = close + 1;
            if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                text += quote;
                ++m_pos;
                continue;
            }
            return true;
        }
    }

    // Appends exactly one value on success, for the single placeholder the caller has just
    // written.
    bool readLiteral()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            return fail();
        const QChar c = m_text.at(m_pos);
        if (c == u'\'' || c == u'"') {
            ++m_pos;
            QString text;
            if (!readQuoted(c, text))
                return false;
            m_values.append(text);
            return true;
        }
        if (c == u'#') {
            const qsizetype close = m_text.indexOf(u'#', m_pos + 1);
            if (close < 0)
                return fail();
            const QString written = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
            QDate date = Db::parseDate(written);
            // A date that Db::parseDate does not read is tried as month/day/year, by which
            // 3/5/2024 is 5 March.
            if (!date.isValid())
                date = QDate::fromString(written, QStringLiteral("M/d/yyyy"));
            if (!date.isValid())
                return fail();
            m_pos = close + 1;
            m_values.append(Db::isoDate(date));
            return true;
        }
        qsizetype end = m_pos;
        if (c == u'-' || c == u'+')
            ++end;
        while (end < m_text.size() && (m_text.at(end).isDigit() || m_text.at(end) == u'.'))
            ++end;
        const std::optional<double> number = Query::parseNumber(m_text.mid(m_pos, end - m_pos));
        // A number may not run into a word: "12abc" and "1e3" stop at the letter and are refused
        // rather than read as 12 and 1.
        if (!number || (end < m_text.size() && isWordChar(m_text.at(end))))
            return fail();
        m_pos = end;
        m_values.append(*number);
        return true;
    }

    // Held by reference, so the text must outlive the reader; parseConditionText builds and uses
    // the reader in one expression.
    const QString &m_text;
    qsizetype m_pos = 0;
    QString m_sql;
    QVariantList m_values;
    QStringList m_columns;
    QString m_error;
};

} // namespace

Result<Query::Condition> parseConditionText(const QString &text)
{
    return ConditionReader(text).read();
}

} // namespace Dovrak::TimeStock
