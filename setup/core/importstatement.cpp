/*
 * Prepares one SQL statement and, on each run, binds its values by position and steps it once for
 * the count of changed rows. The binding relies on the per-place text flags that prepare fills, so
 * prepare has to succeed before the first run.
 */
#include "setup/core/importstatement.h"

#include "common/db/columntypes.h"
#include "common/db/emptytext.h"

namespace Dovrak::Setup {

ImportStatement::ImportStatement(const QSqlDatabase &db) : m_db(db), m_statement(db) { }

Status ImportStatement::prepare(const QString &sql)
{
    const Result<QList<bool>> text = Db::textPlaceholders(sql,
                                                          [this](const QString &table) { return Db::tableColumns(m_db, table); });
    if (!text)
        return text.status();
    m_text = *text;
    return m_statement.prepare(sql);
}

Status ImportStatement::bindNext(int &place, const QString &value)
{
    const int at = place++;
    if (value.isNull() && m_text.value(at))
        return m_statement.bindText(at, QStringLiteral(""));
    return m_statement.bindText(at, value);
}

Status ImportStatement::bindNext(int &place, const QVariant &value)
{
    // A variant holding a string takes the text overload, so a null string is still checked
    // against its column.
    if (value.typeId() == QMetaType::QString)
        return bindNext(place, *static_cast<const QString *>(value.constData()));
    return m_statement.bind(place++, value);
}

Status ImportStatement::bindNext(int &place, const QList<QVariant> &values)
{
    for (const QVariant &value : values) {
        if (const Status bound = bindNext(place, value); !bound)
            return bound;
    }
    return {};
}

Result<int> ImportStatement::finish()
{
    const Result<bool> stepped = m_statement.next();
    // Reset comes before the check, so a failed step does not leave the statement active either.
    m_statement.reset();
    if (!stepped)
        return stepped.problem();
    return m_statement.changes();
}

} // namespace Dovrak::Setup
