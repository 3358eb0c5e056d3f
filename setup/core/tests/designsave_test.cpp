/*
 * Checks that saving a bill design changes the bill tables, the definition rows, the field
 * description and the view together, or leaves them all alone. The tests load a design, edit it,
 * save it and read the database back with plain SQL. For a failed or refused save they compare the
 * stored rows from before and after. Conflicts are played through with two designs loaded before
 * either is saved, once within this process and once against a second program on the same
 * database. The last test follows a change of decimals into the stock figures.
 */
#include "setup/core/designsave.h"

#include "common/db/query.h"
#include "common/stock/stockposting.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/otherprocess.h"
#include "testsupport/storedtext.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class DesignSave : public Testing::AccountSetTest
{
protected:
    // Each call loads a separate design from what is stored at that moment, so two calls before a
    // save act as two designers.
    Setup::BillDesign transferDesign()
    {
        Setup::BillDesign design({9, u"仓库调拨单"_s, u"vDB"_s, u"D"_s});
        const Status status = Setup::loadDesign(m_db, design);
        EXPECT_TRUE(status.ok()) << qPrintable(status.error());
        return design;
    }

    QString columnType(const QString &table, const QString &column)
    {
        return value(u"SELECT type FROM pragma_table_info(?) WHERE name = ?"_s, {table, column}).toString();
    }

    // Every definition row of the type and of its description, as text, in a fixed order.
    QStringList definitionRows(int typeId)
    {
        QStringList rows;
        const QString queries[] = {
            u"SELECT * FROM tblBillInfo WHERE ftypeid = ? ORDER BY findex"_s,
            u"SELECT * FROM tblBillInfoEntry WHERE ftypeid = ? ORDER BY fCol"_s,
            u"SELECT * FROM tblViewDesc WHERE ftypeid = ? ORDER BY rowid"_s,
        };
        for (const QString &sql : queries) {
            Result<QSqlQuery> query = Db::select(m_db, sql, {typeId});
            EXPECT_TRUE(query.ok());
            // EXPECT does not stop the helper, so ok() is tested again before the result is read.
            while (query.ok() && query->next()) {
                QStringList values;
                // NULL and empty text both become an empty string here, so a change from one to
                // the other does not show in these rows.
                for (int i = 0; i < query->record().count(); ++i)
                    values.append(query->value(i).toString());
                rows.append(values.join(u'|'));
            }
        }
        return rows;
    }
};

