#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct sqlite3;
struct sqlite3_stmt;

namespace Dovrak::Bench {

struct PrototypeLine
{
    int item = 0;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

// The reference of the save benchmark: the statements of the bill engine's save of a new bill
// (counter, numbering rule, number check, serial, header, lines, posting, zero-row clean-up,
// negative-stock check, commit), written plainly on the SQLite C API, each prepared once. It shows
// what the engine's own work and Qt's database layer add on top of SQLite.
class SavePrototype
{
public:
    SavePrototype() = default;
    ~SavePrototype();
    SavePrototype(const SavePrototype &) = delete;
    SavePrototype &operator=(const SavePrototype &) = delete;

    // Opens the account set as the program does (and with `synchronous` as that pragma when given).
    bool open(const QString &path, const QString &synchronous, QString *error);
    // Saves a new bill of `type` dated 2024-12-30 with its lines, in one transaction.
    bool saveBill(int type, int stock1, int stock2, const QList<PrototypeLine> &lines, QString *error);

private:
    sqlite3_stmt *prepare(const char *sql, QString *error);
    bool saveInTransaction(int type, int stock1, int stock2, const QList<PrototypeLine> &lines, QString *error);

    sqlite3 *m_db = nullptr;
    QList<sqlite3_stmt *> m_statements;
    sqlite3_stmt *m_begin = nullptr;
    sqlite3_stmt *m_commit = nullptr;
    sqlite3_stmt *m_rollback = nullptr;
    sqlite3_stmt *m_raiseId = nullptr;
    sqlite3_stmt *m_nextId = nullptr;
    sqlite3_stmt *m_rule = nullptr;
    sqlite3_stmt *m_numberTaken = nullptr;
    sqlite3_stmt *m_raiseSerial = nullptr;
    sqlite3_stmt *m_removeFreed = nullptr;
    sqlite3_stmt *m_header = nullptr;
    sqlite3_stmt *m_line = nullptr;
    sqlite3_stmt *m_movements = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_removeZero = nullptr;
    sqlite3_stmt *m_stockOf = nullptr;
    sqlite3_stmt *m_item = nullptr;
    QStringList m_listed; // the codes a negative-stock list would show
};

} // namespace Dovrak::Bench
