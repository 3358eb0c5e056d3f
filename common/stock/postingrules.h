#pragma once

#include <QList>

namespace Dovrak::Stock {

// How the bills of one type move current stock: the sign with which each line's quantity and amount
// go to the warehouse of the header column fstockid1 and to that of fstockid2 (0: that column moves
// nothing). This table is the one definition of stock movements: posting on save, change, delete,
// cancel and uncancel, and the rebuild from scratch all read it.
//
//   receipt (1)    + at fstockid1
//   issue (3)      - at fstockid1
//   stocktake (5)  + at fstockid1 (the lines carry signed gains and losses)
//   transfer (9)   + at fstockid1 (receiving), - at fstockid2 (sending)
//
// Other bill types move nothing.
struct PostingRule
{
    int billType = 0;
    int signStock1 = 0;
    int signStock2 = 0;

    bool movesStock() const { return signStock1 != 0 || signStock2 != 0; }
};

// The rule of `billType`; both signs 0 for a type that moves no stock.
PostingRule postingRule(int billType);

// Every bill type that moves stock, in the order of the type.
const QList<PostingRule> &postingRules();

} // namespace Dovrak::Stock