TEST_F(DesignSave, AddedFieldsBecomeColumnsDefinitionRowsAndViewColumns)
{
    Setup::BillDesign design = transferDesign();
    design.addHeaderField();
    Setup::HeaderItem &project = design.header().last();
    // As a reference to class 8 the field is stored as the id of a record, and the view has to
    // offer that record's number and name.
    project.kind = u"1"_s;
    project.classId = u"8"_s;
    project.caption = u"工程:"_s;
    project.left = 7000;
    project.top = 1140;
    design.addHeaderField();
    design.header().last().caption = u"车号:"_s;
    design.addGridColumn();
    Setup::ColumnItem &weight = design.columns().last();
    weight.caption = u"重量"_s;
    weight.dataType = u"2"_s;
    weight.numberDec = u"2"_s;
    weight.formula = u"E#*2"_s;
    design.addGridColumn();
    design.columns().last().dataType = u"6"_s;
    // The weight column goes from place 10 to 9 and 备注 from 9 to 10, so the stored order differs
    // from the order of adding.
    ASSERT_TRUE(design.moveColumn(10, -1));

    const Status saved = Setup::saveDesign(m_db, design);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error()) << qPrintable(saved.details());

    // One column for each storage form: a reference gives INTEGER, a field without a kind text,
    // data type "2" REAL and "6" DATETIME.
    EXPECT_EQ(columnType(u"icstockbill"_s, u"fMainSelfAD5"_s), u"INTEGER"_s);
    EXPECT_EQ(columnType(u"icstockbill"_s, u"fMainSelfAD6"_s), u"VARCHAR(200)"_s);
    EXPECT_EQ(columnType(u"icstockbillentry"_s, u"fEntrySelfBD10"_s), u"REAL"_s);
    EXPECT_EQ(columnType(u"icstockbillentry"_s, u"fEntrySelfBD11"_s), u"DATETIME"_s);

    // The tab index 4 is the field's number 5 less one. The positions come back as 7000.0 and
    // 1140.0 because they are stored as floating-point numbers.
    EXPECT_EQ(Testing::rowsText(m_db,
                                u"SELECT fcaption, fFieldType, fitemclassid, fleft, ftop, ftabindex, fsystemtype, fisinsert, "
                                "fisvisible, fCanNull FROM tblBillInfo WHERE ftypeid = 9 AND findex = 5"_s),
              u"工程:|1|8|7000.0|1140.0|4|0|1|1|0"_s);
    // The moved column is stored at its new place with the width of that place; the last one keeps
    // the width of the place it came from.
    EXPECT_EQ(
        Testing::rowsText(
            m_db,
            u"SELECT fFieldName, fWidth, fType, fNumberDec, fFormula FROM tblBillInfoEntry WHERE ftypeid = 9 AND fCol = 9"_s),
        u"fEntrySelfBD10|2400.0|2|2|E#*2"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fcaption, fWidth FROM tblBillInfoEntry WHERE ftypeid = 9 AND fCol = 10"_s),
              u"备注|1200.0"_s);
    // Nine loaded columns and two added ones.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillInfoEntry WHERE ftypeid = 9"_s).toInt(), 11);
    // A column added without a formula keeps empty text there, not NULL.
    EXPECT_EQ(
        value(u"SELECT quote(fFormula) FROM tblBillInfoEntry WHERE ftypeid = 9 AND fFieldName = 'fEntrySelfBD11'"_s).toString(),
        u"''"_s);

    // The bill below holds only the id 70, so G01 and its name can reach the view only through a
    // join to this table.
    exec(u"INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (70, 'G01', '滨江花园')"_s);
    exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fMainSelfAD5, fMainSelfAD6) "
         "VALUES (1, 9, '2024-03-01', 70, '沪A')"_s);
    // fEntrySelfBD11 is left unset on purpose: the view shows 1900-01-01 for a date that is NULL.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, fEntrySelfBD10) "
         "VALUES (1, 1, 1, 0, 5, 1.25)"_s);
    EXPECT_EQ(Testing::rowsText(
                  m_db, u"SELECT fMainSelfAD5Number, fMainSelfAD5Name, fMainSelfAD6, fEntrySelfBD10, fEntrySelfBD11 FROM vDB"_s,
                  {}, {u"/"_s}),
              u"G01/滨江花园/沪A/1.25/1900-01-01"_s);

    // The description keeps the captions as typed, colons included.
    EXPECT_EQ(value(u"SELECT fFieldDesc FROM tblViewDesc WHERE ftypeid = 9 AND fFieldName = 'fMainSelfAD5Name'"_s).toString(),
              u"工程:名称"_s);
    // The description has its own type codes: the column with data type "2" is listed there as 1.
    EXPECT_EQ(value(u"SELECT fFieldType FROM tblViewDesc WHERE ftypeid = 9 AND fFieldName = 'fEntrySelfBD10'"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT fFieldDesc FROM tblViewDesc WHERE ftypeid = 9 AND fFieldName = 'fstockid2Number'"_s).toString(),
              u"调出仓库:编码"_s);

    // The next opening takes the added fields as loaded ones.
    const Setup::BillDesign reopened = transferDesign();
    // The two added fields now count as loaded, 4 + 2 = 6, and the highest column number in use,
    // 11, puts the next at 12.
    EXPECT_EQ(reopened.mainLoaded(), 6);
    EXPECT_EQ(reopened.entryNo(), 12);
    EXPECT_EQ(reopened.header().at(4).fieldName, u"fMainSelfAD5"_s);
}

