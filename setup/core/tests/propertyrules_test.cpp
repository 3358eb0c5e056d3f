/*
 * Pins down which property rows the column sheet and the header sheet hide or lock for a kind,
 * data type or role, and what a new kind or data type does to the item. The row rules are asked as
 * plain functions of string codes. The choice tests first set the new code on the item, then pass
 * it with the current set of hidden rows, and both are changed in place. The last test reads the
 * class catalogue from the account set and asks which classes a kind allows.
 */
#include "setup/core/propertyrules.h"

#include "testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using RowSet = QSet<int>;

// An empty kind hides the same rows as kind 0. Kind 1 shows row 4 and hides row 5, kind 2 does the
// reverse, and kind 5 hides row 8 alone.
TEST(ColumnSheetRows, HiddenByKindAndDataTypeWhenFilled)
{
    struct RowsCase
    {
        QString kind;
        QString dataType;
        RowSet hidden;
    };
    const RowsCase cases[] = {
        {u"0"_s, u"1"_s, {4, 5, 8}},
        {u"0"_s, u"2"_s, {4, 5, 8}},
        {u"0"_s, u"3"_s, {4, 5, 7, 10, 11}},
        {u"0"_s, u"6"_s, {4, 5, 7, 8, 9, 10, 11}},
        {u"0"_s, u"7"_s, {4, 5, 8, 9, 10}},
        {QString(), u"3"_s, {4, 5, 7, 10, 11}},
        {u"1"_s, u"3"_s, {5, 7, 8, 9, 10, 11}},
        {u"2"_s, u"1"_s, {4, 7, 8, 9, 10, 11}},
        {u"5"_s, u"2"_s, {8}},
    };
    for (const RowsCase &c : cases)
        EXPECT_EQ(Setup::SheetB::hiddenRows(c.kind, c.dataType), c.hidden) << qPrintable(c.kind + u'/' + c.dataType);
}

TEST(HeaderSheetRows, HiddenByKind)
{
    // Row 8 stays hidden in each case here; kind 1 brings back row 5, kind 2 row 6, and kind 7
    // both.
    EXPECT_EQ(Setup::SheetA::hiddenRows(QString()), RowSet({5, 6, 8}));
    EXPECT_EQ(Setup::SheetA::hiddenRows(u"0"_s), RowSet({5, 6, 8}));
    EXPECT_EQ(Setup::SheetA::hiddenRows(u"1"_s), RowSet({6, 8}));
    EXPECT_EQ(Setup::SheetA::hiddenRows(u"2"_s), RowSet({5, 8}));
    EXPECT_EQ(Setup::SheetA::hiddenRows(u"7"_s), RowSet({8}));
}

TEST(ColumnSheetRows, SystemRowsAreLockedForRolesOneToTwenty)
{
    // Both ends of the locked range are tested with their outer neighbours, 0 and 21.
    const std::pair<QString, bool> cases[] = {{u"1"_s, true},  {u"20"_s, true},    {u"21"_s, false},
                                              {u"0"_s, false}, {QString(), false}, {u"1000"_s, false}};
    for (const auto &[role, locked] : cases)
        EXPECT_EQ(Setup::SheetB::systemRowsLocked(role), locked) << qPrintable(role);
}

TEST(ColumnSheetChoices, ADateTypeZeroesTheNumberRowsAndKeepsTheFormula)
{
    Setup::ColumnItem column;
    column.dataType = u"6"_s;
    column.numberDec = u"2"_s;
    column.multiRows = u"1"_s;
    column.isSum = u"1"_s;
    column.isRed = u"1"_s;
    column.formula = u"E#*F#"_s;
    RowSet hidden = {4, 5, 8};
    // The choice edits the set it is given instead of building a new one: rows 7, 10 and 11 are
    // added to {4, 5, 8}. Row 9 stays shown, although hiddenRows hides it for the same kind 0 and
    // type 6.
    Setup::SheetB::chooseDataType(column, hidden);
    EXPECT_EQ(column.numberDec + column.multiRows + column.isSum + column.isRed, u"0000"_s);
    EXPECT_EQ(column.formula, u"E#*F#"_s);
    EXPECT_EQ(hidden, RowSet({4, 5, 7, 8, 10, 11})) << "the formula row keeps its state";

    column.dataType = u"7"_s;
    column.numberDec = u"3"_s;
    // This starts from the set the date type left: rows 7 and 11 come back, row 10 stays hidden.
    Setup::SheetB::chooseDataType(column, hidden);
    EXPECT_EQ(column.numberDec, u"3"_s);
    EXPECT_EQ(hidden, RowSet({4, 5, 8, 10})) << "decimals and sign shown again";
}

