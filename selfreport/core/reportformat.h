#pragma once

#include <QHash>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_stmt;
struct sqlite3_value;

// SQLite's printf and format give NULL, with no error, for a text longer than their connection's
// length limit, and a statement would go on with the value silently lost. A report connection's own
// printf and format call SQLite's on a private connection with the same limit and fail as "string or
// blob too big" where SQLite's gave NULL for the length; every other outcome is SQLite's own. They
// fail so at once where the format repeats a character (%c with a precision) more often than the
// limit: SQLite's printf would go on repeating it one at a time, past the limit, for seconds.
namespace Dovrak::SelfReport {

class ReportFormatFunctions
{
public:
    // Defines printf and format on `handle` with its current length limit. The object must outlive
    // every statement of `handle`.
    explicit ReportFormatFunctions(sqlite3 *handle);
    ~ReportFormatFunctions();
    ReportFormatFunctions(const ReportFormatFunctions &) = delete;
    ReportFormatFunctions &operator=(const ReportFormatFunctions &) = delete;

private:
    static void call(sqlite3_context *context, int argc, sqlite3_value **argv);
    // SQLite's printf of `argc` values on the private connection; `marked` puts one character before
    // the format. Null when the private connection fails.
    sqlite3_stmt *statement(int argc, bool marked);
    // Steps `stmt` with the values bound; SQLite's result code.
    static int evaluate(sqlite3_stmt *stmt, int argc, sqlite3_value **argv);
    // Whether SQLite's printf gave NULL for these values because its text was too long.
    bool lostForLength(int argc, sqlite3_value **argv);

    sqlite3 *m_private = nullptr;
    qint64 m_lengthLimit = 0;
    QHash<int, sqlite3_stmt *> m_statements; // by 2 × values + marked
};

} // namespace Dovrak::SelfReport
