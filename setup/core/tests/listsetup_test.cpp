/*
 * Checks how the column and condition rows of a list type are offered, edited in memory,
 * validated, saved and loaded again. Most tests seed the account-set database with plain SQL, call
 * the Setup functions on the same connection, then compare the stored rows as text. Two tests need
 * no rows at all: they cover the in-memory row editor and the defaults of new rows. The saving
 * tests share one contract: a successful save replaces all rows of its type, and a refused or
 * failed one leaves the earlier rows as they were.
 */
#include "setup/core/listsetup.h"

#include "common/db/query.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Seeded and saved rows use this type. Where a test also inserts rows under 78, they are the
// neighbour that reading or saving 77 must not touch.
constexpr int ListSetupType = 77;

// The helpers read the tables directly instead of through the Setup readers, so a mistake made
// alike in saving and loading still shows up.
class ListSetupStore : public Testing::AccountSetTest
{
protected:
    // Every stored row of the type, columns joined by "|", in fEntryId order.
    QStringList stored(const QString &table, const QString &columns)
    {
        QStringList rows;
        // The table and column names are spliced into the text because SQL cannot bind
        // identifiers; only the type is bound.
        Result<QSqlQuery> query = Db::select(m_db, u"SELECT %1 FROM %2 WHERE ftypeid = ? ORDER BY fEntryId"_s.arg(columns, table),
                                             {ListSetupType});
        // An EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a
        // value. The loop below tests ok() again, so a failed query gives an empty list.
        EXPECT_TRUE(query.ok()) << qPrintable(query.error());
        while (query.ok() && query->next()) {
            QStringList values;
            // NULL gets its own word so that it differs from an empty string, which leaves nothing
            // between two bars. The width and format checks rely on this.
            for (int i = 0; i < query->record().count(); ++i)
                values.append(query->value(i).isNull() ? u"NULL"_s : query->value(i).toString());
            rows.append(values.join(u'|'));
        }
        return rows;
    }
    QStringList storedColumns()
    {
        // fEntryId comes first so that renumbering is visible in the expected strings. fIsDefault
        // is included although the row structs have no such field: saving sets it.
        return stored(u"tblFindInfoEntry"_s,
                      u"fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, fIsSum, "
                      "fIsMerge, fIsDefault, fWidth"_s);
    }
    QStringList storedConditions()
    {
        return stored(u"tblFindInfoEntry2"_s,
                      u"fEntryId, fFieldName, fTitleName, fNumType, fItemClassId, fNumberName, fIsDefault"_s);
    }
};

TEST_F(ListSetupStore, ChoosersListBillTypesAndTreeClassesOnly)
{
    // The two classes differ in fItemType: 90 has '0' with a table and a view, 91 has '1' with
    // neither. Only the first may appear among the class list types.
    exec(u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType, fViewName) "
         "VALUES (90, '车辆', 'tblCar', '0', 'vCar'), (91, '颜色', '', '1', '')"_s);
    const Result<QList<Setup::ListType>> bills = Setup::readBillListTypes(m_db);
    ASSERT_TRUE(bills.ok()) << qPrintable(bills.error());
    QStringList billTexts;
    for (const Setup::ListType &type : *bills)
        billTexts.append(u"%1 %2 %3"_s.arg(type.typeId).arg(type.view, type.name));
    // Comparing the whole list also pins the order by type id and proves that no other type slips
    // in.
    EXPECT_EQ(billTexts,
              (QStringList{u"0 vInitData 初始数据"_s, u"1 vGIn 采购入库单"_s, u"3 vGSCOut 生产领料单"_s, u"5 vPD 盘点单"_s,
                           u"9 vDB 仓库调拨单"_s}));

    const Result<QList<Setup::ListType>> classes = Setup::readClassListTypes(m_db);
    ASSERT_TRUE(classes.ok()) << qPrintable(classes.error());
    QList<int> typeIds;
    for (const Setup::ListType &type : *classes)
        typeIds.append(type.typeId);
    // A class appears under 6000 plus its fitemclassid, so class 90 becomes 6090 and class 91
    // would be 6091.
    EXPECT_TRUE(typeIds.contains(6003)); // the items
    EXPECT_TRUE(typeIds.contains(6090));
    EXPECT_FALSE(typeIds.contains(6091)); // a simple list is not offered
    const Setup::ListType &car = classes->at(typeIds.indexOf(6090));
    EXPECT_EQ(car.name, u"车辆"_s);
    EXPECT_EQ(car.view, u"vCar"_s);
}

