// The class designer's writes: new classes, new fields and the field set-up, with the class view.

#include "basicdata/core/classschema.h"
#include "basicdata/core/listdefinition.h"
#include "basicdata/core/searchcondition.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/db/query.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace Dovrak::BasicData::Testing {

namespace {

using namespace Qt::StringLiterals;

// Drives the class designer's writes against the account set in m_db and reads the result back
// with plain SQL from the catalogue tables, the class's own table and its view. makeVehicles
// creates class 31, and addVehicleField then adds fields to that class, so it must run first. The
// designer rows of class 31 in tblFindInfoEntry, tblFindInfoEntry2 and tblViewDesc are filed under
// ftypeid 6031. Table and field names come from counters in tblMaxBillNo, so expected names such
// as tblSelfA1 hold only while the counter stands where the test needs it. The failure tests plant
// a definition without a column, which breaks the view, and then check that every earlier step was
// undone.
class ClassSchemaTest : public BasicDataTest
{
protected:
    // The rows of a query as "a|b|c" texts, NULL as "∅".
    QStringList rows(const QString &sql, const QVariantList &values = {}) const
    {
        // A failed query is reported here without ending the test, since gtest's ASSERT macros
        // cannot be used in a function that returns a value. The loop below therefore tests the
        // result again before using it, and a failure yields an empty list.
        Result<QSqlQuery> query = Db::select(m_db, sql, values);
        EXPECT_TRUE(query.ok()) << query.error().toStdString();
        QStringList texts;
        while (query && query->next()) {
            QStringList cells;
            // NULL gets its own mark because toString() would turn it into an empty text. Expected
            // rows can then tell an unset cell from one stored as ''.
            for (int i = 0; i < query->record().count(); ++i)
                cells.append(query->value(i).isNull() ? u"∅"_s : query->value(i).toString());
            texts.append(cells.join(u'|'));
        }
        return texts;
    }
    QStringList columnsOf(const QString &table) const { return rows(u"SELECT name FROM pragma_table_info(?)"_s, {table}); }
    QStringList columnTypesOf(const QString &table) const
    {
        return rows(u"SELECT name || ' ' || type FROM pragma_table_info(?)"_s, {table});
    }