TEST_F(DesignSave, AnUnchangedDesignRewritesTheSameRowsAndAddsNoColumn)
{
    const int columnsBefore = value(u"SELECT count(*) FROM pragma_table_info('icstockbill')"_s).toInt();
    ASSERT_TRUE(Setup::saveDesign(m_db, transferDesign()).ok());
    // The comparison starts from the rows of the first save, not from those of the fixture, which
    // need not be in the form a save writes.
    const QStringList first = definitionRows(9);
    ASSERT_TRUE(Setup::saveDesign(m_db, transferDesign()).ok());
    EXPECT_EQ(definitionRows(9), first);
    // Saving twice must not add a table column for a field that already has one.
    EXPECT_EQ(value(u"SELECT count(*) FROM pragma_table_info('icstockbill')"_s).toInt(), columnsBefore);
    // The nine fixed rows of the description come first.
    EXPECT_EQ(value(u"SELECT group_concat(fFieldName, ',') FROM (SELECT fFieldName FROM tblViewDesc WHERE ftypeid = 9 "
                    "ORDER BY rowid LIMIT 9)"_s)
                  .toString(),
              u"fbillno,fdate,fstatusName,fcancellationName,fcheckername,fOperatorName,fModel,fUnit,frobname"_s);
}

TEST_F(DesignSave, AFailureAtTheViewUndoesTheRowsTheAddedColumnsAndTheView)
{
    // Taken before the design is even loaded, so anything the save leaves behind shows up as a
    // difference.
    const QStringList before = definitionRows(9);
    Setup::BillDesign design = transferDesign();
    design.addHeaderField();
    design.addGridColumn();
    // A stored column naming no column of the line table: the view cannot be built.
    design.columns()[8].fieldName = u"fNoSuchColumn"_s;

    const Status saved = Setup::saveDesign(m_db, design);
    ASSERT_FALSE(saved.ok());
    // A statement that fails is an error and not a refusal: refusals stand for the rules that
    // SaveRefusal names, and here the database itself objected.
    EXPECT_FALSE(saved.wasRefused());
    EXPECT_FALSE(saved.error().isEmpty());
    EXPECT_FALSE(saved.details().isEmpty()) << "the statement in hand";

    EXPECT_EQ(definitionRows(9), before);
    // The columns are added with ALTER TABLE before the view fails. SQLite undoes such changes
    // with the transaction, so both must be gone again.
    EXPECT_EQ(value(u"SELECT count(*) FROM pragma_table_info('icstockbill') WHERE name = 'fMainSelfAD5'"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM pragma_table_info('icstockbillentry') WHERE name = 'fEntrySelfBD10'"_s).toInt(), 0);
    // Selecting from the view proves more than its presence in the schema: its definition still
    // has to resolve.
    EXPECT_TRUE(Db::execute(m_db, u"SELECT fmemory FROM vDB"_s).ok()) << "the old view stays";
}

TEST_F(DesignSave, AColumnAddedMeanwhileIsRefusedAndNothingIsKept)
{
    Setup::BillDesign design = transferDesign();
    // The name is chosen now, while fMainSelfAD5 is still free; the clash arises only afterwards.
    design.addHeaderField();
    // Another window added the same column meanwhile.
    exec(u"ALTER TABLE icstockbill ADD COLUMN fMainSelfAD5 TEXT"_s);
    // Adding the table column touched no definition row, so this is also the state from before the
    // other window's change.
    const QStringList before = definitionRows(9);
    const Status saved = Setup::saveDesign(m_db, design);
    EXPECT_TRUE(saved.is(Setup::SaveRefusal::ChangedMeanwhile));
    EXPECT_EQ(saved.error(), Setup::MsgDesignChangedMeanwhile);
    EXPECT_EQ(definitionRows(9), before);
}

TEST_F(DesignSave, ADefinitionSavedByAnotherDesignerMeanwhileIsNotOverwritten)
{
    Setup::BillDesign mine = transferDesign();
    // Both designs must be loaded before the first save, otherwise the second would already know
    // of the change and be accepted.
    Setup::BillDesign theirs = transferDesign();
    theirs.header()[0].caption = u"调入仓库:"_s;
    ASSERT_TRUE(Setup::saveDesign(m_db, theirs).ok());
    // Taken after the other save, so the later check shows that the other's caption survived and
    // not merely that the rows are as at the start.
    const QStringList saved = definitionRows(9);

    mine.header()[0].left += 300; // a box moved: no field is added, the stamp alone tells
    const Status refused = Setup::saveDesign(m_db, mine);
    EXPECT_TRUE(refused.is(Setup::SaveRefusal::ChangedMeanwhile)) << qPrintable(refused.error());
    EXPECT_EQ(definitionRows(9), saved);

    // Opened again, the design shows the other's change and saves.
    Setup::BillDesign reopened = transferDesign();
    EXPECT_EQ(reopened.header().at(0).caption, u"调入仓库:"_s);
    reopened.header()[0].left += 300;
    EXPECT_TRUE(Setup::saveDesign(m_db, reopened).ok());
}

TEST_F(DesignSave, ReferenceFieldsWithoutAUsableClassAreRefusedBeforeAnythingIsWritten)
{
    // A tree class that is listed properly but whose table does not exist, to be refused like a
    // missing class.
    exec(u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType) "
         "VALUES (30, '设备', 'tblNoSuchTable', '0')"_s);
    struct ClassCase
    {
        QString kind;
        QString classId;
        QString message;
    };
    // For kind "1" the ids are empty, "0", the class without a table, and "11", which is no usable
    // tree class. For kind "2" they are "4", which is no code list, and an empty one. The kind
    // decides which message is due.
    const ClassCase cases[] = {
        {u"1"_s, QString(), Setup::MsgChooseClassRecord}, {u"1"_s, u"0"_s, Setup::MsgChooseClassRecord},
        {u"1"_s, u"30"_s, Setup::MsgChooseClassRecord},   {u"1"_s, u"11"_s, Setup::MsgChooseClassRecord},
        {u"2"_s, u"4"_s, Setup::MsgChooseListEntry},      {u"2"_s, QString(), Setup::MsgChooseListEntry},
    };
    const QStringList before = definitionRows(9);
    for (const ClassCase &c : cases) {
        // Loaded anew for each case. As no case stores anything, the added column is named
        // fEntrySelfBD10 each time, which the check of the message relies on.
        Setup::BillDesign design = transferDesign();
        design.addGridColumn();
        design.columns().last().kind = c.kind;
        design.columns().last().classId = c.classId;
        const Status saved = Setup::saveDesign(m_db, design);
        EXPECT_TRUE(saved.is(Setup::SaveRefusal::NoClass)) << qPrintable(c.kind + u'/' + c.classId);
        EXPECT_TRUE(saved.error().contains(c.message)) << qPrintable(saved.error());
        EXPECT_TRUE(saved.error().contains(u"fEntrySelfBD10"_s)) << "names the field";
    }
    // One comparison after the loop covers all the cases, since a row written by any of them would
    // still be there.
    EXPECT_EQ(definitionRows(9), before);
}

TEST_F(DesignSave, ABlankCaptionIsRefusedWithItsField)
{
    Setup::BillDesign design = transferDesign();
    design.header()[1].caption = u"  "_s;
    const Status saved = Setup::saveDesign(m_db, design);
    EXPECT_TRUE(saved.is(Setup::SaveRefusal::NoCaption));
    EXPECT_EQ(saved.error(), u"项目名称不能为空!"_s);
    // The place counts header fields from 1, so index 1 is reported as field 2.
    EXPECT_EQ(saved.place().field, 2);
}

TEST_F(DesignSave, CaptionsWithQuotesAreStoredAsTyped)
{
    Setup::BillDesign design = transferDesign();
    // The spaces around the caption are dropped on saving, while the quotes and the colon stay.
    design.header()[3].caption = u"  O'Brien's 摘要: "_s;
    // Pasted into a statement, this text would end it early. It has to come back unchanged, and
    // tblUser must still be readable.
    design.columns()[8].caption = u"备注'); DROP TABLE tblUser; --"_s;
    ASSERT_TRUE(Setup::saveDesign(m_db, design).ok());
    EXPECT_EQ(value(u"SELECT fcaption FROM tblBillInfo WHERE ftypeid = 9 AND findex = 4"_s).toString(), u"O'Brien's 摘要:"_s);
    EXPECT_EQ(value(u"SELECT fcaption FROM tblBillInfoEntry WHERE ftypeid = 9 AND fCol = 9"_s).toString(),
              u"备注'); DROP TABLE tblUser; --"_s);
    EXPECT_TRUE(Db::execute(m_db, u"SELECT * FROM tblUser"_s).ok());
}

// Two designers of the receipt window, opened together, each adding a header field: both choose the
// same free name.
class TwoReceiptDesigners : public DesignSave
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the other program is given m_path, the database made
        // for this test.
        DesignSave::SetUp();
        // The other program has to answer "loaded" before anything is saved, so that both sides
        // start from the same stored design.
        ASSERT_EQ(m_other.start(QStringLiteral(DOVRAK_DESIGNER_OTHER_SAVER), {m_path, QString::number(ReceiptType), u"A"_s}),
                  u"loaded"_s);
        const Status loaded = Setup::loadDesign(m_db, m_mine);
        ASSERT_TRUE(loaded.ok()) << qPrintable(loaded.error());
        m_mine.addHeaderField();
        m_added = m_mine.header().last().fieldName;
        // The other program reports the name it chose. Equality here is what makes the two saves
        // collide; with different names the tests below would prove less.
        ASSERT_EQ(m_other.tell(u"header"_s), QString(u"added "_s + m_added));
    }
    // The columns of the bill tables, and every definition row of the receipt.
    QStringList storedDesign()
    {
        QStringList stored = definitionRows(ReceiptType);
        // The column names are added to the definition rows so that a table column left by a
        // refused save is noticed too.
        for (const QString &table : {u"icstockbill"_s, u"icstockbillentry"_s})
            stored.append(value(u"SELECT group_concat(name, ',') FROM pragma_table_info(?)"_s, {table}).toString());
        return stored;
    }

    static constexpr int ReceiptType = 1;
    Testing::OtherProcess m_other; // another designer: designer_other_saver
    Setup::BillDesign m_mine{{ReceiptType, u"采购入库单"_s, u"vGIn"_s, u"A"_s}};
    QString m_added;
};

