// Classes, category trees, the list set-up and the conditions that fill the list.

#include "basicdata/core/categories.h"
#include "basicdata/core/listdefinition.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/db/query.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

using Classes = BasicData::Testing::BasicDataTest;

TEST_F(Classes, TheFixedClassesReadWithTheirTablesAndViews)
{
    const struct
    {
        int id;
        const char16_t *name;
        const char16_t *table;
    } fixed[] = {
        {2, u"供应商", u"tblSupply"},   {3, u"货品", u"icitem"}, {4, u"仓库", u"tblStock"},
        {5, u"部门", u"tblDepartment"}, {8, u"工程", u"tblGC"},  {9, u"职员", u"tblEmp"},
    };
    for (const auto &c : fixed) {
        const Result<ItemClass> read = readItemClass(db(), c.id);
        ASSERT_TRUE(read.ok()) << read.error().toStdString();
        EXPECT_EQ(read->name, QString::fromUtf16(c.name));
        // Compared in lower case, so that a table name differing in case alone still passes.
        EXPECT_EQ(read->table.toLower(), QString::fromUtf16(c.table).toLower());
        EXPECT_FALSE(read->view.isEmpty());
    }
}

// Covers three refusals: 4242 has no row, 4243 names a table that is not a plain identifier, and
// 4244 has a usable table but a view that does not exist.
TEST_F(Classes, AClassWithoutARowOrWithAnUnusableTableIsRefused)
{
    EXPECT_EQ(readItemClass(db(), 4242).error(), MsgNoItemClass);
    exec(u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType, fViewName) "
         "VALUES (4243, '坏类别', 'icitem; DROP TABLE icitem', '0', 'vICItem')"_s);
    EXPECT_FALSE(readItemClass(db(), 4243).ok());
    exec(u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType, fViewName) "
         "VALUES (4244, '无视图', 'icitem', '0', 'vNoSuchView')"_s);
    EXPECT_FALSE(readItemClass(db(), 4244).ok());
}

// Item ids of a statement's first column.
static QList<int> idsOf(const QSqlDatabase &db, const QString &statement, const QVariantList &values)
{
    Result<QSqlQuery> query = Db::select(db, statement, values);
    EXPECT_TRUE(query.ok()) << query.error().toStdString();
    QList<int> ids;
    // The result is tested before its value is touched, so a failed query gives an empty list on
    // top of the failure reported above.
    while (query && query.value().next())
        ids.append(query.value().value(0).toInt());
    return ids;
}

// Three categories of class 8 with one record each: Q1, Q1.01 beneath it, and Q12 apart from both.
// Q12 begins with the same characters as Q1 without belonging to it, so choosing records by code
// prefix would wrongly list its record under Q1.
class CategoryTree : public BasicData::Testing::BasicDataTest
{
protected:
    void SetUp() override
    {
        BasicDataTest::SetUp();
        top = addCategory(8, 0, u"Q1"_s, u"一公司"_s);
        below = addCategory(8, top, u"01"_s, u"一公司一队"_s);
        lookalike = addCategory(8, 0, u"Q12"_s, u"十二公司"_s);
        inTop = addRecord(8, top, u"001"_s, u"办公楼"_s);
        inBelow = addRecord(8, below, u"001"_s, u"宿舍楼"_s);
        inLookalike = addRecord(8, lookalike, u"001"_s, u"厂房"_s);
        // Holds the set-up as it stands before a test runs; tests that change tblFindInfoEntry
        // have to read a definition of their own.
        definition = readListDefinition(db(), itemClass(8)).value();
    }

    // Returns the record ids the list would show for a category: categoryCondition gives the
    // condition, listStatement puts it into the statement, and the same condition supplies the
    // bound values. The category must exist or be 0, since a missing condition counts as a failure
    // here.
    QList<int> listed(int categoryId)
    {
        const std::optional<Query::Condition> condition = categoryCondition(db(), 8, categoryId).value();
        EXPECT_TRUE(condition.has_value());
        const Query::Condition narrowed = condition.value_or(Query::Condition());
        return idsOf(db(), listStatement(definition, itemClass(8), narrowed), narrowed.values());
    }

    int top = 0, below = 0, lookalike = 0, inTop = 0, inBelow = 0, inLookalike = 0;
    ListDefinition definition;
};

// Walks the list once and remembers the ids passed, so a child that comes before its parent fails.
// This order lets a tree be built in a single pass.
TEST_F(CategoryTree, ParentsComeBeforeTheirChildren)
{
    const QList<Category> categories = readCategories(db(), 8).value();
    QList<int> seen;
    for (const Category &category : categories) {
        EXPECT_TRUE(category.parentId == 0 || seen.contains(category.parentId)) << category.id;
        seen.append(category.id);
    }
    // Makes sure the list holds the nested category, since the loop alone would also pass on an
    // empty list.
    EXPECT_TRUE(seen.contains(below));
}

