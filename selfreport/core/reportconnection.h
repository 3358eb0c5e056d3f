#pragma once

#include "common/platform/result.h"
#include "selfreport/core/reportformat.h"
#include "selfreport/core/reporttempspace.h"

#include <QString>

#include <memory>

struct sqlite3;

// The connection a user report's statement runs on, of its own: the account set opened read-only
// with query_only set, no value longer than the run's bound (printf and format refusing one, as the
// other functions do), temporary files within the run's bound, and no worker threads.
namespace Dovrak::SelfReport {

// The account set could not be opened or read: the system's words for the engine's `reason` (a busy,
// damaged or unreadable set), which goes as the details.
Problem accountSetProblem(const QString &reason);

class ReportConnection
{
public:
    // Opens the account set at `path`; never creates a file. On failure a message in the system's
    // words, the database's reason as its details.
    static Result<std::unique_ptr<ReportConnection>> open(const QString &path, qint64 valueBytes, qint64 tempBytes);
    ~ReportConnection();
    ReportConnection(const ReportConnection &) = delete;
    ReportConnection &operator=(const ReportConnection &) = delete;

    sqlite3 *handle() const { return m_handle; }
    // Whether a temporary file was refused a write for the bound.
    bool tempSpaceExceeded() const { return m_tempSpace.wasExceeded(); }

private:
    explicit ReportConnection(qint64 tempBytes) : m_tempSpace(tempBytes) { }

    // Closed in the destructor before the functions and the file system it uses go.
    ReportTempSpace m_tempSpace;
    std::unique_ptr<ReportFormatFunctions> m_formatFunctions;
    sqlite3 *m_handle = nullptr;
};

} // namespace Dovrak::SelfReport
