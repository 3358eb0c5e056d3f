/*
 * Checks how BillLayout::read turns stored definition rows into a layout. The tests insert rows
 * for one bill type, read them back under chosen LayoutRules and compare the columns, roles, sums,
 * formulas and header tags.
 */
#include "common/billlayout/billlayout.h"

#include "testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Qt::StringLiterals;

namespace {

// Definitions of an unused bill type, written row by row.
constexpr int Type = 42;

class BillLayoutRead : public Testing::AccountSetTest
{
protected:
    // The parameters run role, sum, insert, while the statement binds sum, insert, role. The field
    // name serves as the caption too.
    void column(int col, const QString &field, QVariant role, QVariant sum, QVariant insert, const QString &formula = {})
    {
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fIsSum, fIsInsert, "
             "fSystemTypeId, fFormula, fWidth) VALUES (?, ?, ?, ?, 2, ?, ?, ?, ?, 1200)"_s,
             {Type, col, field, field, sum, insert, role, formula});
    }
};

TEST_F(BillLayoutRead, TheRulesGiveSpareColumnsBoundsAndTheAmountFormula)
{
    column(1, u"fqty"_s, 5, 1, 1);
    column(2, u"fprice"_s, 6, 0, 1);
    column(3, u"famount"_s, 9, 1, 1, u"A#+B#"_s);

    // Three defined columns and four spare ones make seven, so column 7 is the last spare one. The
    // bound goes by role: 5 is listed and 6 is not, so column 1 is bounded and column 2 is free.
    const Result<BillLayout> viewer = BillLayout::read(m_db, Type, {.spareColumns = 4, .nonNegativeRoles = {5}});
    ASSERT_TRUE(viewer.ok()) << qPrintable(viewer.error());
    EXPECT_EQ(viewer->columnCount(), 3 + 4);
    EXPECT_TRUE(viewer->column(1).nonNegative);
    EXPECT_FALSE(viewer->column(2).nonNegative);
    EXPECT_EQ(viewer->column(3).formula, u"A#+B#"_s) << "the definition's own formula";
    EXPECT_TRUE(viewer->column(7).spare);
    EXPECT_FALSE(viewer->column(7).visible);

    // The same rows under another rule: the stored A#+B# of the amount column gives way to A#*B#,
    // quantity in column 1 times price in column 2.
    const Result<BillLayout> entry = BillLayout::read(m_db, Type, {.spareColumns = 5, .amountIsQtyTimesPrice = true});
    ASSERT_TRUE(entry.ok());
    EXPECT_EQ(entry->columnCount(), 3 + 5);
    EXPECT_EQ(entry->column(3).formula, u"A#*B#"_s) << "quantity times price";
}

TEST_F(BillLayoutRead, TwoRowsOfOneColumnKeepBothNamesRolesAndTheSum)
{
    // Column 2 is defined twice: the first row summed with role 5, the second not summed with role 6.
    column(1, u"fnote"_s, QVariant(), 0, 1);
    column(2, u"fqty"_s, 5, 1, 1);
    column(2, u"fprice"_s, 6, 0, 2);

    const Result<BillLayout> layout = BillLayout::read(m_db, Type, {.spareColumns = 4});
    ASSERT_TRUE(layout.ok());
    EXPECT_EQ(layout->column(2).fieldName(), u"fqty,fprice"_s);
    EXPECT_EQ(layout->roleColumn(5), 2);
    EXPECT_EQ(layout->roleColumn(6), 2);
    EXPECT_EQ(layout->summedColumns(), QList<int>{2});
    EXPECT_EQ(layout->column(2).insertFlag, 2) << "the later row's flag, as stored";
    // No row has role 9; 0 means no column, since columns count from 1.
    EXPECT_EQ(layout->roleColumn(9), 0);
}

TEST_F(BillLayoutRead, AHeaderFieldKeepsItsDefinitionTag)
{
    exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid, fCanNull, fleft, "
         "ftop, fwidth, ftabindex, fisvisible) VALUES (?, 1, '仓库:', 'fstockid1', 1, 4, 0, 240, 720, 2400, 1, 1), "
         "(?, 2, '摘要:', 'fexplanation', NULL, NULL, NULL, 240, 1140, 2400, 2, NULL)"_s,
         {Type, Type});

    const Result<BillLayout> layout = BillLayout::read(m_db, Type, {});
    ASSERT_TRUE(layout.ok());
    ASSERT_EQ(layout->headerFields().size(), 2);
    // The tag starts with the field name and its class 4 and ends with fCanNull 0. NULLs in the
    // second row leave their parts empty but keep the three separators.
    EXPECT_EQ(layout->headerFields().at(0).definitionTag, u"fstockid1&*&4&*&1&*&0"_s);
    EXPECT_EQ(layout->headerFields().at(1).definitionTag, u"fexplanation&*&&*&&*&"_s) << "empty values, empty parts";
    EXPECT_FALSE(layout->headerFields().at(1).isLookUp());
    EXPECT_FALSE(layout->headerFields().at(1).visible);
}

} // namespace