TEST_F(CategoryTree, ACategoryListsItsSubtreeByPathNotByCodePrefix)
{
    const QList<int> ofTop = listed(top);
    EXPECT_TRUE(ofTop.contains(inTop));
    EXPECT_TRUE(ofTop.contains(inBelow));
    EXPECT_FALSE(ofTop.contains(inLookalike));
    // The exact comparison works because this category was created by the fixture and holds a
    // single record.
    EXPECT_EQ(listed(below), QList<int>{inBelow});
    // Id 0 lists the whole class, where the account set may have records of its own, so the
    // fixture's records are looked for one by one.
    const QList<int> all = listed(0);
    for (int id : {inTop, inBelow, inLookalike})
        EXPECT_TRUE(all.contains(id));
}

TEST_F(CategoryTree, ADeletedCategoryGivesNoCondition)
{
    exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {below});
    // The read itself succeeds and yields no value, which keeps a vanished category apart from a
    // database error.
    EXPECT_FALSE(categoryCondition(db(), 8, below).value().has_value());
    // Another class's category is no category of this one.
    EXPECT_FALSE(categoryCondition(db(), 3, top).value().has_value());
}

// A quote must not end the SQL text and a percent sign must not act as a wildcard, or the second
// search would match far more than its one record.
TEST_F(CategoryTree, TheFindValueMatchesCodeOrNameLiterally)
{
    const int quoted = addRecord(8, top, u"002"_s, u"O'Neil 大厦"_s);
    const int percent = addRecord(8, top, u"003"_s, u"100% 完工"_s);
    const auto found = [&](const QString &value) {
        const Query::Condition found = findValueCondition(value);
        return idsOf(db(), listStatement(definition, itemClass(8), found), found.values());
    };
    EXPECT_EQ(found(u"O'Neil"_s), QList<int>{quoted});
    // The blanks around the sign have to be trimmed first: "100% 完工" has no blank before its
    // percent sign, so " % " taken as typed would find nothing.
    EXPECT_EQ(found(u" % "_s), QList<int>{percent});
    EXPECT_TRUE(found(u"宿舍"_s).contains(inBelow));
    // The full code is searched as well as the name: "Q1.01" is the leading part of the record's
    // code "Q1.01.001".
    EXPECT_TRUE(found(u"Q1.01"_s).contains(inBelow));
    EXPECT_TRUE(findValueCondition(u"   "_s).isEmpty());
}

TEST_F(CategoryTree, TheListSelectsIdColumnsCodeAndNameEachOnce)
{
    ASSERT_FALSE(definition.columns.isEmpty());
    const QStringList fields = definition.fields();
    EXPECT_EQ(fields.first(), u"fitemid"_s);
    EXPECT_EQ(fields.at(definition.numberField()).toLower(), u"fnumber"_s);
    EXPECT_EQ(fields.at(definition.nameField()).toLower(), u"fname"_s);
    EXPECT_EQ(fields.size(), definition.columns.size() + 1) << "the set-up shows code and name: no second copy";
    QStringList lower;
    // Names differing in case alone denote the same column, so they are lowered before duplicates
    // are removed.
    for (const QString &field : fields)
        lower.append(field.toLower());
    lower.removeDuplicates();
    EXPECT_EQ(lower.size(), fields.size()) << fields.join(u',').toStdString();

    // A set-up that shows neither gets both after its columns; one that shows one gets the other.
    const auto column = [](const QString &field) {
        ListColumn c;
        c.fieldName = field;
        return c;
    };
    ListDefinition bare;
    bare.columns = {column(u"fModel"_s)};
    EXPECT_EQ(bare.fields(), (QStringList{u"fitemid"_s, u"fModel"_s, u"fnumber"_s, u"fname"_s}));
    EXPECT_EQ(bare.numberField(), 2);
    EXPECT_EQ(bare.nameField(), 3);
    // "FNAME" counts as the name column despite its case, so fnumber alone is appended: the name
    // is then at position 2 and the code at 3.
    bare.columns.append(column(u"FNAME"_s));
    EXPECT_EQ(bare.fields(), (QStringList{u"fitemid"_s, u"fModel"_s, u"FNAME"_s, u"fnumber"_s}));
    EXPECT_EQ(bare.numberField(), 3);
    EXPECT_EQ(bare.nameField(), 2);
}

