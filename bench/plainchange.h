#pragma once

#include "bench/plainconnection.h"

#include <QList>
#include <QString>

namespace Dovrak::Bench {

// One line of a stored bill changed: its new item, quantity and amount as they are to be stored.
struct LineChange
{
    int entryId = 0;
    qint64 item = 0;
    double qty = 0;
    double amount = 0;
};

// The lines of one stored bill changed, each line once, the new items none the bill holds.
struct BillChange
{
    qint64 bill = 0;
    QList<LineChange> lines;
};

// The reference of the benchmark of a reopened bill saved with some lines changed: the plainest way,
// on the SQLite C API with each statement prepared once, to write those changes as the save must
// leave them and nothing more. The decimals stock is judged at are read once, when the set is opened,
// as a program that alone changes nothing of them would hold them. In one BEGIN IMMEDIATE
// transaction: the bill's state and change stamp read and checked (neither checked nor cancelled),
// its type and warehouses and each changed line as stored read; the change stamp raised and the
// operator written; each line's item (and with another item its unit, the item's), quantity and
// amount written; the stock of the items and warehouses the lines move changed by what they move now
// less what they moved, a row inserted where there is none; the rows left empty deleted through the
// partial index of empty rows, and those posted to that may hold nothing summed afresh and kept or
// removed by the rule of plainstockrule.h; for every kind, the stock read wherever the change lowers it and a
// change leaving it below zero handled as the save must handle it (the item read for the list, rolled
// back, the list put to the user, who answers 继续, and written again in a new transaction that
// commits when the list is the same); commit. It uses nothing of the program's own code.
class PlainChange : public PlainConnection
{
public:
    // Opens the account set as the program does (and with `synchronous` as that pragma when given).
    bool open(const QString &path, const QString &synchronous, QString *error);
    // Writes `change` as operator `operatorId`.
    bool save(const BillChange &change, qint64 operatorId, QString *error);

private:
    bool saveInTransaction(const BillChange &change, qint64 operatorId, QList<ShortRow> *shorts, QString *error);
    bool postStock(qint64 item, qint64 stock, double qty, double amount, QString *error);

    sqlite3_stmt *m_bill = nullptr;
    sqlite3_stmt *m_line = nullptr;
    sqlite3_stmt *m_header = nullptr;
    sqlite3_stmt *m_writeLine = nullptr;
    sqlite3_stmt *m_writeLineAndItem = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_insert = nullptr;
};

} // namespace Dovrak::Bench
