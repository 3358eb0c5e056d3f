#pragma once

#include <QByteArray>

#include <memory>

struct sqlite3_vfs;

// The disk a user report's statement may fill with SQLite's temporary files. Sorting, grouping and
// DISTINCT over a large join spill to such files, and the statement's author decides how large they
// grow; a run's connection opens its files through a file system of its own that passes the
// database's own files on untouched and counts what the temporary ones hold. A write beyond the bound
// fails as a full disk, and the run is refused.
namespace Dovrak::SelfReport {

struct TempSpaceState;

class ReportTempSpace
{
public:
    // Registers the file system under a name of its own, over SQLite's default one.
    explicit ReportTempSpace(qint64 boundBytes);
    // Unregisters it; the connections opened through it must be closed before.
    ~ReportTempSpace();
    ReportTempSpace(const ReportTempSpace &) = delete;
    ReportTempSpace &operator=(const ReportTempSpace &) = delete;

    // The name to open a connection with (sqlite3_open_v2's last argument).
    const char *vfsName() const { return m_name.constData(); }
    // Whether a write was refused for the bound.
    bool wasExceeded() const;
    // The bytes the temporary files hold now.
    qint64 bytesHeld() const;

private:
    QByteArray m_name;
    std::unique_ptr<TempSpaceState> m_state;
};

} // namespace Dovrak::SelfReport
