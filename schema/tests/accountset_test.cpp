#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/stock/stockposting.h"
#include "schema/accountset.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using AccountSet = Testing::AccountSetTest;

const QStringList AllTables = {u"icstockbill"_s,
                               u"icstockbillentry"_s,
                               u"tblTimeStock"_s,
                               u"tblStockbal"_s,
                               u"tblMaxBillNo"_s,
                               u"tblBillNoAdd"_s,
                               u"tblMaxNum"_s,
                               u"tblUser"_s,
                               u"tblSystemPrivillenge"_s,
                               u"tblUserPrivillenge"_s,
                               u"tblSystemInfo"_s,
                               u"tblStockInfo"_s,
                               u"tblItemClass"_s,
                               u"tblItem"_s,
                               u"tblOrganization"_s,
                               u"tblSupply"_s,
                               u"icitem"_s,
                               u"tblStock"_s,
                               u"tblDepartment"_s,
                               u"tblGC"_s,
                               u"tblEmp"_s,
                               u"tblTableInfo"_s,
                               u"tblSubType"_s,
                               u"tblMeasureUnit"_s,
                               u"tblItemInput"_s,
                               u"iczzbill"_s,
                               u"iczzbillentry"_s,
                               u"icorderbill"_s,
                               u"icnoticebill"_s,
                               u"icsale"_s,
                               u"tblBillInfo"_s,
                               u"tblBillInfoEntry"_s,
                               u"tblViewDesc"_s,
                               u"tblFindInfo"_s,
                               u"tblFindInfoEntry"_s,
                               u"tblFindInfoEntry2"_s,
                               u"t_QV_tableInfo"_s,
                               u"tblBillPrint"_s,
                               u"tblReportPrint"_s,
                               u"tblPrintInfo"_s,
                               u"tblSelfReport"_s,
                               u"tblReportKey"_s,
                               u"tblInInfo"_s,
                               u"tblOutInfo"_s};

const QStringList AllViews = {u"vInitData"_s,  u"vGIn"_s,          u"vGWGIn"_s,
                              u"vGSCOut"_s,    u"vGProductOut"_s,  u"vPD"_s,
                              u"vGMore"_s,     u"vGOtherIn"_s,     u"vGOtherOut"_s,
                              u"vDB"_s,        u"vICItem"_s,       u"vSupply"_s,
                              u"vStock"_s,     u"vDepartment"_s,   u"vGC"_s,
                              u"vEmp"_s,       u"vOrganization"_s, u"vGoodsInOutDetail"_s,
                              u"vGBillSum1"_s, u"vGNotice"_s,      u"vGNoticeBatchno"_s};

// Every right code that a command checks.
const QStringList RightCodes = {u"A01"_s, u"A02"_s, u"A03"_s, u"A20"_s, u"B01"_s, u"B02"_s, u"B03"_s, u"B20"_s, u"C01"_s,
                                u"C02"_s, u"C03"_s, u"C20"_s, u"D01"_s, u"D02"_s, u"D03"_s, u"D20"_s, u"R02"_s, u"R03"_s,
                                u"R04"_s, u"R10"_s, u"R11"_s, u"R12"_s, u"R13"_s, u"R14"_s, u"R15"_s, u"R16"_s, u"R17"_s,
                                u"R19"_s, u"W01"_s, u"W02"_s, u"W03"_s, u"W04"_s, u"W05"_s, u"W06"_s, u"W11"_s, u"Y01"_s,
                                u"Y02"_s, u"Y03"_s, u"Y04"_s, u"Y05"_s, u"Y06"_s, u"Y20"_s, u"K20"_s};

TEST_F(AccountSet, HasEveryTableAndViewAndEveryViewRuns)
{
    for (const QString &table : AllTables)
        EXPECT_EQ(value(u"SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"_s, {table}).toString(), u"table"_s)
            << qPrintable(table);
    for (const QString &view : AllViews) {
        EXPECT_EQ(value(u"SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE"_s, {view}).toString(), u"view"_s)
            << qPrintable(view);
        EXPECT_TRUE(Db::execute(m_db, u"SELECT * FROM "_s + Db::quoteIdentifier(view)).ok()) << qPrintable(view);
    }
}

