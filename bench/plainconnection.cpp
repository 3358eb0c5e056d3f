#include "bench/plainconnection.h"

#include <QByteArray>

#include <sqlite3.h>

#include <algorithm>

namespace Dovrak::Bench {

namespace {

// Half a unit of the last of `decimals` decimals, never closer to zero than 1e-9.
double halfUnitOfDecimals(int decimals)
{
    double scale = 1;
    for (int i = 0; i < std::clamp(decimals, 0, 15); ++i)
        scale *= 10;
    return std::max(0.5 / scale, 1e-9);
}

} // namespace

PlainConnection::~PlainConnection()
{
    for (sqlite3_stmt *statement : std::as_const(m_statements))
        sqlite3_finalize(statement);
    if (m_db)
        sqlite3_close(m_db);
}

QString PlainConnection::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

sqlite3_stmt *PlainConnection::prepare(const char *sql, QString *error)
{
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        *error = lastError() + QStringLiteral(": ") + QString::fromUtf8(sql);
        return nullptr;
    }
    m_statements.append(statement);
    return statement;
}

bool PlainConnection::runToEnd(sqlite3_stmt *statement, QString *error)
{
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) { }
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        *error = lastError();
        return false;
    }
    return true;
}

bool PlainConnection::open(const QString &path, const QString &synchronous, QString *error)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = lastError();
        return false;
    }
    sqlite3_busy_timeout(m_db, 5000);
    // As Db::openAccountSet sets up every connection to an account set.
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    if (!synchronous.isEmpty())
        sqlite3_exec(m_db, QStringLiteral("PRAGMA synchronous = %1").arg(synchronous).toUtf8().constData(), nullptr, nullptr,
                     nullptr);
    m_begin = prepare("BEGIN IMMEDIATE", error);
    m_commit = prepare("COMMIT", error);
    m_rollback = prepare("ROLLBACK", error);
    m_stockOf = prepare("SELECT sum(fqty) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?", error);
    m_item = prepare("SELECT fnumber, fname, ifnull(fmodel, ''), ifnull(funit, '') FROM icitem WHERE fitemid = ?", error);
    return error->isEmpty();
}

void PlainConnection::listIfBelowZero(qint64 item, qint64 stock, double qty, QList<ShortRow> *rows)
{
    if (qty > -m_bounds.heldQuantity)
        return;
    sqlite3_bind_int64(m_stockOf, 1, item);
    sqlite3_bind_int64(m_stockOf, 2, stock);
    const double after = sqlite3_step(m_stockOf) == SQLITE_ROW ? sqlite3_column_double(m_stockOf, 0) : 0.0;
    sqlite3_reset(m_stockOf);
    if (after > -m_bounds.heldQuantity)
        return;
    ShortRow row{item, stock, after, -qty, {}};
    sqlite3_bind_int64(m_item, 1, item);
    if (sqlite3_step(m_item) == SQLITE_ROW) {
        for (int column = 0; column < 4; ++column)
            row.itemTexts.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_item, column))));
    }
    sqlite3_reset(m_item);
    rows->append(row);
}

bool PlainConnection::readZeroBounds(QString *error)
{
    sqlite3_stmt *decimals = nullptr;
    if (sqlite3_prepare_v2(
            m_db,
            "SELECT (SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 8), "
            "(SELECT max(fNumberDec) FROM tblBillInfoEntry WHERE ftypeid IN (1, 3, 5, 9) AND fFieldName = 'fqty'), "
            "(SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 48)",
            -1, &decimals, nullptr)
            != SQLITE_OK
        || sqlite3_step(decimals) != SQLITE_ROW) {
        *error = lastError();
        sqlite3_finalize(decimals);
        return false;
    }
    const int shown = sqlite3_column_type(decimals, 0) == SQLITE_NULL ? 2 : sqlite3_column_int(decimals, 0);
    m_bounds.heldQuantity = halfUnitOfDecimals(
        std::max({shown, sqlite3_column_int(decimals, 1), sqlite3_column_int(decimals, 2)}));
    sqlite3_finalize(decimals);
    return true;
}

} // namespace Dovrak::Bench
