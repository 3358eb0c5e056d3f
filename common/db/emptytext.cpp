/*
 * Finds which placeholders of an INSERT or UPDATE are the whole value of a nullable text column,
 * and puts '' where a null QString would be bound to one. textPlaceholders cuts the statement into
 * tokens, then walks them with a cursor that only moves forward, asking the caller's columnsOf for
 * the table's columns on the way. The resulting marks, indexed from zero like the bound values,
 * are what withEmptyText takes. A statement form the walk does not follow is no failure: it just
 * adds no further marks.
 */
#include "common/db/emptytext.h"

#include <algorithm>

namespace Dovrak::Db {

namespace {

// A token of a statement: a word (a keyword or a name, quoted or not), a placeholder with its
// index, a string or number literal, or one character of punctuation.
struct SqlToken
{
    enum class Kind { Word, Placeholder, Literal, Symbol };
    Kind kind = Kind::Symbol;
    QString text;
    bool quoted = false;
    // Zero-based, so "?1" holds 0; -1 on every other kind of token.
    int placeholder = -1;
};

bool isWordCharacter(QChar c)
{
    // isLetterOrNumber takes letters of any script, so an unquoted Chinese name stays one word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The statement in tokens; comments and blanks left out. Placeholders are numbered as SQLite numbers
// them: "?" takes the next index after the highest so far, "?NNN" index NNN, a named one the next.
class SqlTokenizer
{
public:
    explicit SqlTokenizer(const QString &sql) : m_sql(sql) { }

    QList<SqlToken> tokens()
    {
        QList<SqlToken> tokens;
        // The order of the tests matters: a comment must be seen before its first character counts
        // as punctuation, and a named placeholder before a word, since "$" is a word character
        // too.
        while (m_at < m_sql.size()) {
            const QChar c = m_sql.at(m_at);
            if (c.isSpace())
                ++m_at;
            else if (startsWith(u"--"))
                skipPast(u"\n");
            else if (startsWith(u"/*"))
                skipPast(u"*/");
            else if (c == u'\'')
                tokens.append({SqlToken::Kind::Literal, quotedText(u'\''), true, -1});
            else if (c == u'"' || c == u'`')
                tokens.append({SqlToken::Kind::Word, quotedText(c), true, -1});
            else if (c == u'[')
                tokens.append({SqlToken::Kind::Word, quotedText(u']'), true, -1});
            else if (c == u'?')
                tokens.append(numberedPlaceholder());
            else if ((c == u':' || c == u'@' || c == u'$') && m_at + 1 < m_sql.size() && isWordCharacter(m_sql.at(m_at + 1)))
                tokens.append(namedPlaceholder());
            else if (isWordCharacter(c))
                tokens.append({c.isDigit() ? SqlToken::Kind::Literal : SqlToken::Kind::Word, word(), false, -1});
            else
                tokens.append({SqlToken::Kind::Symbol, QString(m_sql.at(m_at++)), false, -1});
        }
        return tokens;
    }

private:
    bool startsWith(QStringView text) const { return QStringView(m_sql).mid(m_at).startsWith(text); }

    void skipPast(QStringView end)
    {
        const qsizetype found = m_sql.indexOf(end, m_at + 2);
        m_at = found < 0 ? m_sql.size() : found + end.size();
    }

    // The text between the quote at the cursor and `close`; a doubled close stands for itself.
    QString quotedText(QChar close)
    {
        QString text;
        ++m_at;
        while (m_at < m_sql.size()) {
            const QChar c = m_sql.at(m_at++);
            if (c != close) {
                // 'it''s' gives it's. A "]" has no doubled form: the first one closes the name.
                text.append(c);
            } else if (close != u']' && m_at < m_sql.size() && m_sql.at(m_at) == close) {
                text.append(c);
                ++m_at;
            } else {
                break;
            }
        }
        return text;
    }

    QString word()
    {
        const qsizetype start = m_at;
        while (m_at < m_sql.size() && isWordCharacter(m_sql.at(m_at)))
            ++m_at;
        return m_sql.mid(start, m_at - start);
    }

    SqlToken numberedPlaceholder()
    {
        ++m_at;
        const qsizetype start = m_at;
        while (m_at < m_sql.size() && m_sql.at(m_at).isDigit())
            ++m_at;
        int index = m_next;
        if (m_at > start)
            index = m_sql.mid(start, m_at - start).toInt() - 1;
        // "?, ?5, ?" gives 0, 4 and 5; a number below the highest so far does not move the count
        // back.
        m_next = std::max(m_next, index + 1);
        return {SqlToken::Kind::Placeholder, QString(), false, index};
    }

    SqlToken namedPlaceholder()
    {
        ++m_at;
        word();
        return {SqlToken::Kind::Placeholder, QString(), false, m_next++};
    }

    const QString &m_sql;
    qsizetype m_at = 0;
    int m_next = 0;
};

// Walks the tokens of an INSERT or UPDATE and marks the placeholders that set a text column.
class TextPlaceholderFinder
{
public:
    TextPlaceholderFinder(const QList<SqlToken> &tokens, const ColumnsOf &columnsOf) : m_tokens(tokens), m_columnsOf(columnsOf)
    {
        // Sized by the highest index, not by how many placeholders there are: "?5" alone gives
        // five entries, the first four of them false.
        int count = 0;
        for (const SqlToken &token : tokens)
            count = std::max(count, token.placeholder + 1);
        m_text = QList<bool>(count, false);
    }

    Result<QList<bool>> find()
    {
        // Without placeholders there is nothing to mark, and columnsOf is not called.
        if (!m_text.isEmpty()) {
            Status found;
            if (isKeyword(u"INSERT") || isKeyword(u"REPLACE"))
                found = findInInsert();
            else if (isKeyword(u"UPDATE"))
                found = findInUpdate();
            // Only a failed columnsOf leads here; a statement that breaks off or takes another
            // form keeps the marks made so far.
            if (!found)
                return found.problem();
        }
        return m_text;
    }

private:
    const SqlToken *current() const { return m_at < m_tokens.size() ? &m_tokens.at(m_at) : nullptr; }

    bool isKeyword(QStringView keyword) const
    {
        const SqlToken *token = current();
        // A quoted word is never a keyword, so a column written as "from" does not end an
        // assignment.
        return token && token->kind == SqlToken::Kind::Word && !token->quoted
            && token->text.compare(keyword, Qt::CaseInsensitive) == 0;
    }

    bool isSymbol(QChar symbol) const
    {
        const SqlToken *token = current();
        return token && token->kind == SqlToken::Kind::Symbol && token->text.at(0) == symbol;
    }

    bool skipKeyword(QStringView keyword)
    {
        if (!isKeyword(keyword))
            return false;
        ++m_at;
        return true;
    }

    // A name at the cursor, taken; empty when there is none.
    QString takeName()
    {
        const SqlToken *token = current();
        if (!token || token->kind != SqlToken::Kind::Word)
            return QString();
        ++m_at;
        return token->text;
    }

    // The table written: "name" or "schema.name", then an alias when one is given.
    QString takeTable()
    {
        QString table = takeName();
        if (isSymbol(u'.')) {
            ++m_at;
            // The schema is dropped: "main.t" is looked up as "t".
            table = takeName();
        }
        if (skipKeyword(u"AS"))
            takeName();
        return table;
    }

    Status readColumns(const QString &table)
    {
        const Result<QList<TableColumn>> columns = m_columnsOf(table);
        if (!columns)
            return columns.problem();
        // isTextColumn reads these, so readColumns has to run before any expression is marked.
        m_columns = *columns;
        return {};
    }

    bool isTextColumn(const QString &name) const
    {
        return std::any_of(m_columns.cbegin(), m_columns.cend(), [&name](const TableColumn &column) {
            // A NOT NULL column does not count, so its null stays NULL and is refused. A name the
            // table lacks does not count either.
            return column.affinity == Affinity::Text && !column.notNull && column.name.compare(name, Qt::CaseInsensitive) == 0;
        });
    }

    // Marks the placeholder that is the whole of the expression from the cursor up to the next comma
    // or closing parenthesis at its own depth (or a keyword that ends an assignment list), when
    // `textColumn`; leaves the cursor on that end.
    void markExpression(bool textColumn, bool endsAtKeyword)
    {
        const qsizetype start = m_at;
        int depth = 0;
        while (current()) {
            // In "coalesce(?, 'x'), ?" the first comma stands at depth 1 and is passed over; the
            // second ends the expression. The test comes before the depth is changed, so the
            // parenthesis that closes a row of values is left for the caller.
            if (depth == 0 && (isSymbol(u',') || isSymbol(u')') || isSymbol(u';')))
                break;
            if (depth == 0 && endsAtKeyword
                && (isKeyword(u"WHERE") || isKeyword(u"FROM") || isKeyword(u"RETURNING") || isKeyword(u"ORDER")
                    || isKeyword(u"LIMIT")))
                break;
            if (isSymbol(u'('))
                ++depth;
            else if (isSymbol(u')'))
                --depth;
            ++m_at;
        }
        // Exactly one token was passed, so "?" is marked, but "upper(?)" and "? || 'x'" are not.
        // The length test also ensures that a token exists at start. An index of -1, as "?0"
        // gives, has no entry in the list.
        if (textColumn && m_at == start + 1 && m_tokens.at(start).kind == SqlToken::Kind::Placeholder
            && m_tokens.at(start).placeholder >= 0)
            m_text[m_tokens.at(start).placeholder] = true;
    }

    // INSERT [OR …] INTO t [(columns)] VALUES (…), (…) — or REPLACE INTO.
    Status findInInsert()
    {
        ++m_at;
        if (skipKeyword(u"OR"))
            ++m_at;
        if (!skipKeyword(u"INTO"))
            return {};
        const QString table = takeTable();
        if (const Status read = readColumns(table); !read)
            return read;
        QStringList names;
        if (isSymbol(u'(')) {
            ++m_at;
            while (!isSymbol(u')')) {
                const QString name = takeName();
                // Also the way out when the tokens end before the closing parenthesis.
                if (name.isEmpty())
                    return {};
                names.append(name);
                if (isSymbol(u','))
                    ++m_at;
            }
            ++m_at;
        } else {
            // Without a list of columns, values go to the table's columns by position, so this
            // relies on columnsOf giving them in table order.
            for (const TableColumn &column : std::as_const(m_columns))
                names.append(column.name);
        }
        // INSERT ... SELECT and DEFAULT VALUES end here with nothing marked.
        if (!skipKeyword(u"VALUES"))
            return {};
        while (isSymbol(u'(')) {
            ++m_at;
            // k is the position within one row and starts again with the next. With a nullable
            // text column second of two, "(?, ?), (?, ?)" gives {false, true, false, true}. A
            // value beyond the named columns is not marked.
            for (qsizetype k = 0; current(); ++k) {
                markExpression(k < names.size() && isTextColumn(names.at(k)), false);
                if (!isSymbol(u','))
                    break;
                ++m_at;
            }
            if (!isSymbol(u')'))
                return {};
            ++m_at;
            if (!isSymbol(u','))
                break;
            ++m_at;
        }
        return {};
    }

    // UPDATE [OR …] t SET column = …, column = … [FROM …] [WHERE …].
    Status findInUpdate()
    {
        ++m_at;
        if (skipKeyword(u"OR"))
            ++m_at;
        const QString table = takeTable();
        if (!skipKeyword(u"SET"))
            return {};
        if (const Status read = readColumns(table); !read)
            return read;
        while (current()) {
            const QString column = takeName();
            // A row assignment such as "SET (a, b) = ..." has no single name here and ends the
            // walk.
            if (column.isEmpty() || !isSymbol(u'='))
                return {};
            ++m_at;
            // Stopping at WHERE keeps conditions out: with a nullable text column a, "SET a = ?, b
            // = ? + 1 WHERE c = ?" gives {true, false, false}.
            markExpression(isTextColumn(column), true);
            if (!isSymbol(u','))
                return {};
            ++m_at;
        }
        return {};
    }

    // Both references belong to the caller and must outlive the finder.
    const QList<SqlToken> &m_tokens;
    const ColumnsOf &m_columnsOf;
    qsizetype m_at = 0;
    QList<TableColumn> m_columns;
    QList<bool> m_text;
};

} // namespace

Result<QList<bool>> textPlaceholders(const QString &sql, const ColumnsOf &columnsOf)
{
    // Kept in a local because the finder refers to the list and does not copy it.
    const QList<SqlToken> tokens = SqlTokenizer(sql).tokens();
    return TextPlaceholderFinder(tokens, columnsOf).find();
}

bool holdsNullText(const QVariantList &values)
{
    return std::any_of(values.cbegin(), values.cend(), [](const QVariant &value) {
        // The type is tested first, since the cast is valid only for a QString. QVariant::isNull
        // would not do: in Qt 6 it does not look into the string held.
        return value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull();
    });
}

QVariantList withEmptyText(QVariantList values, const QList<bool> &text)
{
    // Values past the end of the marks stay as they are, so an empty list of marks changes
    // nothing.
    for (qsizetype i = 0; i < values.size() && i < text.size(); ++i) {
        QVariant &value = values[i];
        if (text.at(i) && value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
            value = QStringLiteral("");
    }
    return values;
}

} // namespace Dovrak::Db
