/*
 * Reads SQL scripts, cuts them into statements and runs these in order. The splitter makes one
 * forward pass: quoted text is copied whole, a comment becomes a space, and a semicolon elsewhere
 * closes the statement gathered so far.
 */
#include "schema/sqlscript.h"

#include "common/db/query.h"

#include <QFile>

namespace Dovrak::Schema {

namespace {

// Walks the script once, copying everything but comments, and cuts at top-level semicolons.
class ScriptSplitter
{
public:
    explicit ScriptSplitter(const QString &script) : m_script(script) { }

    QStringList split()
    {
        while (m_pos < m_script.size()) {
            const QChar c = m_script.at(m_pos);
            if (c == u'\'' || c == u'"')
                copyQuoted(c);
            else if (startsWith(u"--"))
                skipUntil(u"\n");
            else if (startsWith(u"/*"))
                skipUntil(u"*/");
            else if (c == u';')
                endStatement();
            else
                m_current.append(m_script.at(m_pos++));
        }
        // The last statement may lack a semicolon; what is left in the buffer is closed here.
        endStatement();
        return m_statements;
    }

private:
    bool startsWith(QStringView marker) const { return QStringView(m_script).mid(m_pos).startsWith(marker); }

    // A quote doubled inside quoted text stands for itself and does not end it.
    void copyQuoted(QChar quote)
    {
        m_current.append(m_script.at(m_pos++));
        while (m_pos < m_script.size()) {
            const QChar c = m_script.at(m_pos++);
            m_current.append(c);
            if (c != quote)
                continue;
            // In 'it''s' the quote after the t is followed by another, so both are copied and the
            // text goes on.
            if (m_pos < m_script.size() && m_script.at(m_pos) == quote)
                m_current.append(m_script.at(m_pos++));
            else
                return;
        }
    }

    void skipUntil(QStringView end)
    {
        // The search starts past the two characters of the opening marker, so the star that opens
        // a block comment cannot also close it. Where no end is found, the rest of the script is
        // dropped.
        const qsizetype found = m_script.indexOf(end, m_pos + 2);
        m_pos = found < 0 ? m_script.size() : found + end.size();
        // The space keeps apart two words that only a comment separated.
        m_current.append(u' ');
    }

    void endStatement()
    {
        ++m_pos;
        const QString statement = m_current.trimmed();
        if (!statement.isEmpty())
            m_statements.append(statement);
        m_current.clear();
    }

    // Held by reference, so the script must outlive the splitter.
    const QString &m_script;
    qsizetype m_pos = 0;
    QString m_current;
    QStringList m_statements;
};

} // namespace

QStringList splitSqlScript(const QString &script)
{
    return ScriptSplitter(script).split();
}

Status runSqlScript(const QSqlDatabase &db, const QString &script)
{
    for (const QString &statement : splitSqlScript(script)) {
        const Status done = Db::execute(db, statement);
        // Statements that ran before the failing one are not undone here.
        if (!done)
            return Status::failure(done.error() + u'\n' + statement);
    }
    return {};
}

Result<QString> readScript(const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::failure(QStringLiteral("%1: %2").arg(resourcePath, file.errorString()));
    return QString::fromUtf8(file.readAll());
}

} // namespace Dovrak::Schema
