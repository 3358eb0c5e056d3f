#pragma once

#include "bench/plainconnection.h"

#include <QDate>
#include <QString>

namespace Dovrak::Bench {

// The references of the cost runs' benchmark: the runs' reads, walks and writes done the fastest plain
// way on the SQLite C API with standard containers, each statement prepared once, each run one
// transaction. They show what the runs' own structure and Qt's database layer add on top of SQLite.

// A connection to an account set opened as the program opens one, with the reading page cache of the
// runs.
class PrototypeConnection : public PlainConnection
{
public:
    bool open(const QString &path, QString *error);
};

// First in, first out: lists the items issued in the range; reads the bills of the receipts and issues
// once into a table by id, then the opening rows and the lines through the covering item index, both
// in item order, one item at a time; walks each item's layers by the run's rules; writes the prices a
// batch at a time in the order of bill and line with their changes of current stock, then the work
// rows of the last item and the date of the run, and removes the rows left empty and keeps or removes
// those it posted to that may hold nothing as their places' figures decide
// (PlainConnection::removeEmptyRows).
class FifoPrototype : public PrototypeConnection
{
public:
    // What a run did: the items priced and those that could not be, and the milliseconds from its start
    // until every item was priced (with the batches of prices written on the way); the rest of the run
    // writes the last batch, the work rows and the date, removes the rows left empty and commits.
    struct Outcome
    {
        int priced = 0;
        int failed = 0;
        double pricedMs = 0;
    };

    // Prices every item issued between `from` and `to` (yyyy-MM-dd, both included) for user `userId`.
    bool run(const QString &from, const QString &to, int userId, Outcome *outcome, QString *error);
};

// Weighted average: each item's pool summed in a table by item id in one pass over the opening rows and the lines
// up to the end, the range's issue lines priced by their key in key order, the changes of their
// amounts posted to current stock and the date written, and the rows posted to cleaned up as first in,
// first out cleans them up.
class AveragePrototype : public PrototypeConnection
{
public:
    bool run(const QDate &from, const QDate &to, QString *error);
};

} // namespace Dovrak::Bench
