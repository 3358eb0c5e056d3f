/*
 * Turns a batch's codes into a hash of tblItem entries, so that the look-ups for single rows run
 * no SQL. The codes travel as one JSON array bound to a single prepared statement, and the rows
 * that come back are reduced to one entry per lower-cased key. Look-ups and later writes go
 * through the same key, so prepare() must come first, then read() for each batch, before find() or
 * written().
 */
#include "setup/core/importrecordcodes.h"

#include <algorithm>
#include <utility>

namespace Dovrak::Setup {

namespace {

// `texts` as a JSON array of strings, for a statement that reads a list of values through json_each.
QString jsonTextArray(const QStringList &texts)
{
    QString json;
    json.reserve(texts.size() * 12 + 2);
    json += u'[';
    for (const QString &text : texts) {
        // Only the opening bracket is there before the first text, so the comma starts with the
        // second; even an empty text adds its two quotes.
        if (json.size() > 1)
            json += u',';
        json += u'"';
        for (const QChar c : text) {
            if (c == u'"' || c == u'\\') {
                json += u'\\';
                json += c;
            } else if (c.unicode() < 0x20) {
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            } else {
                json += c;
            }
        }
        json += u'"';
    }
    json += u']';
    return json;
}

} // namespace

ImportRecordCodes::ImportRecordCodes(const QSqlDatabase &db, int classId) : m_classId(classId), m_entriesOfCodes(db) { }

Status ImportRecordCodes::prepare()
{
    // `fnumber IN` compares as the column does and finds each code through the index of class and code.
    return m_entriesOfCodes.prepare(QStringLiteral("SELECT fitemid, ifnull(fisdetail, -1), fnumber FROM tblItem "
                                                   "WHERE fitemclassid = ? AND fnumber IN (SELECT value FROM json_each(?))"));
}

Status ImportRecordCodes::read(const QStringList &codes)
{
    m_entries.clear();
    if (codes.isEmpty())
        return {};
    m_entriesOfCodes.reset();
    Status bound = m_entriesOfCodes.bind(0, qint64(m_classId));
    if (bound)
        bound = m_entriesOfCodes.bindText(1, jsonTextArray(codes));
    if (!bound)
        return bound;
    // Sorted here rather than by the statement, which would sort through a work table.
    QHash<QString, std::pair<qint64, Entry>> first; // by key: fisdetail, and the entry
    int stepped = SQLITE_ROW;
    while ((stepped = m_entriesOfCodes.step()) == SQLITE_ROW) {
        const qint64 detail = m_entriesOfCodes.integer(1);
        // Only fisdetail 1 makes a record; a null, read as -1, counts as a category like 0.
        const Entry entry{m_entriesOfCodes.integer(0), detail != 1, m_entriesOfCodes.textOf(2)};
        const QString key = keyOf(entry.stored);
        const auto found = first.find(key);
        // The smallest pair wins whatever order the rows arrive in: (0, 90) displaces (1, 12), and
        // (1, 12) then displaces nothing.
        if (found == first.end())
            first.insert(key, {detail, entry});
        else if (std::pair(detail, entry.id) < std::pair(found->first, found->second.id))
            *found = {detail, entry};
    }
    const Status done = stepped == SQLITE_DONE ? Status() : m_entriesOfCodes.failure();
    m_entriesOfCodes.reset();
    if (!done)
        return done;
    // Filled only after the statement has run to its end, so a failed read leaves no entries
    // rather than some of them.
    for (auto it = first.cbegin(); it != first.cend(); ++it)
        m_entries.insert(it.key(), it->second);
    return {};
}

// The pointer leads into the hash: the next read() or written() may invalidate it.
const ImportRecordCodes::Entry *ImportRecordCodes::find(const QString &code) const
{
    const auto found = m_entries.constFind(keyOf(code));
    return found == m_entries.cend() ? nullptr : &*found;
}

void ImportRecordCodes::written(const QString &code, qint64 id)
{
    // Replaces an entry already held under the key, so its stored spelling becomes that of the row
    // just written.
    m_entries.insert(keyOf(code), Entry{id, false, code});
}

QList<qint64> ImportRecordCodes::recordIds() const
{
    QList<qint64> ids;
    ids.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        if (!entry.category)
            ids.append(entry.id);
    }
    return ids;
}

QString ImportRecordCodes::keyOf(const QString &code)
{
    const auto upper = [](QChar c) { return c >= u'A' && c <= u'Z'; };
    if (std::none_of(code.cbegin(), code.cend(), upper))
        return code;
    QString key = code;
    for (QChar &c : key) {
        // Adds 32 to A to Z only: "Ab-É" becomes "ab-É".
        if (upper(c))
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

} // namespace Dovrak::Setup
