#pragma once

#include "common/platform/result.h"

#include <QSqlDatabase>

namespace Dovrak::Schema {

// Makes the account set keep the most decimals its stock quantities have been held with
// (tblSystemInfo row 48, Stock::ZeroRule): triggers that raise the row before any write changes or
// removes the decimals of the set (row 8) or of the quantity column of a bill type that moves stock,
// and the row raised to the decimals of the quantities people typed into the set (typedFigureDecimals
// of the lines of its bills of those types and of its opening data), which an older version may have
// lowered its columns below. Inside the caller's transaction (the upgrade step to version 10).
Status keepHeldQuantityDecimals(const QSqlDatabase &db);

// The same triggers, made afresh, and row 48 counted again as the most of the decimals the set
// shows (row 8; 2 where it has none, none where it is empty), of the quantity columns of the bill
// types that move stock and of the quantities people typed: written where it holds fewer and also
// where it holds more, which a set of version 10 came to by counting the sums a period close
// writes (19,127,803.16 + 603.92 - 19,128,407.08 is 3.7e-9, not 0, and made it 15). Inside the
// caller's transaction (the upgrade step to version 11).
Status recountHeldQuantityDecimals(const QSqlDatabase &db);

// The decimals of a typed figure as stored: those of the decimal it stands for (decimalText), read
// at no more decimals than a residue of a sum of figures of its size can reach (64 units in its last
// place):
//   typedFigureDecimals(0.0004)         -> 4
//   typedFigureDecimals(12.3 - 10.1)    -> 1   (2.2000000000000011)
//   typedFigureDecimals(100.7 - 99.6)   -> 1   (1.1000000000000085)
//   typedFigureDecimals(12345678.1234567) -> 6 (a seventh decimal at its size is within a residue)
int typedFigureDecimals(double figure);

} // namespace Dovrak::Schema
