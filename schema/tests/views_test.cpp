/*
 * Checks the views that are generated from the layout and class tables of an account set. The
 * tests change those rows and insert data through plain SQL, rebuild the view concerned and then
 * read it back, comparing column names, joined text or the refusal. The rebuild has to follow the
 * layout change, because the view is made from the rows as they stand at that moment. Bill views
 * and class views have separate rebuild calls, and the descriptions in tblViewDesc are written by
 * yet another one.
 */
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "schema/billviews.h"
#include "schema/classviews.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/storedtext.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class Views : public Testing::AccountSetTest
{
protected:
    // LIMIT 0 yields the column names without needing a row, so this works on an empty view too.
    // The view name goes into the SQL unquoted and must be a plain identifier.
    QStringList columnsOf(const QString &view)
    {
        Result<QSqlQuery> query = Db::select(m_db, u"SELECT * FROM "_s + view + u" LIMIT 0"_s);
        EXPECT_TRUE(query.ok()) << qPrintable(query.error());
        QStringList names;
        // EXPECT_TRUE records the failure but goes on, and the ASSERT macros cannot be used in a
        // function that returns a value, so the failed result must be left here before it is
        // dereferenced.
        if (!query.ok())
            return names;
        const QSqlRecord record = query->record();
        for (int i = 0; i < record.count(); ++i)
            names.append(record.fieldName(i));
        return names;
    }

    // Replaces the layout of bill type 7 by plain columns only: a quantity and a date column.
    void usePlainLayoutForType7()
    {
        // The layout row below names this column, and a rebuild refuses a layout that names a
        // missing one, so the column has to exist first.
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fEntrySelfBG1 TEXT"_s);
        exec(u"DELETE FROM tblBillInfoEntry WHERE ftypeid = 7"_s);
        exec(u"DELETE FROM tblBillInfo WHERE ftypeid = 7"_s);
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fFieldType, fIsInsert) VALUES "
             "(7, 1, '数量', 'fqty', 2, 0, 1), (7, 2, '检验日期', 'fEntrySelfBG1', 6, 0, 1)"_s);
        exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate) VALUES (1, 7, '2024-03-01')"_s);
        // fEntrySelfBG1 is left out and stays null; the check of the default date depends on that.
        exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) VALUES (1, 1, 1, 0, 5)"_s);
    }
};

TEST_F(Views, ALayoutWithoutLookupsJoinsNothingBeyondTheFixedTables)
{
    usePlainLayoutForType7();
    const Result<QString> select = Schema::billViewSelect(m_db, 7);
    ASSERT_TRUE(select.ok()) << qPrintable(select.error());
    EXPECT_EQ(select->count(u" LEFT JOIN "_s), 4) << "checker, maker, item, unit: " << qPrintable(*select);
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 7).ok());
    // The line has no date stored, and the view shows 1900-01-01 in place of null.
    EXPECT_EQ(value(u"SELECT fEntrySelfBG1 FROM vGOtherIn WHERE finterid = 1"_s).toString(), u"1900-01-01"_s);
    // The bill sets only its id, type and date, so all three texts come from defaults. In SQL, ||
    // with a null operand gives null, so a single missing text would empty the whole result.
    EXPECT_EQ(value(u"SELECT fStatusname || fcancellationName || frobname FROM vGOtherIn"_s).toString(), u"未审核正常蓝字"_s);
}

// A line names the unit it is stored in (its record of tblMeasureUnit), whatever its item shows now;
// a line stored without a unit record, or with one the set does not have, shows its item's unit. The
// bill views (bill lists, a bill opened again, its print) and the line views of the reports alike.
TEST_F(Views, ALineNamesTheUnitItIsStoredIn)
{
    exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (300, '09.001', '钢筋', 3, 1)"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit, funitid) VALUES (300, '09.001', '钢筋', '千克', 2)"_s);
    exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcancellation, fstockid1) "
         "VALUES (1, 'RK-1', 1, '2024-03-01', 0, 0)"_s);
    // In 吨 (stored before the item's unit changed), in 千克, without a unit, with a unit the set lacks.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, funitid, fqty) VALUES "
         "(1, 1, 1, 300, 1, 5), (1, 2, 2, 300, 2, 300), (1, 3, 3, 300, 0, 7), (1, 4, 4, 300, 99, 8)"_s);
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 1).ok());
    const QString expected = u"1|吨,2|千克,3|千克,4|千克"_s;
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fentryid, fUnit FROM vGIn WHERE finterid = 1 ORDER BY fentryid"_s), expected);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fentryid, funitname FROM vGoodsInOutDetail ORDER BY fentryid"_s), expected);
    // The quantities identify the lines here. They sort as numbers, which puts 300.0 last; sorted
    // as text it would come before 5.0.
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fInQty, fUnit FROM vGBillSum1 ORDER BY fInQty"_s),
              u"5.0|吨,7.0|千克,8.0|千克,300.0|千克"_s);
}