TEST_F(ListSetupStore, TreeFieldsAreOrderedByCaptionWithoutColons)
{
    // The rows go in as c, a, b so that insertion order cannot pass for caption order. Both the
    // ASCII and the full-width colon must go, inside the caption as well as at its end: 'b代：码：'
    // becomes 'b代码'. The row of type 78 must stay out.
    exec(u"INSERT INTO tblViewDesc (ftypeid, fFieldName, fFieldDesc, fFieldType) VALUES "
         "(77, 'fc', 'c金额', 1), (77, 'fa', 'a名称:', 0), (77, 'fb', 'b代：码：', 0), (78, 'fz', 'a其他', 0)"_s);
    const Result<QList<Setup::ViewField>> fields = Setup::readViewFields(m_db, ListSetupType);
    ASSERT_TRUE(fields.ok()) << qPrintable(fields.error());
    QStringList texts;
    for (const Setup::ViewField &field : *fields)
        texts.append(field.fieldName + u'=' + field.caption);
    EXPECT_EQ(texts, (QStringList{u"fa=a名称"_s, u"fb=b代码"_s, u"fc=c金额"_s}));
}

TEST_F(ListSetupStore, EditingKeepsEachFieldOnceAndMovesWholeRows)
{
    Setup::SetupRows<Setup::ListColumnRow> rows;
    rows.setRows({Setup::newListColumnRow({u"fName"_s, u"名称"_s})});
    // Field names are matched without regard to case or surrounding spaces, so "FNAME " counts as
    // fName. The whole name must match, which is why fNameEn is accepted next.
    EXPECT_EQ(rows.add(Setup::newListColumnRow({u"FNAME "_s, u"名称"_s})), Setup::AddField::Ignored);
    EXPECT_EQ(rows.add(Setup::newListColumnRow({u"fNameEn"_s, u"英文名"_s})), Setup::AddField::Added);
    Setup::ListColumnRow wide = Setup::newListColumnRow({u"fModel"_s, u"规格"_s});
    // Values that differ from the defaults, so that the checks after the move show the whole row
    // travelling and not just its name.
    wide.align = 7;
    wide.width = 3000;
    wide.merged = true;
    EXPECT_EQ(rows.add(wide), Setup::AddField::Added);
    ASSERT_EQ(rows.rows().size(), 3);

    // The order is now fName, fNameEn, fModel. The first row cannot go up nor the last one down;
    // moving index 2 up swaps it with fNameEn and gives fName, fModel, fNameEn.
    EXPECT_FALSE(rows.moveUp(0));
    EXPECT_FALSE(rows.moveDown(2));
    EXPECT_TRUE(rows.moveUp(2));
    EXPECT_EQ(rows.rows().at(1).fieldName, u"fModel"_s);
    EXPECT_EQ(rows.rows().at(1).align.toInt(), 7);
    EXPECT_EQ(rows.rows().at(1).width.toInt(), 3000);
    EXPECT_TRUE(rows.rows().at(1).merged);
    EXPECT_EQ(rows.rows().at(2).fieldName, u"fNameEn"_s);

    EXPECT_TRUE(rows.remove(0));
    EXPECT_FALSE(rows.contains(u"fname"_s));
    // The duplicate check looks only at rows still present, so a removed field can be added again.
    EXPECT_EQ(rows.add(Setup::newListColumnRow({u"fName"_s, u"名称"_s})), Setup::AddField::Added);
    EXPECT_FALSE(rows.remove(5));

    Setup::SetupRows<Setup::ListColumnRow> empty;
    EXPECT_FALSE(empty.moveUp(0));
    EXPECT_FALSE(empty.moveDown(0));
    EXPECT_FALSE(empty.remove(0));
}

