/*
 * Turns a statement with key words in it into SQL with "?" parameters and a matching list of
 * values. substituteKeys prepares each value in two forms, cuts the statement into text and value
 * pieces, key by key, and feeds the pieces from left to right to a StatementWriter. The writer
 * scans character by character and knows whether it stands in plain SQL, a quoted literal or a
 * comment, which decides what a key becomes. Pieces refer to values by index, so the prepared list
 * must keep the order of the list given.
 */
#include "selfreport/core/keysubstitution.h"

#include "common/db/numbers.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace Dovrak::SelfReport {

namespace {

// A piece of the statement: text as the author wrote it, or the place of a value.
struct SubstitutionPiece
{
    QString text;
    int value = -1; // index into the values; -1 for text
};

// What a value is as a parameter on its own, and as text inside a literal.
struct PreparedValue
{
    QVariant bound;
    QString text;
};

// Checks one value and gives both its forms. Typed 12.0 becomes the integer 12 and the text "12";
// 12.5 stays a double, with its text from decimalText.
Result<PreparedValue> prepareValue(const KeyValue &kv)
{
    const QString typed = kv.value.trimmed();
    if (kv.fieldType == int(KeyValueType::Number)) {
        if (typed.isEmpty())
            return PreparedValue{qlonglong(0), QStringLiteral("0")};
        bool ok = false;
        const double number = QLocale::c().toDouble(typed, &ok);
        if (!ok || !std::isfinite(number))
            return Result<PreparedValue>::refused(SubstitutionProblem::NotANumber, MsgNotNumber.arg(kv.caption));
        // Below 9e15 a double holds every whole number exactly (the limit is 2^53, about
        // 9.007e15), so the conversion to qlonglong loses nothing.
        if (number == std::floor(number) && std::abs(number) < 9e15)
            return PreparedValue{qlonglong(number), QString::number(qlonglong(number))};
        return PreparedValue{number, decimalText(number)};
    }
    if (kv.fieldType == int(KeyValueType::Date)) {
        if (typed.isEmpty())
            return PreparedValue{QString(), QString()};
        // The pattern fixes the shape and QDate the calendar: 2024-2-3 fails the first, 2024-02-30
        // the second.
        static const QRegularExpression isoDate(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
        const QDate date = isoDate.match(typed).hasMatch() ? QDate::fromString(typed, Qt::ISODate) : QDate();
        if (!date.isValid())
            return Result<PreparedValue>::refused(SubstitutionProblem::NotADate, MsgNotDate.arg(kv.caption));
        const QString iso = date.toString(Qt::ISODate);
        return PreparedValue{iso, iso};
    }
    return PreparedValue{kv.value, kv.value};
}

// Splits the text pieces at every occurrence of `key` (case-sensitive), leaving value pieces alone.
void splitAtKey(std::vector<SubstitutionPiece> &pieces, const QString &key, int valueIndex)
{
    std::vector<SubstitutionPiece> out;
    out.reserve(pieces.size());
    for (SubstitutionPiece &piece : pieces) {
        if (piece.value >= 0) {
            out.push_back(std::move(piece));
            continue;
        }
        // With the key K, the text aKbK becomes a, value, b, value. The key must not be empty:
        // indexOf would find it at `from` again and again, without end.
        qsizetype from = 0;
        for (qsizetype at = piece.text.indexOf(key, 0, Qt::CaseSensitive); at >= 0;
             at = piece.text.indexOf(key, from, Qt::CaseSensitive)) {
            if (at > from)
                out.push_back({piece.text.mid(from, at - from), -1});
            out.push_back({QString(), valueIndex});
            from = at + key.size();
        }
        if (from < piece.text.size())
            out.push_back({piece.text.mid(from), -1});
    }
    pieces = std::move(out);
}

// Writes the pieces as one statement. The text is read as SQL as it goes: inside a quoted literal a
// value becomes `' || ? || '`, and the literal is wrapped in parentheses; inside a comment a key stays
// as it was written.
class StatementWriter
{
public:
    explicit StatementWriter(const QList<PreparedValue> &values) : m_values(values) { }

    void text(const QString &text)
    {
        for (const QChar c : text)
            character(c);
    }

    void value(int index, const QString &keyWord)
    {
        // A literal binds the text form, since the parameter is part of a string there. In a
        // comment nothing is bound, because SQLite counts no parameter inside one.
        switch (m_state) {
        case State::Plain:
            m_out += u'?';
            m_bound.append(m_values.at(index).bound);
            break;
        case State::Literal:
            flushLiteralPart();
            m_literalHasValue = true;
            m_literalParts.append(QStringLiteral("?"));
            m_bound.append(m_values.at(index).text);
            break;
        case State::LineComment:
        case State::BlockComment:
            m_out += keyWord;
            break;
        }
    }

    BoundStatement finish()
    {
        if (m_state == State::Literal) {
            // An unterminated literal: leave it as written, so that the database reports it.
            m_out += m_literalRaw;
        }
        return {m_out, m_bound};
    }

private:
    enum class State { Plain, Literal, LineComment, BlockComment };

    // Reads one character of the author's text. A quote inside a literal is ambiguous until the
    // next character, so m_afterQuote holds the decision over: the same quote again is a doubled
    // one, anything else shows that the literal had ended.
    void character(QChar c)
    {
        switch (m_state) {
        case State::Plain:
            if (c == u'\'' || c == u'"') {
                m_state = State::Literal;
                m_quote = c;
                m_literalRaw = c;
                m_literalPart.clear();
                m_literalParts.clear();
                m_literalHasValue = false;
                m_afterQuote = false;
            } else {
                if (c == u'-' && m_out.endsWith(u'-'))
                    m_state = State::LineComment;
                else if (c == u'*' && m_out.endsWith(u'/'))
                    enterBlockComment();
                m_out += c;
            }
            break;
        case State::Literal:
            if (m_afterQuote) {
                if (c == m_quote) {
                    // A doubled quote inside the literal.
                    m_afterQuote = false;
                    // For 'it''s' the raw form keeps both quotes while the part holds it's, which
                    // flushLiteralPart quotes afresh.
                    m_literalRaw += c;
                    m_literalPart += c;
                    break;
                }
                closeLiteral();
                // c lies after the literal, so it is read again as plain SQL; the state is Plain
                // by now, so this goes one level deep.
                character(c);
                return;
            }
            m_literalRaw += c;
            if (c == m_quote)
                m_afterQuote = true;
            else
                m_literalPart += c;
            break;
        case State::LineComment:
            m_out += c;
            if (c == u'\n')
                m_state = State::Plain;
            break;
        case State::BlockComment:
            m_out += c;
            if (c == u'/' && m_out.size() - m_commentStart >= 4 && m_out.endsWith(QStringLiteral("*/")))
                m_state = State::Plain;
            break;
        }
    }

    void enterBlockComment()
    {
        m_state = State::BlockComment;
        m_commentStart = m_out.size() - 1; // where "/*" starts, the '*' not yet written
    }

    void flushLiteralPart()
    {
        if (!m_literalPart.isEmpty()) {
            QString part = m_literalPart;
            part.replace(u'\'', QStringLiteral("''"));
            m_literalParts.append(u'\'' + part + u'\'');
        }
        m_literalPart.clear();
    }

    void closeLiteral()
    {
        m_state = State::Plain;
        m_afterQuote = false;
        // Without a value the literal goes out unchanged, which keeps a double-quoted identifier
        // an identifier.
        if (!m_literalHasValue) {
            m_out += m_literalRaw;
            return;
        }
        // Adds the text after the last value: '{a}-x' comes out as ('' || ? || '-x').
        flushLiteralPart();
        // '' first, so that the whole is text even when it holds nothing but a value.
        m_out += QStringLiteral("(''");
        for (const QString &part : std::as_const(m_literalParts))
            m_out += QStringLiteral(" || ") + part;
        m_out += u')';
    }

public:
    // Closes a literal whose closing quote was the last character of the statement.
    void end()
    {
        // No further character will settle a pending quote, so this must run before finish(),
        // which takes a literal still open as unterminated.
        if (m_state == State::Literal && m_afterQuote)
            closeLiteral();
    }

private:
    const QList<PreparedValue> &m_values;
    State m_state = State::Plain;
    QChar m_quote;
    QString m_out;
    QVariantList m_bound;
    QString m_literalRaw;
    QString m_literalPart;
    QStringList m_literalParts;
    bool m_literalHasValue = false;
    bool m_afterQuote = false;
    qsizetype m_commentStart = 0;
};

} // namespace

QList<ReportKey> keysInStatement(const QList<ReportKey> &keys, const QString &sql)
{
    QList<ReportKey> found;
    for (const ReportKey &key : keys) {
        if (!key.key.isEmpty() && sql.contains(key.key, Qt::CaseSensitive))
            found.append(key);
    }
    return found;
}

Result<BoundStatement> substituteKeys(const QString &sql, const QList<KeyValue> &values)
{
    QList<PreparedValue> prepared;
    // Every value is checked, even one whose key the statement lacks, and gets its entry, so
    // prepared.at(i) belongs to values.at(i).
    for (const KeyValue &kv : values) {
        Result<PreparedValue> value = prepareValue(kv);
        if (!value)
            return value.problem();
        prepared.append(*value);
    }
    std::vector<SubstitutionPiece> pieces{{sql, -1}};
    for (int i = 0; i < values.size(); ++i) {
        if (!values.at(i).key.isEmpty())
            splitAtKey(pieces, values.at(i).key, i);
    }
    StatementWriter writer(prepared);
    for (const SubstitutionPiece &piece : pieces) {
        // Written left to right, so the bound values follow the order of the "?"; a key used twice
        // outside comments binds its value twice.
        if (piece.value >= 0)
            writer.value(piece.value, values.at(piece.value).key);
        else
            writer.text(piece.text);
    }
    writer.end();
    return writer.finish();
}

} // namespace Dovrak::SelfReport
