#pragma once

#include <QString>

// The references of the current-stock rebuild's benchmark, each on a connection of its own opened as
// the program opens an account set, in one transaction that empties tblTimeStock and writes it anew.
// Each returns the milliseconds it took, or -1 with the error printed.
namespace Dovrak::Bench {

// The fastest plain way to do the rebuild's work: on the SQLite C API, the bills that count read into a
// table by id, then the opening rows and every line (through the covering item index) read once each,
// side by side in the order of the item, each item's warehouses summed in a short list (a transfer line
// at both its warehouses), the groups that hold nothing by the references' rule of a stock row
// (plainstockrule.h) left out and the rows written as each item is done.
double timedPlainRebuild(const QString &path);

// A flat GROUP BY that writes a row per item and warehouse: every line that moves stock read once,
// grouped by item and its bill's fstockid1 inside SQLite and inserted (without the opening rows and the
// sending side of transfers, so a lower bound of the same work).
double timedFlatGroupBy(const QString &path);

} // namespace Dovrak::Bench
