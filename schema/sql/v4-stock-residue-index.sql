-- Schema version 4.
-- Empty current-stock rows are judged at the precision users see (quantities at the quantity
-- decimals, amounts in cents), no longer within 1e-9: sums of doubles leave residues such as 3.7e-9
-- that must go too. The partial index of the clean-up now holds every row that can be empty under
-- any quantity decimals (a quantity below half a unit, an amount below half a cent); the clean-up
-- narrows it by the decimals of the account set. Its condition is the posting's own
-- (ZeroStockRowCondition in common/stock/stockposting.h).
DROP INDEX IF EXISTS ix_tblTimeStock_zero;
CREATE INDEX ix_tblTimeStock_zero ON tblTimeStock (fitemid) WHERE abs(ifnull(fqty, 0)) < 0.5 AND abs(ifnull(famount, 0)) < 0.005;
