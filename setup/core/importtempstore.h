#pragma once

#include <QSqlDatabase>

#include <optional>

namespace Dovrak::Setup {

// The temporary store of the import's connection held in memory while the import runs. A row's
// savepoint keeps the original of each page the row changes in SQLite's statement journal, which past
// 64 KiB goes to a temporary file for the rest of the batch, one write a page and row: most of an
// import's time (measured: 11 s of 100,000 rows, 3.5 s in memory). In memory the journal is emptied
// as each row's savepoint is released, so it holds one row's pages at most. The connection's own
// setting comes back at the end: its other work (the sorts of reports) must not be held in memory
// unbounded. SQLite drops a connection's temporary tables and triggers when the setting changes, so
// a connection that has any keeps its setting.
class ImportTempStore
{
public:
    explicit ImportTempStore(const QSqlDatabase &db);
    ~ImportTempStore();
    ImportTempStore(const ImportTempStore &) = delete;
    ImportTempStore &operator=(const ImportTempStore &) = delete;

private:
    static constexpr int MemoryStore = 2; // PRAGMA temp_store: 0 default, 1 file, 2 memory
    QSqlDatabase m_db;
    std::optional<int> m_previous; // the setting to restore; none when it was left as it was
};

} // namespace Dovrak::Setup
