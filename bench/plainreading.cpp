/*
 * Wraps SQLite statements and turns their rows into tables by id, with helpers that compare stored
 * dates and codes. A caller prepares a statement, binds values, steps with `next` until it returns
 * false, then asks `finished` whether that was the end or an error. The table readers follow this
 * path and report through a shared flag.
 */
#include "bench/plainreading.h"

#include <cmath>
#include <cstdio>

namespace Dovrak::Bench::Plain {

bool failed(sqlite3 *db, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", what, sqlite3_errmsg(db));
    return false;
}

Statement::Statement(sqlite3 *db, const char *sql) : m_db(db)
{
    if (sqlite3_prepare_v2(db, sql, -1, &m_statement, nullptr) != SQLITE_OK) {
        failed(db, sql);
        sqlite3_finalize(m_statement);
        // The null handle marks the statement as unusable: binding, stepping, running and
        // resetting all test it and return false.
        m_statement = nullptr;
    }
}

Statement::~Statement()
{
    sqlite3_finalize(m_statement);
}

bool Statement::bind(int place, sqlite3_int64 value)
{
    return m_statement && sqlite3_bind_int64(m_statement, place, value) == SQLITE_OK;
}

bool Statement::bind(int place, std::string_view text)
{
    // `SQLITE_TRANSIENT` makes SQLite copy the text, so a temporary string may be bound.
    return m_statement && sqlite3_bind_text(m_statement, place, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}

bool Statement::bindNumber(int place, double value)
{
    return m_statement && sqlite3_bind_double(m_statement, place, value) == SQLITE_OK;
}

bool Statement::next()
{
    // `m_last` is not `SQLITE_DONE` here, so a statement that was never prepared is not taken for
    // an empty result.
    if (!m_statement)
        return false;
    m_last = sqlite3_step(m_statement);
    return m_last == SQLITE_ROW;
}

bool Statement::run()
{
    // The reset runs even when the step failed, and a step that yields a row counts as a failure.
    const bool done = m_statement && sqlite3_step(m_statement) == SQLITE_DONE;
    return (m_statement && sqlite3_reset(m_statement) == SQLITE_OK && done) || failed(m_db, "statement");
}

bool Statement::reset()
{
    // Clears the earlier end mark, so `finished` speaks only of the new run.
    m_last = SQLITE_OK;
    return (m_statement && sqlite3_reset(m_statement) == SQLITE_OK) || failed(m_db, "statement");
}

int dayNumber(std::string_view stored)
{
    if (stored.size() < 10 || stored[4] != '-' || stored[7] != '-')
        return 0;
    int day = 0;
    // Skips the dashes at 4 and 7: "2024-07-01 08:30" gives 20240701.
    for (const size_t at : {0, 1, 2, 3, 5, 6, 8, 9}) {
        const char c = stored[at];
        if (c < '0' || c > '9')
            return 0;
        day = day * 10 + (c - '0');
    }
    return day;
}

int compareCodes(std::string_view a, std::string_view b)
{
    // Bytes compare unsigned, so those of non-ASCII text sort after ASCII whatever the sign of
    // `char`.
    const auto folded = [](char c) { return int(static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c)); };
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        const int x = folded(a[i]);
        const int y = folded(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    // With the common part equal the shorter code comes first: "ab1" before "AB10".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::unordered_map<sqlite3_int64, ItemTexts> readItems(Statement &items, bool *ok)
{
    std::unordered_map<sqlite3_int64, ItemTexts> texts;
    while (items.next()) {
        // The texts are copied because a column's view ends with the next step; a repeated id
        // keeps its last row.
        texts[items.integer(0)] = {std::string(items.text(1)),
                                   std::string(items.text(2)),
                                   std::string(items.text(3)),
                                   std::string(items.text(4)),
                                   items.integer(5),
                                   items.number(6),
                                   items.number(7)};
    }
    *ok = items.finished() && *ok;
    return texts;
}

std::unordered_map<sqlite3_int64, Named> readNamed(Statement &records, bool *ok)
{
    std::unordered_map<sqlite3_int64, Named> named;
    while (records.next())
        named[records.integer(0)] = {std::string(records.text(1)), std::string(records.text(2))};
    *ok = records.finished() && *ok;
    return named;
}

std::unordered_map<sqlite3_int64, std::string> readNames(Statement &records, bool *ok)
{
    std::unordered_map<sqlite3_int64, std::string> names;
    while (records.next())
        names[records.integer(0)] = std::string(records.text(1));
    *ok = records.finished() && *ok;
    return names;
}

void printBeside(const char *report, long long plainRows, long long reportRows, double plainQty, double reportQty)
{
    const auto same = [](bool agree) { return agree ? "the same" : "NOT the same"; };
    // Row counts must match exactly; quantities 10.004 and 10.00 still pass as the same.
    std::printf("plain reading beside %s: %lld rows beside %lld (%s), quantity %.2f beside %.2f (%s)\n", report, plainRows,
                reportRows, same(plainRows == reportRows), plainQty, reportQty, same(std::fabs(plainQty - reportQty) < 0.005));
}

} // namespace Dovrak::Bench::Plain
