-- Schema version 6.
-- Reports, cost runs and the period close read the lines of an item (or of the items of a code range)
-- through the item's index and need only the line's bill, quantity and amount from it: with those in
-- the index the lines are read from the index alone, without a visit to every line's row. The covering
-- index takes the place of the plain one on fitemid, which it serves as well.
DROP INDEX IF EXISTS ix_icstockbillentry_fitemid;
CREATE INDEX IF NOT EXISTS ix_icstockbillentry_item ON icstockbillentry (fitemid, finterid, fentryid, fqty, famount);
