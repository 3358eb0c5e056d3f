-- Schema version 7.
-- The stock-level views (vGNotice, vGNoticeBatchno) keep a minimum or maximum level that an item does
-- not set NULL instead of 0: the stock-level comparison shows it empty and compares nothing with it.
-- The step re-creates the report views from their one definition (report-views.sql) after this script.
SELECT 1;
