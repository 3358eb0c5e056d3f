-- Account-set schema, version 1: every table of an account set.
-- Dates are ISO text (YYYY-MM-DD, or YYYY-MM-DD HH:MM:SS); flags hold 0 and 1; quantities, prices and
-- amounts are REAL; codes, names and other text compared by the windows are COLLATE NOCASE.

-- Bills, current stock, balances and numbering ---------------------------------------------------

CREATE TABLE icstockbill (
    finterid        INTEGER NOT NULL PRIMARY KEY,
    fbillno         TEXT COLLATE NOCASE,
    fBillNumber     TEXT COLLATE NOCASE,
    ftrantype       INTEGER NOT NULL DEFAULT 0,
    fdate           TEXT,
    fyear           INTEGER DEFAULT 0,
    fperiod         INTEGER DEFAULT 0,
    fstatus         INTEGER NOT NULL DEFAULT 0,
    fchecker        INTEGER DEFAULT 0,
    fOperator       INTEGER DEFAULT 0,
    fcancellation   INTEGER NOT NULL DEFAULT 0,
    frob            INTEGER NOT NULL DEFAULT 0,
    fstockid1       INTEGER DEFAULT 0,
    fstockid2       INTEGER DEFAULT 0,
    fsupplyid       INTEGER DEFAULT 0,
    fcustomerid     INTEGER DEFAULT 0,
    fdeptid         INTEGER DEFAULT 0,
    fProjectId      INTEGER DEFAULT 0,
    femperid        INTEGER DEFAULT 0,
    fIsAdjustAmount INTEGER DEFAULT 0,
    fhookinterid    INTEGER DEFAULT 0,
    fexplanation    TEXT COLLATE NOCASE DEFAULT '',
    fdeliver        TEXT COLLATE NOCASE DEFAULT ''
);
CREATE INDEX ix_icstockbill_fbillno ON icstockbill (fbillno);
CREATE INDEX ix_icstockbill_fdate ON icstockbill (fdate);
CREATE INDEX ix_icstockbill_ftrantype ON icstockbill (ftrantype, fdate);
CREATE INDEX ix_icstockbill_period ON icstockbill (fyear, fperiod);
CREATE INDEX ix_icstockbill_fstockid1 ON icstockbill (fstockid1);
CREATE INDEX ix_icstockbill_fstockid2 ON icstockbill (fstockid2);
CREATE INDEX ix_icstockbill_fsupplyid ON icstockbill (fsupplyid);
CREATE INDEX ix_icstockbill_fProjectId ON icstockbill (fProjectId);
CREATE INDEX ix_icstockbill_fdeptid ON icstockbill (fdeptid);

CREATE TABLE icstockbillentry (
    finterid    INTEGER NOT NULL,
    fentryid    INTEGER NOT NULL,
    forderid    INTEGER,
    fitemid     INTEGER DEFAULT 0,
    funitid     INTEGER DEFAULT 0,
    fqty        REAL DEFAULT 0,
    fprice      REAL DEFAULT 0,
    famount     REAL DEFAULT 0,
    famountTax  REAL DEFAULT 0,
    fbatchno    TEXT COLLATE NOCASE DEFAULT '',
    fmemory     TEXT DEFAULT ''
);
CREATE UNIQUE INDEX ix_icstockbillentry_line ON icstockbillentry (finterid, fentryid);
CREATE INDEX ix_icstockbillentry_order ON icstockbillentry (finterid, forderid);
CREATE INDEX ix_icstockbillentry_fitemid ON icstockbillentry (fitemid);

CREATE TABLE tblTimeStock (
    fitemid   INTEGER NOT NULL,
    fstockid  INTEGER,
    fqty      REAL DEFAULT 0,
    famount   REAL DEFAULT 0,
    funitid   INTEGER,
    fbatchno  TEXT COLLATE NOCASE
);
CREATE INDEX ix_tblTimeStock_item ON tblTimeStock (fitemid, fstockid);
CREATE INDEX ix_tblTimeStock_stock ON tblTimeStock (fstockid);

CREATE TABLE tblStockbal (
    fyear      INTEGER,
    fperiod    INTEGER,
    ftypeid    INTEGER,
    fstockid   INTEGER,
    fitemid    INTEGER NOT NULL,
    funitid    INTEGER,
    fqty       REAL DEFAULT 0,
    fprice     REAL DEFAULT 0,
    famount    REAL DEFAULT 0,
    famounttax REAL DEFAULT 0,
    fmemory    TEXT DEFAULT '',
    fProjectId INTEGER
);
CREATE INDEX ix_tblStockbal_fitemid ON tblStockbal (fitemid, fstockid);
CREATE INDEX ix_tblStockbal_period ON tblStockbal (fyear, fperiod, ftypeid);

