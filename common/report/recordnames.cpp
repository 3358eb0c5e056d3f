/*
 * Turns record ids into names for reports, with two caches of different reach, and compares record
 * codes. One cache runs a prepared look-up for each new id; the other reads a table whole at its
 * first use and queries singly for ids it lacks. Both remember an empty name for an id without a
 * record, so a record added or renamed later does not show once its id has been answered from the
 * cache.
 */
#include "common/report/recordnames.h"

#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/query/condition.h"

#include <QSqlError>

#include <algorithm>

namespace Dovrak::Report {

RecordNames::RecordNames(const QSqlDatabase &db, const QString &table) : m_db(db), m_table(table) { }

RecordNames::~RecordNames() = default;

Result<QString> RecordNames::name(qint64 id)
{
    if (id == 0)
        return QString();
    if (const auto found = m_names.constFind(id); found != m_names.constEnd())
        return *found;
    // Kept only once it is prepared, so that after a failure the next call prepares again instead
    // of stepping an unusable statement.
    if (!m_query) {
        auto query = std::make_unique<Db::SqliteStatement>(m_db);
        if (const Status prepared = query->prepare(QStringLiteral("SELECT fname FROM %1 WHERE fitemid = ?").arg(m_table));
            !prepared)
            return Result<QString>(prepared.problem());
        m_query = std::move(query);
    }
    // A failed step returns before the reset further down, and SQLite refuses to bind to a
    // statement that has been stepped and not reset.
    m_query->reset();
    if (const Status bound = m_query->bind(0, id); !bound)
        return Result<QString>(bound.problem());
    const int stepped = m_query->step();
    if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
        return Result<QString>(m_query->failure().problem());
    const QString found = stepped == SQLITE_ROW ? m_query->textOf(0) : QString();
    // Ends the read now: a statement left standing on a row would hold its read transaction open.
    m_query->reset();
    m_names.insert(id, found);
    return found;
}

Result<QString> RecordNameTables::name(const QSqlDatabase &db, const Source &source, qint64 id)
{
    if (id == 0)
        return QString();
    Names *table = nullptr;
    for (const std::unique_ptr<Names> &names : m_tables) {
        // Copies of a QString share their characters, so a Source kept by the caller matches by
        // address; an equal key built anew needs the full comparison.
        if (names->key.constData() == source.key.constData() || names->key == source.key) {
            table = names.get();
            break;
        }
    }
    if (!table) {
        Result<QSqlQuery> rows = Db::select(
            db, QStringLiteral("SELECT %1, %2 FROM %3").arg(source.idColumn, source.nameColumn, source.table));
        if (!rows)
            return Result<QString>(rows.problem());
        auto names = std::make_unique<Names>();
        names->key = source.key;
        while (rows->next())
            names->byId.insert(rows->value(0).toLongLong(), rows->value(1).toString());
        // next() also returns false on an error. The table is added only after this check, so one
        // read in part is not taken for complete.
        if (rows->lastError().isValid())
            return Result<QString>::failure(rows->lastError().text());
        table = m_tables.emplace_back(std::move(names)).get();
    }
    if (const auto found = table->byId.constFind(id); found != table->byId.cend())
        return *found;
    // A record added since the table was read, or none: read once, remembered either way.
    const Result<QVariant> name = Db::scalar(
        db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(source.nameColumn, source.table, source.idColumn), {id});
    if (!name)
        return Result<QString>(name.problem());
    const QString found = name->toString();
    table->byId.insert(id, found);
    return found;
}

namespace {

bool isAsciiCapital(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

char16_t nocaseUnit(QChar c)
{
    return isAsciiCapital(c) ? char16_t(c.unicode() + (u'a' - u'A')) : c.unicode();
}

} // namespace

QString nocaseFolded(const QString &text)
{
    if (std::none_of(text.cbegin(), text.cend(), isAsciiCapital))
        return text;
    QString folded = text;
    for (QChar &c : folded)
        c = QChar(nocaseUnit(c));
    return folded;
}

// Compares up to the shorter length, then lets the shorter code come first: "AB" and "ab1" agree
// on two characters, so the result is -1.
int compareCodes(const QString &a, const QString &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = nocaseUnit(a.at(i));
        const char16_t y = nocaseUnit(b.at(i));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

Result<QSet<qint64>> recordIdsInRange(const QSqlDatabase &db, const QString &table, const Query::CodeRange &range)
{
    const Query::Condition codes = range.condition(QStringLiteral("fnumber"), Query::CodeRangeForm::PrefixInclusive);
    Result<QSqlQuery> query = Db::select(db, QStringLiteral("SELECT fitemid FROM ") + table + codes.where(), codes.values());
    if (!query)
        return Result<QSet<qint64>>(query.problem());
    QSet<qint64> ids;
    while (query->next())
        ids.insert(query->value(0).toLongLong());
    // Tells a finished read from one cut short, whose ids would silently leave records out.
    if (query->lastError().isValid())
        return Result<QSet<qint64>>::failure(query->lastError().text());
    return ids;
}

} // namespace Dovrak::Report
