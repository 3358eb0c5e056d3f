#pragma once

#include "common/query/condition.h"
#include "common/stock/billmovements.h"
#include "common/stock/billtypes.h"

#include <QSqlDatabase>
#include <QString>

// What the sources of the movement layer (billmovements.cpp, itemmovements.cpp and the files they use) share, so that every
// reader counts the same bills and lines the same way. For the sources of the stock library only.
namespace Dovrak::Stock {

// The stored bill types the query reads, as SQL text ("1, 3, 5, 9"): those whose lines move stock
// (with sidedTypes, also those that only stand on a side of the receive–issue reports), only the
// query's billTypes among them where it names any ("-1" where none of those counts, so that the list
// is never empty).
QString countedTypes(const MovementQuery &query);

// The clause every statement of the movement layer and the stock rebuild puts on the bills that count
// (table alias "a"): not cancelled, of a type the query reads (countedTypes), and meeting `bills`
// (billConditionOf), whose values are bound in the order of its text.
QString countedBillsClause(const MovementQuery &query, const Query::Condition &bills);

// The query's condition on its bills (table alias "a"): its dates, audited bills where it asks, and
// its own bill condition.
Query::Condition billConditionOf(const MovementQuery &query);

// How the lines of a bill type count in the movement layer: as its posting rule says; a type that
// moves no stock (read only for sidedTypes) counts at fstockid1 on its side.
BillType countingRule(int type);

// Whether the movements of `query` carry their bill's own fields (status, project, supplier, customer,
// department): with its detail, with those fields alone, or with the bill's number and the memo.
bool readsBillFields(const MovementQuery &query);

// Whether the movements of `query` carry the bill's number and the line's memo: with its detail, or
// with those alone.
bool readsBillNoAndMemo(const MovementQuery &query);

} // namespace Dovrak::Stock