TEST_F(Views, LookedUpFieldsBringTheirCodeAndName)
{
    exec(u"INSERT INTO tblSubType (fitemid, fnumber, fname, fitemclassid) VALUES (9, '01', '主体结构', 11)"_s);
    exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid) VALUES (200, '01', '总仓库', 4)"_s);
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (200, '01', '总仓库')"_s);
    exec(u"ALTER TABLE icstockbill ADD COLUMN fMainSelfAA1 INTEGER"_s);
    // Class 11 makes this header field a lookup: the bill stores only the id 9, and the view adds
    // fMainSelfAA1Name, which reads 主体结构 from tblSubType.
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid) VALUES "
         "(1, 9, '用途:', 'fMainSelfAA1', 2, 11)"_s);
    exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fMainSelfAA1) VALUES (1, 1, '2024-03-01', 200, 9)"_s);
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty) VALUES (1, 1, 1, 0, 5)"_s);
    ASSERT_TRUE(Schema::rebuildBillView(m_db, 1).ok());
    EXPECT_EQ(value(u"SELECT fstockid1Number || '/' || fstockid1Name || '/' || fMainSelfAA1Name FROM vGIn"_s).toString(),
              u"01/总仓库/主体结构"_s);
    // Fields left empty read as empty codes and names, and ids as 0.
    EXPECT_EQ(value(u"SELECT fsupplyid || '/' || fsupplyidName || '/' || fitemidNumber FROM vGIn"_s).toString(), u"0//"_s);

    // Rebuilding the view is not what this part checks: the descriptions are rows of tblViewDesc,
    // built from the same layout by their own call. The caption 用途: plus 名称 gives the description
    // of the name column.
    ASSERT_TRUE(Schema::rebuildBillViewDescription(m_db, 1).ok());
    EXPECT_EQ(value(u"SELECT fFieldDesc FROM tblViewDesc WHERE ftypeid = 1 AND fFieldName = 'fMainSelfAA1Name'"_s).toString(),
              u"用途:名称"_s)
        << "the caption keeps its colon";
    EXPECT_EQ(value(u"SELECT fFieldType FROM tblViewDesc WHERE ftypeid = 1 AND fFieldName = 'fqty'"_s).toInt(), 1);
}

TEST_F(Views, ALayoutNamingAMissingOrUnsafeColumnIsRefusedAndTheOldViewStays)
{
    // The first name is well formed but matches no column. The second closes the bracket and
    // brings statements of its own, so it must be refused before it reaches the database as SQL.
    const QString badNames[] = {u"fNoSuchColumn"_s, u"fqty) FROM tblUser; DROP TABLE tblUser; --"_s};
    for (const QString &badName : badNames) {
        // Each name gets its own transaction, so the rollback restores the layout row and the next
        // name starts from the original layout.
        Db::Transaction transaction(m_db);
        // Doubling quotes keeps a name with a quote in it whole inside the SQL literal; the two
        // names used here have none.
        exec(u"UPDATE tblBillInfoEntry SET fFieldName = '%1' WHERE ftypeid = 3 AND fCol = 9"_s.arg(
            QString(badName).replace(u'\'', u"''"_s)));
        const Status rebuilt = Schema::rebuildBillView(m_db, 3);
        EXPECT_FALSE(rebuilt.ok()) << qPrintable(badName);
        transaction.rollback();
        // Read after the rollback: the first query shows that the earlier view still answers, the
        // second that tblUser was not dropped.
        EXPECT_TRUE(Db::execute(m_db, u"SELECT fmemory FROM vGSCOut"_s).ok());
        EXPECT_TRUE(Db::execute(m_db, u"SELECT * FROM tblUser"_s).ok());
    }
}

TEST_F(Views, AClassFieldNamingAMissingOrUnsafeColumnIsRefusedAndTheOldViewStays)
{
    // Each bad name is paired with a part of the error it must cause. Comparing the text as well
    // as the failure proves that the rebuild stopped for that reason and not for some unrelated
    // one.
    const std::pair<QString, QString> badNames[] = {{u"fNoSuchColumn"_s, u"字段不存在: icitem.fNoSuchColumn"_s},
                                                    {u"fname) FROM tblUser; --"_s, u"非法"_s}};
    for (const auto &[badName, refusal] : badNames) {
        Db::Transaction transaction(m_db);
        exec(u"UPDATE tblTableInfo SET fFieldName = '%1' WHERE fitemclassid = 3 AND fFieldName = 'fModel'"_s.arg(badName));
        const Status rebuilt = Schema::rebuildClassView(m_db, 3);
        EXPECT_FALSE(rebuilt.ok()) << qPrintable(badName);
        EXPECT_TRUE(rebuilt.error().contains(refusal)) << qPrintable(rebuilt.error());
        transaction.rollback();
        EXPECT_TRUE(Db::execute(m_db, u"SELECT fmodel FROM vICItem"_s).ok());
    }
}