TEST_F(TwoReceiptDesigners, TheOtherProgramSavingLaterIsRefusedAndWritesNothing)
{
    ASSERT_TRUE(Setup::saveDesign(m_db, m_mine).ok());
    const QStringList saved = storedDesign();
    // The other program answers with the outcome and the message, so the reason is checked along
    // with the refusal.
    EXPECT_EQ(m_other.tell(u"save"_s), QString(u"refused "_s + Setup::MsgDesignChangedMeanwhile));
    EXPECT_EQ(storedDesign(), saved);
}

TEST_F(TwoReceiptDesigners, ThisProgramSavingLaterIsRefusedWritesNothingAndSavesOnceReopened)
{
    // The roles are exchanged: the other program saves first and this one holds the outdated
    // design.
    ASSERT_EQ(m_other.tell(u"save"_s), u"saved"_s);
    const QStringList saved = storedDesign();
    const Status refused = Setup::saveDesign(m_db, m_mine);
    EXPECT_TRUE(refused.is(Setup::SaveRefusal::ChangedMeanwhile));
    EXPECT_EQ(refused.error(), Setup::MsgDesignChangedMeanwhile);
    EXPECT_EQ(storedDesign(), saved);

    // A new object is loaded, as m_mine still carries the field that was refused.
    Setup::BillDesign reopened({ReceiptType, u"采购入库单"_s, u"vGIn"_s, u"A"_s});
    ASSERT_TRUE(Setup::loadDesign(m_db, reopened).ok());
    EXPECT_EQ(reopened.header().last().fieldName, m_added) << "the other's field is there";
    reopened.addHeaderField();
    // The other's field now occupies the name both had chosen, so the next addition must move on
    // to a free one.
    EXPECT_NE(reopened.header().last().fieldName, m_added);
    const Status again = Setup::saveDesign(m_db, reopened);
    EXPECT_TRUE(again.ok()) << qPrintable(again.error());
}

