// The result grid's column widths: a preset width shows every figure and date of its column whole, in
// the font the cell is drawn in (bold subtotal and total rows included); a width the user saved stays,
// and a number too wide for it shows "###", never a cut figure.

#include "common/report/windows/tests/resultfixture.h"

#include "common/db/columnwidths.h"
#include "testsupport/cellfit.h"

#include <QHeaderView>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Report;
using namespace Dovrak::Report::Testing;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int DateColumn = 1;
constexpr int NameColumn = 2;
constexpr int AmountColumn = 4;

// A summary as the supplier purchase summary shows it, with dates and amounts far wider than the
// columns' designed widths (900 and 1,000 twips: 60 and 66 pixels): the amounts of the subtotal and
// the total row, drawn bold, are the widest.
Table wideFigures(double total = 830555.2)
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    Table table({
        {{u"flevel"_s}, 600},
        {{u"日期"_s}, 900},
        {{u"货品名称"_s}, 1200},
        {{u"数量"_s}, 1000, u"#,###0.00"_s, right, false, PrintType::Number},
        {{u"金额"_s}, 1000, u"#,###.##"_s, right, false, PrintType::Number},
    });
    // A row of its kind: a date (none in summary rows), a name, a quantity and an amount.
    const auto row = [&table](RowKind kind, const QString &date, const QString &name, double qty, double amount) {
        const int r = table.appendRow(kind, {kind == RowKind::Data ? name : QString()});
        table.setText(r, DateColumn, date);
        table.setText(r, NameColumn, name);
        table.setNumber(r, 3, qty);
        table.setNumber(r, AmountColumn, amount);
    };
    row(RowKind::Data, u"2026-12-01"_s, u"螺纹钢"_s, 120.5, 318130.5);
    row(RowKind::Data, u"2026-12-31"_s, u"盘条"_s, 80, 430800);
    row(RowKind::Subtotal, QString(), u"小计"_s, 200.5, 748930.5);
    row(RowKind::Total, QString(), u"合计"_s, 200.5, total);
    return table;
}

class ResultWidths : public ResultWindowTest
{
protected:
    // The user's widths in twips as the window stores them, every column.
    void storeWidths(int kind, const QList<int> &pixels)
    {
        QList<int> twips;
        for (int p : pixels)
            twips.append(p * 15);
        ASSERT_TRUE(ColumnWidths::saveWidths(m_db, u"RfrmResult1"_s, kind, twips).ok());
    }
};

TEST_F(ResultWidths, PresetWidthsShowEveryFigureAndDateWholeBoldTotalsIncluded)
{
    frmReportResult *w = open(u"frmResult1"_s, wideFigures());
    ResultGridView &grid = *w->grid();
    expectEveryCellWhole(grid);
    EXPECT_EQ(drawnText(grid, 3, AmountColumn), u"830,555.2"_s);
    EXPECT_EQ(drawnText(grid, 1, DateColumn), u"2026-12-31"_s);
    // A column wider than its cells keeps its designed width.
    EXPECT_EQ(grid.columnWidth(NameColumn), 1200 / 15);
    // What the window shows at its first opening is the preset the store keeps.
    EXPECT_EQ(ColumnWidths::readWidths(m_db, u"RfrmResult1"_s, ColumnWidths::Preset).value(), grid.columnWidthsTwipsAll());
}

TEST_F(ResultWidths, AWidthTheUserSavedStaysAsSavedAndANumberTooWideForItShowsHashes)
{
    storeWidths(ColumnWidths::User, {40, 100, 90, 90, 30});
    frmReportResult *w = open(u"frmResult1"_s, wideFigures());
    ResultGridView &grid = *w->grid();
    EXPECT_EQ(grid.columnWidth(AmountColumn), 30);
    EXPECT_EQ(grid.columnWidth(DateColumn), 100);
    EXPECT_TRUE(onlyHashes(drawnText(grid, 3, AmountColumn))) << drawnText(grid, 3, AmountColumn).toStdString();
    EXPECT_FALSE(drawnText(grid, 3, AmountColumn).contains(u'…'));
    EXPECT_EQ(drawnText(grid, 3, 3), u"200.50"_s) << "a number that fits shows itself";

    // A refill keeps the saved widths.
    w->fill(wideFigures(123456789.25), purchaseRun());
    EXPECT_EQ(grid.columnWidth(AmountColumn), 30);
    EXPECT_EQ(grid.columnWidth(DateColumn), 100);
}

TEST_F(ResultWidths, ARefillFitsTheGridsOwnWidthsToTheNewFiguresAndKeepsWhatTheUserSet)
{
    frmReportResult *w = open(u"frmResult1"_s, wideFigures());
    ResultGridView &grid = *w->grid();
    grid.horizontalHeader()->resizeSection(NameColumn, 150);
    const int amount = grid.columnWidth(AmountColumn);
    w->fill(wideFigures(123456789.25), purchaseRun());
    EXPECT_EQ(grid.columnWidth(NameColumn), 150);
    EXPECT_GT(grid.columnWidth(AmountColumn), amount);
    expectEveryCellWhole(grid);
}

TEST_F(ResultWidths, RestoringThePresetWidthsNeverCutsAFigure)
{
    // A preset and a user's set stored when the figures were small.
    storeWidths(ColumnWidths::Preset, {40, 40, 80, 40, 40});
    storeWidths(ColumnWidths::User, {40, 40, 80, 40, 40});
    frmReportResult *w = open(u"frmResult1"_s, wideFigures());
    EXPECT_EQ(w->grid()->columnWidth(AmountColumn), 40);
    w->MenuRestoreColWidth_Click();
    expectEveryCellWhole(*w->grid());
    EXPECT_EQ(w->grid()->columnWidth(NameColumn), 80) << "a preset wide enough stays as stored";
}

TEST_F(ResultWidths, ALongResultIsMeasuredOnItsTotalsAndASample)
{
    Table table = wideFigures();
    // 60,000 rows more of small figures after the total: the total row still sets the width.
    for (int i = 0; i < 60000; ++i) {
        const int r = table.appendRow();
        table.setText(r, 1, u"2026-12-15"_s);
        table.setNumber(r, 4, 12.5);
    }
    frmReportResult *w = open(u"frmResult1"_s, std::move(table));
    expectCellsWhole(*w->grid(), {0, 1, 2, 3});
}

} // namespace
