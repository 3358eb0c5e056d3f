#pragma once

#include "common/db/sqlitestatement.h"
#include "common/platform/databaseerrors.h"
#include "common/platform/result.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <string_view>

namespace Dovrak::Stock {

// A statement of the stock library run on the connection's SQLite handle: the rows are read column
// by column in their stored types, without a variant per value. The movement layer, the stock rebuild
// and the cost runs' writes go through bill lines by the hundred thousand; the variant and text
// conversions of QSqlQuery cost more than SQLite's own reading. For the sources of the stock library
// and of the report core, which reads the items of a summary so (those that use it link SQLite).
class BillLineStatement
{
public:
    explicit BillLineStatement(const QSqlDatabase &db) : m_handle(Db::sqliteHandle(db)) { }
    ~BillLineStatement() { sqlite3_finalize(m_statement); }
    BillLineStatement(const BillLineStatement &) = delete;
    BillLineStatement &operator=(const BillLineStatement &) = delete;

    Status prepare(const QString &sql)
    {
        // A connection without an SQLite handle is no account set of this system.
        if (!m_handle)
            return Status::failure(MsgDatabaseDamaged);
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_statement, nullptr) != SQLITE_OK)
            return failure();
        return {};
    }
    // Binds the values to the places from `first` on (numbered from 0), as the driver binds them.
    Status bind(int first, const QVariantList &values)
    {
        for (int i = 0; i < values.size(); ++i) {
            if (const Status bound = bind(first + i, values.at(i)); !bound)
                return bound;
        }
        return {};
    }
    Status bind(int place, const QVariant &value)
    {
        return Db::bindAsTheDriver(m_statement, place + 1, value) == SQLITE_OK ? Status() : failure();
    }
    Status bind(int place, qint64 value)
    {
        return sqlite3_bind_int64(m_statement, place + 1, value) == SQLITE_OK ? Status() : failure();
    }
    Status bind(int place, double value)
    {
        return sqlite3_bind_double(m_statement, place + 1, value) == SQLITE_OK ? Status() : failure();
    }
    // Starts the statement over with the values bound.
    void reset() { sqlite3_reset(m_statement); }
    // The next row: SQLITE_ROW, SQLITE_DONE, or an error code.
    int step() { return sqlite3_step(m_statement); }

    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }
    bool isNull(int column) const { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    // The column's stored type: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int type(int column) const { return sqlite3_column_type(m_statement, column); }
    double number(int column) const { return sqlite3_column_double(m_statement, column); }
    std::string_view text(int column) const
    {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        return bytes ? std::string_view(bytes, size_t(sqlite3_column_bytes(m_statement, column))) : std::string_view();
    }

    // A text column as a QString: empty (null) for NULL, else its text as SQLite gives it.
    QString textOf(int column) const
    {
        if (isNull(column))
            return QString();
        const std::string_view bytes = text(column);
        return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    }

    Status failure() const { return Status::failure(m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString()); }

private:
    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
};

} // namespace Dovrak::Stock
