-- Schema version 9.
-- An item keeps its unit twice: the text its bills and lists show (funit) and the record of
-- tblMeasureUnit its new lines are stored with (funitid), by which a line names its unit. The item
-- window used to change the text alone, so that an item could show one unit and store its new lines
-- in another. The text is what the user chose last and what the bills showed: the record follows it
-- (the record the text names, spelled as the record spells it, or none where the text names no
-- record). Where several records have that name, the item keeps its own record among them, else the
-- first by id: records of one name may differ in factor, by which the daily report converts the
-- lines. An item without a text takes its record's name. Lines keep the unit they were stored in.
-- The step then re-creates the bill views and the report views, which name a line by its own unit.
UPDATE icitem SET funit = (SELECT u.fname FROM tblMeasureUnit AS u WHERE u.fitemid = icitem.funitid)
WHERE trim(ifnull(funit, '')) = '' AND funitid IN (SELECT fitemid FROM tblMeasureUnit);

UPDATE icitem
SET funitid = coalesce((SELECT u.fitemid FROM tblMeasureUnit AS u
                        WHERE u.fitemid = icitem.funitid AND u.fname = trim(icitem.funit)),
                       (SELECT u.fitemid FROM tblMeasureUnit AS u WHERE u.fname = trim(icitem.funit)
                        ORDER BY u.fitemid LIMIT 1), 0),
    funit = coalesce((SELECT u.fname FROM tblMeasureUnit AS u
                      WHERE u.fitemid = icitem.funitid AND u.fname = trim(icitem.funit)),
                     (SELECT u.fname FROM tblMeasureUnit AS u WHERE u.fname = trim(icitem.funit)
                      ORDER BY u.fitemid LIMIT 1), ifnull(funit, ''))
WHERE trim(ifnull(funit, '')) <> '' OR ifnull(funitid, 0) <> 0;