TEST_F(Views, AUserDefinedClassViewShowsItsFieldsAndTheirLookups)
{
    exec(u"CREATE TABLE tblSelfA1 (fitemid INTEGER, fnumber TEXT, fname TEXT, FSelfA1 INTEGER, FSelfA2 TEXT, FSelfA3 REAL)"_s);
    // The class row ties the class to its table and to the name of its view; rebuildClassView is
    // given only the class id 20.
    exec(u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType, fViewName) "
         "VALUES (20, '机械设备', 'tblSelfA1', '0', 'vtblSelfA1')"_s);
    // Field 4 refers to class 8 and is therefore a lookup, which brings a Number and a Name
    // column. Field 6 has fisvisible 0 and must not appear.
    exec(u"INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fisvisible, fValueItemID, fItemType) "
         u"VALUES "
         "(1, 20, '短代码', 'fShortNumber', 1, 1, -1, -1), (2, 20, '代码', 'fNumber', 1, 1, -1, -1), "
         "(3, 20, '名称', 'fName', 1, 1, -1, -1), (4, 20, '所在工程', 'FSelfA1', 13, 1, 8, 0), "
         "(5, 20, '进场日期', 'FSelfA2', 0, 1, -1, -1), (6, 20, '原值', 'FSelfA3', 12, 0, -1, -1)"_s);
    // Item 51 is the leaf under group 50, which supplies the parent name, and item 60 of class 8
    // is the target of FSelfA1.
    exec(u"INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth, fNBNumber) "
         u"VALUES "
         "(50, '01', '01', '土方机械', 20, 0, 0, 1, '.50.'), (51, '001', '01.001', '挖掘机', 20, 50, 1, 2, '.50.51.'), "
         "(60, '01', '01', '滨江花园', 8, 0, 1, 1, '.60.')"_s);
    // FSelfA2 is not set, so the view has to show the default date for it.
    exec(u"INSERT INTO tblSelfA1 (fitemid, fnumber, fname, FSelfA1) VALUES (51, '01.001', '挖掘机', 60)"_s);
    ASSERT_TRUE(Schema::rebuildClassView(m_db, 20).ok());

    const QStringList columns = columnsOf(u"vtblSelfA1"_s);
    // fItemid and the two parent columns have no row in tblTableInfo; the view adds them by
    // itself.
    for (const QString &expected : {u"fShortNumber"_s, u"fItemid"_s, u"fParentidname"_s, u"fParentidNumber"_s, u"fNumber"_s,
                                    u"FSelfA1Number"_s, u"FSelfA1Name"_s, u"FSelfA2"_s})
        EXPECT_TRUE(columns.contains(expected)) << qPrintable(expected);
    EXPECT_FALSE(columns.contains(u"FSelfA3"_s)) << "hidden fields stay out";
    EXPECT_EQ(value(u"SELECT fParentidname || '/' || FSelfA1Name || '/' || FSelfA2 FROM vtblSelfA1"_s).toString(),
              u"土方机械/滨江花园/1900-01-01"_s);
}

TEST_F(Views, TheItemViewKeepsTheLookupColumnsWhenTheyAreHidden)
{
    // Unlike the hidden field of the user-defined class above, these two must stay in the item
    // view.
    exec(u"UPDATE tblTableInfo SET fisvisible = 0 WHERE fitemclassid = 3 AND fFieldName IN ('fInPrice', 'fModel')"_s);
    ASSERT_TRUE(Schema::rebuildClassView(m_db, 3).ok());
    const QStringList columns = columnsOf(u"vICItem"_s);
    // Compared without regard to case, as SQLite does with column names, so the spelling used in
    // the view does not matter.
    for (const QString &expected :
         {u"fitemid"_s, u"fnumber"_s, u"fname"_s, u"fmodel"_s, u"fUnit"_s, u"fInPrice"_s, u"fOutPrice"_s, u"fislock"_s})
        EXPECT_TRUE(columns.contains(expected, Qt::CaseInsensitive)) << qPrintable(expected);
}

} // namespace
