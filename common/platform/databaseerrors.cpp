#include "common/platform/databaseerrors.h"

#include <QLatin1StringView>

namespace Dovrak {

namespace {

struct Known
{
    QLatin1StringView text; // SQLite's wording of the error code (sqlite3_errstr)
    const QString *message;
};

// SQLite's texts for the result codes that come from the file and its surroundings rather than from
// the statement: SQLITE_BUSY, SQLITE_LOCKED, SQLITE_READONLY, SQLITE_FULL, SQLITE_IOERR,
// SQLITE_CORRUPT, SQLITE_NOTADB and SQLITE_CANTOPEN.
const Known KnownErrors[] = {
    {QLatin1StringView("database is locked"), &MsgDatabaseBusy},
    {QLatin1StringView("database table is locked"), &MsgDatabaseBusy},
    {QLatin1StringView("database schema is locked"), &MsgDatabaseBusy},
    {QLatin1StringView("attempt to write a readonly database"), &MsgDatabaseReadOnly},
    {QLatin1StringView("database or disk is full"), &MsgDatabaseFull},
    {QLatin1StringView("disk I/O error"), &MsgDatabaseIoError},
    {QLatin1StringView("database disk image is malformed"), &MsgDatabaseDamaged},
    {QLatin1StringView("file is not a database"), &MsgDatabaseDamaged},
    {QLatin1StringView("unable to open database file"), &MsgDatabaseCannotOpen},
};

} // namespace

std::optional<DatabaseProblem> databaseProblem(const QString &technicalText)
{
    for (const Known &known : KnownErrors) {
        if (technicalText.contains(known.text, Qt::CaseInsensitive))
            return DatabaseProblem{*known.message, technicalText};
    }
    return std::nullopt;
}

} // namespace Dovrak
