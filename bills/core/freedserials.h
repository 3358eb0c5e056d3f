#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace Dovrak::Bills {

// Serials of deleted bills kept for reuse (tblBillNoAdd). finterid holds the serial as text with its
// leading zeros; fOrder is the integer order in which the serials of a type are offered again,
// lowest first. A freed serial goes in before the first serial of its type that is numerically
// greater, so that without rearranging the lowest serial is reused first; the freed-number window
// rearranges the order by exchanging fOrder values.

// Records the serial of a deleted bill (in the transaction of the delete). `billNo` is the deleted
// bill's number, shown by the freed-number window. An empty serial frees nothing.
Status freeBillSerial(const QSqlDatabase &db, int billType, const QString &serial, const QString &billNo);

// The serial that a bill of `billType` would reuse next, if any.
Result<std::optional<QString>> firstFreedSerial(const QSqlDatabase &db, int billType);

// Removes the freed serial `serial` of `billType` (every row holding it); returns how many rows went.
Result<int> removeFreedSerial(const QSqlDatabase &db, int billType, const QString &serial);

// The freed-number window's two edits, by order key: exchange the places of two serials, delete one.
Status swapFreedNumbers(const QSqlDatabase &db, qint64 firstOrder, qint64 secondOrder);
Status deleteFreedNumber(const QSqlDatabase &db, qint64 order);

} // namespace Dovrak::Bills

// The freed-number functions under the namespace they had before the bill engine got its own.
namespace Dovrak::Stock {
using Bills::deleteFreedNumber;
using Bills::firstFreedSerial;
using Bills::freeBillSerial;
using Bills::removeFreedSerial;
using Bills::swapFreedNumbers;
} // namespace Dovrak::Stock
