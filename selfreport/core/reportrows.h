#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

struct sqlite3_stmt;

// The rows a report's run holds, and the memory they take. A run weighs each row before it keeps
// it, so that a result beyond its limits is refused, not held: on the connection, from the values
// SQLite holds before they are copied; where the rows come from the run's own program
// (reportchildrun.h), from the values as they were read.
namespace Dovrak::SelfReport {

// What one run keeps and makes at most. `rows` and `bytes` bound the result held: the memory its rows
// and values take, weighed before each row is copied so that a giant one is refused, not copied.
// `valueBytes` bounds every text or blob the statement makes, also on the way to the result (the
// connection's length limit: no function builds a gigabyte), and `tempBytes` the temporary files of
// its sorting and grouping.
struct ResultLimits
{
    qsizetype rows = 1'000'000;
    qint64 bytes = qint64(512) * 1024 * 1024;
    qint64 valueBytes = qint64(32) * 1024 * 1024;
    qint64 tempBytes = qint64(256) * 1024 * 1024;
};

struct QueryResult
{
    QStringList columns;
    QList<QVariantList> rows; // values as the database holds them: integer, real, text, bytes or null
};

// The memory the current row of `stmt` takes once held, beyond nothing: its list's block of variants,
// and their texts and bytes (a text read from UTF-8 keeps one UTF-16 unit for each of its bytes).
qint64 heldRowBytes(sqlite3_stmt *stmt, int columns);
// The memory a row takes as it is held.
qint64 heldRowBytes(const QVariantList &row);

// The rows of a run, kept within its limits.
class HeldReportRows
{
public:
    explicit HeldReportRows(const ResultLimits &limits) : m_limits(limits) { }

    enum class Refusal { None, TooManyRows, TooManyBytes };

    // Why a row of `rowBytes` more would not fit; None when it fits.
    Refusal refusalOf(qint64 rowBytes) const;
    // Keeps the row; TooManyBytes when the list that holds the rows grew beyond the bound for it.
    Refusal keep(QVariantList row, qint64 rowBytes);
    // The bytes a next row may take at most.
    qint64 bytesLeft() const;

    QueryResult &result() { return m_result; }

private:
    ResultLimits m_limits;
    QueryResult m_result;
    qint64 m_rowsHeld = 0; // the rows' blocks and values, without the list that holds them
};

} // namespace Dovrak::SelfReport
