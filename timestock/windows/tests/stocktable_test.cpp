// The current stock's rows as the one result window reads them (StockTableSource): the table they
// make, the model over them, and the export of the current-stock windows (every cell as text).

#include "timestock/core/stockquery.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/stocktable.h"
#include "timestock/windows/tests/gridstockfixture.h"

#include "common/report/windows/resultexport.h"
#include "common/report/windows/resultgrid.h"
#include "testsupport/modelchecker.h"

#include <QColor>
#include <QFont>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Qt::Literals::StringLiterals;

namespace {

class StockTableSourceTest : public TimeStock::Testing::GridStockTest
{
protected:
    StockGrid byItem() { return runStock(Member::Find); }

    // The table as text: a row per line, "kind|cell|cell|…" of columns 1 to the last.
    static QStringList shown(const Report::TableSource &rows, bool stored)
    {
        QStringList lines;
        for (int r = 0; r < rows.rowCount(); ++r) {
            QStringList cells{rows.rowKind(r) == Report::RowKind::Total ? u"T"_s : u"D"_s};
            for (int c = 1; c < rows.columnCount(); ++c)
                cells.append(stored ? rows.cellText(r, c) : rows.displayText(r, c));
            lines.append(cells.join(u'|'));
        }
        return lines;
    }
};

TEST_F(StockTableSourceTest, GivesTheGridsRowsAndColumnsAsAReportTable)
{
    const StockTableSource rows(byItem());
    ASSERT_EQ(rows.columnCount(), int(ResultColumnCount));
    EXPECT_EQ(rows.headerRows(), 1);
    EXPECT_EQ(rows.column(RItemNumber).title(0), u"货品代码"_s);
    EXPECT_EQ(rows.column(RItemNumber).width, 1500);
    EXPECT_TRUE(rows.column(0).hidden);
    EXPECT_TRUE(rows.column(RItemId).hidden);
    EXPECT_EQ(rows.column(RQty).printType, Report::PrintType::Number);
    EXPECT_EQ(rows.column(RItemName).printType, Report::PrintType::Text);
    EXPECT_EQ(rows.column(RAmount).alignment, Qt::AlignRight | Qt::AlignVCenter);

    // Per item: 水泥 12 + 3 = 15 for 4800 + 1260 = 6060, so 404 each; 砂子 40 for 2400, 60 each; zeros
    // empty; then 合计 55 for 8460. Shown in the columns' formats, stored as plain numbers.
    EXPECT_EQ(shown(rows, false),
              (QStringList{u"D|01.001|水泥|P.O42.5|15|吨|404|6,060|5|80|1001"_s, u"D|01.002|砂子|中砂|40|方|60|2,400|||1002"_s,
                           u"T|合计|||55|||8,460|||"_s}));
    EXPECT_EQ(shown(rows, true),
              (QStringList{u"D|01.001|水泥|P.O42.5|15|吨|404|6060|5|80|1001"_s, u"D|01.002|砂子|中砂|40|方|60|2400|||1002"_s,
                           u"T|合计|||55|||8460|||"_s}));
    EXPECT_EQ(rows.value(0, RQty), QVariant(15.0));
    EXPECT_EQ(rows.grid().itemId(1), 1002);
    EXPECT_TRUE(rows.drillKeys(0).code.isEmpty()) << "the current stock leads nowhere";
    // The result window's data rows are tinted, the total row has its own colour.
    EXPECT_EQ(rows.rowShade(0), 0xFFFFDA);
    EXPECT_EQ(rows.rowShade(2), 0xFBE98A);
}

// An amount past what a cell holds — a total of many rows each within the bound, or an item's row
// summed over two warehouses — shows the words for it in the result window, its export and the
// browser's grid, never a figure no cell holds.
TEST_F(StockTableSourceTest, AnAmountPastWhatACellHoldsSaysSo)
{
    addItem(1003, u"01.003"_s, u"钢材"_s);
    addStock(1003, 101, 1, 600000000000);
    addStock(1003, 102, 1, 500000000000);
    const QString past = u"数值超出范围：最大 999,999,999,999.99"_s;
    const StockTableSource rows(byItem());
    const int total = rows.rowCount() - 1;
    ASSERT_EQ(rows.rowKind(total), Report::RowKind::Total);
    EXPECT_EQ(rows.displayText(total, RAmount), past) << "1,100,000,008,460 in all";
    EXPECT_EQ(rows.displayText(total - 1, RAmount), past) << "a row of one item, 1,100,000,000,000";
    EXPECT_EQ(rows.displayText(total, RQty), u"57"_s);

    StockGridModel browser;
    browser.setGrid(runStock(Member::Browser));
    const int browserTotal = browser.rowCount() - 1;
    ASSERT_TRUE(browser.isTotalRow(browserTotal));
    EXPECT_EQ(browser.text(browserTotal, BAmount), past);
}

TEST_F(StockTableSourceTest, TheResultModelShowsTheRowsWithTheirShadesAndTheTotalInBold)
{
    Report::ResultModel model;
    Dovrak::Testing::ModelChecker checker{&model};
    model.setSource(std::make_unique<StockTableSource>(byItem()));
    ASSERT_EQ(model.rowCount(), 3);
    const auto at = [&](int row, int column, int role) { return model.data(model.index(row, column), role); };
    EXPECT_EQ(at(0, RAmount, Qt::DisplayRole).toString(), u"6,060"_s);
    EXPECT_EQ(at(2, RItemNumber, Qt::DisplayRole).toString(), u"合计"_s);
    EXPECT_EQ(at(0, RQty, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 218));
    EXPECT_EQ(at(2, RQty, Qt::BackgroundRole).value<QColor>(), QColor(251, 233, 138));
    EXPECT_TRUE(at(2, RQty, Qt::FontRole).value<QFont>().bold());
    EXPECT_FALSE(at(0, RQty, Qt::FontRole).isValid());
    EXPECT_EQ(model.headerData(RItemName, Qt::Horizontal).toString(), u"货品名称"_s);
    EXPECT_TRUE(model.table().columns().isEmpty()) << "no Report::Table is shown";
    model.setSource(nullptr);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(checker.failures(), QStringList());
}

TEST_F(StockTableSourceTest, ExportsEveryCellButColumnZeroAsTheTextTheGridHolds)
{
    const StockTableSource rows(byItem());
    const QList<QVariantList> sheet = Report::exportRows(rows, Report::ExportCells::AsText);
    ASSERT_EQ(sheet.size(), 4);
    EXPECT_EQ(sheet.at(0),
              (QVariantList{u"货品代码"_s, u"货品名称"_s, u"规格型号"_s, u"数量"_s, u"计量单位"_s, u"单价"_s, u"金额"_s,
                            u"最低库存"_s, u"最高库存"_s, u"fitemid"_s}));
    EXPECT_EQ(
        sheet.at(1),
        (QVariantList{u"01.001"_s, u"水泥"_s, u"P.O42.5"_s, u"15"_s, u"吨"_s, u"404"_s, u"6060"_s, u"5"_s, u"80"_s, u"1001"_s}));
    EXPECT_EQ(sheet.at(3),
              (QVariantList{u"合计"_s, QVariant(), QVariant(), u"55"_s, QVariant(), QVariant(), u"8460"_s, QVariant(), QVariant(),
                            QVariant()}));
    // Typed, as the reports write them, the numbers stay numbers.
    EXPECT_EQ(Report::exportRows(rows).at(1).at(3), QVariant(15.0));
}

} // namespace
