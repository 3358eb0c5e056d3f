-- Schema version 2.
-- Every posting deletes the current-stock rows whose quantity and amount are both zero, in the
-- whole account set. This partial index holds exactly those rows, so that the clean-up finds them
-- without reading the table. (Version 4 replaces it by an index that also holds the residues of sums.)
CREATE INDEX ix_tblTimeStock_zero ON tblTimeStock (fitemid) WHERE abs(ifnull(fqty, 0)) < 1e-9 AND abs(ifnull(famount, 0)) < 1e-9;