TEST(ColumnSheetChoices, AReferenceKindMakesTheColumnTextWithTheFirstClass)
{
    Setup::ClassCatalogue classes;
    // Names come first, then the codes in the same order, so the first class is 1 here and 11 in
    // the code lists.
    classes.treeClasses = {{u"客户"_s, u"仓库"_s}, {u"1"_s, u"4"_s}};
    classes.codeLists = {{u"材料用途"_s}, {u"11"_s}};
    Setup::ColumnItem column;
    column.dataType = u"2"_s;
    column.numberDec = u"2"_s;
    column.isSum = u"1"_s;
    column.formula = u"E#*2"_s;
    RowSet hidden = {4, 5, 8};
    column.kind = u"9"_s;
    Setup::SheetB::chooseKind(column, hidden, classes);
    EXPECT_EQ(hidden, RowSet({4, 5, 8})) << "an unknown kind changes nothing";
    EXPECT_EQ(column.dataType, u"2"_s);

    column.kind = u"1"_s;
    Setup::SheetB::chooseKind(column, hidden, classes);
    EXPECT_EQ(column.dataType, u"3"_s);
    EXPECT_EQ(column.numberDec + column.multiRows + column.isSum + column.isRed, u"0000"_s);
    EXPECT_EQ(column.formula, QString());
    EXPECT_EQ(column.classId, u"1"_s);
    EXPECT_EQ(hidden, RowSet({5, 6, 7, 8, 9, 10, 11}));

    column.kind = u"2"_s;
    Setup::SheetB::chooseKind(column, hidden, classes);
    EXPECT_EQ(column.classId, u"11"_s);
    EXPECT_EQ(hidden, RowSet({4, 6, 7, 8, 9, 10, 11}));

    column.kind = u"0"_s;
    // Back at kind 0 only rows 4 and 5 stay hidden, fewer than in the kind 0 cases of hiddenRows
    // above.
    Setup::SheetB::chooseKind(column, hidden, classes);
    EXPECT_EQ(hidden, RowSet({4, 5}));
}

TEST(HeaderSheetChoices, AKindShowsItsClassRowWithTheFirstClass)
{
    Setup::ClassCatalogue classes;
    classes.treeClasses = {{u"客户"_s}, {u"1"_s}};
    Setup::HeaderItem field;
    RowSet hidden = Setup::SheetA::hiddenRows(field.kind);
    field.kind = u"1"_s;
    Setup::chooseHeaderKind(field, hidden, classes);
    EXPECT_EQ(field.classId, u"1"_s);
    EXPECT_EQ(hidden, RowSet({6, 8}));
    // The code lists were left empty, so the class id 1 of the former kind must be cleared, not
    // carried over.
    field.kind = u"2"_s;
    Setup::chooseHeaderKind(field, hidden, classes);
    EXPECT_EQ(field.classId, QString()) << "no simple list to choose";
    EXPECT_EQ(hidden, RowSet({5, 8}));
}

class ClassCatalogueRead : public Testing::AccountSetTest
{ };

TEST_F(ClassCatalogueRead, ListsTheClassesInTheirIdOrder)
{
    // Class 6 names a table that does not exist, and class 12 has type 1, which puts it among the
    // code lists.
    exec(u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemTable, fItemType) VALUES (6, '设备', 'tblNoSuchTable', '0'), "
         "(12, '包装方式', '', '1')"_s);
    const Result<Setup::ClassCatalogue> classes = Setup::readClassCatalogue(m_db);
    ASSERT_TRUE(classes.ok()) << qPrintable(classes.error());
    EXPECT_EQ(classes->treeClasses.codes, QStringList({u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s, u"8"_s, u"9"_s}));
    EXPECT_EQ(classes->treeClasses.names.at(5), u"设备"_s);
    EXPECT_EQ(classes->codeLists.codes, QStringList({u"11"_s, u"12"_s}));
    EXPECT_TRUE(classes->allows(u"1"_s, u"8"_s));
    EXPECT_FALSE(classes->allows(u"1"_s, u"6"_s)) << "its table does not exist";
    EXPECT_FALSE(classes->allows(u"2"_s, u"8"_s));
    EXPECT_TRUE(classes->allows(u"2"_s, u"12"_s));
    EXPECT_TRUE(classes->allows(u"0"_s, u"0"_s));
}

} // namespace
