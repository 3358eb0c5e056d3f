// The model of the current-stock grids under the model tester, and what its roles give.

#include "timestock/core/stockquery.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/tests/gridstockfixture.h"

#include "testsupport/modelchecker.h"

#include <QFont>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Qt::Literals::StringLiterals;

namespace {

// The fixture's stock behind the expected figures is 水泥 12 in 主仓库 and 3 in 工地仓, and 砂子 40: three
// rows by warehouse, two by item.
class StockGridModelTest : public TimeStock::Testing::GridStockTest
{
protected:
    StockGrid run(Member member) { return runStock(member); }
};

TEST_F(StockGridModelTest, StaysConsistentThroughFillsOfEveryMemberTitlesAndAnEmptyResult)
{
    StockGridModel model;
    // Attached before the first fill, so the checker watches each change of the model, and
    // declared after it, so it is destroyed first.
    Dovrak::Testing::ModelChecker checker{&model};
    for (Member member : {Member::Browser, Member::BrowserBatch, Member::Find, Member::Direct}) {
        // One model takes all four grids in turn, so Find changes the column layout under the
        // checker and Direct changes it back.
        model.setGrid(run(member));
        // Find sums per item (two rows), the others list item and warehouse (three); then 合计.
        EXPECT_EQ(model.rowCount(), member == Member::Find ? 3 : 4);
        EXPECT_EQ(model.columnCount(), member == Member::Find ? int(ResultColumnCount) : int(BrowserColumnCount));
    }
    model.setColumnTitle(RItemNumber, u"代码"_s);
    EXPECT_EQ(model.headerData(RItemNumber, Qt::Horizontal).toString(), u"代码"_s);
    // Column 99 has no expectation of its own: the call has to return and leave the checker's list
    // empty.
    model.setColumnTitle(99, u"不存在"_s);
    // A default grid has not even a total row, hence 0 rows; the fill after it covers going from
    // empty back to filled.
    model.setGrid(StockGrid());
    EXPECT_EQ(model.rowCount(), 0);
    model.setGrid(run(Member::Browser));
    EXPECT_EQ(checker.failures(), QStringList());
}

TEST_F(StockGridModelTest, RolesGiveTheShownTextTheValueTheRowAndItsKind)
{
    StockGridModel model;
    Dovrak::Testing::ModelChecker checker{&model};
    model.setGrid(run(Member::Browser));
    // Stops the test on a wrong count, because the lines below index rows 0 to 3.
    ASSERT_EQ(model.rowCount(), 4);
    const auto at = [&](int row, int column, int role) { return model.data(model.index(row, column), role); };

    // By item code, then warehouse name: 水泥 at 主仓库 (主 before 工), 水泥 at 工地仓, 砂子.
    EXPECT_EQ(at(0, BStock, Qt::DisplayRole).toString(), u"主仓库"_s);
    EXPECT_EQ(at(1, BStock, Qt::DisplayRole).toString(), u"工地仓"_s);
    EXPECT_EQ(at(2, BItemNumber, Qt::DisplayRole).toString(), u"01.002"_s);
    // 4800 / 12 = 400; quantities without decimals, amounts with separators.
    EXPECT_EQ(at(0, BPrice, Qt::DisplayRole).toString(), u"400"_s);
    EXPECT_EQ(at(0, BAmount, Qt::DisplayRole).toString(), u"4,800"_s);
    EXPECT_EQ(at(0, BAmount, Qt::EditRole).toDouble(), 4800);
    EXPECT_EQ(at(0, BQty, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(at(0, BItemName, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignLeft | Qt::AlignVCenter);
    // Asked on the quantity column, so the id belongs to the whole row: 1002 is 砂子.
    EXPECT_EQ(at(2, BQty, StockGridModel::RowIdRole).toLongLong(), 1002);
    EXPECT_EQ(at(0, BQty, StockGridModel::RowKindRole).toInt(), int(StockRowKind::Data));

    // 合计: 12 + 3 + 40 = 55 and 4800 + 1260 + 2400 = 8460, bold, with no row id.
    EXPECT_EQ(at(3, BStock, Qt::DisplayRole).toString(), u"合计"_s);
    EXPECT_EQ(at(3, BQty, Qt::DisplayRole).toString(), u"55"_s);
    EXPECT_EQ(at(3, BAmount, Qt::DisplayRole).toString(), u"8,460"_s);
    EXPECT_EQ(at(3, BQty, StockGridModel::RowKindRole).toInt(), int(StockRowKind::Total));
    // An invalid variant, unlike a 0, cannot be mistaken for an item's id.
    EXPECT_FALSE(at(3, BQty, StockGridModel::RowIdRole).isValid());
    EXPECT_TRUE(at(3, BQty, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(at(0, BQty, Qt::FontRole).isValid());
    EXPECT_EQ(checker.failures(), QStringList());
}

} // namespace
