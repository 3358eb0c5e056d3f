#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Dovrak::Db {

// The texts the program shows when an account set cannot be opened.
inline const QString MsgCannotOpen = QStringLiteral("数据库文件不存在或读取错误!");

// Why an account set could not be opened, for a window that words the case in its own way.
enum class ConnectionProblem {
    CannotOpen = 1, // the file is not there, cannot be read or is no account set
    Busy,           // another connection or program holds the set; it is there and whole
};

// The failure of an opening whose cause (the database's or the file's own words) is `cause`: busy in
// the words every window uses for a set that another program holds (MsgDatabaseBusy, a set that a
// user must not take for lost), otherwise "数据库文件不存在或读取错误!"; an error with the code of its
// case and the cause as details.
Problem openProblem(const QString &cause);

// Whether `outcome` is such a failure, of either case: an error, so that a refusal of the work's own
// that shares a code with it is not taken for one.
template<typename Self> bool failedToOpen(const Failable<Self> &outcome)
{
    return outcome.kind() == Failure::Error && (outcome.is(ConnectionProblem::CannotOpen) || outcome.is(ConnectionProblem::Busy));
}

// A check of a file before the program changes anything in it.
using OpenCheck = std::function<Status(const QSqlDatabase &)>;

// Opens an existing account set under `connectionName`. A missing or unreadable file, a file that is
// not a database, and an empty database (a file of zero bytes among them) fail with the reason; no
// file is ever created. `check`, when given, runs next and its failure is the result; only then is
// the connection set up as every connection to an account set is: a write-ahead log (readers never
// wait for a writer, and a set that the last program has closed is one whole file again),
// synchronous=FULL (a committed save survives a power cut) and no foreign-key enforcement.
Result<QSqlDatabase> openAccountSet(const QString &path, const QString &connectionName, const OpenCheck &check = {});

// Opens a database file as it is, changing nothing in it on opening (no journal mode, no pragma):
// the source of a copy and the copy itself while it is being made and checked. Never creates a file.
enum class FileAccess { ReadOnly, ReadWrite };
Result<QSqlDatabase> openDatabaseFile(const QString &path, const QString &connectionName, FileAccess access);

// The name under which openConnection opens the existing file at `path` as it is, for reading only or
// for reading and writing, never creating it.
QString existingFileName(const QString &path, FileAccess access);

// The one opening of every connection of the program; openAccountSet and openDatabaseFile go through
// it too. Opens the connection `connectionName` (closing one of that name first) on `databaseName`: a
// file's path, which SQLite creates when it is missing, ":memory:", or existingFileName(). The
// connection waits for other programs' locks for `busyMilliseconds` as busywait.h says, and so is
// guarded with every other while a busy-wait sign of its thread runs: a connection opened any other
// way would run a statement there unrefused. Returns the connection, open, or not open with
// lastError() saying why; closeConnection closes and forgets it either way.
//
//     const QSqlDatabase db = Db::openConnection(name, Db::existingFileName(path, Db::FileAccess::ReadWrite), 2000);
//     if (!db.isOpen()) ... db.lastError() ...
QSqlDatabase openConnection(const QString &connectionName, const QString &databaseName, int busyMilliseconds);

// How long a statement of a connection opened by openAccountSet or openDatabaseFile waits for
// another program's lock before it fails as busy: 5 s unless set. Connections opened afterwards take
// it (tests shorten it, so that a refusal beside another program does not take 5 s each time). They
// wait as busywait.h says, so that the windows can show the wait.
inline constexpr int DefaultBusyTimeoutMilliseconds = 5000;
void setBusyTimeout(int milliseconds);
int busyTimeout();

// Closes and forgets a connection opened by openAccountSet or openDatabaseFile.
void closeConnection(const QString &connectionName);

// A deliverable's one shared connection to the open account set (openDB/closeDB). The connection
// string is the account-set path. open() on an open connection succeeds without opening anything;
// close() closes it whoever opened it.
class Connection
{
public:
    // How open() opens the account set at a path under the connection's name: openAccountSet unless
    // given (a connection that reads whole years of bills opens with a larger page cache).
    using Opener = std::function<Result<QSqlDatabase>(const QString &path, const QString &connectionName)>;

    explicit Connection(QString connectionName, Opener opener = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void setConnectionString(const QString &path) { m_connectionString = path; }

    const QString &connectionString() const { return m_connectionString; }

    Status open();
    void close();
    bool isOpen() const;
    QSqlDatabase database() const;
    const QString &name() const { return m_name; }

private:
    QString m_name;
    QString m_connectionString;
    Opener m_opener;
};

} // namespace Dovrak::Db
