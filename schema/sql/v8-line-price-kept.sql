-- Schema version 8.
-- Where a line's price came from: 1 a price that stays when the line's item or the warehouse changes
-- (typed, worked out from a typed amount, pulled in from a receipt), 0 a price the program filled in
-- (a book cost), which a bill opened again or copied takes again as a new bill would. Lines stored
-- before read 0, as filled in.
ALTER TABLE icstockbillentry ADD COLUMN fPriceKept INTEGER NOT NULL DEFAULT 0;
