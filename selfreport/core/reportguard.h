#pragma once

#include <QSet>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

// What a user report's statement may reach on its connection. The statement is the author's own SQL,
// so the guard lets it read tables and call functions only, never the users' passwords.
//
// Two checks together keep the password column out of reach. SQLite asks the authorizer about every
// column a statement names, and the guard refuses a statement that names the password column, also
// through a view or `select *`. SQLite does not ask about the columns it compares for a NATURAL JOIN
// or JOIN … USING, so the guard also reads the compiled program and refuses one that reads the
// column from the users' table or seeks an index that holds it, whichever way the statement got there.
//
// The second check needs to know where the column lives, which the guard reads from the schema as it
// is made, inside a read transaction that it keeps until it goes: every statement on the handle is
// then prepared against the schema the guard read. A guard that could not read it (another program
// holds the account set, the file is damaged) knows nothing to check against and refuses every
// statement.
namespace Dovrak::SelfReport {

enum class GuardRefusal {
    None,
    Forbidden,      // a write, ATTACH, PRAGMA, load_extension, fts3_tokenizer, …
    ReadsPasswords, // the users' password column
    Unguarded,      // anything at all: the guard could not read where the column lives
};

class ReportStatementGuard
{
public:
    // Hardens the connection (defensive mode, no tokenizer pointers), begins a read transaction,
    // finds where the password column lives, and answers SQLite's authorizer on `handle` until
    // destroyed, when the transaction ends.
    explicit ReportStatementGuard(sqlite3 *handle);
    ~ReportStatementGuard();
    ReportStatementGuard(const ReportStatementGuard &) = delete;
    ReportStatementGuard &operator=(const ReportStatementGuard &) = delete;

    // The first refusal the authorizer gave since the guard was made.
    GuardRefusal refusal() const { return m_refusal; }
    // Why the guard could not read where the password column lives (the database's own words); empty
    // when it could. A guard that could not refuses every statement (GuardRefusal::Unguarded).
    const QString &readFailure() const { return m_readFailure; }

    // Whether the program listed by `explain` (the statement prepared after "EXPLAIN ", with the run's
    // values bound) reads the password column; true also when the listing fails before its end, and
    // for every program when the guard could not read where the column lives. Steps `explain` to its
    // end.
    bool programReadsPasswords(sqlite3_stmt *explain) const;

private:
    static int authorize(void *guard, int action, const char *first, const char *second, const char *, const char *);
    // Empty when it found the column, or found that there is none; else why the schema could not be read.
    QString findPasswordColumn();

    sqlite3 *m_handle;
    GuardRefusal m_refusal = GuardRefusal::None;
    QString m_readFailure;
    int m_userTableRoot = 0;        // root page of the users' table in the main database; 0 when none
    int m_passwordColumn = -1;      // the password column's place in that table's records
    QSet<int> m_passwordIndexRoots; // root pages of the indexes that hold the column
};

} // namespace Dovrak::SelfReport
