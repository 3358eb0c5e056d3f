/*
 * Opens a connection to an account set and does the stock work that follows a write's posting:
 * clearing empty rows and listing shortages. Statements made by prepare() are collected in one
 * list that the destructor finalizes. open() comes first, then readZeroBounds(), because both the
 * clean-up and the shortage check compare with the bound it stores.
 */
#include "bench/plainconnection.h"

#include "bench/benchsupport.h"
#include "bench/plainstockrule.h"

#include <QByteArray>

#include <sqlite3.h>

namespace Dovrak::Bench {

PlainConnection::PlainConnection() = default;

PlainConnection::~PlainConnection()
{
    // Whatever was built on the connection goes before it: sqlite3_close refuses with SQLITE_BUSY
    // while a statement is still unfinalized.
    m_postedRows.reset();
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
    // A statement that fails to prepare is not added to the list, and the message carries its SQL
    // to tell which one it was.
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
    // The reset readies the statement for its next run and keeps its bindings; after a failed step
    // it reports that same error, so lastError() below still fits.
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) {
        *error = lastError();
        return false;
    }
    return true;
}

bool PlainConnection::open(const QString &path, const QString &synchronous, QString *error)
{
    if (openPlainConnection(path, SQLITE_OPEN_READWRITE, &m_db) != SQLITE_OK) {
        *error = lastError();
        return false;
    }
    // As Db::openAccountSet sets up every connection to an account set.
    sqlite3_exec(m_db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr);
    // Comes after the FULL above so that the caller's setting wins.
    if (!synchronous.isEmpty())
        sqlite3_exec(m_db, QStringLiteral("PRAGMA synchronous = %1").arg(synchronous).toUtf8().constData(), nullptr, nullptr,
                     nullptr);
    m_begin = prepare("BEGIN IMMEDIATE", error);
    m_commit = prepare("COMMIT", error);
    m_rollback = prepare("ROLLBACK", error);
    m_stockOf = prepare("SELECT sum(fqty) FROM tblTimeStock WHERE fitemid = ? AND fstockid IS ?", error);
    m_item = prepare("SELECT fnumber, fname, ifnull(fmodel, ''), ifnull(funit, '') FROM icitem WHERE fitemid = ?", error);
    // The first two conditions are those of the partial index of empty rows, so that it serves.
    m_removeEmpty = prepare("DELETE FROM tblTimeStock WHERE abs(ifnull(fqty, 0)) < 0.5 AND abs(ifnull(famount, 0)) < 0.005 "
                            "AND abs(ifnull(fqty, 0)) < ? AND abs(ifnull(famount, 0)) < ?",
                            error);
    m_postedRows = std::make_unique<Plain::PostedRows>(m_db);
    if (!m_postedRows->ok() && error->isEmpty())
        *error = lastError();
    return error->isEmpty();
}

void PlainConnection::listIfBelowZero(qint64 item, qint64 stock, double qty, QList<ShortRow> *rows)
{
    // Only a real lowering goes on: with a bound of 0.005, a change of +3 or -0.004 ends here and
    // -3 does not.
    if (qty > -m_bounds.heldQuantity)
        return;
    sqlite3_bind_int64(m_stockOf, 1, item);
    sqlite3_bind_int64(m_stockOf, 2, stock);
    // sum() gives a row even when nothing matches; its NULL then reads as 0.
    const double after = sqlite3_step(m_stockOf) == SQLITE_ROW ? sqlite3_column_double(m_stockOf, 0) : 0.0;
    sqlite3_reset(m_stockOf);
    if (after > -m_bounds.heldQuantity)
        return;
    // The quantity taken out is listed as a positive number: a change of -5 that leaves -2 gives a
    // stock of -2 and a bill quantity of 5.
    ShortRow row{item, stock, after, -qty, {}};
    sqlite3_bind_int64(m_item, 1, item);
    // An item without a row in icitem is still listed, with no texts.
    if (sqlite3_step(m_item) == SQLITE_ROW) {
        for (int column = 0; column < 4; ++column)
            row.itemTexts.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(m_item, column))));
    }
    sqlite3_reset(m_item);
    rows->append(row);
}

bool PlainConnection::readZeroBounds(QString *error)
{
    const std::optional<double> held = Plain::heldQuantityBound(m_db);
    if (!held) {
        *error = lastError();
        return false;
    }
    m_bounds.heldQuantity = *held;
    return true;
}

bool PlainConnection::removeEmptyRows(const std::vector<std::pair<qint64, qint64>> &posted, QString *error)
{
    // With a bound of 0.005, a row of quantity 0.001 and amount 0 is deleted, while one of
    // quantity 0 and amount 0.003 stays, as 0.003 is not below emptyAmount; if posted to, it is
    // left to settleAll().
    sqlite3_bind_double(m_removeEmpty, 1, m_bounds.heldQuantity);
    sqlite3_bind_double(m_removeEmpty, 2, m_bounds.emptyAmount);
    if (!runToEnd(m_removeEmpty, error))
        return false;
    if (m_postedRows && m_postedRows->settleAll(posted, m_bounds.heldQuantity))
        return true;
    *error = lastError();
    return false;
}

} // namespace Dovrak::Bench