TEST_F(ListSetupStore, NewRowsTakeTheDefaults)
{
    const Setup::ListColumnRow column = Setup::newListColumnRow({u"fQty"_s, u"数量"_s});
    EXPECT_EQ(column.title, u"数量"_s);
    EXPECT_EQ(column.align.toInt(), 1);
    EXPECT_TRUE(column.format.isEmpty());
    EXPECT_TRUE(column.shown);
    EXPECT_FALSE(column.summed);
    EXPECT_FALSE(column.merged);
    // A null width means none was set; it is stored as NULL and passes the width check.
    EXPECT_TRUE(column.width.isNull());

    const Setup::ConditionRow condition = Setup::newConditionRow({u"fQty"_s, u"数量"_s});
    EXPECT_EQ(condition.numType.toInt(), 2);
    // Class 0 stands for no class, the same value that the first class choice carries.
    EXPECT_EQ(condition.itemClassId.toInt(), 0);
    EXPECT_TRUE(condition.codeOrName.isEmpty());
}

TEST_F(ListSetupStore, SaveReplacesEveryRowOfTheTypeInOrderTrimmed)
{
    // Entry 3 is marked default and entry 9 is not; both must be gone after the save, whatever
    // their flag. The row of type 78 must survive.
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, "
         "fIsSum, fIsMerge, fIsDefault, fWidth) VALUES (77, 3, 'fOld', '旧', 1, '', 1, 0, 0, 1, 1000), "
         "(77, 9, 'fKept', '手工', 1, '', 1, 0, 0, 0, 1000), (78, 1, 'fOther', '别的', 1, '', 1, 0, 0, 1, 1000)"_s);
    // The initialisers follow the order field name, title, align, format, shown, summed, merged,
    // width. The spaces around the name and title must be trimmed on saving.
    Setup::ListColumnRow qty{u" fQty "_s, u" 数量 "_s, 7, u"#,###.##"_s, true, true, false, 1200};
    // The comma and quotes in the title must reach the table unchanged. The null format is stored
    // as an empty string, while the null width stays NULL.
    Setup::ListColumnRow name{u"fName"_s, u"名称,'甲'"_s, 4, QString(), false, false, true, QVariant()};
    ASSERT_TRUE(Setup::saveListColumnRows(m_db, ListSetupType, {qty, name}).ok());
    // Entry ids are given afresh from 1 in list order, and each saved row gets fIsDefault 1.
    EXPECT_EQ(storedColumns(), (QStringList{u"1|fQty|数量|7|#,###.##|1|1|0|1|1200"_s, u"2|fName|名称,'甲'|4||0|0|1|1|NULL"_s}));
    EXPECT_EQ(value(u"SELECT count(*) FROM tblFindInfoEntry WHERE ftypeid = 78"_s).toInt(), 1);

    // Loaded again, the rows are what was saved.
    const Result<QList<Setup::ListColumnRow>> loaded = Setup::readListColumnRows(m_db, ListSetupType);
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->size(), 2);
    EXPECT_EQ(loaded->at(1).title, u"名称,'甲'"_s);
    EXPECT_TRUE(loaded->at(1).width.isNull());
    EXPECT_TRUE(loaded->at(0).summed);
    EXPECT_TRUE(loaded->at(1).merged);
}

