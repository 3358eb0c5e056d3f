#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace Dovrak::Bench {

// The size of a synthetic account set; by default a business after some years: 10,000 items in 20
// warehouses, a million bill lines and about 200,000 current-stock rows.
struct SyntheticSize
{
    int items = 10000;
    int warehouses = 20;
    qint64 lines = 1000000;
    int year = 2024;
    quint32 seed = 1;
};

// The least and the most of a figure of a size that the generator makes, and the figure's name on its
// command line. Past the most, the records' ids would run into each other (more than 400 warehouses
// reach the suppliers' ids) or past an int (an item's id times its price's factor, a bill's number).
struct SyntheticBound
{
    const char *name;
    qint64 least;
    qint64 most;

    bool holds(qint64 value) const { return value >= least && value <= most; }
    // "<name> must be a whole number from <least> to <most>, not <given>".
    QString refusal(const QString &given) const;
    // The figure `text` gives, or the refusal where it is no whole number within the bound.
    Result<qint64> read(const QString &text) const;
};

inline constexpr SyntheticBound ItemsBound{"items", 1, 50000000};
inline constexpr SyntheticBound WarehousesBound{"warehouses", 1, 400};
inline constexpr SyntheticBound LinesBound{"lines", 0, 2000000000};
inline constexpr SyntheticBound SeedBound{"seed", 0, 4294967295};

// Makes a synthetic account set at `path` with the real schema: `items` items in ten categories,
// `warehouses` warehouses, opening balances, and bills of every handled type spread over one year
// with `lines` lines in all (1 to 20 per bill; receipts, issues, transfers, stocktakes, a few red
// and cancelled bills), current stock posted from them and counters raised. Receipts name one of 50
// suppliers (one in twenty none) and one of 20 projects (one in ten none), issues one of the projects
// and one of 10 departments (one in ten none of each), drawn from a random stream of their own.
// Quantities and prices have fractions, every one a multiple of 1/64 (an amount, quantity times price,
// of 1/4096), so that a sum of them is exact in any order, on the program's side and the references',
// and the halves of each decimal place shown (0.5, 0.25, 0.125) are among the figures and their sums,
// for a rounding that takes a half the wrong way to show itself. One item in eight keeps its opening row
// and every other line in a second unit of another factor (吨袋, half a ton; the item's own unit stays
// 吨), which only the daily report turns into the item's unit. Two places are planted for the clean-up
// of stock rows, where the set has the bills for them: an item whose cost runs leave no quantity and
// an amount below half a cent or none, and one left with no quantity and 0.0009765625 by a stocktake,
// a row the account set keeps (synthetic.cpp, plantedPlaces). The same size and seed always give the
// same account set. A size out of its bounds is refused, naming the figure.
// The set is written aside, as a work file (WholeFile), and takes the place of a file at `path`
// (whose caller decides that it may go) only once it is whole: its log written into its file and
// ended, its pages checked, nothing of SQLite's left beside it. The earlier set is held meanwhile, its
// log written into its file before the new set takes the name (which would read that log), so that a
// run broken off by a kill, a full disk, a file size limit or a failure leaves the set there was with
// all that was committed to it (its log as it was, where the run failed), and at most a work file that
// the next write of `path` removes. A write the system refused fails with the system's reason ("File
// too large", "No space left on device").
Status makeSyntheticAccountSet(const QString &path, const SyntheticSize &size);

// A set made from a copy of the set at `source` changed by `change` (in one transaction, on a
// connection opened as the program opens an account set), put at `path` as makeSyntheticAccountSet
// puts a set there: for a benchmark's variant of a synthetic set, kept beside it.
Status makeSetFrom(const QString &source, const QString &path, const std::function<Status(const QSqlDatabase &)> &change);

// The synthetic account set of `size`, made once and kept in `cacheFolder` under a name that holds
// the size, the seed and the schema version; later calls find it there. Returns its path.
Result<QString> cachedSyntheticAccountSet(const QString &cacheFolder, const SyntheticSize &size);

} // namespace Dovrak::Bench
