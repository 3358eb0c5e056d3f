-- Schema version 3.
-- Every basic-data list and picker first reads the category tree of its class (the rows that are not
-- details). With tens of thousands of items the class index made that a walk over every record of
-- the class; this partial index holds the categories alone, in the order the tree is read.
CREATE INDEX ix_tblItem_categories ON tblItem (fitemclassid, fdepth, fnumber) WHERE fisdetail = 0;
