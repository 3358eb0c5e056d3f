#pragma once

#include "common/platform/result.h"
#include "main/core/costing/fifoengine.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Dovrak::Costing {

// A first-in-first-out cost run over an account set: the items issued in a range, and the run that
// prices their issue lines.
//
// The run is one write transaction (BEGIN IMMEDIATE) that holds everything it reads and everything it
// writes: no other program can delete, cancel or change a bill between what the run read and what it
// writes. Inside it the run reads the chosen items' bill lines item by item, in the order of the item
// id (through the one movement layer, with opening stock by the one opening-stock rule), and prices
// each item as soon as its lines are read, so that it holds the lines of one item at a time. The
// prices are kept and written in the order of bill and line a batch at a time, with the changes of
// current stock they make, the last batch once every item is priced. A price written is the
// program's (the line reads as filled in), and every bill whose lines the run changes gets its change
// stamp raised once in the run, whichever batches its lines fall in (Stock::LinePriceWriter), so that
// a window that loaded it before cannot save the old figures back. Then it writes the work rows
// of the last item, the date of the last cost run (tblSystemInfo 最后一次核算日期) and
// removes the rows of current stock left empty. A run that stops half-way leaves everything as it
// was, and running it again is always safe. An item that cannot be priced is reported and the others
// are written.
//
//   const Result<QList<IssuedItem>> items = issuedItems(db, range);
//   const Result<FifoRunResult> run = runFifo(db, {ids, range, userId}, [&](const FifoStep &step) { … });

// An item with uncancelled issue lines in the range, as the run's list shows it.
struct IssuedItem
{
    qint64 itemId = 0;
    QString number; // empty when the item has no record any more
    QString name;
    QString model;
};

// The items of the range's uncancelled issue lines, by code.
Result<QList<IssuedItem>> issuedItems(const QSqlDatabase &db, const DateRange &range);

// The earliest date of any bill (cancelled ones too), or an invalid date when there is none: the
// start a first cost run proposes.
Result<QDate> earliestBillDate(const QSqlDatabase &db);

struct FifoRunRequest
{
    QList<qint64> itemIds; // in the list's order
    DateRange range;
    qint64 userId = 0; // whose work rows the run leaves behind
};

// What the run reports while it goes: each item once it is priced (or failed), in the order the run
// reads the items (item id), once for each place the item has in the request; then the end of the
// write.
struct FifoStep
{
    enum class Phase { Pricing, Writing };
    Phase phase = Phase::Pricing;
    int index = 0;      // the item's place in the request (Pricing)
    bool priced = true; // whether the item was priced (Pricing)
    int done = 0;       // lines written (Writing)
    int total = 0;      // lines to write (Writing)
    int next = -1;      // the place in the request of the item the run reads next; -1 when none is left (Pricing)
};
using FifoProgress = std::function<void(const FifoStep &step)>;

struct FifoRunResult
{
    QList<qint64> priced;
    QList<qint64> failed;
};

// Runs the cost run; see above. A database failure writes nothing; a range without an end
// (checkRunEnd) is refused before anything is read.
Result<FifoRunResult> runFifo(const QSqlDatabase &db, const FifoRunRequest &request, const FifoProgress &progress = {});

// The date of the last cost run (tblSystemInfo 最后一次核算日期), invalid when there was none.
Result<QDate> lastCostRunDate(const QSqlDatabase &db);

} // namespace Dovrak::Costing