// Needs no database, as the storage type follows from the item alone.
TEST(DesignSaveColumnTypes, FollowKindAndDataType)
{
    struct TypeCase
    {
        QString kind;
        QString dataType;
        QString expected;
    };
    // The last case shows that the kind goes first: a reference is INTEGER even with the date type
    // "6". Percentages, type "7", are REAL like other fractions.
    const TypeCase cases[] = {
        {u"0"_s, u"1"_s, u"INTEGER"_s},      {u"0"_s, u"2"_s, u"REAL"_s},     {u"0"_s, u"7"_s, u"REAL"_s},
        {u"0"_s, u"3"_s, u"VARCHAR(200)"_s}, {u"0"_s, u"6"_s, u"DATETIME"_s}, {u"1"_s, u"3"_s, u"INTEGER"_s},
        {u"2"_s, u"6"_s, u"INTEGER"_s},
    };
    for (const TypeCase &c : cases) {
        Setup::ColumnItem column;
        column.kind = c.kind;
        column.dataType = c.dataType;
        EXPECT_EQ(Setup::gridColumnType(column), c.expected) << qPrintable(c.kind + u'/' + c.dataType);
    }
    Setup::HeaderItem field;
    EXPECT_EQ(Setup::headerColumnType(field), u"VARCHAR(200)"_s) << "a field just added has no kind";
    field.kind = u"2"_s;
    EXPECT_EQ(Setup::headerColumnType(field), u"INTEGER"_s);
}

} // namespace

