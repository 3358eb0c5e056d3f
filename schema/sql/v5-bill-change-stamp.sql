-- Schema version 5.
-- A change stamp on every bill. Each saved change of a bill raises it by one; a window saves a change
-- only when the stamp is still the one it loaded, so that of two windows on one bill the later save
-- cannot silently replace the earlier one. Bills stored before start at 0.
ALTER TABLE icstockbill ADD COLUMN fChangeStamp INTEGER NOT NULL DEFAULT 0;
