#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Dovrak::Bench {

namespace Plain {
class PostedRows;
}

// What the plain save references share: a connection to an account set on the SQLite C API opened as
// the program opens one, the statements prepared on it (finalized when it closes), and the save's
// transaction as the program runs it when a bill takes stock below zero.
class PlainConnection
{
public:
    PlainConnection();
    ~PlainConnection();
    PlainConnection(const PlainConnection &) = delete;
    PlainConnection &operator=(const PlainConnection &) = delete;

    // Opens the account set as the program does (and with `synchronous` as that pragma when given).
    bool open(const QString &path, const QString &synchronous, QString *error);
    // The connection, for a statement trace.
    sqlite3 *handle() const { return m_db; }

protected:
    // Prepares `sql` once for the life of the connection; on failure says why in `error`.
    sqlite3_stmt *prepare(const char *sql, QString *error);
    // Steps a statement whose rows are not needed to its end and resets it.
    bool runToEnd(sqlite3_stmt *statement, QString *error);
    QString lastError() const;

    // Half a unit of the last of the decimals stock's quantities are held with, what a plain program
    // judges "below zero" and "empty" by; and how close to zero a row's amount lies that surely holds
    // nothing whatever its figures: amounts are held as stored, so only a residue of its figures is none
    // (plainstockrule.h).
    struct ZeroBounds
    {
        double heldQuantity = 0;
        double emptyAmount = 1e-9;
    };
    // Reads the decimals once into m_bounds (Plain::heldQuantityBound).
    bool readZeroBounds(QString *error);

    // The clean-up after a write's posting, at the decimals read by readZeroBounds: the rows that surely
    // hold nothing (no quantity at those decimals, an amount within emptyAmount of zero) deleted through
    // the partial index of empty rows; then the rows the write posted to (`posted`: item and warehouse,
    // each once, ascending) that may still hold nothing summed afresh from their places' figures and
    // removed or written as the rule keeps them (Plain::PostedRows).
    bool removeEmptyRows(const std::vector<std::pair<qint64, qint64>> &posted, QString *error);

    // A row of the negative-stock list: the item and warehouse, its stock after the write, what the
    // write takes out there and the item as the list shows it (code, name, model, unit).
    struct ShortRow
    {
        qint64 item = 0;
        qint64 stock = 0;
        double stockQty = 0;
        double billQty = 0;
        QStringList itemTexts;
        bool operator==(const ShortRow &) const = default;
    };
    // Where a write changes the stock of `item` in warehouse `stock` by `qty`: when that lowers it and
    // leaves it below zero, appends the row the list shows for it to `rows` (every kind of bill).
    void listIfBelowZero(qint64 item, qint64 stock, double qty, QList<ShortRow> *rows);

    // Runs `attempt(&rows)` in a BEGIN IMMEDIATE transaction. The attempt lists in `rows` what it takes
    // below zero: with none it commits; with some it rolls back, since the list is put to the user with
    // no transaction open (who answers 继续 here), and runs again, committing when the list is
    // `same` as the one agreed to. A failed attempt rolls back and returns false.
    template<typename Rows, typename Attempt, typename Same> bool saveAsAgreed(Attempt attempt, Same same, QString *error)
    {
        std::optional<Rows> agreed;
        for (;;) {
            if (!runToEnd(m_begin, error))
                return false;
            Rows rows;
            const bool saved = attempt(&rows);
            if (saved && (rows.isEmpty() || (agreed && same(*agreed, rows))))
                return runToEnd(m_commit, error);
            QString ignored;
            runToEnd(m_rollback, &ignored);
            if (!saved)
                return false;
            agreed = rows;
        }
    }

    sqlite3 *m_db = nullptr;
    ZeroBounds m_bounds;

private:
    QList<sqlite3_stmt *> m_statements;
    sqlite3_stmt *m_begin = nullptr;
    sqlite3_stmt *m_commit = nullptr;
    sqlite3_stmt *m_rollback = nullptr;
    sqlite3_stmt *m_stockOf = nullptr;
    sqlite3_stmt *m_item = nullptr;
    sqlite3_stmt *m_removeEmpty = nullptr;
    std::unique_ptr<Plain::PostedRows> m_postedRows;
};

} // namespace Dovrak::Bench
