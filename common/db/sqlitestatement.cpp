/*
 * Runs SQL on the SQLite connection beneath a Qt connection, converting values and wording errors
 * as the Qt driver does. A statement is prepared first; then run() resets it, binds a full list of
 * values and steps to the first row, or the caller resets, binds and steps by hand. Preparing and
 * stepping ask the busy-wait sign before they touch SQLite, and a refusal comes back as an
 * ordinary failure. Error texts come from the connection's last error, so they are fetched right
 * after the call that failed.
 */
#include "common/db/sqlitestatement.h"

#include "common/db/busywait.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace Dovrak::Db {

namespace {

// Whether the Qt driver binds `value` as NULL: no value, or a null text, bytes, date or time.
bool isNullForTheDriver(const QVariant &value)
{
    // QVariant::isNull() in Qt 6 does not look inside the value: a variant holding QString()
    // reports not null, so the switch below asks the contained object itself.
    if (!value.isValid() || value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return static_cast<const QString *>(value.constData())->isNull();
    case QMetaType::QByteArray:
        return static_cast<const QByteArray *>(value.constData())->isNull();
    case QMetaType::QDate:
        return static_cast<const QDate *>(value.constData())->isNull();
    case QMetaType::QTime:
        return static_cast<const QTime *>(value.constData())->isNull();
    case QMetaType::QDateTime:
        return static_cast<const QDateTime *>(value.constData())->isNull();
    default:
        return false;
    }
}

// The text the Qt driver binds for a value that is no number and no bytes.
QString textForTheDriver(const QVariant &value)
{
    switch (value.typeId()) {
    // Milliseconds are kept: 2024-03-05T14:07:09.120 for a date with time, 14:07:09.120 for a time
    // alone.
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODateWithMs);
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    default:
        return value.toString();
    }
}

} // namespace

sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    // Another driver's handle holds another type, so the type name is checked before the cast that
    // relies on it.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

void closeSqliteHandle(sqlite3 *handle)
{
    // SQLite refuses the close with SQLITE_BUSY while a statement of the connection is not
    // finalized, so finalize them all first.
    sqlite3_close(handle);
}