TEST_F(AccountSet, CarriesTheSchemaVersionAndUpgradingAgainChangesNothing)
{
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
}

// What the check of a file at login and of every copy asks for: exactly the tables the steps make.
TEST(SchemaTables, OfEachKnownVersionAreTheTablesItsStepsMake)
{
    const Result<QStringList> tables = Schema::tablesOfVersion(Schema::latestSchemaVersion());
    ASSERT_TRUE(tables.ok()) << tables.error().toStdString();
    QStringList expected = AllTables;
    QStringList listed = *tables;
    for (QString &name : expected)
        name = name.toLower();
    for (QString &name : listed)
        name = name.toLower();
    expected.sort();
    listed.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(Schema::tablesOfVersion(0).ok()) << "a file without a version is no account set";
    EXPECT_FALSE(Schema::tablesOfVersion(Schema::latestSchemaVersion() + 1).ok());
}

TEST_F(AccountSet, RefusesANewerSchemaThanTheProgramKnows)
{
    ASSERT_TRUE(Db::execute(m_db, u"PRAGMA user_version = %1"_s.arg(Schema::latestSchemaVersion() + 1)).ok());
    EXPECT_FALSE(Schema::upgradeSchema(m_db).ok());
}

TEST_F(AccountSet, StartsWithTheRowsTheLoginAndTheWindowsRead)
{
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 18"_s).toString(), u"5.0"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 21"_s).toString(), u"A1"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 1"_s).toString(), u"2024"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 5"_s).toString(), u"3"_s);
    EXPECT_EQ(value(u"SELECT fusertype FROM tblUser WHERE fuserid = 1 AND fUserName = '管理员' AND fPassword = ''"_s).toInt(), 1);
    // A fixture without business carries no demonstration flag, so its bills are never re-dated.
    EXPECT_FALSE(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 100"_s).isValid());
    for (const QString &code : RightCodes)
        EXPECT_EQ(value(u"SELECT count(*) FROM tblSystemPrivillenge AS r JOIN tblSystemPrivillenge AS g "
                        "ON g.fitemid = r.fparentid AND g.fisdetail = 0 WHERE r.fnumber = ? AND r.fisdetail = 1"_s,
                        {code})
                      .toInt(),
                  1)
            << qPrintable(code);
    for (const int type : {1, 3, 5, 9})
        EXPECT_FALSE(value(u"SELECT fPreLetter FROM tblMaxBillNo WHERE ftypeid = ?"_s, {type}).toString().isEmpty());
}

TEST_F(AccountSet, CodesAndNamesCompareWithoutRegardToCase)
{
    ASSERT_TRUE(
        Db::execute(m_db, u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid) VALUES (1, 'ab-01', 'Bolt', 3)"_s).ok());
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItem WHERE fnumber = 'AB-01' AND fname = 'BOLT'"_s).toInt(), 1);
    EXPECT_FALSE(Db::execute(m_db, u"INSERT INTO tblUser (fuserid, fUserName) VALUES (2, '管理员')"_s).ok());
}

TEST_F(AccountSet, KeepsTemplateBytesAndFreedSerialsAsStored)
{
    const QByteArray bytes("\x00\x01grf\xff", 6);
    ASSERT_TRUE(
        Db::execute(m_db, u"INSERT INTO tblBillPrint (ftypeid, fFileName, fcontent) VALUES (1, 'a.grf', ?)"_s, {bytes}).ok());
    EXPECT_EQ(value(u"SELECT fcontent FROM tblBillPrint WHERE ftypeid = 1"_s).toByteArray(), bytes);
    ASSERT_TRUE(Db::execute(m_db, u"INSERT INTO tblBillNoAdd (finterid, ftypeid, fOrder) VALUES ('0007', 1, 1)"_s).ok());
    EXPECT_EQ(value(u"SELECT finterid FROM tblBillNoAdd"_s).toString(), u"0007"_s);
}

TEST(NewAccountSet, RefusesAnExistingFileAndLeavesItAlone)
{
    const QString path = Testing::programFolder() + u"/existing.kx"_s;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    EXPECT_FALSE(Schema::createAccountSet(path, QDate(2024, 1, 1)).ok());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("keep me"));
}

