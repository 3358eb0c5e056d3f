#include "selfreport/core/reportconnection.h"

#include "common/platform/databaseerrors.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>

namespace Dovrak::SelfReport {

Problem accountSetProblem(const QString &reason)
{
    const std::optional<DatabaseProblem> known = databaseProblem(reason);
    return Status::failure(known ? known->message : MsgDatabaseCannotOpen, reason).problem();
}

Result<std::unique_ptr<ReportConnection>> ReportConnection::open(const QString &path, qint64 valueBytes, qint64 tempBytes)
{
    using R = Result<std::unique_ptr<ReportConnection>>;
    std::unique_ptr<ReportConnection> connection(new ReportConnection(tempBytes));
    const QByteArray file = path.toUtf8();
    const int opened = sqlite3_open_v2(file.constData(), &connection->m_handle, SQLITE_OPEN_READONLY,
                                       connection->m_tempSpace.vfsName());
    if (opened != SQLITE_OK) {
        // The user is told in words of the system; SQLite's reason, without the file's path, goes as
        // the details.
        const QString reason = connection->m_handle ? QString::fromUtf8(sqlite3_errmsg(connection->m_handle))
                                                    : QString::fromUtf8(sqlite3_errstr(opened));
        return accountSetProblem(reason);
    }
    sqlite3 *handle = connection->m_handle;
    sqlite3_busy_timeout(handle, 5000);
    // Temporary tables and sorts go to files, where the bound holds, not to memory.
    sqlite3_exec(handle, "PRAGMA query_only = 1; PRAGMA temp_store = FILE", nullptr, nullptr, nullptr);
    sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, int(std::clamp<qint64>(valueBytes, 1, INT_MAX)));
    sqlite3_limit(handle, SQLITE_LIMIT_WORKER_THREADS, 0);
    connection->m_formatFunctions = std::make_unique<ReportFormatFunctions>(handle);
    return R(std::move(connection));
}

ReportConnection::~ReportConnection()
{
    sqlite3_close_v2(m_handle);
    m_handle = nullptr;
}

} // namespace Dovrak::SelfReport
