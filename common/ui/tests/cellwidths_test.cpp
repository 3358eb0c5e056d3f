// The list grid's own column widths fit its cells in the font each is drawn in; widths a window or the
// user set stay; a number too wide for its column shows "###"; a long list is measured on a bounded
// sample that holds every summary row.

#include "common/ui/cellwidths.h"
#include "common/ui/figuredelegate.h"
#include "common/ui/listgrid.h"
#include "testsupport/cellfit.h"

#include <gtest/gtest.h>

using namespace Dovrak;

namespace {

// Code, name, a date and an amount; the bold total's amount is the widest figure.
void fillAmounts(ListGrid &grid)
{
    grid.setColumns({{QStringLiteral("代码")},
                     {QStringLiteral("名称")},
                     {QStringLiteral("日期")},
                     {QStringLiteral("金额"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter}});
    std::vector<ListGridRow> rows;
    for (int i = 1; i <= 3; ++i) {
        ListGridRow row;
        row.values = {QStringLiteral("00%1").arg(i), QStringLiteral("螺纹钢HRB400"), QStringLiteral("2026-12-3%1").arg(i - 1),
                      1000.5 * i};
        rows.push_back(row);
    }
    ListGridRow total;
    total.values = {QStringLiteral("合计"), QVariant(), QVariant(), 123456789.25};
    total.kind = ListRowKind::Total;
    rows.push_back(total);
    grid.listModel()->setRows(std::move(rows));
}

TEST(ListGridWidths, ColumnsNobodySizedFitTheirCellsBoldTotalsIncluded)
{
    ListGrid grid;
    grid.horizontalHeader()->setDefaultSectionSize(40);
    fillAmounts(grid);
    Testing::expectEveryCellWhole(grid);
}

TEST(ListGridWidths, AWidthTheWindowSetStaysAndATooWideNumberShowsHashes)
{
    ListGrid grid;
    grid.setColumns({{QStringLiteral("代码")}, {QStringLiteral("名称")}, {QStringLiteral("日期")}, {QStringLiteral("金额")}});
    grid.setColumnWidth(3, 30);
    fillAmounts(grid);
    EXPECT_EQ(grid.columnWidth(3), 30);

    const QModelIndex total = grid.model()->index(3, 3);
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    option.widget = &grid;
    option.font = grid.font();
    option.rect = QRect(0, 0, 29, 20);
    auto *delegate = qobject_cast<FigureDelegate *>(grid.itemDelegateForIndex(total));
    ASSERT_NE(delegate, nullptr);
    delegate->initStyleOption(&option, total);
    EXPECT_FALSE(option.text.isEmpty());
    EXPECT_EQ(option.text.count(u'#'), option.text.size()) << option.text.toStdString();

    // A code is a text: it is never turned into marks.
    const QModelIndex code = grid.model()->index(0, 0);
    option.rect = QRect(0, 0, 8, 20);
    delegate->initStyleOption(&option, code);
    EXPECT_EQ(option.text, QStringLiteral("001"));
}

TEST(CellWidths, AShortListIsMeasuredWholeALongOneOnItsSummariesEdgesAndASpread)
{
    EXPECT_EQ(rowsToMeasure(1500, nullptr).size(), 1500);

    const int rows = 500000;
    const QList<int> measured = rowsToMeasure(rows, [](int row) { return row % 1000 == 999; });
    EXPECT_LT(measured.size(), 4000);
    EXPECT_TRUE(std::is_sorted(measured.begin(), measured.end()));
    for (int summary = 999; summary < rows; summary += 1000)
        EXPECT_TRUE(measured.contains(summary)) << summary;
    EXPECT_TRUE(measured.contains(0));
    EXPECT_TRUE(measured.contains(rows - 1));
    EXPECT_TRUE(measured.contains(250000)) << "rows spread over the middle";
}

} // namespace