TEST_F(ListSetupStore, ABlankTitleOrNoRowsWritesNothing)
{
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName) VALUES (77, 1, 'fOld', '旧')"_s);
    exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName) VALUES (77, 1, 'fOld', '旧')"_s);
    const QStringList columnsBefore = storedColumns();
    const QStringList conditionsBefore = storedConditions();

    // An empty list is refused rather than taken as a request to delete everything, so the seeded
    // rows stay.
    const Status none = Setup::saveListColumnRows(m_db, ListSetupType, {});
    EXPECT_TRUE(none.is(Setup::SetupRefusal::NothingToSave));
    EXPECT_TRUE(Setup::saveConditionRows(m_db, ListSetupType, {}).is(Setup::SetupRefusal::NothingToSave));

    Setup::ListColumnRow titled = Setup::newListColumnRow({u"fa"_s, u"甲"_s});
    // A title of spaces alone counts as blank, just like a null one.
    Setup::ListColumnRow blank = Setup::newListColumnRow({u"fb"_s, u"   "_s});
    Setup::ListColumnRow alsoBlank = Setup::newListColumnRow({u"fc"_s, QString()});
    const Status refused = Setup::saveListColumnRows(m_db, ListSetupType, {titled, blank, alsoBlank});
    EXPECT_TRUE(refused.is(Setup::SetupRefusal::BlankTitle));
    EXPECT_EQ(refused.error(), u"请输入标题名称！"_s);
    // The place is the zero-based index of the first blank row: row 1 is reported although row 2
    // is blank too.
    EXPECT_EQ(refused.place().row, 1);

    Setup::ConditionRow first = Setup::newConditionRow({u"fa"_s, QString()});
    const Status conditionRefused = Setup::saveConditionRows(m_db, ListSetupType, {first});
    EXPECT_TRUE(conditionRefused.is(Setup::SetupRefusal::BlankTitle));
    EXPECT_EQ(conditionRefused.place().row, 0);

    EXPECT_EQ(storedColumns(), columnsBefore);
    EXPECT_EQ(storedConditions(), conditionsBefore);
}

TEST_F(ListSetupStore, WidthsOutsideTheirBoundsAreRefused)
{
    struct WidthCase
    {
        QVariant width;
        bool accepted;
    };
    // Both bounds are inclusive, 200 to 10000, and each is tested with its nearest neighbour
    // outside. Null is accepted as no width.
    const WidthCase cases[] = {{199, false}, {200, true}, {10000, true}, {10001, false}, {QVariant(), true}};
    for (const WidthCase &c : cases) {
        Setup::ListColumnRow row = Setup::newListColumnRow({u"fa"_s, u"甲"_s});
        row.width = c.width;
        const Status saved = Setup::saveListColumnRows(m_db, ListSetupType, {row});
        EXPECT_EQ(saved.ok(), c.accepted) << qPrintable(c.width.toString());
        if (!c.accepted)
            EXPECT_TRUE(saved.is(Setup::SetupRefusal::BadWidth));
    }
}

TEST_F(ListSetupStore, UnknownCodesAreSavedAsLoaded)
{
    // Codes must pass through loading and saving untouched, here align 5, and below number type 9
    // with class 999. Only the entry id changes, from 4 to 1.
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fIsShow, "
         "fIsSum, fIsMerge, fIsDefault, fWidth) VALUES (77, 4, 'fa', '甲', 5, '0.00', 1, 0, 0, 1, 1500)"_s);
    exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType, fItemClassId, "
         "fNumberName, fIsDefault) VALUES (77, 4, 'fa', '甲', 9, 999, 1, 1)"_s);
    const Result<QList<Setup::ListColumnRow>> columns = Setup::readListColumnRows(m_db, ListSetupType);
    const Result<QList<Setup::ConditionRow>> conditions = Setup::readConditionRows(m_db, ListSetupType);
    ASSERT_TRUE(columns.ok() && conditions.ok());
    EXPECT_EQ(conditions->at(0).codeOrName, u"名称"_s);
    ASSERT_TRUE(Setup::saveListColumnRows(m_db, ListSetupType, *columns).ok());
    ASSERT_TRUE(Setup::saveConditionRows(m_db, ListSetupType, *conditions).ok());
    EXPECT_EQ(storedColumns(), QStringList{u"1|fa|甲|5|0.00|1|0|0|1|1500"_s});
    EXPECT_EQ(storedConditions(), QStringList{u"1|fa|甲|9|999|1|1"_s});
}

