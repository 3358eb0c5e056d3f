#pragma once

#include "bench/plainconnection.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Dovrak::Bench {

struct PrototypeLine
{
    int item = 0;
    double qty = 0;
    double price = 0;
    double amount = 0;
};

// The reference of the save benchmark: the fastest plain way to do the work of the bill engine's save of a
// new bill (counter, numbering rule, number check, serial, header, lines in their items' units, posting,
// zero-row clean-up through the partial index, the rows posted to that may hold nothing summed afresh
// and kept or removed by the rule of plainstockrule.h, negative-stock check wherever the bill lowers
// stock, commit), written on the SQLite C API, each statement prepared once. The decimals stock is judged at (the
// set's quantity decimals, those of its bill columns and those stock was held with) are read once, when the
// set is opened, as a program that alone changes nothing of them would hold them; it uses nothing of the
// program's own code. A bill that takes stock below zero is handled as the engine must handle it: rolled
// back before the list is put to the user (who answers 继续 here), written again in a new transaction and
// committed when the list is still the same. It shows what the engine's own work and Qt's database layer
// add on top of SQLite.
class SavePrototype : public PlainConnection
{
public:
    // Opens the account set as the program does (and with `synchronous` as that pragma when given).
    bool open(const QString &path, const QString &synchronous, QString *error);
    // Saves a new bill of `type` dated 2024-12-30 with its lines.
    bool saveBill(int type, int stock1, int stock2, const QList<PrototypeLine> &lines, QString *error);
    // The internal id of the bill saved last.
    qint64 lastBillId() const { return m_lastBillId; }

private:
    // One attempt inside a transaction; the rows it takes below zero in `listed`.
    bool saveInTransaction(int type, int stock1, int stock2, const QList<PrototypeLine> &lines, QList<ShortRow> *listed,
                           QString *error);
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
    qint64 m_lastBillId = 0;
};

} // namespace Dovrak::Bench
