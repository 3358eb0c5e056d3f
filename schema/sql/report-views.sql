-- Views the reports read. Cancelled bills never count; the bill types that move stock are 1 and 5
-- (in at fstockid1), 3 (out of fstockid1) and 9 (out of fstockid2, in at fstockid1).

DROP VIEW IF EXISTS vGoodsInOutDetail;
-- One row per bill line and warehouse movement; the sending half of a transfer carries ftrantype 10. A
-- line's unit is the record it is stored with, its item's unit where it names none.
CREATE VIEW vGoodsInOutDetail AS
SELECT a.finterid, a.fdate, CASE WHEN m.sending = 1 THEN 10 ELSE a.ftrantype END AS ftrantype,
       a.fbillno, a.fstatus, b.fentryid,
       ifnull(i.fnumber, '') AS fitemidNumber, ifnull(i.fname, '') AS fitemidName, ifnull(i.fmodel, '') AS fmodel,
       coalesce(u.fname, i.funit, '') AS funitname, ifnull(b.fbatchno, '') AS fbatchno, ifnull(b.fmemory, '') AS fmemory,
       b.fqty, b.fprice, b.famount,
       ifnull(s.fnumber, '') AS fstockNumber, ifnull(s.fname, '') AS fstockname,
       ifnull(s1.fname, '') AS fstockName1, ifnull(s2.fname, '') AS fstockName2,
       ifnull(g.fnumber, '') AS fprojectidnumber, ifnull(g.fname, '') AS fprojectidname
FROM icstockbill AS a
INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid
INNER JOIN (SELECT 0 AS sending UNION ALL SELECT 1) AS m ON m.sending = 0 OR a.ftrantype = 9
LEFT JOIN icitem AS i ON i.fitemid = b.fitemid
LEFT JOIN tblMeasureUnit AS u ON u.fitemid = b.funitid
LEFT JOIN tblStock AS s ON s.fitemid = CASE WHEN m.sending = 1 THEN a.fstockid2 ELSE a.fstockid1 END
LEFT JOIN tblStock AS s1 ON s1.fitemid = a.fstockid1
LEFT JOIN tblStock AS s2 ON s2.fitemid = a.fstockid2
LEFT JOIN tblGC AS g ON g.fitemid = a.fProjectId
WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9);

DROP VIEW IF EXISTS vGBillSum1;
-- One row per bill line and warehouse, split into what came in and what went out there, in the unit the
-- line is stored in (its item's where it names none). A stocktake
-- line counts as received with its sign: a loss is a negative receipt, as in the receive and issue
-- detail list.
CREATE VIEW vGBillSum1 AS
SELECT a.finterid, a.fbillno, a.ftrantype, a.fstatus, a.fdate,
       ifnull(i.fnumber, '') AS fItemNumber, ifnull(i.fname, '') AS fItemName, ifnull(i.fmodel, '') AS fModel,
       coalesce(u.fname, i.funit, '') AS fUnit,
       CASE WHEN m.direction = 1 THEN b.fqty ELSE 0 END AS fInQty,
       CASE WHEN m.direction = -1 THEN -b.fqty ELSE 0 END AS fOutQty,
       CASE WHEN m.direction = 1 THEN b.famount ELSE 0 END AS fInAmount,
       CASE WHEN m.direction = -1 THEN -b.famount ELSE 0 END AS fOutAmount,
       ifnull(s.fnumber, '') AS fstockidnumber, ifnull(s.fname, '') AS fstockidname,
       ifnull(g.fnumber, '') AS fgcnumber, ifnull(g.fname, '') AS fgcname
FROM icstockbill AS a
INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid
INNER JOIN (SELECT 1 AS ftrantype, 1 AS direction, 1 AS receiving
            UNION ALL SELECT 3, -1, 1
            UNION ALL SELECT 9, 1, 1
            UNION ALL SELECT 9, -1, 0
            UNION ALL SELECT 5, 1, 1) AS m
        ON m.ftrantype = a.ftrantype
LEFT JOIN icitem AS i ON i.fitemid = b.fitemid
LEFT JOIN tblMeasureUnit AS u ON u.fitemid = b.funitid
LEFT JOIN tblStock AS s ON s.fitemid = CASE WHEN m.receiving = 1 THEN a.fstockid1 ELSE a.fstockid2 END
LEFT JOIN tblGC AS g ON g.fitemid = a.fProjectId
WHERE a.fcancellation = 0;

DROP VIEW IF EXISTS vGNotice;
-- One row per item: stock on hand in all warehouses against the item's levels. A level that is not
-- set stays NULL: it is shown empty and compares with nothing.
CREATE VIEW vGNotice AS
SELECT i.fitemid, i.fnumber AS fItemNumber, i.fname AS fItemName, ifnull(i.fmodel, '') AS fmodel,
       ifnull(i.funit, '') AS fUnit, ifnull(t.fqty, 0) AS fQty, i.fMinQty AS fMinQty, i.fMaxQty AS fMaxQty
FROM icitem AS i
LEFT JOIN (SELECT fitemid, sum(fqty) AS fqty FROM tblTimeStock GROUP BY fitemid) AS t ON t.fitemid = i.fitemid;

DROP VIEW IF EXISTS vGNoticeBatchno;
-- One row per item and batch; an item without stock has one row with an empty batch. Levels as in
-- vGNotice.
CREATE VIEW vGNoticeBatchno AS
SELECT i.fitemid, i.fnumber AS fItemNumber, i.fname AS fItemName, ifnull(i.fmodel, '') AS fmodel,
       ifnull(i.funit, '') AS fUnit, ifnull(t.fbatchno, '') AS fBatchno, ifnull(t.fqty, 0) AS fQty,
       i.fMinQty AS fMinQty, i.fMaxQty AS fMaxQty
FROM icitem AS i
LEFT JOIN (SELECT fitemid, ifnull(fbatchno, '') AS fbatchno, sum(fqty) AS fqty FROM tblTimeStock
           GROUP BY fitemid, ifnull(fbatchno, '')) AS t ON t.fitemid = i.fitemid;
