#pragma once

#include <QString>

struct sqlite3;

// How a benchmark shows that current stock equals a rebuild from the bills: every row of tblTimeStock
// set beside a plain rebuild on the SQLite C API — the opening data's balance rows (no period type 1
// or 2) and the lines of the uncancelled bills, receipts and stocktakes at fstockid1, issues out of
// it, transfers into fstockid1 and out of fstockid2, summed by item and warehouse, the groups that hold
// nothing by the references' rule of a stock row left out (plainstockrule.h: a row of no quantity and
// 0.000698 that its figures do not make 0 is kept) — each figure of both written at its shown decimals
// (quantities at the set's quantity decimals, amounts in cents), each difference printed. The set has
// had no carry-forward (a synthetic one never has).
//
//   const bool same = Bench::currentStockSameCells(handle, u"the stock the saves leave"_s);
namespace Dovrak::Bench {

// True when every row and cell is the same; false as well where a statement fails (printed).
bool currentStockSameCells(sqlite3 *db, const QString &what);

} // namespace Dovrak::Bench
