#pragma once

#include <QList>
#include <QStringList>
#include <QVariantList>

// The rows a report's run holds, and the memory they take. The window's side weighs each row the
// report's program sends before it decodes it (reportchannel.h), from the sizes the frame gives, so
// that a result beyond its limits is refused, not held or copied.
namespace Dovrak::SelfReport {

// What one run keeps and makes at most. `rows` and `bytes` bound the result held: the memory its
// columns, rows and values take, weighed before each row is decoded so that a giant one is refused,
// not copied. A preview holds at most 500 pages, which a sound result fills with a few megabytes; the
// bound leaves room for long texts and keeps the program's memory in hand: while a row comes it holds
// up to twice the bound, and while a result is laid out for its preview about three times (its
// records beside its rows).
// `valueBytes` bounds every text or blob the statement makes, also on the way to the result (the
// connection's length limit: no function builds a gigabyte), and `tempBytes` the temporary files of
// its sorting and grouping.
struct ResultLimits
{
    qsizetype rows = 1'000'000;
    qint64 bytes = qint64(48) * 1024 * 1024;
    qint64 valueBytes = qint64(32) * 1024 * 1024;
    qint64 tempBytes = qint64(256) * 1024 * 1024;
};

struct QueryResult
{
    QStringList columns;
    QList<QVariantList> rows; // values as the database holds them: integer, real, text, bytes or null
};

// The memory a row takes once held, beyond nothing: its list's block of variants, and their texts and
// bytes. A text read from UTF-8 keeps one UTF-16 unit for each of its bytes (QString::fromUtf8 makes
// room for the most it may need and keeps it).
class RowWeight
{
public:
    explicit RowWeight(qsizetype columns);
    void addText(qint64 utf8Bytes);
    void addBlob(qint64 bytes);
    qint64 bytes() const { return m_bytes; }

private:
    qint64 m_bytes;
};

// The memory a list of texts takes once held: the result's column names.
qint64 heldTextsBytes(const QStringList &texts);

// The memory a run's result takes once held, counted without the result: its column names, its rows
// as each was weighed, and the list that holds the rows. The window's side counts the rows it holds
// so (HeldReportRows); the report's program counts the same from what it sends, so that it knows
// the longest frame the window's side takes next (ReportChannel::longestFrame).
class ResultBytes
{
public:
    explicit ResultBytes(qint64 bound) : m_bound(bound) { }

    void addColumns(const QStringList &columns) { m_held += heldTextsBytes(columns); }
    void addRow(qint64 rowBytes)
    {
        m_held += rowBytes;
        ++m_rows;
    }
    // The column names, the rows' blocks and values, without the list that holds the rows.
    qint64 held() const { return m_held; }
    // The bytes a next row may take at most within the bound, the list grown by its place included.
    qint64 bytesLeft() const;

private:
    qint64 m_bound;
    qint64 m_held = 0;
    qsizetype m_rows = 0;
};

// The rows of a run, kept within its limits.
class HeldReportRows
{
public:
    explicit HeldReportRows(const ResultLimits &limits) : m_limits(limits), m_bytes(limits.bytes) { }

    enum class Refusal { None, TooManyRows, TooManyBytes };

    // Keeps the result's columns; TooManyBytes when their names alone take more than the bound.
    Refusal keepColumns(QStringList columns);
    // Why a row of `rowBytes` more would not fit; None when it fits.
    Refusal refusalOf(qint64 rowBytes) const;
    // Keeps the row; TooManyBytes when the list that holds the rows grew beyond the bound for it.
    Refusal keep(QVariantList row, qint64 rowBytes);
    // The bytes a next row may take at most.
    qint64 bytesLeft() const { return m_bytes.bytesLeft(); }

    QueryResult &result() { return m_result; }
    const QueryResult &result() const { return m_result; }

private:
    ResultLimits m_limits;
    ResultBytes m_bytes;
    QueryResult m_result;
};

} // namespace Dovrak::SelfReport
