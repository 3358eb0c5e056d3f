-- Bill-window layouts, bill lists and bill query conditions.
-- FieldKind (fFieldType): 0 plain, 1 a record of a class, 2 an entry of a simple list.
-- FieldDataType (fType): 1 integer, 2 floating-point, 3 text, 6 date, 7 percentage.
-- SystemColumnRole (fSystemTypeId): 1 item code, 2 name, 3 model, 4 unit, 5 quantity, 6 price,
-- 9 amount, 12 batch number. Positions and widths are twips.

INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid, fCanNull, fleft, ftop, fwidth, ftabindex, fisvisible, fsystemtype, fisinsert) VALUES
    (1, 1, '收货仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (1, 2, '供应商:', 'fsupplyid', 1, 2, 0, 3840, 720, 3000, 2, 1, 1, 1),
    (1, 3, '工程:', 'fProjectId', 1, 8, 1, 8040, 720, 3000, 3, 1, 1, 1),
    (1, 4, '验收人:', 'femperid', 1, 9, 1, 240, 1140, 2400, 4, 1, 1, 1),
    (1, 5, '送货人:', 'fdeliver', 0, 0, 1, 3840, 1140, 3000, 5, 1, 0, 1),
    (1, 6, '摘要:', 'fexplanation', 0, 0, 1, 8040, 1140, 3000, 6, 1, 0, 1),

    (3, 1, '发料仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (3, 2, '工程:', 'fProjectId', 1, 8, 0, 3840, 720, 3000, 2, 1, 1, 1),
    (3, 3, '领料部门:', 'fdeptid', 1, 5, 1, 8040, 720, 3000, 3, 1, 1, 1),
    (3, 4, '领料人:', 'femperid', 1, 9, 1, 240, 1140, 2400, 4, 1, 1, 1),
    (3, 5, '用途:', 'fexplanation', 0, 0, 1, 3840, 1140, 3000, 5, 1, 0, 1),

    (5, 1, '盘点仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (5, 2, '盘点人:', 'femperid', 1, 9, 1, 3840, 720, 3000, 2, 1, 1, 1),
    (5, 3, '备注:', 'fexplanation', 0, 0, 1, 8040, 720, 3000, 3, 1, 0, 1),

    (9, 1, '调出仓库:', 'fstockid2', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (9, 2, '调入仓库:', 'fstockid1', 1, 4, 0, 3840, 720, 3000, 2, 1, 1, 1),
    (9, 3, '经办人:', 'femperid', 1, 9, 1, 8040, 720, 3000, 3, 1, 1, 1),
    (9, 4, '摘要:', 'fexplanation', 0, 0, 1, 240, 1140, 6600, 4, 1, 0, 1),

    (0, 1, '仓库:', 'fstockid1', 1, 4, 1, 240, 720, 2400, 1, 1, 1, 1),
    (2, 1, '仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (4, 1, '仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (4, 2, '客户:', 'fcustomerid', 1, 1, 1, 3840, 720, 3000, 2, 1, 1, 1),
    (6, 1, '仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (7, 1, '仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1),
    (8, 1, '仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1, 1, 1);

-- The grid columns of the four handled bill types share one shape; the quantity and amount captions
-- of the stocktake speak of gains and losses.
INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fFieldType, fColId, fIsRed, fIsSum, fCanNull, fNumberDec, fIsLock, fWidth, fIsMultiRows, fFormula, fSystemType, fSystemTypeId, fIsInsert, fIsVisible)
SELECT t.ftypeid, c.fCol, c.fcaption, c.fFieldName, c.fType, c.fFieldType, c.fColId, c.fIsRed, c.fIsSum, c.fCanNull, c.fNumberDec, c.fIsLock, c.fWidth, 0, c.fFormula, c.fSystemType, c.fSystemTypeId, c.fIsInsert, 1
FROM (SELECT 1 AS ftypeid UNION ALL SELECT 3 UNION ALL SELECT 9) AS t,
     (SELECT 1 AS fCol, '货品代码' AS fcaption, 'fitemid' AS fFieldName, 3 AS fType, 1 AS fFieldType, 3 AS fColId, 0 AS fIsRed, 0 AS fIsSum, 0 AS fCanNull, 0 AS fNumberDec, 0 AS fIsLock, 1400 AS fWidth, '' AS fFormula, 1 AS fSystemType, 1 AS fSystemTypeId, 1 AS fIsInsert
      UNION ALL SELECT 2, '货品名称', 'fitemname', 3, 0, 0, 0, 0, 1, 0, 1, 2400, '', 1, 2, 0
      UNION ALL SELECT 3, '规格型号', 'fmodel', 3, 0, 0, 0, 0, 1, 0, 1, 1600, '', 1, 3, 0
      UNION ALL SELECT 4, '单位', 'fUnit', 3, 0, 0, 0, 0, 1, 0, 1, 800, '', 1, 4, 0
      UNION ALL SELECT 5, '数量', 'fqty', 2, 0, 0, 1, 1, 0, 2, 0, 1200, '', 1, 5, 1
      UNION ALL SELECT 6, '单价', 'fprice', 2, 0, 0, 0, 0, 1, 2, 0, 1200, '', 1, 6, 1
      UNION ALL SELECT 7, '金额', 'famount', 2, 0, 0, 1, 1, 1, 2, 0, 1400, 'E#*F#', 1, 9, 1
      UNION ALL SELECT 8, '批号', 'fbatchno', 3, 0, 0, 0, 0, 1, 0, 0, 1400, '', 1, 12, 1
      UNION ALL SELECT 9, '备注', 'fmemory', 3, 0, 0, 0, 0, 1, 0, 0, 2400, '', 0, 0, 1) AS c;

INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fFieldType, fColId, fIsRed, fIsSum, fCanNull, fNumberDec, fIsLock, fWidth, fIsMultiRows, fFormula, fSystemType, fSystemTypeId, fIsInsert, fIsVisible) VALUES
    (5, 1, '货品代码', 'fitemid', 3, 1, 3, 0, 0, 0, 0, 0, 1400, 0, '', 1, 1, 1, 1),
    (5, 2, '货品名称', 'fitemname', 3, 0, 0, 0, 0, 1, 0, 1, 2400, 0, '', 1, 2, 0, 1),
    (5, 3, '规格型号', 'fmodel', 3, 0, 0, 0, 0, 1, 0, 1, 1600, 0, '', 1, 3, 0, 1),
    (5, 4, '单位', 'fUnit', 3, 0, 0, 0, 0, 1, 0, 1, 800, 0, '', 1, 4, 0, 1),
    (5, 5, '盈亏数量', 'fqty', 2, 0, 0, 0, 1, 0, 2, 0, 1200, 0, '', 1, 5, 1, 1),
    (5, 6, '单价', 'fprice', 2, 0, 0, 0, 0, 1, 2, 1, 1200, 0, '', 1, 6, 1, 1),
    (5, 7, '盈亏金额', 'famount', 2, 0, 0, 0, 1, 1, 2, 0, 1400, 0, 'E#*F#', 1, 9, 1, 1),
    (5, 8, '批号', 'fbatchno', 3, 0, 0, 0, 0, 1, 0, 0, 1400, 0, '', 1, 12, 1, 1),
    (5, 9, '备注', 'fmemory', 3, 0, 0, 0, 0, 1, 0, 0, 2400, 0, '', 0, 0, 1, 1);

-- The bill types that no component writes still get a layout, so that their views exist.
INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fFieldType, fColId, fIsRed, fIsSum, fCanNull, fNumberDec, fIsLock, fWidth, fIsMultiRows, fFormula, fSystemType, fSystemTypeId, fIsInsert, fIsVisible)
SELECT t.ftypeid, c.fCol, c.fcaption, c.fFieldName, c.fType, c.fFieldType, c.fColId, 0, c.fIsSum, 1, c.fNumberDec, 0, 1200, 0, c.fFormula, 1, c.fSystemTypeId, c.fIsInsert, 1
FROM (SELECT 0 AS ftypeid UNION ALL SELECT 2 UNION ALL SELECT 4 UNION ALL SELECT 6 UNION ALL SELECT 7 UNION ALL SELECT 8) AS t,
     (SELECT 1 AS fCol, '货品代码' AS fcaption, 'fitemid' AS fFieldName, 3 AS fType, 1 AS fFieldType, 3 AS fColId, 0 AS fIsSum, 0 AS fNumberDec, '' AS fFormula, 1 AS fSystemTypeId, 1 AS fIsInsert
      UNION ALL SELECT 2, '货品名称', 'fitemname', 3, 0, 0, 0, 0, '', 2, 0
      UNION ALL SELECT 3, '数量', 'fqty', 2, 0, 0, 1, 2, '', 5, 1
      UNION ALL SELECT 4, '单价', 'fprice', 2, 0, 0, 0, 2, '', 6, 1
      UNION ALL SELECT 5, '金额', 'famount', 2, 0, 0, 1, 2, 'C#*D#', 9, 1) AS c;

-- Bill list columns; the lists put finterid, fentryid and fbillno before them.
INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, fIsSum, fIsMerge, fIsDefault, fWidth)
SELECT t.ftypeid, c.fEntryId, c.fFieldName, c.fTitleName, c.fAlign, c.fDataFormat, 1, c.fIsSum, c.fIsMerge, 1, c.fWidth
FROM (SELECT 1 AS ftypeid UNION ALL SELECT 3 UNION ALL SELECT 5 UNION ALL SELECT 9) AS t,
     (SELECT 1 AS fEntryId, 'fdate' AS fFieldName, '单据日期' AS fTitleName, 1 AS fAlign, '' AS fDataFormat, 0 AS fIsSum, 1 AS fIsMerge, 1200 AS fWidth
      UNION ALL SELECT 2, 'fStatusname', '状态', 1, '', 0, 1, 900
      UNION ALL SELECT 3, 'fcancellationName', '作废情况', 1, '', 0, 1, 900
      UNION ALL SELECT 4, 'frobname', '红蓝字', 1, '', 0, 1, 800
      UNION ALL SELECT 5, 'fstockid1Name', '仓库', 1, '', 0, 1, 1600
      UNION ALL SELECT 20, 'fitemidNumber', '货品代码', 1, '', 0, 0, 1400
      UNION ALL SELECT 21, 'fitemidName', '货品名称', 1, '', 0, 0, 2400
      UNION ALL SELECT 22, 'fmodel', '规格型号', 1, '', 0, 0, 1600
      UNION ALL SELECT 23, 'fUnit', '单位', 1, '', 0, 0, 800
      UNION ALL SELECT 24, 'fqty', '数量', 7, '#,###.##', 1, 0, 1200
      UNION ALL SELECT 25, 'fprice', '单价', 7, '#,###.##', 0, 0, 1200
      UNION ALL SELECT 26, 'famount', '金额', 7, '#,###.##', 1, 0, 1400
      UNION ALL SELECT 27, 'fbatchno', '批号', 1, '', 0, 0, 1200
      UNION ALL SELECT 28, 'fmemory', '备注', 1, '', 0, 0, 2000
      UNION ALL SELECT 30, 'fexplanation', '摘要', 1, '', 0, 1, 2000
      UNION ALL SELECT 31, 'fcheckerName', '审核人', 1, '', 0, 1, 1000
      UNION ALL SELECT 32, 'foperatorName', '制单人', 1, '', 0, 1, 1000) AS c;

INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, fIsSum, fIsMerge, fIsDefault, fWidth) VALUES
    (1, 6, 'fsupplyidName', '供应商', 1, '', 1, 0, 1, 1, 2400),
    (1, 7, 'fProjectIdName', '工程', 1, '', 1, 0, 1, 1, 2400),
    (3, 6, 'fProjectIdName', '工程', 1, '', 1, 0, 1, 1, 2400),
    (3, 7, 'fdeptidName', '领料部门', 1, '', 1, 0, 1, 1, 1400),
    (3, 8, 'femperidName', '领料人', 1, '', 1, 0, 1, 1, 1000),
    (5, 6, 'femperidName', '盘点人', 1, '', 1, 0, 1, 1, 1000),
    (9, 6, 'fstockid2Name', '调出仓库', 1, '', 1, 0, 1, 1, 1600);
UPDATE tblFindInfoEntry SET fTitleName = '调入仓库' WHERE ftypeid = 9 AND fFieldName = 'fstockid1Name';

-- Bill query conditions. FindNumType: 1 number, 2 text, 3 date; fNumberName 0 the picker enters
-- the code, 1 the name.
INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType, fItemClassId, fNumberName, fIsDefault)
SELECT t.ftypeid, c.fEntryId, c.fFieldName, c.fTitleName, c.fNumType, c.fItemClassId, c.fNumberName, 1
FROM (SELECT 1 AS ftypeid UNION ALL SELECT 3 UNION ALL SELECT 5 UNION ALL SELECT 9) AS t,
     (SELECT 1 AS fEntryId, 'fbillno' AS fFieldName, '单据编号' AS fTitleName, 2 AS fNumType, 0 AS fItemClassId, 0 AS fNumberName
      UNION ALL SELECT 2, 'fdate', '单据日期', 3, 0, 0
      UNION ALL SELECT 3, 'fstockid1Number', '仓库代码', 2, 4, 0
      UNION ALL SELECT 4, 'fstockid1Name', '仓库名称', 2, 4, 1
      UNION ALL SELECT 10, 'fitemidNumber', '货品代码', 2, 3, 0
      UNION ALL SELECT 11, 'fitemidName', '货品名称', 2, 3, 1
      UNION ALL SELECT 12, 'fmodel', '规格型号', 2, 0, 0
      UNION ALL SELECT 13, 'fbatchno', '批号', 2, 0, 0
      UNION ALL SELECT 14, 'fqty', '数量', 1, 0, 0
      UNION ALL SELECT 15, 'famount', '金额', 1, 0, 0
      UNION ALL SELECT 16, 'fStatusname', '状态', 2, 0, 0
      UNION ALL SELECT 17, 'foperatorName', '制单人', 2, 0, 0
      UNION ALL SELECT 18, 'fmemory', '备注', 2, 0, 0) AS c;

INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType, fItemClassId, fNumberName, fIsDefault) VALUES
    (1, 5, 'fsupplyidNumber', '供应商代码', 2, 2, 0, 1),
    (1, 6, 'fProjectIdNumber', '工程代码', 2, 8, 0, 1),
    (3, 5, 'fProjectIdNumber', '工程代码', 2, 8, 0, 1),
    (3, 6, 'fdeptidNumber', '部门代码', 2, 5, 0, 1),
    (9, 5, 'fstockid2Number', '调出仓库代码', 2, 4, 0, 1);
UPDATE tblFindInfoEntry2 SET fTitleName = '调入仓库代码' WHERE ftypeid = 9 AND fFieldName = 'fstockid1Number';
UPDATE tblFindInfoEntry2 SET fTitleName = '调入仓库名称' WHERE ftypeid = 9 AND fFieldName = 'fstockid1Name';