CREATE TABLE tblMaxBillNo (
    ftypeid          INTEGER NOT NULL PRIMARY KEY,
    fDefaultBillName TEXT COLLATE NOCASE,
    fNewBillName     TEXT COLLATE NOCASE,
    fPreLetter       TEXT,
    fbillno          INTEGER NOT NULL DEFAULT 0,
    flength          INTEGER NOT NULL DEFAULT 4,
    fYLength         INTEGER
);

-- A freed serial keeps its leading zeros as text in finterid; fOrder is the integer order in which
-- freed serials are offered again (lowest first), which the freed-number window rearranges.
CREATE TABLE tblBillNoAdd (
    finterid    TEXT NOT NULL,
    ftypeid     INTEGER NOT NULL,
    fbillnumber TEXT,
    fOrder      INTEGER NOT NULL
);
CREATE INDEX ix_tblBillNoAdd_type ON tblBillNoAdd (ftypeid, fOrder);
CREATE INDEX ix_tblBillNoAdd_order ON tblBillNoAdd (fOrder);

CREATE TABLE tblMaxNum (
    ftablename TEXT COLLATE NOCASE NOT NULL PRIMARY KEY,
    fmaxnum    INTEGER NOT NULL DEFAULT 0
);

-- Users, rights, options and organisation ---------------------------------------------------------