// A transfer's 数量 column lowered from 4 decimals to 2 after bills left 0.0004 in stock: the clean-up
// of empty stock rows and the rebuild keep the row, as the bills hold it (the save keeps the decimals
// stock is held with).
TEST_F(DesignSave, LoweredColumnDecimalsLeaveStockAsItsBillsHoldIt)
{
    const auto setQuantityDecimals = [this](const QString &decimals) {
        Setup::BillDesign design = transferDesign();
        int changed = 0;
        for (Setup::ColumnItem &column : design.columns()) {
            // Compared without regard to case, since the spelling of the stored field name is not
            // certain.
            if (column.fieldName.compare(u"fqty"_s, Qt::CaseInsensitive) == 0) {
                column.numberDec = decimals;
                ++changed;
            }
        }
        // Without this count a design lacking the column would be saved unchanged and the test
        // would pass for nothing.
        EXPECT_EQ(changed, 1);
        const Status saved = Setup::saveDesign(m_db, design);
        // A failed ASSERT leaves only the lambda, so each call is wrapped in
        // ASSERT_NO_FATAL_FAILURE to end the test as well.
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    };
    ASSERT_NO_FATAL_FAILURE(setQuantityDecimals(u"4"_s));
    // The transfer brings the goods from stock 2 into stock 1, and the second bill takes them out
    // of stock 1 again.
    exec(u"INSERT INTO icstockbill (finterid, ftrantype, fdate, fstockid1, fstockid2, fcancellation, fstatus, fbillno) "
         "VALUES (1, 9, '2024-03-05', 1, 2, 0, 0, 'D1'), (2, 3, '2024-03-06', 1, 0, 0, 0, 'B1')"_s);
    // For stock 1 this gives 3.0004 - 3 = 0.0004, a remainder that shows with 4 decimals and
    // vanishes with 2.
    exec(u"INSERT INTO icstockbillentry (finterid, fentryid, fitemid, fqty, famount) VALUES (1, 1, 7, 3.0004, 30), "
         "(2, 1, 7, 3, 30)"_s);
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    // Queries anew at each call, so the same check serves before and after the decimals are
    // lowered.
    const auto held = [this] { return value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7 AND fstockid = 1"_s); };
    // The subtraction is done in floating point and need not give exactly 0.0004, hence the small
    // tolerance.
    ASSERT_NEAR(held().toDouble(), 0.0004, 1e-12);

    ASSERT_NO_FATAL_FAILURE(setQuantityDecimals(u"2"_s));
    // The definition does take the 2 decimals, so the stock row is not kept merely because the
    // change was ignored.
    EXPECT_EQ(value(u"SELECT fNumberDec FROM tblBillInfoEntry WHERE ftypeid = 9 AND fFieldName = 'fqty'"_s).toInt(), 2);
    // Rounded to 2 decimals the row would read 0.00 and be cleared as empty.
    ASSERT_TRUE(Stock::removeZeroStockRows(m_db).ok());
    ASSERT_TRUE(held().isValid()) << "the clean-up left the row of 0.0004";
    EXPECT_NEAR(held().toDouble(), 0.0004, 1e-12);
    // The stored stock must also equal what a rebuild from the bills gives, so the row is kept by
    // both ways of working it out.
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}