TEST(NewAccountSet, LeavesNoFileWhenItCannotBeMade)
{
    const QString path = Testing::programFolder() + u"/no-such-folder/x.kx"_s;
    EXPECT_FALSE(Schema::createAccountSet(path, QDate(2024, 1, 1)).ok());
    EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace

namespace {

// Version 2 adds the partial index through which every posting removes the empty stock rows.
TEST_F(AccountSet, VersionTwoReachesEmptyStockRowsThroughAnIndex)
{
    exec(u"DROP INDEX ix_tblTimeStock_zero"_s);
    exec(u"DROP INDEX ix_tblItem_categories"_s);
    exec(u"ALTER TABLE icstockbill DROP COLUMN fChangeStamp"_s);
    exec(u"DROP INDEX ix_icstockbillentry_item"_s);
    exec(u"CREATE INDEX ix_icstockbillentry_fitemid ON icstockbillentry (fitemid)"_s);
    exec(u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    exec(u"PRAGMA user_version = 1"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (1, 1, 0, 0), (2, 1, 5, 0), (3, 1, 0, 1e-12)"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_EQ(value(u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_tblTimeStock_zero'"_s).toInt(), 1);

    const QString cleanUp = u"DELETE FROM tblTimeStock WHERE "_s + Stock::ZeroStockRowCondition;
    QSqlQuery plan(m_db);
    ASSERT_TRUE(plan.exec(u"EXPLAIN QUERY PLAN "_s + cleanUp));
    QString steps;
    while (plan.next())
        steps += plan.value(3).toString() + u'\n';
    EXPECT_TRUE(steps.contains(u"USING INDEX ix_tblTimeStock_zero"_s)) << qPrintable(steps);
    EXPECT_FALSE(steps.contains(u"SCAN tblTimeStock\n"_s)) << qPrintable(steps);
    exec(cleanUp);
    EXPECT_EQ(value(u"SELECT group_concat(fitemid) FROM tblTimeStock"_s).toString(), u"2"_s);
}

// Version 3 lets the category tree of a class be read without walking the class's records.
TEST_F(AccountSet, VersionThreeReadsTheCategoryTreeThroughAnIndex)
{
    exec(u"DROP INDEX ix_tblItem_categories"_s);
    exec(u"ALTER TABLE icstockbill DROP COLUMN fChangeStamp"_s);
    exec(u"DROP INDEX ix_icstockbillentry_item"_s);
    exec(u"CREATE INDEX ix_icstockbillentry_fitemid ON icstockbillentry (fitemid)"_s);
    exec(u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    exec(u"PRAGMA user_version = 2"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());

    QSqlQuery plan(m_db);
    ASSERT_TRUE(plan.exec(u"EXPLAIN QUERY PLAN SELECT fitemid FROM tblItem WHERE fisdetail = 0 AND fitemclassid = 3 "
                          "ORDER BY fdepth, fnumber, fname"_s));
    QString steps;
    while (plan.next())
        steps += plan.value(3).toString() + u'\n';
    EXPECT_TRUE(steps.contains(u"USING INDEX ix_tblItem_categories"_s)) << qPrintable(steps);
}

// Version 4 widens the index of the clean-up to the residues that sums of doubles leave; the residues
// an older set already holds go at the next clean-up.
TEST_F(AccountSet, VersionFourReachesTheResiduesOfSumsThroughTheIndex)
{
    exec(u"DROP INDEX ix_tblTimeStock_zero"_s);
    exec(u"CREATE INDEX ix_tblTimeStock_zero ON tblTimeStock (fitemid) "
         "WHERE abs(ifnull(fqty, 0)) < 1e-9 AND abs(ifnull(famount, 0)) < 1e-9"_s);
    exec(u"ALTER TABLE icstockbill DROP COLUMN fChangeStamp"_s);
    exec(u"DROP INDEX ix_icstockbillentry_item"_s);
    exec(u"CREATE INDEX ix_icstockbillentry_fitemid ON icstockbillentry (fitemid)"_s);
    exec(u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    exec(u"PRAGMA user_version = 3"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES "
         "(1, 1, 0, 3.725290298461914e-09), (2, 1, -1.862645149230957e-9, 0), (3, 1, 5, 0), (4, 1, 0.01, 0.1)"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_TRUE(value(u"SELECT sql FROM sqlite_master WHERE type = 'index' AND name = 'ix_tblTimeStock_zero'"_s)
                    .toString()
                    .endsWith(u"WHERE "_s + Stock::ZeroStockRowCondition))
        << "the index and the clean-up share one condition";
    ASSERT_TRUE(Stock::removeZeroStockRows(m_db).ok());
    EXPECT_EQ(value(u"SELECT group_concat(fitemid) FROM (SELECT fitemid FROM tblTimeStock ORDER BY fitemid)"_s).toString(),
              u"3,4"_s);
}

// Version 5 gives every bill a change stamp; bills stored before start at 0, and so does a bill
// stored later without naming one.
TEST_F(AccountSet, VersionFiveGivesEveryBillAChangeStamp)
{
    exec(u"ALTER TABLE icstockbill DROP COLUMN fChangeStamp"_s);
    exec(u"DROP INDEX ix_icstockbillentry_item"_s);
    exec(u"CREATE INDEX ix_icstockbillentry_fitemid ON icstockbillentry (fitemid)"_s);
    exec(u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    exec(u"PRAGMA user_version = 4"_s);
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate) VALUES (1, 'RK-1', 1, '2024-03-01')"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_EQ(value(u"SELECT typeof(fChangeStamp) || ':' || fChangeStamp FROM icstockbill WHERE finterid = 1"_s).toString(),
              u"integer:0"_s);
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate) VALUES (2, 'RK-2', 1, '2024-03-02')"_s);
    EXPECT_EQ(value(u"SELECT fChangeStamp FROM icstockbill WHERE finterid = 2"_s).toInt(), 0);
    EXPECT_FALSE(Db::execute(m_db, u"UPDATE icstockbill SET fChangeStamp = NULL WHERE finterid = 1"_s).ok()) << "never empty";
}

// Version 6 replaces the plain item index of the bill lines by one that covers what the movement
// layer reads of a line: the lines of an item come from the index alone.
TEST_F(AccountSet, VersionSixReadsTheLinesOfAnItemFromTheCoveringIndex)
{
    exec(u"DROP INDEX ix_icstockbillentry_item"_s);
    exec(u"CREATE INDEX ix_icstockbillentry_fitemid ON icstockbillentry (fitemid)"_s);
    exec(u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    exec(u"PRAGMA user_version = 5"_s);
    exec(
        u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, famount) VALUES (1, 1, 7, 2, 20), (1, 2, 8, 3, 30)"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_EQ(
        value(u"SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = 'ix_icstockbillentry_fitemid'"_s).toInt(), 0);

    QSqlQuery plan(m_db);
    ASSERT_TRUE(
        plan.exec(u"EXPLAIN QUERY PLAN SELECT finterid, fentryid, fqty, famount FROM icstockbillentry WHERE fitemid = 7"_s));
    QString steps;
    while (plan.next())
        steps += plan.value(3).toString() + u'\n';
    EXPECT_TRUE(steps.contains(u"USING COVERING INDEX ix_icstockbillentry_item"_s)) << qPrintable(steps);
    EXPECT_EQ(value(u"SELECT famount FROM icstockbillentry WHERE fitemid = 8"_s).toDouble(), 30.0);
}

// Version 7 rebuilds the stock-level views so that a level an item does not set stays unset (NULL)
// rather than reading as 0, which would make every item without a maximum "over" it.
TEST_F(AccountSet, VersionSevenKeepsAnUnsetStockLevelUnset)
{
    exec(u"DROP VIEW vGNotice"_s);
    exec(u"CREATE VIEW vGNotice AS SELECT fnumber AS fItemNumber, ifnull(fMinQty, 0) AS fMinQty, "
         "ifnull(fMaxQty, 0) AS fMaxQty FROM icitem"_s);
    exec(u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    exec(u"PRAGMA user_version = 6"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fMinQty, fMaxQty) VALUES (7, '07', 'x', NULL, 5)"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT typeof(fMinQty), fMaxQty FROM vGNotice WHERE fItemNumber = '07'"_s),
              u"null|5.0"_s);
    EXPECT_EQ(value(u"SELECT typeof(fMinQty) FROM vGNoticeBatchno WHERE fItemNumber = '07'"_s).toString(), u"null"_s);
}

// Version 8 keeps with every line where its price came from; lines stored before read as a price
// the program filled in (0), and so does a line stored later without naming it.
TEST_F(AccountSet, VersionEightReadsTheLinesStoredBeforeAsFilledIn)
{
    exec(u"ALTER TABLE icstockbillentry DROP COLUMN fPriceKept"_s);
    exec(u"PRAGMA user_version = 7"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, fprice) VALUES (1, 1, 7, 2, 10)"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, fprice) VALUES (1, 2, 8, 3, 11)"_s);
    EXPECT_EQ(Testing::rowsText(m_db,
                                u"SELECT typeof(fPriceKept) || ':' || fPriceKept FROM icstockbillentry "
                                "ORDER BY fentryid"_s),
              u"integer:0,integer:0"_s);
}

// Version 9 puts each item's unit record in step with the unit it shows: the record its text names,
// spelled as the record spells it, or none where the text names no record; an item without a text
// takes its record's name. Lines keep the unit they were stored in, and the bill views built before
// name each line by it.
TEST_F(AccountSet, VersionNineKeepsAnItemsUnitRecordWithItsText)
{
    exec(u"PRAGMA user_version = 8"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit, funitid) VALUES "
         "(71, '71', '改成千克', '千克', 1), " // changed in the item window from 吨: the record stayed
         "(72, '72', '从未记录', '米', 0), "   // made in the item window: no record at all
         "(73, '73', '留空', ' 立方米 ', 3), " // in step already, with spaces around the text
         "(74, '74', '没有文字', '', 4), "     // a record without a text
         "(75, '75', '没有文字', NULL, 6), "   // the same with NULL
         "(76, '76', '记录外', '捆', 7), "     // a text that names no record
         "(77, '77', '都没有', '', 0), "       // neither
         "(78, '78', '失效记录', '', 99)"_s);  // a record the set lacks, no text
    exec(
        u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcancellation) VALUES (1, 'RK-1', 1, '2024-03-01', 0)"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, funitid, fqty) VALUES (1, 1, 1, 71, 1, 5)"_s);
    // The receipts' view as version 8 built it: the unit of the line's item.
    exec(u"DROP VIEW vGIn"_s);
    exec(u"CREATE VIEW vGIn AS SELECT b.finterid, ifnull(c4.funit, '') AS fUnit FROM icstockbillentry AS b "
         "LEFT JOIN icitem AS c4 ON c4.fitemid = b.fitemid"_s);
    // The issues' layout names a column the set has lost: its view cannot be built again and stays.
    exec(u"UPDATE tblBillInfoEntry SET fFieldName = 'fLostColumn' WHERE ftypeid = 3 AND fCol = 9"_s);
    const QString issuesView = value(u"SELECT sql FROM sqlite_master WHERE name = 'vGSCOut'"_s).toString();
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fitemid, funit, funitid FROM icitem WHERE fitemid > 70 ORDER BY fitemid"_s),
              u"71|千克|2,72|米|6,73|立方米|3,74|块|4,75|米|6,76|捆|0,77||0,78||0"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT funitid FROM icstockbillentry"_s), u"1"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fUnit FROM vGIn WHERE finterid = 1"_s), u"吨"_s);
    EXPECT_EQ(value(u"SELECT sql FROM sqlite_master WHERE name = 'vGSCOut'"_s).toString(), issuesView);
}