CREATE TABLE tblUser (
    fuserid   INTEGER NOT NULL PRIMARY KEY,
    fUserName TEXT COLLATE NOCASE NOT NULL UNIQUE,
    fPassword TEXT DEFAULT '',
    fusertype INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE tblSystemPrivillenge (
    fitemid   INTEGER NOT NULL PRIMARY KEY,
    fnumber   TEXT COLLATE NOCASE NOT NULL,
    fname     TEXT,
    fisdetail INTEGER NOT NULL DEFAULT 1,
    fparentid INTEGER DEFAULT 0
);
CREATE INDEX ix_tblSystemPrivillenge_fnumber ON tblSystemPrivillenge (fnumber);

CREATE TABLE tblUserPrivillenge (
    fuserid        INTEGER NOT NULL,
    fPrivillengeid INTEGER NOT NULL
);
CREATE INDEX ix_tblUserPrivillenge_user ON tblUserPrivillenge (fuserid, fPrivillengeid);

CREATE TABLE tblSystemInfo (
    ftypeid      INTEGER NOT NULL PRIMARY KEY,
    fname        TEXT,
    fvalue       TEXT,
    fdescription TEXT
);

CREATE TABLE tblStockInfo (
    fOrgName TEXT,
    fAddress TEXT,
    fPhone   TEXT,
    fLinker  TEXT,
    fPost    TEXT,
    fEmail   TEXT
);

-- Basic data --------------------------------------------------------------------------------------

CREATE TABLE tblItemClass (
    fitemclassid INTEGER NOT NULL PRIMARY KEY,
    fItemName    TEXT COLLATE NOCASE,
    fItemTable   TEXT COLLATE NOCASE DEFAULT '',
    fItemType    TEXT NOT NULL DEFAULT '0',
    fViewName    TEXT COLLATE NOCASE DEFAULT ''
);

CREATE TABLE tblItem (
    fitemid      INTEGER NOT NULL PRIMARY KEY,
    fshortnumber TEXT COLLATE NOCASE,
    fnumber      TEXT COLLATE NOCASE,
    fname        TEXT COLLATE NOCASE,
    fitemclassid INTEGER NOT NULL,
    fparentid    INTEGER DEFAULT 0,
    fisdetail    INTEGER DEFAULT 1,
    fdepth       INTEGER DEFAULT 1,
    fNBNumber    TEXT,
    fislock      INTEGER DEFAULT 0,
    fstatus      INTEGER DEFAULT 0,
    fcheckerid   INTEGER DEFAULT 0,
    flockerid    INTEGER DEFAULT 0,
    ffullname    TEXT DEFAULT ''
);
CREATE INDEX ix_tblItem_class_number ON tblItem (fitemclassid, fnumber);
CREATE INDEX ix_tblItem_parent ON tblItem (fparentid);
CREATE INDEX ix_tblItem_nbnumber ON tblItem (fNBNumber);

-- Class tables of the fixed classes: fitemid is tblItem.fitemid.
CREATE TABLE tblOrganization (
    fitemid  INTEGER NOT NULL PRIMARY KEY,
    fnumber  TEXT COLLATE NOCASE,
    fname    TEXT COLLATE NOCASE,
    fAddress TEXT DEFAULT '',
    fPhone   TEXT DEFAULT '',
    fLinker  TEXT DEFAULT ''
);

CREATE TABLE tblSupply (
    fitemid  INTEGER NOT NULL PRIMARY KEY,
    fnumber  TEXT COLLATE NOCASE,
    fname    TEXT COLLATE NOCASE,
    fAddress TEXT DEFAULT '',
    fPhone   TEXT DEFAULT '',
    fLinker  TEXT DEFAULT '',
    fBank    TEXT DEFAULT '',
    fAccount TEXT DEFAULT '',
    fTaxNo   TEXT DEFAULT ''
);

CREATE TABLE icitem (
    fitemid   INTEGER NOT NULL PRIMARY KEY,
    fnumber   TEXT COLLATE NOCASE,
    fname     TEXT COLLATE NOCASE,
    fmodel    TEXT COLLATE NOCASE DEFAULT '',
    funit     TEXT COLLATE NOCASE DEFAULT '',
    funitid   INTEGER DEFAULT 0,
    fInPrice  REAL DEFAULT 0,
    fOutPrice REAL DEFAULT 0,
    fMinQty   REAL DEFAULT 0,
    fMaxQty   REAL DEFAULT 0,
    fqty      REAL DEFAULT 0,
    famount   REAL DEFAULT 0,
    fA        TEXT DEFAULT '',
    fB        TEXT DEFAULT '',
    fC        TEXT DEFAULT '',
    fD        REAL DEFAULT 0,
    fE        REAL DEFAULT 0,
    fF        TEXT,
    fG        TEXT,
    fH        INTEGER DEFAULT 0
);
CREATE INDEX ix_icitem_fnumber ON icitem (fnumber);

CREATE TABLE tblStock (
    fitemid  INTEGER NOT NULL PRIMARY KEY,
    fnumber  TEXT COLLATE NOCASE,
    fname    TEXT COLLATE NOCASE,
    fAddress TEXT DEFAULT '',
    fKeeper  TEXT DEFAULT '',
    fPhone   TEXT DEFAULT ''
);

CREATE TABLE tblDepartment (
    fitemid  INTEGER NOT NULL PRIMARY KEY,
    fnumber  TEXT COLLATE NOCASE,
    fname    TEXT COLLATE NOCASE,
    fManager TEXT DEFAULT '',
    fPhone   TEXT DEFAULT ''
);

CREATE TABLE tblGC (
    fitemid    INTEGER NOT NULL PRIMARY KEY,
    fnumber    TEXT COLLATE NOCASE,
    fname      TEXT COLLATE NOCASE,
    fAddress   TEXT DEFAULT '',
    fManager   TEXT DEFAULT '',
    fStartDate TEXT,
    fEndDate   TEXT,
    fBudget    REAL DEFAULT 0
);

CREATE TABLE tblEmp (
    fitemid INTEGER NOT NULL PRIMARY KEY,
    fnumber TEXT COLLATE NOCASE,
    fname   TEXT COLLATE NOCASE,
    fSex    TEXT DEFAULT '',
    fDeptId INTEGER DEFAULT 0,
    fDuty   TEXT DEFAULT '',
    fPhone  TEXT DEFAULT ''
);

CREATE TABLE tblTableInfo (
    finterid      INTEGER NOT NULL,
    fitemclassid  INTEGER NOT NULL,
    fname         TEXT COLLATE NOCASE,
    fFieldName    TEXT COLLATE NOCASE,
    fFieldType    INTEGER DEFAULT 1,
    fisNull       INTEGER DEFAULT 0,
    fisvisible    INTEGER DEFAULT 1,
    fislock       INTEGER DEFAULT 0,
    fNumberDec    INTEGER DEFAULT 0,
    FMaxNumber    REAL DEFAULT 0,
    FMinNumber    REAL DEFAULT 0,
    fDefaultValue TEXT DEFAULT '',
    fValueItemID  INTEGER DEFAULT -1,
    fItemType     INTEGER DEFAULT -1
);
CREATE INDEX ix_tblTableInfo_class ON tblTableInfo (fitemclassid, finterid);

CREATE TABLE tblSubType (
    fitemid      INTEGER NOT NULL PRIMARY KEY,
    fnumber      TEXT COLLATE NOCASE,
    fname        TEXT COLLATE NOCASE,
    fitemclassid INTEGER NOT NULL
);
CREATE INDEX ix_tblSubType_class ON tblSubType (fitemclassid, fnumber);

CREATE TABLE tblMeasureUnit (
    fitemid INTEGER NOT NULL PRIMARY KEY,
    fname   TEXT COLLATE NOCASE,
    fxs     REAL DEFAULT 1
);

CREATE TABLE tblItemInput (
    fuserid  INTEGER NOT NULL,
    fitemid  INTEGER,
    fstockid INTEGER DEFAULT 0,
    funitid  INTEGER DEFAULT 0,
    fqty     REAL DEFAULT 0,
    fEntryId INTEGER
);
CREATE INDEX ix_tblItemInput_user ON tblItemInput (fuserid, fEntryId);

CREATE TABLE iczzbill (
    finterid      INTEGER NOT NULL PRIMARY KEY,
    fitemid       INTEGER,
    fcancellation INTEGER DEFAULT 0
);
CREATE INDEX ix_iczzbill_fitemid ON iczzbill (fitemid);

CREATE TABLE iczzbillentry (
    finterid INTEGER NOT NULL,
    fitemid1 INTEGER,
    fstockid INTEGER,
    fqty     REAL DEFAULT 0
);
CREATE INDEX ix_iczzbillentry_finterid ON iczzbillentry (finterid);

CREATE TABLE icorderbill (finterid INTEGER NOT NULL PRIMARY KEY, foperator INTEGER DEFAULT 0, fchecker INTEGER DEFAULT 0);
CREATE TABLE icnoticebill (finterid INTEGER NOT NULL PRIMARY KEY, foperator INTEGER DEFAULT 0, fchecker INTEGER DEFAULT 0);
CREATE TABLE icsale (finterid INTEGER NOT NULL PRIMARY KEY, foperator INTEGER DEFAULT 0, fchecker INTEGER DEFAULT 0);

-- Window definitions ------------------------------------------------------------------------------

CREATE TABLE tblBillInfo (
    ftypeid      INTEGER NOT NULL,
    findex       INTEGER NOT NULL,
    fcaption     TEXT,
    fFieldName   TEXT COLLATE NOCASE,
    fFieldType   INTEGER DEFAULT 0,
    fitemclassid INTEGER DEFAULT 0,
    fCanNull     INTEGER DEFAULT 1,
    fleft        REAL DEFAULT 0,
    ftop         REAL DEFAULT 0,
    fwidth       REAL DEFAULT 0,
    ftabindex    INTEGER DEFAULT 0,
    fisvisible   INTEGER DEFAULT 1,
    fsystemtype  INTEGER DEFAULT 0,
    fisinsert    INTEGER DEFAULT 1
);
CREATE INDEX ix_tblBillInfo_type ON tblBillInfo (ftypeid, findex);

CREATE TABLE tblBillInfoEntry (
    ftypeid        INTEGER NOT NULL,
    fCol           INTEGER NOT NULL,
    fcaption       TEXT,
    fFieldName     TEXT COLLATE NOCASE,
    fType          INTEGER DEFAULT 3,
    fFieldType     INTEGER DEFAULT 0,
    fColId         INTEGER DEFAULT 0,
    fIsRed         INTEGER DEFAULT 0,
    fIsSum         INTEGER DEFAULT 0,
    fCanNull       INTEGER DEFAULT 1,
    fNumberDec     INTEGER DEFAULT 0,
    fIsLock        INTEGER DEFAULT 0,
    fWidth         REAL DEFAULT 1200,
    fIsMultiRows   INTEGER DEFAULT 0,
    fFormula       TEXT DEFAULT '',
    fSystemType    INTEGER DEFAULT 0,
    fSystemTypeId  INTEGER,
    fIsInsert      INTEGER DEFAULT 1,
    fIsVisible     INTEGER DEFAULT 1
);
CREATE INDEX ix_tblBillInfoEntry_type ON tblBillInfoEntry (ftypeid, fCol);

CREATE TABLE tblViewDesc (
    ftypeid    INTEGER NOT NULL,
    fFieldName TEXT COLLATE NOCASE,
    fFieldDesc TEXT,
    fFieldType INTEGER DEFAULT 0
);
CREATE INDEX ix_tblViewDesc_type ON tblViewDesc (ftypeid);

CREATE TABLE tblFindInfo (
    ftypeid   INTEGER NOT NULL PRIMARY KEY,
    fView     TEXT COLLATE NOCASE,
    fBillName TEXT
);

CREATE TABLE tblFindInfoEntry (
    ftypeid     INTEGER NOT NULL,
    fEntryId    INTEGER,
    fFieldName  TEXT COLLATE NOCASE,
    fTitleName  TEXT,
    fAlign      INTEGER DEFAULT 0,
    fDataFormat TEXT DEFAULT '',
    fIsShow     INTEGER DEFAULT 1,
    fIsSum      INTEGER DEFAULT 0,
    fIsMerge    INTEGER DEFAULT 0,
    fIsDefault  INTEGER DEFAULT 1,
    fWidth      REAL DEFAULT 1200
);
CREATE INDEX ix_tblFindInfoEntry_type ON tblFindInfoEntry (ftypeid, fEntryId);

CREATE TABLE tblFindInfoEntry2 (
    ftypeid      INTEGER NOT NULL,
    fEntryId     INTEGER,
    fFieldName   TEXT COLLATE NOCASE,
    fTitleName   TEXT,
    fNumType     INTEGER DEFAULT 2,
    fItemClassId INTEGER DEFAULT 0,
    fNumberName  INTEGER DEFAULT 0,
    fIsDefault   INTEGER DEFAULT 1
);
CREATE INDEX ix_tblFindInfoEntry2_type ON tblFindInfoEntry2 (ftypeid, fEntryId);

CREATE TABLE t_QV_tableInfo (
    ftablename TEXT COLLATE NOCASE NOT NULL,
    fwidth     INTEGER,
    fsequence  INTEGER,
    ftype      INTEGER DEFAULT 0
);
CREATE INDEX ix_t_QV_tableInfo_name ON t_QV_tableInfo (ftablename, ftype);

-- Print templates ---------------------------------------------------------------------------------

CREATE TABLE tblBillPrint (
    ftypeid   INTEGER NOT NULL PRIMARY KEY,
    fFileName TEXT,
    fViewName TEXT COLLATE NOCASE,
    fcontent  BLOB
);

CREATE TABLE tblReportPrint (
    finterid    INTEGER NOT NULL PRIMARY KEY,
    fFileName   TEXT,
    fReportName TEXT,
    fcontent    BLOB
);

CREATE TABLE tblPrintInfo (
    ftypeid      INTEGER NOT NULL PRIMARY KEY,
    fleft        INTEGER DEFAULT 0,
    fright       INTEGER DEFAULT 0,
    ftop         INTEGER DEFAULT 0,
    fbottom      INTEGER DEFAULT 0,
    fOrientation INTEGER DEFAULT 0
);

-- User-defined reports ----------------------------------------------------------------------------

CREATE TABLE tblSelfReport (
    noid         INTEGER NOT NULL PRIMARY KEY,
    freportname  TEXT COLLATE NOCASE,
    freporttype  TEXT DEFAULT '1',
    fsql         TEXT,
    fModuleName  BLOB
);

CREATE TABLE tblReportKey (
    noid         INTEGER NOT NULL PRIMARY KEY,
    fkey         TEXT COLLATE NOCASE NOT NULL UNIQUE,
    fkeyName     TEXT,
    ftypeid      INTEGER DEFAULT 0,
    fFieldType   INTEGER DEFAULT 3,
    fitemclassid INTEGER DEFAULT 0,
    fNumberName  INTEGER DEFAULT 1
);

-- Costing work tables, kept per user ---------------------------------------------------------------

CREATE TABLE tblInInfo (
    noid    INTEGER PRIMARY KEY AUTOINCREMENT,
    fuserid INTEGER NOT NULL,
    fqty    REAL DEFAULT 0,
    famount REAL DEFAULT 0,
    fprice  REAL DEFAULT 0
);
CREATE INDEX ix_tblInInfo_user ON tblInInfo (fuserid, noid);

CREATE TABLE tblOutInfo (
    noid     INTEGER PRIMARY KEY AUTOINCREMENT,
    fuserid  INTEGER NOT NULL,
    finterid INTEGER,
    fentryid INTEGER,
    fqty     REAL DEFAULT 0,
    foldqty  REAL DEFAULT 0,
    famount  REAL DEFAULT 0,
    fredqty  REAL DEFAULT 0,
    fRedInfo TEXT DEFAULT ''
);
CREATE INDEX ix_tblOutInfo_user ON tblOutInfo (fuserid, noid);
