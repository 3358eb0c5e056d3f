#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

// The connection reports, cost runs and the period close read bills through. Their reads walk the
// bill lines of whole item ranges and years; a page cache of 64 MiB (SQLite's default is 2 MiB) keeps
// the pages of the bill tables and their indexes they come back to in memory.
namespace Dovrak::Stock {

// The page cache of such a connection, in KiB.
inline constexpr int ReadingCacheKiB = 65536;

// Gives an open connection the reading page cache (PRAGMA cache_size = -65536). Measured on the
// synthetic set of 1,000,000 lines (bench/benchdrilldown.cpp): a category's year read twice item by
// item took 0.45 of the time; one pass over every line of the year, no change; a 20-line bill's save,
// no change either. The connections that save bills keep SQLite's default all the same.
Status useReadingCache(const QSqlDatabase &db);

// Opens the account set at `path` as every connection to it is opened (Db::openAccountSet), with the
// reading page cache.
Result<QSqlDatabase> openReadingConnection(const QString &path, const QString &connectionName);

} // namespace Dovrak::Stock