    // A failing ASSERT returns from this helper only; the calling test runs on and fails again at
    // its own checks.
    void makeVehicles()
    {
        const Result<QString> table = proposeTableName(m_db);
        ASSERT_TRUE(table.ok()) << table.error().toStdString();
        // The id goes in as text, as in a window's input field; createClass itself checks and
        // converts it.
        const Status made = createClass(m_db, {u"31"_s, u"车辆"_s, *table});
        ASSERT_TRUE(made.ok()) << made.error().toStdString();
    }
    void addVehicleField(const NewFieldInput &input)
    {
        const Status added = addField(m_db, 31, input);
        ASSERT_TRUE(added.ok()) << added.error().toStdString();
    }
    // Leaves the other members at their defaults, which give a visible text field: its definition
    // gets fFieldType 1, fisvisible 1 and fisNull 0, with no decimals, bounds or default value.
    static NewFieldInput textField(const QString &caption, const QString &name)
    {
        NewFieldInput input;
        input.caption = caption;
        input.fieldName = name;
        return input;
    }
};

TEST_F(ClassSchemaTest, ANewClassWritesItsRowTableDefinitionsViewAndStartingRows)
{
    // Both counter rows are removed so that numbering starts from nothing, whatever the account
    // set holds.
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid IN (100, 1001)"_s);
    // With no counter row the proposal starts at letter A and number 0, and the name uses the next
    // number: 0 + 1 gives tblSelfA1.
    ASSERT_EQ(proposeTableName(m_db).value(), u"tblSelfA1"_s);
    // Proposing a name does not use it up: the row stays at 0 until a class is really created, so
    // asking twice gives the same name.
    EXPECT_EQ(rows(u"SELECT fPreLetter || fbillno FROM tblMaxBillNo WHERE ftypeid = 100"_s), QStringList{u"A0"_s})
        << "opening the window makes the counter row";
    makeVehicles();

    EXPECT_EQ(
        rows(u"SELECT fitemclassid, fItemName, fItemTable, fItemType, fViewName FROM tblItemClass WHERE fitemclassid = 31"_s),
        QStringList{u"31|车辆|tblSelfA1|0|vtblSelfA1"_s});
    // The table holds only the id, code and name. The short code has a definition row below but no
    // column here; the view supplies it.
    EXPECT_EQ(columnsOf(u"tblSelfA1"_s), (QStringList{u"fitemid"_s, u"fnumber"_s, u"fname"_s}));
    EXPECT_EQ(rows(u"SELECT finterid, fname, fFieldName, fFieldType, fisNull, fisvisible, fislock FROM tblTableInfo "
                   "WHERE fitemclassid = 31 ORDER BY finterid"_s),
              (QStringList{u"1|短代码|fShortNumber|1|1|1|0"_s, u"2|代码|fNumber|1|1|1|1"_s, u"3|名称|fName|1|1|1|0"_s}));
    // Creating the class moved the counter from 0 to 1, which is why the last check of this test
    // proposes tblSelfA2.
    EXPECT_EQ(rows(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 100"_s), QStringList{u"1"_s});
    // Eight item and tree columns come first, then the defined fields. Other tests rely on this:
    // they skip eight columns with mid(8) or count 8 + 2 = 10.
    EXPECT_EQ(columnsOf(u"vtblSelfA1"_s),
              (QStringList{u"fShortNumber"_s, u"fItemid"_s, u"fIslock"_s, u"fParentid"_s, u"fParentidname"_s, u"fParentDepth"_s,
                           u"fNBNumber"_s, u"fParentidNumber"_s, u"fNumber"_s, u"fName"_s}));
    // Only the code and the name get list, search and view-field rows; the short code gets none,
    // although it is the first definition.
    EXPECT_EQ(rows(u"SELECT fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, fIsSum, fIsMerge, fIsDefault, "
                   "fWidth FROM tblFindInfoEntry WHERE ftypeid = 6031 ORDER BY fEntryId"_s),
              (QStringList{u"1|fNumber|代码|1||1|0|0|1|2000"_s, u"2|fName|名称|1||1|0|0|1|4000"_s}));
    EXPECT_EQ(rows(u"SELECT fFieldName, fTitleName, fNumType, fItemClassId, fIsDefault, fEntryId, fNumberName "
                   "FROM tblFindInfoEntry2 WHERE ftypeid = 6031 ORDER BY fEntryId"_s),
              (QStringList{u"fNumber|代码|2|0|1|1|0"_s, u"fName|名称|2|0|1|2|0"_s}));
    EXPECT_EQ(rows(u"SELECT fFieldName, fFieldDesc, fFieldType FROM tblViewDesc WHERE ftypeid = 6031 ORDER BY rowid"_s),
              (QStringList{u"fNumber|代码|0"_s, u"fName|名称|0"_s}));
    EXPECT_EQ(proposeTableName(m_db).value(), u"tblSelfA2"_s);
}

TEST_F(ClassSchemaTest, AReplacedTableNameStillRaisesTheCounter)
{
    // REPLACE covers the case where the account set already has a counter row under this id.
    exec(u"INSERT OR REPLACE INTO tblMaxBillNo (ftypeid, fPreLetter, fbillno) VALUES (100, 'B', 6)"_s);
    EXPECT_EQ(proposeTableName(m_db).value(), u"tblSelfB7"_s);
    // The typed name is not the proposed tblSelfB7, yet the counter still goes from 6 to 7, so the
    // next proposal is tblSelfB8. The number B7 is skipped.
    ASSERT_TRUE(createClass(m_db, {u"40"_s, u"合同"_s, u"tblContract"_s}).ok());
    EXPECT_EQ(proposeTableName(m_db).value(), u"tblSelfB8"_s);
    // The view name is "v" plus the table name that was really used, not the proposed one.
    EXPECT_EQ(rows(u"SELECT fViewName FROM tblItemClass WHERE fitemclassid = 40"_s), QStringList{u"vtblContract"_s});
}

TEST_F(ClassSchemaTest, NewClassInputIsCheckedInTheWindowsOrder)
{
    // Each case names the first fault that must be reported and the input field it points to.
    // "abc" and "0" come with an empty name and table too, which shows that those id faults win.
    // An empty id counts as not numeric, while "0" counts as empty, and a name or table of "0" is
    // also taken as empty.
    const struct
    {
        NewClassInput input;
        QString message;
        int field;
    } cases[] = {
        {{u""_s, u"车辆"_s, u"tblCar"_s}, MsgClassIdNotNumeric, NewClassIdField},
        {{u"abc"_s, u""_s, u""_s}, MsgClassIdNotNumeric, NewClassIdField},
        {{u"0"_s, u""_s, u""_s}, MsgClassIdEmpty, NewClassIdField},
        {{u"31"_s, u" "_s, u"tblCar"_s}, MsgClassNameEmpty, NewClassNameField},
        {{u"31"_s, u"0"_s, u"tblCar"_s}, MsgClassNameEmpty, NewClassNameField},
        {{u"31"_s, u"车辆"_s, u"0"_s}, MsgTableNameEmpty, NewClassTableField},
        {{u"31"_s, u"车辆"_s, u""_s}, MsgTableNameEmpty, NewClassTableField},
        {{u"-3"_s, u"车辆"_s, u"tblCar"_s}, MsgClassIdRange, NewClassIdField},
        {{u"1.5"_s, u"车辆"_s, u"tblCar"_s}, MsgClassIdRange, NewClassIdField},
        {{u"26768"_s, u"车辆"_s, u"tblCar"_s}, MsgClassIdRange, NewClassIdField},
        {{u"31"_s, u"车辆"_s, u"1tbl"_s}, MsgTableNameInvalid, NewClassTableField},
        {{u"31"_s, u"车辆"_s, u"tbl Car"_s}, MsgTableNameInvalid, NewClassTableField},
        {{u"31"_s, u"车辆"_s, u"tbl\"x"_s}, MsgTableNameInvalid, NewClassTableField},
        {{u"31"_s, u"车辆"_s, u"sqlite_car"_s}, MsgTableNameInvalid, NewClassTableField},
        {{u"31"_s, u"车辆"_s, QString(61, u'a')}, MsgTableNameInvalid, NewClassTableField},
    };
    for (const auto &c : cases) {
        // Goes through createClass rather than checkNewClass, so the cases also show that the
        // write itself refuses bad input and passes on the message and the place.
        const Status checked = createClass(m_db, c.input);
        EXPECT_TRUE(checked.wasRefused()) << c.input.classId.toStdString();
        EXPECT_EQ(checked.error(), c.message) << c.input.classId.toStdString() << ' ' << c.input.table.toStdString();
        EXPECT_EQ(checked.place().field, c.field) << c.message.toStdString();
    }
    // The largest id allowed is 26767; 26768 is refused above. Spaces around the three inputs do
    // no harm.
    EXPECT_TRUE(checkNewClass({u" 26767 "_s, u" 车辆 "_s, u" tblCar_1 "_s}).ok());
    // A refusal must come before the first write, so none of the refused ids may have left a class
    // row.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItemClass WHERE fitemclassid IN (0, 31, 26768)"_s).toInt(), 0);
}

TEST_F(ClassSchemaTest, AClassIdNameOrTableThatIsTakenIsRefused)
{
    // Each input clashes in one respect only, so every entry tests a single lookup. Table names
    // are compared without regard to case, as SQLite does, and the name that the view would get
    // must be free too: "Stock" fails because "v" + "Stock" already exists.
    const NewClassInput taken[] = {
        {u"8"_s, u"车辆"_s, u"tblCar"_s},   // built-in class
        {u"11"_s, u"车辆"_s, u"tblCar"_s},  // simple list
        {u"31"_s, u"工程"_s, u"tblCar"_s},  // class name
        {u"31"_s, u"车辆"_s, u"TBLGC"_s},   // class table, other case
        {u"31"_s, u"车辆"_s, u"tblItem"_s}, // a table of the account set
        {u"31"_s, u"车辆"_s, u"Stock"_s},   // "v" + name is a view
        {u"31"_s, u"车辆"_s, u"vICItem"_s}, // a view
    };
    for (const NewClassInput &input : taken) {
        const Status made = createClass(m_db, input);
        EXPECT_TRUE(made.wasRefused()) << input.table.toStdString();
        // All clashes share one message, so the caller cannot tell from it whether the id, the
        // name or the table was taken.
        EXPECT_EQ(made.error(), MsgClassDuplicate) << input.table.toStdString();
    }
    // Only id 31 is counted, because 8 and 11 are in the account set from the start.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItemClass WHERE fitemclassid = 31"_s).toInt(), 0);
    EXPECT_TRUE(columnsOf(u"tblCar"_s).isEmpty());
}

TEST_F(ClassSchemaTest, ACaptionWithAnApostropheIsStoredAsTyped)
{
    // An apostrophe ends a text literal in SQL, so this name survives only if it reaches the
    // statements as a bound or properly quoted value.
    ASSERT_TRUE(createClass(m_db, {u"32"_s, u"O'Neil's"_s, u"tblOneil"_s}).ok());
    makeVehicles();
    // Class captions and field captions are written by different functions, so both paths get a
    // text with an apostrophe.
    addVehicleField(textField(u"车主's"_s, u"FOwner"_s));
    EXPECT_EQ(rows(u"SELECT fItemName FROM tblItemClass WHERE fitemclassid = 32"_s), QStringList{u"O'Neil's"_s});
    EXPECT_EQ(rows(u"SELECT fFieldDesc FROM tblViewDesc WHERE ftypeid = 6031 AND fFieldName = 'FOwner'"_s),
              QStringList{u"车主's"_s});
}

TEST_F(ClassSchemaTest, NewFieldsGetTheirColumnsDefinitionsSearchRowsAndViewFields)
{
    // Field names have a counter of their own, row 1001, separate from row 100 for tables.
    // Removing it makes the first proposal FSelfA1.
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 1001"_s);
    makeVehicles();
    EXPECT_EQ(proposeFieldName(m_db).value(), u"FSelfA1"_s);
    addVehicleField(textField(u"车牌号"_s, u"FSelfA1"_s));
    // The proposal made the row at A0 and addField raised it to A1, so the next proposal is
    // FSelfA2.
    EXPECT_EQ(rows(u"SELECT fPreLetter || fbillno FROM tblMaxBillNo WHERE ftypeid = 1001"_s), QStringList{u"A1"_s});
    EXPECT_EQ(proposeFieldName(m_db).value(), u"FSelfA2"_s);

    NewFieldInput date = textField(u"购车日期"_s, u"FSelfA2"_s);
    date.typeCode = DateTypeCode;
    addVehicleField(date);
    NewFieldInput load = textField(u"载重"_s, u"FSelfA3"_s);
    load.typeCode = NumberTypeCode;
    // Decimals and bounds are texts, as typed. A number field without a value class must have all
    // three, or addField refuses it.
    load.decimals = u"2"_s;
    load.maximum = u"100"_s;
    load.minimum = u"0"_s;
    // This is the one field with null code 1; it shows up as fisNull 1 in row 6 below, where the
    // others have 0.
    load.nullCode = u"1"_s;
    addVehicleField(load);
    NewFieldInput driver = textField(u"司机"_s, u"FSelfA4"_s);
    driver.typeCode = NumberTypeCode; // a class chosen makes it a text-typed id whatever row 3 shows
    // The value class decides over the type code: the definition is stored with fFieldType 1
    // although the code says number, while the column becomes INTEGER because it holds the id of
    // the chosen item.
    driver.valueClassId = 9;
    driver.valueClassKind = u"0"_s;
    addVehicleField(driver);
    NewFieldInput price = textField(u"原值"_s, u"FSelfA5"_s);
    price.typeCode = CurrencyTypeCode;
    // The spaces are deliberate: unlike captions, a default value is stored untrimmed, as " 0 " in
    // row 8 below.
    price.defaultValue = u" 0 "_s;
    addVehicleField(price);

    // Columns are appended in the order the fields were added. Number and currency both become
    // REAL, and the names keep the case they were typed in.
    EXPECT_EQ(columnTypesOf(u"tblSelfA1"_s),
              (QStringList{u"fitemid INTEGER"_s, u"fnumber VARCHAR(100)"_s, u"fname VARCHAR(100)"_s, u"FSelfA1 VARCHAR(100)"_s,
                           u"FSelfA2 DATETIME"_s, u"FSelfA3 REAL"_s, u"FSelfA4 INTEGER"_s, u"FSelfA5 REAL"_s}));
    // The first three definitions are the starting rows, so new fields count from 4. Number and
    // currency are both stored as type 13. Only the number field has decimals and bounds;
    // elsewhere they are NULL, not 0. The last cell is an empty text unless a value class was
    // chosen.
    EXPECT_EQ(rows(u"SELECT finterid, fname, fFieldName, fFieldType, fNumberDec, FMaxNumber, FMinNumber, fDefaultValue, "
                   "fisNull, fisvisible, fValueItemID, fItemType FROM tblTableInfo WHERE fitemclassid = 31 AND finterid > 3 "
                   "ORDER BY finterid"_s),
              (QStringList{u"4|车牌号|FSelfA1|1|∅|∅|∅|∅|0|1|0|"_s, u"5|购车日期|FSelfA2|0|∅|∅|∅|∅|0|1|0|"_s,
                           u"6|载重|FSelfA3|13|2|100|0|∅|1|1|0|"_s, u"7|司机|FSelfA4|1|∅|∅|∅|∅|0|1|9|0"_s,
                           u"8|原值|FSelfA5|13|∅|∅|∅| 0 |0|1|0|"_s}));
    // Five fields were added, so the counter went from 0 to 5, one step per field even though the
    // driver field makes several view columns.
    EXPECT_EQ(rows(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 1001"_s), QStringList{u"5"_s});
    // Entry ids follow the class's greatest one: 2 after the starting rows.
    EXPECT_EQ(
        rows(u"SELECT fEntryId, fFieldName, fTitleName, fNumType, fItemClassId, fIsDefault, fNumberName "
             "FROM tblFindInfoEntry2 WHERE ftypeid = 6031 AND fEntryId > 2 ORDER BY fEntryId"_s),
        (QStringList{u"3|FSelfA1|车牌号|2|0|1|0"_s, u"4|FSelfA2|购车日期|3|0|1|0"_s, u"5|FSelfA3|载重|1|0|1|0"_s,
                     u"6|FSelfA4Number|司机代码|2|0|1|0"_s, u"7|FSelfA4Name|司机名称|2|0|1|1"_s, u"8|FSelfA5|原值|1|0|1|0"_s}));
    // Ordering by rowid shows the order of writing, which must follow the definitions. fFieldType
    // is 1 for the two numeric fields and 0 for the rest.
    EXPECT_EQ(
        rows(u"SELECT fFieldName, fFieldDesc, fFieldType FROM tblViewDesc WHERE ftypeid = 6031 ORDER BY rowid"_s),
        (QStringList{u"fNumber|代码|0"_s, u"fName|名称|0"_s, u"FSelfA1|车牌号|0"_s, u"FSelfA2|购车日期|0"_s, u"FSelfA3|载重|1"_s,
                     u"FSelfA4Number|司机代码|0"_s, u"FSelfA4Name|司机名称|0"_s, u"FSelfA5|原值|1"_s}));
    // mid(8) drops the item and tree columns. Here the driver field gives three columns: its id
    // and then the code and name looked up through it.
    EXPECT_EQ(columnsOf(u"vtblSelfA1"_s).mid(8),
              (QStringList{u"fNumber"_s, u"fName"_s, u"FSelfA1"_s, u"FSelfA2"_s, u"FSelfA3"_s, u"FSelfA4"_s, u"FSelfA4Number"_s,
                           u"FSelfA4Name"_s, u"FSelfA5"_s}));
}

TEST_F(ClassSchemaTest, TheViewShowsValuesAndPassesTheTreeColumnsNullsThrough)
{
    // The statements below name tblSelfA1 directly, so the account set's counter must propose that
    // name here.
    makeVehicles();
    NewFieldInput load = textField(u"载重"_s, u"FLoad"_s);
    load.typeCode = NumberTypeCode;
    load.decimals = u"2"_s;
    load.maximum = u"100"_s;
    load.minimum = u"0"_s;
    addVehicleField(load);
    NewFieldInput driver = textField(u"司机"_s, u"FDriver"_s);
    driver.valueClassId = 9;
    driver.valueClassKind = u"0"_s;
    addVehicleField(driver);
    NewFieldInput use = textField(u"用途"_s, u"FUse"_s);
    // Class 11 is a simple list. With kind "1" the field's id is looked up in tblSubType, while
    // the driver's kind "0" leads to tblItem.
    use.valueClassId = 11;
    use.valueClassKind = u"1"_s;
    addVehicleField(use);
    NewFieldInput bought = textField(u"购车日期"_s, u"FBought"_s);
    bought.typeCode = DateTypeCode;
    addVehicleField(bought);

    // Item 90001 is a group with 90002 below it, 90003 stands at the top with parent 0, and 90004
    // is the person that the driver field points to. The group gets no row in tblSelfA1, so the
    // view does not show it.
    exec(u"INSERT INTO tblItem (fitemid, fshortnumber, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth, fNBNumber) "
         "VALUES (90001, '01', '01', '货车', 31, 0, 0, 1, '.90001.'), "
         "(90002, '001', '01.001', '东风', 31, 90001, 1, 2, '.90001.90002.'), "
         "(90003, '9', '9', '散车', 31, 0, 1, 1, '.90003.'), (90004, 'D1', 'D1', '王师傅', 9, 0, 1, 1, '.90004.')"_s);
    exec(u"INSERT INTO tblSubType (fitemid, fnumber, fname, fitemclassid) VALUES (90005, 'U1', '运输', 11)"_s);
    // FBought is left out, so it is NULL in both rows.
    exec(u"INSERT INTO tblSelfA1 (fitemid, fnumber, fname, FLoad, FDriver, FUse) VALUES "
         "(90002, '01.001', '东风', 12.34, 90004, 90005), (90003, '9', '散车', NULL, NULL, NULL)"_s);
    // Item 90002 finds its parent 90001 and shows that item's name, depth 1 and number 01. Item
    // 90003 has no parent, so its three parent columns stay NULL. Its own NULL fields are filled
    // in instead: 0 for the load and the driver id, empty texts for the looked-up codes and names,
    // and 1900-01-01 for the date.
    EXPECT_EQ(rows(u"SELECT fParentidname, fParentDepth, fParentidNumber, FLoad, FDriver, FDriverNumber, FDriverName, "
                   "FUseNumber, FUseName, FBought FROM vtblSelfA1 ORDER BY fItemid"_s),
              (QStringList{u"货车|1|01|12.34|90004|D1|王师傅|U1|运输|1900-01-01"_s, u"∅|∅|∅|0|0|||||1900-01-01"_s}));
}

TEST_F(ClassSchemaTest, NewFieldInputIsCheckedRowByRow)
{
    makeVehicles();
    // These two fields supply the names that the later cases clash with: FPlate as a table column,
    // and FDriver through the FDriverName column it adds to the view.
    addVehicleField(textField(u"车牌号"_s, u"FPlate"_s));
    NewFieldInput driver = textField(u"司机"_s, u"FDriver"_s);
    driver.valueClassId = 9;
    driver.valueClassKind = u"0"_s;
    addVehicleField(driver);

    // Builds a number field whose caption and name are valid, so that only the decimals and bounds
    // can be at fault.
    const auto number = [](QString decimals, QString maximum, QString minimum) {
        NewFieldInput input = textField(u"载重"_s, u"FLoad"_s);
        input.typeCode = NumberTypeCode;
        input.decimals = std::move(decimals);
        input.maximum = std::move(maximum);
        input.minimum = std::move(minimum);
        return input;
    };
    // The row is the line of the designer's input grid to be corrected. Decimals are asked for
    // before the maximum and the maximum before the minimum, so each number case fills in one
    // value more than the last. Decimals of "2.5" are refused although 2.5 is a number.
    const struct
    {
        NewFieldInput input;
        QString message;
        int row;
    } cases[] = {
        {textField(u" "_s, u"FLoad"_s), MsgFieldCaptionEmpty, CaptionRow},
        {textField(u"载重"_s, u"  "_s), MsgFieldNameEmpty, FieldNameRow},
        {number(u""_s, u""_s, u""_s), MsgDecimalsEmpty, DecimalsRow},
        {number(u"2"_s, u""_s, u""_s), MsgMaximumEmpty, MaximumRow},
        {number(u"2"_s, u"10"_s, u""_s), MsgMinimumEmpty, MinimumRow},
        {number(u"2.5"_s, u"10"_s, u"0"_s), MsgNotANumberValue, DecimalsRow},
        {textField(u"载重"_s, u"1Load"_s), MsgFieldNameInvalid, FieldNameRow},
        {textField(u"载重"_s, u"F Load"_s), MsgFieldNameInvalid, FieldNameRow},
        {textField(u"载重"_s, u"F'x"_s), MsgFieldNameInvalid, FieldNameRow},
        {textField(u"载重"_s, u"sqlite_x"_s), MsgFieldNameInvalid, FieldNameRow},
        {textField(u"载重"_s, u"fplate"_s), MsgFieldExists, FieldNameRow},        // a column of the table
        {textField(u"载重"_s, u"FITEMID"_s), MsgFieldExists, FieldNameRow},       // a column of the table
        {textField(u"载重"_s, u"fParentid"_s), MsgFieldExists, FieldNameRow},     // a column of the view
        {textField(u"载重"_s, u"fParentidName"_s), MsgFieldExists, FieldNameRow}, // + "Name" is one too
        {textField(u"载重"_s, u"FDriverName"_s), MsgFieldExists, FieldNameRow},   // a valued field's column
    };
    for (const auto &c : cases) {
        // Refused input writes nothing, so the cases cannot influence each other and one class
        // serves them all.
        const Status added = addField(m_db, 31, c.input);
        EXPECT_TRUE(added.wasRefused()) << c.input.fieldName.toStdString();
        EXPECT_EQ(added.error(), c.message) << c.input.fieldName.toStdString();
        EXPECT_EQ(added.place().row, c.row) << c.input.fieldName.toStdString();
    }
    // A currency or valued field is not asked for decimals and bounds.
    NewFieldInput price = number(u""_s, u""_s, u""_s);
    // The type code alone lifts the demand here: the same empty texts are refused for a number
    // field in the cases above.
    price.typeCode = CurrencyTypeCode;
    EXPECT_TRUE(checkNewField(price).ok());
    NewFieldInput valued = number(u""_s, u""_s, u""_s);
    // The type code is still number; choosing a value class is enough to drop the questions about
    // decimals and bounds.
    valued.valueClassId = 9;
    EXPECT_TRUE(checkNewField(valued).ok());
    // Three starting rows plus FPlate and FDriver make 5, so none of the refused fields left a
    // definition.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTableInfo WHERE fitemclassid = 31"_s).toInt(), 5);
}

TEST_F(ClassSchemaTest, AFailedNewFieldLeavesNoColumnRowOrCounterBehind)
{
    makeVehicles();
    // A known counter value shows at the end whether the raise was undone: it must read 7, not 8.
    exec(u"INSERT OR REPLACE INTO tblMaxBillNo (ftypeid, fPreLetter, fbillno) VALUES (1001, 'A', 7)"_s);
    // A visible definition without a column makes the view rebuild fail after the column is added.
    exec(u"INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fisvisible) "
         "VALUES (9, 31, '幽灵', 'FGhost', 1, 1)"_s);
    const Status added = addField(m_db, 31, textField(u"车牌号"_s, u"FPlate"_s));
    EXPECT_FALSE(added.ok());
    // A refusal means that the input was at fault. This input is valid and the database work
    // fails, so the status is an error but not a refusal.
    EXPECT_FALSE(added.wasRefused());
    // SQLite can roll back schema changes together with row changes, which lets one transaction
    // cover the new column, its rows and the view.
    EXPECT_FALSE(columnsOf(u"tblSelfA1"_s).contains(u"FPlate"_s)) << "the ALTER TABLE is undone";
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTableInfo WHERE fFieldName = 'FPlate'"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 1001"_s).toInt(), 7);
    // The two rows left are those of the code and the name, written when the class was created.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblViewDesc WHERE ftypeid = 6031"_s).toInt(), 2);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblFindInfoEntry2 WHERE ftypeid = 6031"_s).toInt(), 2);
    // Ten columns are the eight item and tree columns plus fNumber and fName. Rebuilding drops the
    // old view first, so without the undo the class would be left with no view.
    EXPECT_EQ(columnsOf(u"vtblSelfA1"_s).size(), 10) << "the old view is back";
}

TEST_F(ClassSchemaTest, AFailedNewClassLeavesNoTableOrViewBehind)
{
    exec(u"INSERT OR REPLACE INTO tblMaxBillNo (ftypeid, fPreLetter, fbillno) VALUES (100, 'A', 3)"_s);
    // A definition row already filed under the id makes the view fail (its column does not exist).
    exec(u"INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fisvisible) "
         "VALUES (4, 31, '幽灵', 'FGhost', 1, 1)"_s);
    EXPECT_FALSE(createClass(m_db, {u"31"_s, u"车辆"_s, u"tblCar"_s}).ok());
    // Looks for the table and the view at once; names are lowered because sqlite_master keeps them
    // as they were typed.
    EXPECT_EQ(value(u"SELECT count(*) FROM sqlite_master WHERE lower(name) IN ('tblcar', 'vtblcar')"_s).toInt(), 0);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblItemClass WHERE fitemclassid = 31"_s).toInt(), 0);
    // The one row left is the planted definition; the three starting rows went with the rest.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTableInfo WHERE fitemclassid = 31"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblFindInfoEntry WHERE ftypeid = 6031"_s).toInt(), 0);
    // A failed creation does not use up a number, so the same table name is proposed again.
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 100"_s).toInt(), 3);
}

TEST_F(ClassSchemaTest, TheFieldSetUpSavesFromRowThreeAndRebuildsViewAndViewFields)
{
    makeVehicles();
    NewFieldInput bought = textField(u"购车日期"_s, u"FBought"_s);
    bought.typeCode = DateTypeCode;
    addVehicleField(bought);
    NewFieldInput load = textField(u"载重"_s, u"FLoad"_s);
    load.typeCode = NumberTypeCode;
    load.decimals = u"2"_s;
    load.maximum = u"100"_s;
    load.minimum = u"0"_s;
    addVehicleField(load);
    // Gives the date field a row in the list set-up, so that the list read further down can show
    // that it is passed over once the field is hidden.
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName) VALUES (6031, 3, 'FBought', '购车日期')"_s);

    // The rows come in definition order: indexes 0 to 2 are short code, code and name, 3 is the
    // date and 4 the load.
    QList<FieldSetupRow> setup = readFieldSetup(m_db, 31).value();
    ASSERT_EQ(setup.size(), 5);
    EXPECT_EQ(setup.at(3).caption, u"购车日期"_s);
    setup[0].caption = u"简码"_s; // rows 1 and 2 are never saved
    // This hides the code field, which must have no effect: the row is passed over without an
    // error.
    setup[1].visible = false;
    setup[3].visible = false;
    // The spaces are trimmed on saving, unlike those of a default value.
    setup[4].caption = u"  核定载重 "_s;
    ASSERT_TRUE(saveFieldSetup(m_db, 31, setup).ok());

    // Only the last two definitions differ from before: the date is hidden and the load has its
    // new caption.
    EXPECT_EQ(rows(u"SELECT fname || ':' || fisvisible FROM tblTableInfo WHERE fitemclassid = 31 ORDER BY finterid"_s),
              (QStringList{u"短代码:1"_s, u"代码:1"_s, u"名称:1"_s, u"购车日期:0"_s, u"核定载重:1"_s}));
    EXPECT_FALSE(columnsOf(u"vtblSelfA1"_s).contains(u"FBought"_s));
    // The view-field rows are written anew from the visible definitions, so the hidden date is
    // gone and the load carries its new caption.
    EXPECT_EQ(rows(u"SELECT fFieldName, fFieldDesc, fFieldType FROM tblViewDesc WHERE ftypeid = 6031 ORDER BY rowid"_s),
              (QStringList{u"fNumber|代码|0"_s, u"fName|名称|0"_s, u"FLoad|核定载重|1"_s}));
    // The hidden field keeps its list and search rows; the readers pass them over.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblFindInfoEntry2 WHERE ftypeid = 6031 AND fFieldName = 'FBought'"_s).toInt(), 1);
    const Result<ListDefinition> list = readListDefinition(m_db, itemClass(31));
    ASSERT_TRUE(list.ok()) << list.error().toStdString();
    // The id comes first without being a defined field. FLoad is missing although it is visible:
    // being visible does not by itself put a field into the list.
    EXPECT_EQ(list->fields(), (QStringList{u"fitemid"_s, u"fNumber"_s, u"fName"_s}));
    QStringList offered;
    // The named copy lives as long as the loop, and const keeps the range-for from detaching the
    // Qt list.
    const QList<SearchField> searchFields = readSearchFields(m_db, 31).value();
    for (const SearchField &field : searchFields)
        offered.append(field.fieldName);
    // The first entry has no field name; the real fields follow it, without the hidden FBought.
    EXPECT_EQ(offered, (QStringList{u""_s, u"fNumber"_s, u"fName"_s, u"FLoad"_s}));

    // The same rows are saved again with one change, so hiding is shown to be reversible: the
    // column stayed in the table and only the view left it out.
    setup[3].visible = true;
    ASSERT_TRUE(saveFieldSetup(m_db, 31, setup).ok());
    EXPECT_TRUE(columnsOf(u"vtblSelfA1"_s).contains(u"FBought"_s));
    EXPECT_EQ(value(u"SELECT fFieldDesc FROM tblViewDesc WHERE ftypeid = 6031 AND fFieldName = 'FBought'"_s).toString(),
              u"购车日期"_s);
}

TEST_F(ClassSchemaTest, AHiddenFieldKeepsItsNameAndItsLookupColumnNames)
{
    // With a value class, fHid gives the view three columns: fHid, fHidNumber and fHidName. The
    // plain field below is called fHidNumber, so the two cannot be shown together.
    NewFieldInput lookup = textField(u"隐藏"_s, u"fHid"_s);
    lookup.valueClassId = 9;
    lookup.valueClassKind = u"0"_s;
    const NewFieldInput plain = textField(u"隐藏代码"_s, u"fHidNumber"_s);
    // In each order the first field is added and hidden; the second would take a column name that
    // the hidden one gives the view when it is shown again.
    const struct
    {
        const char *order;
        int classId;
        NewFieldInput first;
        NewFieldInput second;
    } orders[] = {{"plain field first", 31, plain, lookup}, {"look-up field first", 32, lookup, plain}};
    for (const auto &order : orders) {
        // Adds the order's name to any failure message in this pass, since both passes run the
        // same lines.
        SCOPED_TRACE(order.order);
        const QString table = u"tblHid%1"_s.arg(order.classId);
        // The table name serves as the class name too, which keeps both unique across the two
        // passes.
        ASSERT_TRUE(createClass(m_db, {QString::number(order.classId), table, table}).ok());
        ASSERT_TRUE(addField(m_db, order.classId, order.first).ok());
        QList<FieldSetupRow> setup = readFieldSetup(m_db, order.classId).value();
        ASSERT_EQ(setup.size(), 4);
        // Once hidden, the field has no columns in the view, so a check against the present view
        // alone would let the second name through. The definitions of hidden fields must be
        // checked as well.
        setup[3].visible = false;
        ASSERT_TRUE(saveFieldSetup(m_db, order.classId, setup).ok());

        const Status added = addField(m_db, order.classId, order.second);
        EXPECT_TRUE(added.wasRefused()) << added.error().toStdString();
        EXPECT_EQ(added.error(), MsgFieldExists);
        EXPECT_EQ(added.place().row, FieldNameRow);
        // Three starting rows and the first field make 4; the refused one added nothing.
        EXPECT_EQ(value(u"SELECT count(*) FROM tblTableInfo WHERE fitemclassid = ?"_s, {order.classId}).toInt(), 4);

        // A name clear of every column the view would hold is taken, and all fields show again.
        ASSERT_TRUE(addField(m_db, order.classId, textField(u"备注"_s, u"fHidNote"_s)).ok());
        setup = readFieldSetup(m_db, order.classId).value();
        for (FieldSetupRow &row : setup)
            row.visible = true;
        // Showing everything again is the real proof: it rebuilds the view with the columns of the
        // field that was hidden when the others were checked.
        const Status shown = saveFieldSetup(m_db, order.classId, setup);
        ASSERT_TRUE(shown.ok()) << shown.error().toStdString();
        const QStringList view = columnsOf(u"v"_s + table);
        // Exactly one of each: fHidNumber comes from the plain field in one order and from the
        // look-up field in the other, and must not appear twice.
        for (const QString &column : {u"fHidNumber"_s, u"fHidNote"_s})
            EXPECT_EQ(view.count(column), 1) << column.toStdString();
    }
}

TEST_F(ClassSchemaTest, TheItemClassKeepsItsFirstFourRowsAndItsLookupColumns)
{
    QList<FieldSetupRow> setup = readFieldSetup(m_db, ItemClassId).value();
    // At least one row must follow the four protected ones, or the check on renamed rows would
    // pass without testing anything.
    ASSERT_GT(setup.size(), 5);
    const QStringList before = rows(u"SELECT fname FROM tblTableInfo WHERE fitemclassid = 3 ORDER BY finterid LIMIT 4"_s);
    // Changes every row, including those that must not be saved, so that the saving function has
    // to do the choosing.
    for (FieldSetupRow &row : setup) {
        row.caption = u"X"_s;
        row.visible = false;
    }
    ASSERT_TRUE(saveFieldSetup(m_db, ItemClassId, setup).ok());
    // Here four rows are protected, where class 31 has two.
    EXPECT_EQ(rows(u"SELECT fname FROM tblTableInfo WHERE fitemclassid = 3 ORDER BY finterid LIMIT 4"_s), before);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblTableInfo WHERE fitemclassid = 3 AND finterid > 4 AND fname <> 'X'"_s).toInt(), 0);
    const QStringList view = columnsOf(u"vICItem"_s);
    // All of these must stay in the view even though the set-up asked to hide every field. The
    // comparison ignores case because SQLite column names do.
    for (const QString &kept : {u"fnumber"_s, u"fname"_s, u"fUnit"_s, u"fInPrice"_s})
        EXPECT_TRUE(view.contains(kept, Qt::CaseInsensitive)) << kept.toStdString();
}

TEST_F(ClassSchemaTest, HidingTheNameFieldKeepsTheCodeAndNameColumnsThatListsRead)
{
    makeVehicles();
    QList<FieldSetupRow> setup = readFieldSetup(m_db, 31).value();
    // Index 2 is the name, the first row that can be saved, so this hiding does take effect.
    setup[2].visible = false;
    ASSERT_TRUE(saveFieldSetup(m_db, 31, setup).ok());
    const QStringList view = columnsOf(u"vtblSelfA1"_s);
    // Hiding affects what is offered to the user, not these two columns: lists select them by name
    // and would fail if the view lost them.
    EXPECT_TRUE(view.contains(u"fnumber"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(view.contains(u"fname"_s, Qt::CaseInsensitive));
    // The view-field rows do follow the setting: fName is gone and only the code is left.
    EXPECT_EQ(rows(u"SELECT fFieldName FROM tblViewDesc WHERE ftypeid = 6031"_s), QStringList{u"fNumber"_s});
}

TEST_F(ClassSchemaTest, TheDesignerGridShowsWordsForTypesNullsAndValueKinds)
{
    makeVehicles();
    // The rows are written directly because they hold values that addField would not produce, such
    // as type 7, value class 77 and value kind 5. Between them they cover each word and the blanks
    // for unknown codes.
    exec(u"INSERT INTO tblTableInfo (finterid, fitemclassid, fname, fFieldName, fFieldType, fisNull, fNumberDec, FMaxNumber, "
         "FMinNumber, fDefaultValue, fValueItemID, fItemType) VALUES "
         "(4, 31, '司机', 'FA', 1, 1, NULL, NULL, NULL, NULL, 9, '0'), "
         "(5, 31, '用途', 'FB', 1, 0, 0, 0, 0, '', 11, '1'), "
         "(6, 31, '载重', 'FC', 13, 2, 2, 99.5, -1, '5', 0, ''), "
         "(7, 31, '原值', 'FD', 12, 0, 0, 0, 0, '', 77, -1), "
         "(8, 31, '购车', 'FE', 0, 0, 0, 0, 0, '', -1, 5), "
         "(9, 31, '其他', 'FF', 7, 0, 0, 0, 0, '', -1, -1)"_s);
    // Reads back all nine definitions, the three starting rows included, in finterid order.
    const QList<DesignerField> fields = readDesignerFields(m_db, 31).value();
    QStringList shown;
    for (const DesignerField &f : fields)
        shown.append(QStringList{f.caption, f.fieldName, f.typeWord, f.valueClassName, f.maximum, f.minimum, f.decimals,
                                 f.defaultValue, f.nullWord, f.valuesWord}
                         .join(u'|'));
    // FA's NULL decimals and bounds show as blanks, while a stored 0 shows as 0. fisNull 1 gives
    // 不能, 0 gives 能, and FC's 2 gives no word. Type 13 reads 数字, 12 货币 and 0 日期, while type 7
    // stays blank. The unknown class 77 has no name, and kinds other than 0 and 1 have no word.
    EXPECT_EQ(shown,
              (QStringList{u"短代码|fShortNumber|字符类型||0|0|0||不能|"_s, u"代码|fNumber|字符类型||0|0|0||不能|"_s,
                           u"名称|fName|字符类型||0|0|0||不能|"_s, u"司机|FA|字符类型|职员|||||不能|核算项目"_s,
                           u"用途|FB|字符类型|材料用途|0|0|0||能|子核算项目"_s, u"载重|FC|数字||99.5|-1|2|5||"_s,
                           u"原值|FD|货币||0|0|0||能|"_s, u"购车|FE|日期||0|0|0||能|"_s, u"其他|FF|||0|0|0||能|"_s}));
    // Id 0 belongs to no class; the read succeeds with an empty list instead of failing.
    EXPECT_TRUE(readDesignerFields(m_db, 0).value().isEmpty());
    QStringList classes;
    const QList<TreeClass> treeClasses = readTreeClasses(m_db).value();
    for (const TreeClass &c : treeClasses)
        classes.append(u"%1 %2"_s.arg(c.id).arg(c.name));
    // The classes come in id order and include the new class 31. The simple list 11 is left out,
    // as it has no tree.
    EXPECT_EQ(
        classes,
        (QStringList{u"1 客户"_s, u"2 供应商"_s, u"3 货品"_s, u"4 仓库"_s, u"5 部门"_s, u"8 工程"_s, u"9 职员"_s, u"31 车辆"_s}));
}

} // namespace

} // namespace Dovrak::BasicData::Testing
