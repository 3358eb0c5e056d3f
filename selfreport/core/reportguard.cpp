#include "selfreport/core/reportguard.h"

#include <QList>

#include <sqlite3.h>

#include <cstring>

namespace Dovrak::SelfReport {

namespace {

bool namesUserPasswords(const char *table, const char *column)
{
    return table && column && sqlite3_stricmp(table, "tblUser") == 0 && sqlite3_stricmp(column, "fPassword") == 0;
}

bool isForbiddenFunction(const char *name)
{
    // load_extension would load code; fts3_tokenizer hands out and replaces a pointer to code.
    return name && (sqlite3_stricmp(name, "load_extension") == 0 || sqlite3_stricmp(name, "fts3_tokenizer") == 0);
}

// Every whole number the first column of `sql` gives on `handle`; with `failure` set to the database's
// reason when the read fails, which then gives nothing.
QList<int> readNumbers(sqlite3 *handle, const char *sql, QString &failure)
{
    QList<int> numbers;
    sqlite3_stmt *stmt = nullptr;
    int step = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    if (step == SQLITE_OK) {
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW)
            numbers.append(sqlite3_column_int(stmt, 0));
    }
    if (step != SQLITE_DONE) {
        failure = QString::fromUtf8(sqlite3_errmsg(handle));
        numbers.clear();
    }
    sqlite3_finalize(stmt);
    return numbers;
}

// One instruction of a listed program, as far as the check needs it.
struct GuardInstruction
{
    enum Kind { OpensTable, ReadsColumn, ReadsRecord } kind;
    int cursor;
    int operand; // OpensTable: the root page; ReadsColumn: the column
};

} // namespace

ReportStatementGuard::ReportStatementGuard(sqlite3 *handle) : m_handle(handle)
{
    sqlite3_db_config(handle, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    // The read transaction begins with the first read below: a set that another program holds fails
    // that read after the one wait, and once it is read no other program can change the schema under
    // the statements until the guard goes.
    if (sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        m_readFailure = QString::fromUtf8(sqlite3_errmsg(handle));
    else
        m_readFailure = findPasswordColumn();
    sqlite3_set_authorizer(handle, &ReportStatementGuard::authorize, this);
}

ReportStatementGuard::~ReportStatementGuard()
{
    sqlite3_set_authorizer(m_handle, nullptr, nullptr);
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

QString ReportStatementGuard::findPasswordColumn()
{
    QString failure;
    const QList<int> roots = readNumbers(
        m_handle, "SELECT rootpage FROM main.sqlite_schema WHERE type = 'table' AND name = 'tblUser' COLLATE NOCASE", failure);
    if (!failure.isEmpty() || roots.isEmpty())
        return failure;
    const QList<int> columns = readNumbers(
        m_handle, "SELECT cid FROM pragma_table_info('tblUser', 'main') WHERE name = 'fPassword' COLLATE NOCASE", failure);
    if (!failure.isEmpty() || columns.isEmpty())
        return failure;
    // An index holds the column when it names it, or an expression of it.
    const QList<int> indexes = readNumbers(
        m_handle,
        "SELECT s.rootpage FROM main.sqlite_schema s WHERE s.type = 'index' AND s.tbl_name = 'tblUser' COLLATE NOCASE "
        "AND (s.sql LIKE '%fPassword%' OR EXISTS (SELECT 1 FROM pragma_index_xinfo(s.name, 'main') x "
        "WHERE x.name = 'fPassword' COLLATE NOCASE))",
        failure);
    if (!failure.isEmpty())
        return failure;
    m_userTableRoot = roots.first();
    m_passwordColumn = columns.first();
    m_passwordIndexRoots = QSet<int>(indexes.cbegin(), indexes.cend());
    return {};
}

int ReportStatementGuard::authorize(void *guard, int action, const char *first, const char *second, const char *, const char *)
{
    auto *self = static_cast<ReportStatementGuard *>(guard);
    GuardRefusal refusal = GuardRefusal::Forbidden;
    if (!self->m_readFailure.isEmpty()) {
        if (self->m_refusal == GuardRefusal::None)
            self->m_refusal = GuardRefusal::Unguarded;
        return SQLITE_DENY;
    }
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        // second is the function's name.
        if (!isForbiddenFunction(second))
            return SQLITE_OK;
        break;
    case SQLITE_READ:
        // first and second are the table and the column, also when a view reads them.
        if (!namesUserPasswords(first, second))
            return SQLITE_OK;
        refusal = GuardRefusal::ReadsPasswords;
        break;
    default:
        break;
    }
    if (self->m_refusal == GuardRefusal::None)
        self->m_refusal = refusal;
    return SQLITE_DENY;
}

bool ReportStatementGuard::programReadsPasswords(sqlite3_stmt *explain) const
{
    // The listing's columns: addr, opcode, p1, p2, p3, p4, p5, comment.
    QList<GuardInstruction> program;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(explain)) == SQLITE_ROW) {
        // An instruction that cannot be read (no memory for its text) may be the one that reads.
        const char *opcode = reinterpret_cast<const char *>(sqlite3_column_text(explain, 1));
        if (!opcode)
            return true;
        const int p1 = sqlite3_column_int(explain, 2);
        const int p2 = sqlite3_column_int(explain, 3);
        const int database = sqlite3_column_int(explain, 4);
        if ((std::strcmp(opcode, "OpenRead") == 0 || std::strcmp(opcode, "ReopenIdx") == 0) && database == 0)
            program.append({GuardInstruction::OpensTable, p1, p2});
        else if (std::strcmp(opcode, "Column") == 0)
            program.append({GuardInstruction::ReadsColumn, p1, p2});
        else if (std::strcmp(opcode, "RowData") == 0)
            program.append({GuardInstruction::ReadsRecord, p1, 0});
    }
    // A listing that did not come to its end proves nothing, and neither does one read against
    // nothing.
    if (step != SQLITE_DONE || !m_readFailure.isEmpty())
        return true;
    if (m_userTableRoot == 0)
        return false;
    // A cursor's reads may stand before its opening in the listing (subroutines, co-routines).
    QSet<int> userCursors;
    for (const GuardInstruction &op : program) {
        if (op.kind != GuardInstruction::OpensTable)
            continue;
        if (m_passwordIndexRoots.contains(op.operand))
            return true;
        if (op.operand == m_userTableRoot)
            userCursors.insert(op.cursor);
    }
    for (const GuardInstruction &op : program) {
        if (!userCursors.contains(op.cursor))
            continue;
        if (op.kind == GuardInstruction::ReadsRecord
            || (op.kind == GuardInstruction::ReadsColumn && op.operand == m_passwordColumn))
            return true;
    }
    return false;
}

} // namespace Dovrak::SelfReport
