#pragma once

#include "common/platform/result.h"
#include "common/stock/zerorule.h"

#include <QSqlDatabase>

namespace Dovrak::Schema {

// The held decimals of stock (tblSystemInfo row 48, Stock::ZeroRule) as the account set keeps them.
//
// The set's triggers raise row 48 before any write, of this program or another, changes or removes
// the decimals of the set (row 8) or of the quantity column of a bill type that moves stock, and keep
// row 48 itself from falling: a write that would lower it, empty it, delete it or move it to another
// row is passed over (the rest of its statement is carried out), and a row 48 written anew where there
// is one raises it where it holds more. Only an upgrade step below, which counts what the set's stock
// needs, writes it lower.
//
// What the stock of a set needs is the most of the decimals it shows (row 8; 2 where it has none),
// those of its quantity columns, those of every figure its stock starts from, read by
// typedFigureDecimals at no more than the set held before (the lines of the bills that move stock,
// cancelled or not; the opening data; after a carry-forward the period-opening rows of its base
// period, the only record left of the bills before it), and those at which each current stock row that
// its figures hold (no residue of them) is a quantity. The sums a period close writes for the periods
// after that are not counted: they sum bills that are still there, and their residues
// (19,127,803.16 + 603.92 - 19,128,407.08 is 3.7e-9, not 0) are no figure.

// The triggers, and row 48 raised, never lowered, to what the figures of the set's stock and its stock
// rows need where it holds fewer; where the set then holds stock at more decimals, current stock is
// rebuilt, since postings at the fewer decimals may have taken rows for empty that the set holds.
// Inside the caller's transaction: the upgrade step to version 10, for a set whose older version
// lowered decimals without keeping them, and to version 12, for a set whose version 11 counted too few
// (a figure of fifteen significant digits read at fewer decimals than it has, the rows of a
// carry-forward left out) or whose row 48 another program lowered before the triggers kept it.
Status keepHeldQuantityDecimals(const QSqlDatabase &db);

// The triggers, and row 48 counted again as what the set's stock needs: written where the set holds
// stock at fewer decimals and also where it holds it at more, which a set of version 10 came to by
// counting the sums a period close writes; current stock rebuilt where they change. Inside the caller's
// transaction (the upgrade step to version 11).
Status recountHeldQuantityDecimals(const QSqlDatabase &db);

// The decimals of a figure stock starts from. A figure typed, or worked out by a window and stored as
// shown, is a decimal of at most 15 significant digits and at most ZeroRule::MaxDecimals decimals,
// which its shortest round-trip text gives back exactly: its decimals are those of that text.
//   typedFigureDecimals(0.0004)           -> 4
//   typedFigureDecimals(100000000.000001) -> 6
//   typedFigureDecimals(12345678901.2344) -> 4
// Any other figure was worked out of typed figures (a difference another program stored, an opening
// spread over its rows, a sum a period close wrote) and carries their residue in its last digits. It is
// read as the decimal of the fewest decimals that it lies some tens of units in its last place from:
//   typedFigureDecimals(100.7 - 99.6)               -> 1   (1.1000000000000085)
//   typedFigureDecimals(3.0004 - 3)                 -> 4   (0.00039999999999995595)
// Where it is what is left of much larger figures, their residue may reach far beyond its own last
// place, up to what the system counts as zero (ZeroTolerance); it is then read as the decimal of the
// fewest decimals within that of it, and at no more than `held`, the decimals the set holds stock at,
// which held the figures it was worked out of:
//   typedFigureDecimals(40000000.000001 - 40000000, 6) -> 6   (9.98377799987793e-07)
int typedFigureDecimals(double figure, int held = Stock::ZeroRule::MaxDecimals);

} // namespace Dovrak::Schema