// Where several unit records have an item's text (records of one name may differ in factor, by which the
// daily report converts the lines), version 9 keeps the item's own record among them; an item on none of
// them takes the first by id.
TEST_F(AccountSet, VersionNineKeepsAnItemsOwnRecordAmongRecordsOfItsName)
{
    exec(u"PRAGMA user_version = 8"_s);
    exec(u"INSERT INTO tblMeasureUnit (fitemid, fname, fxs) VALUES (9201, '箱', 12), (9202, '箱', 1)"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit, funitid) VALUES "
         "(81, '81', '第二个箱', '箱', 9202), " // its own record, the second of the name
         "(82, '82', '第一个箱', ' 箱', 9201), "
         "(83, '83', '从吨改来', '箱', 1), " // a record of another name
         "(84, '84', '没有记录', '箱', 0)"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fitemid, funit, funitid FROM icitem WHERE fitemid > 80 ORDER BY fitemid"_s),
              u"81|箱|9202,82|箱|9201,83|箱|9201,84|箱|9201"_s);
}

} // namespace

namespace {

// A step that cannot run says so in words the user reads, the database's own cause as the details,
// and leaves the set as it was: here a set that claims version 7 but has the column of version 8.
TEST_F(AccountSet, AStepThatFailsSaysSoInWordsAndChangesNothing)
{
    exec(u"PRAGMA user_version = 7"_s);
    const Status upgraded = Schema::upgradeSchema(m_db);
    EXPECT_EQ(upgraded.kind(), Failure::Error);
    EXPECT_EQ(upgraded.error(), u"账套结构升级到第8版时出错，这一步升级未作任何改动。"_s);
    EXPECT_TRUE(upgraded.details().contains(u"fPriceKept"_s)) << qPrintable(upgraded.details());
    EXPECT_EQ(*Schema::schemaVersion(m_db), 7);
}

// Version 10 holds stock at the decimals the quantities of an older set are stored with, which its
// columns may have been lowered below (an older version kept nothing of them): the lines of the bills
// that move stock and the opening rows, not the lines of a kind that moves none. From then on the set
// raises them itself before anything lowers the decimals of the set or of a quantity column.
TEST_F(AccountSet, VersionTenHoldsTheDecimalsTheStoredQuantitiesHave)
{
    const QString triggers = value(u"SELECT group_concat(name) FROM sqlite_master WHERE type = 'trigger'"_s).toString();
    EXPECT_EQ(triggers.split(u',').size(), 10) << qPrintable(triggers);
    for (const QString &trigger : triggers.split(u',', Qt::SkipEmptyParts))
        exec(u"DROP TRIGGER "_s + trigger);
    exec(u"DELETE FROM tblSystemInfo WHERE ftypeid IN (48, 49)"_s);
    exec(u"PRAGMA user_version = 9"_s);
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcancellation) VALUES "
         "(1, 'RK-1', 1, '2024-03-01', 1), (2, 'DD-1', 2, '2024-03-01', 0)"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) VALUES "
         "(1, 1, 1, 7, 3.0004), (1, 2, 2, 7, 2), (2, 1, 1, 7, 0.123456)"_s);
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (7, 1, 1.125, 0.123456789)"_s);
    ASSERT_TRUE(Schema::upgradeSchema(m_db).ok());
    EXPECT_EQ(*Schema::schemaVersion(m_db), Schema::latestSchemaVersion());
    EXPECT_EQ(value(u"SELECT fname || '|' || fvalue FROM tblSystemInfo WHERE ftypeid = 48"_s).toString(),
              u"库存数量最多小数位|4"_s)
        << "the receipt's 3.0004, cancelled or not";

    // Lowered by whatever writes them, the decimals of a quantity column of stock and of the set are kept.
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 6 WHERE ftypeid = 9 AND fFieldName = 'fqty'"_s);
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 0 WHERE fFieldName = 'fqty'"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 48"_s).toString(), u"6"_s);
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 9 WHERE ftypeid = 2 AND fFieldName = 'fqty'"_s);
    exec(u"DELETE FROM tblBillInfoEntry WHERE ftypeid = 2"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 48"_s).toString(), u"6"_s) << "an order moves no stock";
    exec(u"INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (8, '小数点位数', '7')"_s);
    exec(u"INSERT OR REPLACE INTO tblSystemInfo (ftypeid, fname, fvalue) VALUES (8, '小数点位数', '1')"_s);
    EXPECT_EQ(value(u"SELECT fvalue FROM tblSystemInfo WHERE ftypeid = 48"_s).toString(), u"7"_s);
}

} // namespace