TEST_F(ListSetupStore, CodeOrNameDecidesTheStoredNumberName)
{
    // What the picker enters is saved from its cell alone, with or without a class; on loading, the
    // cell is filled only for a row with a class.
    struct CodeOrNameCase
    {
        int classId;
        QString cell;
        QString stored;
        QString reloaded;
    };
    // Each case gives class, cell, stored value and reloaded cell. The trimmed cell 名称 stores 1,
    // while 代码 or an empty cell stores 0. With class 4, an empty cell therefore comes back as 代码.
    const CodeOrNameCase cases[] = {
        {0, QString(), u"0"_s, QString()}, {0, u"名称"_s, u"1"_s, QString()}, {4, QString(), u"0"_s, u"代码"_s},
        {4, u"代码"_s, u"0"_s, u"代码"_s}, {4, u"名称"_s, u"1"_s, u"名称"_s}, {4, u" 名称 "_s, u"1"_s, u"名称"_s},
    };
    for (const CodeOrNameCase &c : cases) {
        Setup::ConditionRow row = Setup::newConditionRow({u"fa"_s, u"甲"_s});
        row.itemClassId = c.classId;
        row.codeOrName = c.cell;
        ASSERT_TRUE(Setup::saveConditionRows(m_db, ListSetupType, {row}).ok());
        // Each save replaces the row of the case before, so the type has exactly one row to read
        // here.
        EXPECT_EQ(value(u"SELECT fNumberName FROM tblFindInfoEntry2 WHERE ftypeid = 77"_s).toString(), c.stored)
            << c.classId << qPrintable(c.cell);
        const Result<QList<Setup::ConditionRow>> loaded = Setup::readConditionRows(m_db, ListSetupType);
        ASSERT_TRUE(loaded.ok());
        EXPECT_EQ(loaded->at(0).codeOrName, c.reloaded) << c.classId << qPrintable(c.cell);
    }
}

TEST_F(ListSetupStore, ConditionsAreSavedInOrderWithTheirTypeAndClass)
{
    exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fIsDefault) VALUES "
         "(77, 20, 'fOld', '旧', 0)"_s);
    Setup::ConditionRow date{u"fdate "_s, u" 日期"_s, 3, 0, QString()};
    Setup::ConditionRow supplier{u"fsupplyidName"_s, u"供应商名称"_s, 2, 2, u"名称"_s};
    // The supplier is passed before the date, against the order of declaration, so entry ids 1 and
    // 2 can only come from the list order.
    ASSERT_TRUE(Setup::saveConditionRows(m_db, ListSetupType, {supplier, date}).ok());
    EXPECT_EQ(storedConditions(), (QStringList{u"1|fsupplyidName|供应商名称|2|2|1|1"_s, u"2|fdate|日期|3|0|0|1"_s}));
}

TEST_F(ListSetupStore, AFailedSaveKeepsThePreviousRows)
{
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName) VALUES (77, 1, 'fOld', '旧')"_s);
    // Only the title 坏 sets the trigger off, so the first row goes in and the second fails midway.
    // ABORT undoes just the failing statement in SQLite; the save itself must bring back the
    // earlier rows.
    exec(u"CREATE TEMP TRIGGER list_setup_refuse BEFORE INSERT ON tblFindInfoEntry WHEN NEW.fTitleName = '坏' "
         "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"_s);
    const QStringList before = storedColumns();
    const Status saved = Setup::saveListColumnRows(
        m_db, ListSetupType, {Setup::newListColumnRow({u"fa"_s, u"好"_s}), Setup::newListColumnRow({u"fb"_s, u"坏"_s})});
    EXPECT_FALSE(saved.ok());
    // A database error must stay distinct from a refusal, which reports bad input.
    EXPECT_FALSE(saved.wasRefused());
    EXPECT_EQ(storedColumns(), before);
    exec(u"DROP TRIGGER temp.list_setup_refuse"_s);
}

TEST_F(ListSetupStore, ClassChoicesStartWithNone)
{
    const Result<QList<std::pair<QString, int>>> classes = Setup::readClassChoices(m_db);
    ASSERT_TRUE(classes.ok());
    ASSERT_GE(classes->size(), 2);
    EXPECT_EQ(classes->at(0), (std::pair<QString, int>{u"无"_s, 0}));
    const int rows = value(u"SELECT count(*) FROM tblItemClass"_s).toInt();
    EXPECT_EQ(classes->size(), rows + 1);
    // Starts at 2 to compare real classes only, leaving out the leading 无 entry. The strict
    // comparison also rules out duplicate ids.
    for (qsizetype i = 2; i < classes->size(); ++i)
        EXPECT_LT(classes->at(i - 1).second, classes->at(i).second);
}

} // namespace
