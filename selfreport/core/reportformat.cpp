#include "selfreport/core/reportformat.h"

#include <QByteArray>

#include <sqlite3.h>

#include <cstring>

namespace Dovrak::SelfReport {

namespace {

// The values of a printf call as its format takes them, the first value being the format.
class PrintfValues
{
public:
    PrintfValues(int argc, sqlite3_value **argv) : m_argc(argc), m_argv(argv) { }
    // The next value as a whole number, 0 when none is left; what a '*' takes.
    qint64 nextNumber() { return m_next < m_argc ? sqlite3_value_int64(m_argv[m_next++]) : 0; }
    void skip() { ++m_next; }

private:
    int m_argc;
    sqlite3_value **m_argv;
    int m_next = 1;
};

// The precision after a '.' at `*format`: digits, or '*' taking a value (a negative one counts as its
// size). `*format` is left after it.
qint64 readPrintfPrecisionAfterDot(const char **format, PrintfValues &values)
{
    const char *f = *format + 1;
    qint64 precision = 0;
    if (*f == '*') {
        const int taken = int(values.nextNumber());
        precision = taken >= 0 ? taken : (taken >= -2147483647 ? -qint64(taken) : -1);
        ++f;
    } else {
        quint32 digits = 0;
        for (; *f >= '0' && *f <= '9'; ++f)
            digits = digits * 10 + quint32(*f - '0');
        precision = digits & 0x7fffffff;
    }
    *format = f;
    return precision;
}

// The precision of the conversion that starts after a '%' at `*format`, read as SQLite's printf reads
// flags, width, precision and length, a '*' taking a value; `*format` is left on the conversion's
// letter. -1 without a precision.
qint64 readPrintfPrecision(const char **format, PrintfValues &values)
{
    const char *f = *format;
    char c = *f;
    qint64 precision = -1;
    bool done = false;
    do {
        if (c != 0 && std::strchr("-+ #!0,", c)) // flags
            continue;
        if (c == 'l') { // length: the letter follows
            c = *++f;
            if (c == 'l')
                c = *++f;
            done = true;
        } else if (c >= '1' && c <= '9') { // width
            while ((c = *++f) >= '0' && c <= '9') { }
            done = c != '.' && c != 'l';
            if (!done)
                --f;
        } else if (c == '*') { // width from a value
            values.nextNumber();
            if ((c = f[1]) != '.' && c != 'l') {
                c = *++f;
                done = true;
            }
        } else if (c == '.') {
            precision = readPrintfPrecisionAfterDot(&f, values);
            c = *f;
            done = c != 'l';
            if (!done)
                --f;
        } else {
            done = true;
        }
    } while (!done && (c = *++f) != 0);
    *format = f;
    return precision;
}

// Whether SQLite's printf would repeat a character (%c with a precision) more than `limit` times.
bool printfRepeatsBeyond(const char *format, int argc, sqlite3_value **argv, qint64 limit)
{
    PrintfValues values(argc, argv);
    for (const char *f = format; *f; ++f) {
        if (*f != '%')
            continue;
        if (*++f == 0)
            return false;
        const qint64 precision = readPrintfPrecision(&f, values);
        const char conversion = *f;
        if (conversion == 'c' && precision > limit)
            return true;
        // SQLite's printf stops at a letter it does not know, or at the end; %% and %n take no value.
        if (conversion == 0 || !std::strchr("dsgzqQwcouxXfeEGiprn%", conversion))
            return false;
        if (conversion != '%' && conversion != 'n')
            values.skip();
    }
    return false;
}

} // namespace

ReportFormatFunctions::ReportFormatFunctions(sqlite3 *handle)
{
    m_lengthLimit = sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1);
    if (sqlite3_open_v2(":memory:", &m_private, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK)
        sqlite3_limit(m_private, SQLITE_LIMIT_LENGTH, int(m_lengthLimit));
    constexpr int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const char *name : {"printf", "format"})
        sqlite3_create_function_v2(handle, name, -1, flags, this, &ReportFormatFunctions::call, nullptr, nullptr, nullptr);
}

ReportFormatFunctions::~ReportFormatFunctions()
{
    for (sqlite3_stmt *stmt : std::as_const(m_statements))
        sqlite3_finalize(stmt);
    sqlite3_close(m_private);
}

sqlite3_stmt *ReportFormatFunctions::statement(int argc, bool marked)
{
    const int key = 2 * argc + (marked ? 1 : 0);
    if (sqlite3_stmt *prepared = m_statements.value(key))
        return prepared;
    QByteArray sql = "SELECT printf(";
    for (int i = 1; i <= argc; ++i) {
        if (i > 1)
            sql += ", ";
        sql += (i == 1 && marked ? "'x' || ?" : "?") + QByteArray::number(i);
    }
    sql += ')';
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(m_private, sql.constData(), int(sql.size()), &prepared, nullptr) != SQLITE_OK) {
        sqlite3_finalize(prepared);
        return nullptr;
    }
    m_statements.insert(key, prepared);
    return prepared;
}

int ReportFormatFunctions::evaluate(sqlite3_stmt *stmt, int argc, sqlite3_value **argv)
{
    for (int i = 0; i < argc; ++i) {
        if (const int bound = sqlite3_bind_value(stmt, i + 1, argv[i]); bound != SQLITE_OK)
            return bound;
    }
    return sqlite3_step(stmt);
}

bool ReportFormatFunctions::lostForLength(int argc, sqlite3_value **argv)
{
    // SQLite's printf also gives NULL for a format that makes no text at all (printf('')); the same
    // values with one character before the format make a text then, and NULL again only for length.
    if (argc == 0 || sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return false;
    sqlite3_stmt *marked = statement(argc, true);
    if (!marked)
        return true;
    const bool lost = evaluate(marked, argc, argv) != SQLITE_ROW || sqlite3_column_type(marked, 0) == SQLITE_NULL;
    sqlite3_reset(marked);
    sqlite3_clear_bindings(marked);
    return lost;
}

void ReportFormatFunctions::call(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *self = static_cast<ReportFormatFunctions *>(sqlite3_user_data(context));
    const auto *format = argc > 0 ? reinterpret_cast<const char *>(sqlite3_value_text(argv[0])) : nullptr;
    if (format && printfRepeatsBeyond(format, argc, argv, self->m_lengthLimit)) {
        sqlite3_result_error_toobig(context);
        return;
    }
    sqlite3_stmt *plain = self->statement(argc, false);
    if (!plain) {
        sqlite3_result_error(context, sqlite3_errmsg(self->m_private), -1);
        return;
    }
    const int step = evaluate(plain, argc, argv);
    if (step != SQLITE_ROW) {
        sqlite3_result_error(context, sqlite3_errmsg(self->m_private), -1);
        sqlite3_result_error_code(context, step);
    } else if (sqlite3_column_type(plain, 0) == SQLITE_NULL && self->lostForLength(argc, argv)) {
        sqlite3_result_error_toobig(context);
    } else {
        sqlite3_result_value(context, sqlite3_column_value(plain, 0));
    }
    sqlite3_reset(plain);
    sqlite3_clear_bindings(plain);
}

} // namespace Dovrak::SelfReport
