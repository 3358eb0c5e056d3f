UPDATE tblMaxBillNo SET fNewBillName = '移库单' WHERE ftypeid = 9;
