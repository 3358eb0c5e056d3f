INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (500, 'P1', '一号工地');
UPDATE icstockbill SET fProjectId = 500 WHERE ftrantype = 3 AND substr(fdate, 1, 10) = '2024-03-12';