TEST_F(CategoryTree, AListColumnThatIsNoColumnOfTheViewIsLeftOut)
{
    const int before = int(definition.columns.size());
    // List type 6008 is class 8 plus 6000. The first row names a column the view lacks, the second
    // is not a plain identifier, and the third shows the name under another title. The third alone
    // is kept, hence one column more than before.
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fWidth) "
         "VALUES (6008, 0, 'fNoSuchColumn', '无此列', 1, '', NULL), (6008, 998, 'f;drop', '坏名', 1, '', NULL), "
         "(6008, 999, 'fName', '名称二', 7, '', 3000)"_s);
    const Result<ListDefinition> read = readListDefinition(db(), itemClass(8));
    ASSERT_TRUE(read.ok()) << qPrintable(read.error());
    ASSERT_EQ(read->columns.size(), before + 1);
    // The unknown column has entry id 0 and would have come first, so an unchanged first column
    // shows that it was dropped.
    EXPECT_EQ(read->columns.first().fieldName, definition.columns.first().fieldName);
    EXPECT_EQ(read->columns.last().title, u"名称二"_s);
    EXPECT_EQ(read->columns.last().align, 7);
    EXPECT_EQ(read->columns.last().widthTwips, 3000);
}

// The column of a date field holds dates (so that the list shows the blank date empty); a date field
// valued from another class, and every other column, does not.
TEST_F(CategoryTree, TheColumnsOfDateFieldsHoldDates)
{
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fWidth) "
         "VALUES (6008, 900, 'fEndDate', '竣工日期', 1, 'yyyy年mm月dd日', NULL)"_s);
    const ListDefinition read = readListDefinition(db(), itemClass(8)).value();
    QStringList dated;
    for (const ListColumn &column : read.columns) {
        if (column.holdsDates)
            dated.append(column.fieldName + u' ' + column.format);
    }
    // fStartDate comes from the existing set-up with an empty format, which is why its text ends
    // in a blank.
    EXPECT_EQ(dated, (QStringList{u"fStartDate "_s, u"fEndDate yyyy年mm月dd日"_s}));

    // A fItemType of '1' makes fStartDate a field valued from another class, so it no longer
    // counts as a date and fEndDate alone remains.
    exec(u"UPDATE tblTableInfo SET fItemType = '1' WHERE fitemclassid = 8 AND fFieldName = 'fStartDate'"_s);
    const ListDefinition valued = readListDefinition(db(), itemClass(8)).value();
    for (const ListColumn &column : valued.columns)
        EXPECT_EQ(column.holdsDates, column.fieldName == u"fEndDate") << column.fieldName.toStdString();
}

// The columns of codes hold codes, whatever their characters: a record's code and short code, its
// category's code and place in the tree, and the code of a field valued from another class; the name of
// that field, and every other column, do not.
TEST_F(CategoryTree, TheColumnsOfCodesHoldCodes)
{
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fDataFormat, fWidth) "
         "VALUES (6003, 900, 'fShortNumber', '短代码', 1, '', NULL), (6003, 901, 'fParentidNumber', '类别代码', 1, '', NULL), "
         "(6003, 902, 'fNBNumber', '内码', 1, '', NULL), (6003, 903, 'fHNumber', '默认供应商代码', 1, '', NULL), "
         "(6003, 904, 'fC', '执行标准', 1, '', NULL)"_s);
    const ListDefinition read = readListDefinition(db(), itemClass(3)).value();
    QStringList codes;
    QStringList others;
    // Puts each column in exactly one of the two lists and keeps its order, so the two comparisons
    // below account for the whole set-up of the class.
    for (const ListColumn &column : read.columns)
        (column.holdsCodes ? codes : others).append(column.fieldName);
    EXPECT_EQ(codes, (QStringList{u"fNumber"_s, u"fShortNumber"_s, u"fParentidNumber"_s, u"fNBNumber"_s, u"fHNumber"_s}));
    EXPECT_EQ(others,
              (QStringList{u"fName"_s, u"fModel"_s, u"fUnit"_s, u"fInPrice"_s, u"fOutPrice"_s, u"fMinQty"_s, u"fMaxQty"_s,
                           u"fA"_s, u"fHName"_s, u"fC"_s}));
}

TEST_F(CategoryTree, AMissingWidthIs2000Twips)
{
    // Clears the width of the class's whole list set-up, so that each column read has to fall back
    // on the default.
    exec(u"UPDATE tblFindInfoEntry SET fWidth = NULL WHERE ftypeid = 6008"_s);
    const ListDefinition read = readListDefinition(db(), itemClass(8)).value();
    // Without a column the loop below would check nothing and the test would pass.
    ASSERT_FALSE(read.columns.isEmpty());
    for (const ListColumn &column : read.columns)
        EXPECT_EQ(column.widthTwips, 2000);
}