int bindAsTheDriver(sqlite3_stmt *statement, int place, const QVariant &value)
{
    // Comes before the switch, where a null text would otherwise be bound as an empty one instead
    // of NULL.
    if (isNullForTheDriver(value))
        return sqlite3_bind_null(statement, place);
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const auto *bytes = static_cast<const QByteArray *>(value.constData());
        return sqlite3_bind_blob(statement, place, bytes->constData(), int(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(statement, place, value.toDouble());
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    // Widening to 64 bits keeps large unsigned values positive (4294967295 stays itself); a bool
    // becomes 0 or 1.
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, place, value.toLongLong());
    default: {
        const QString text = textForTheDriver(value);
        // The length is in bytes, 6 for a text of 3 QChars. SQLITE_TRANSIENT makes SQLite copy the
        // text, which is gone when this function returns.
        return sqlite3_bind_text16(statement, place, text.constData(), int(text.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

Status executeOnce(const QSqlDatabase &db, const char *sql)
{
    if (const QString refused = refusedWhileWaiting(QString::fromLatin1(sql)); !refused.isEmpty())
        return Status::failure(refused);
    sqlite3 *handle = sqliteHandle(db);
    // Without an SQLite handle the statement goes through the Qt driver, which reports its own
    // error.
    if (!handle) {
        QSqlQuery query(db);
        if (!query.exec(QString::fromLatin1(sql)))
            return Status::failure(query.lastError().text());
        return {};
    }
    if (sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        return Status::failure(QString::fromUtf8(sqlite3_errmsg(handle)) + QStringLiteral(" Unable to execute statement"));
    return {};
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

Status SqliteStatement::prepare(const QString &sql)
{
    if (const QString refused = refusedWhileWaiting(sql); !refused.isEmpty())
        return Status::failure(refused);
    if (!m_handle)
        return Status::failure(QStringLiteral("Driver not loaded"));
    // The earlier statement goes first, and the pointer is cleared so that a failed preparation
    // leaves none behind; finalizing null does nothing.
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    const void *tail = nullptr;
    if (sqlite3_prepare16_v3(m_handle, sql.constData(), int(sql.size() * sizeof(QChar)), SQLITE_PREPARE_PERSISTENT, &m_statement,
                             &tail)
        != SQLITE_OK) {
        // The message is read before the finalize, which could replace the connection's last
        // error.
        const Problem problem = failure(QStringLiteral("Unable to execute statement"));
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return problem;
    }
    // As the driver: one statement at a time, never a second one hidden after the first.
    const auto *end = sql.constData() + sql.size();
    // Blanks after the semicolon pass: "SELECT 1; " leaves a blank tail. "SELECT 1; SELECT 2"
    // leaves " SELECT 2" and is refused, as is a comment after the semicolon.
    if (QStringView(static_cast<const QChar *>(tail), end).trimmed().size() > 0) {
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return Status::failure(QStringLiteral("Unable to execute multiple statements at a time"));
    }
    return {};
}

Status SqliteStatement::bind(int first, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i) {
        // Stops at the first failure, with the earlier values already bound. With first = 2, two
        // values fill places 2 and 3, which SQLite numbers 3 and 4.
        if (const Status bound = bind(first + i, values.at(i)); !bound)
            return bound;
    }
    return {};
}

Status SqliteStatement::bind(int place, const QVariant &value)
{
    // SQLite rejects a bind on a statement that has been stepped and not reset, so reset() comes
    // before binding by hand.
    return bindAsTheDriver(m_statement, place + 1, value) == SQLITE_OK ? Status() : failure();
}

Status SqliteStatement::bindText(int place, const QString &text)
{
    if (text.isNull())
        return sqlite3_bind_null(m_statement, place + 1) == SQLITE_OK ? Status() : failure();
    const QByteArray bytes = text.toUtf8();
    return sqlite3_bind_text(m_statement, place + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT) == SQLITE_OK
        ? Status()
        : failure();
}

Result<bool> SqliteStatement::run(const QVariantList &values)
{
    // Checked before the reset, so a refused run leaves the statement where it stood; refuseStep()
    // sets the flag that makes failure() give the refusal.
    if (insideBusyWaitSign()) {
        refuseStep();
        return failure().problem();
    }
    // The result is ignored because it repeats the error of the previous step, not one of this
    // run.
    sqlite3_reset(m_statement);
    // Bindings survive a reset, so a list too short would silently reuse values of an earlier run.
    if (values.size() != sqlite3_bind_parameter_count(m_statement))
        return Result<bool>::failure(QStringLiteral("Parameter count mismatch"));
    for (int i = 0; i < values.size(); ++i) {
        if (bindAsTheDriver(m_statement, i + 1, values.at(i)) != SQLITE_OK)
            return failure(QStringLiteral("Unable to bind parameters"));
    }
    return next();
}

Result<bool> SqliteStatement::next()
{
    const int stepped = step();
    if (stepped == SQLITE_ROW)
        return true;
    if (stepped == SQLITE_DONE)
        return false;
    // A refused step did not reach SQLite, whose last error would then describe something else.
    const Problem problem = refused() ? failure().problem() : failure(QStringLiteral("Unable to fetch row"));
    // Resets after the message is taken, so that the failed statement holds no read open. At a
    // normal end the reset is left to the caller.
    sqlite3_reset(m_statement);
    return problem;
}

QVariant SqliteStatement::value(int column) const
{
    // Goes by the type stored in this row, which in SQLite can differ from row to row within one
    // column.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(m_statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        // Copies the bytes, since SQLite's buffer is gone once the statement steps or resets.
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    default:
        return QString(static_cast<const QChar *>(sqlite3_column_text16(m_statement, column)),
                       sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
    }
}

int SqliteStatement::changes() const
{
    // Counts for the connection, not this statement: read it before another write runs there. A
    // SELECT leaves the earlier count standing.
    return sqlite3_changes(m_handle);
}

int SqliteStatement::refuseStep()
{
    (void)refusedWhileWaiting(QString::fromUtf8(sqlite3_sql(m_statement)));
    m_refused = true;
    // Returned in place of a step, so callers that loop on SQLITE_ROW stop and find the reason in
    // failure().
    return SQLITE_AUTH;
}

Status SqliteStatement::failure() const
{
    if (refused())
        return Status::failure(StatementRefusedWhileWaiting);
    return Status::failure(m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString());
}

Problem SqliteStatement::failure(const QString &doing) const
{
    // Worded as the driver words its errors: SQLite's text, then what was being done.
    return Status::failure(QString::fromUtf8(sqlite3_errmsg(m_handle)) + u' ' + doing).problem();
}

} // namespace Dovrak::Db
