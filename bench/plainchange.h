#pragma once

#include "bench/plainconnection.h"

#include <QList>
#include <QString>

namespace Dovrak::Bench {

// One line of a stored bill changed: its new item, quantity and amount as they are to be stored.
struct LineChange
{
    qint64 bill = 0;
    int entryId = 0;
    qint64 item = 0;
    double qty = 0;
    double amount = 0;
};

// The reference of the benchmark of a reopened bill saved with one line changed: the plainest way,
// on the SQLite C API with each statement prepared once, to write that one change as the save must
// leave it and nothing more. In one BEGIN IMMEDIATE transaction: the bill's state and change stamp
// read and checked (neither checked nor cancelled), its type and warehouses and the line as stored
// read; the change stamp raised and the operator written; the line's item (and with another item its
// unit, the item's), quantity and amount written; the stock of the item and warehouses the line moves
// changed by what it moves now less what it moved, a row inserted where there is none; the quantity
// decimals of the set and of the bill columns read and the rows left empty at them deleted through
// the partial index of empty rows; for the kinds that check negative stock, the stock read where the
// change lowers it and a bill taking it below zero handled as the save must handle it (rolled back,
// the list put to the user, who answers 继续, and written again in a new transaction that commits
// when the list is the same); commit. It uses nothing of the program's own code.
class PlainChange : public PlainConnection
{
public:
    // Opens the account set as the program does (and with `synchronous` as that pragma when given).
    bool open(const QString &path, const QString &synchronous, QString *error);
    // Writes `change` as operator `operatorId`.
    bool save(const LineChange &change, qint64 operatorId, QString *error);

private:
    // One stock row below zero after the change: item, warehouse and its stock.
    struct Short
    {
        qint64 item = 0;
        qint64 stock = 0;
        double qty = 0;
        bool operator==(const Short &) const = default;
    };

    bool saveInTransaction(const LineChange &change, qint64 operatorId, QList<Short> *shorts, QString *error);
    bool postStock(qint64 item, qint64 stock, double qty, double amount, QString *error);

    sqlite3_stmt *m_bill = nullptr;
    sqlite3_stmt *m_line = nullptr;
    sqlite3_stmt *m_header = nullptr;
    sqlite3_stmt *m_writeLine = nullptr;
    sqlite3_stmt *m_writeLineAndItem = nullptr;
    sqlite3_stmt *m_update = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_decimals = nullptr;
    sqlite3_stmt *m_removeEmpty = nullptr;
    sqlite3_stmt *m_stockOf = nullptr;
};

} // namespace Dovrak::Bench
