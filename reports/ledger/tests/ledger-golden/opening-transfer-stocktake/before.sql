INSERT INTO tblSupply (fitemid, fnumber, fname) VALUES (300, 'S1', '供应商甲');
INSERT INTO tblDepartment (fitemid, fnumber, fname) VALUES (400, 'D1', '一车间');
INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (500, 'P1', '一号工地');
UPDATE icstockbill SET fsupplyid = 300 WHERE fbillno = 'RK24030002';
UPDATE icstockbill SET fdeptid = 400, fProjectId = 500 WHERE fbillno = 'LL24030002';
INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount, fProjectId) VALUES (2024, 1, 0, 200, 7, 1, 100, NULL);
INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount, fProjectId) VALUES (2024, 1, 0, 201, 7, 2, 180, 500);
INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount, fProjectId) VALUES (2024, 2, 2, 200, 7, 50, 5000, NULL);
