// The result grid's column widths: a preset width shows every figure and date of its column whole, in
// the font the cell is drawn in (bold subtotal and total rows included); only a width the user dragged
// is kept, and a number too wide for it shows "###", never a cut figure; every other column is fitted to
// what it shows each time the window opens, a long result's figures in whichever row they stand.

#include "common/report/windows/tests/resultfixture.h"

#include "common/db/columnwidths.h"
#include "testsupport/cellfit.h"
#include "testsupport/headerdrag.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <cmath>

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
    // A set of widths in twips as the window stores them, every column; -1 stays -1 (not the user's).
    void storeWidths(int kind, const QList<int> &pixels)
    {
        QList<int> twips;
        for (int p : pixels)
            twips.append(p < 0 ? p : p * 15);
        ASSERT_TRUE(ColumnWidths::saveWidths(m_db, u"RfrmResult1"_s, kind, twips).ok());
    }
    QList<int> storedWidths(int kind) { return ColumnWidths::readWidths(m_db, u"RfrmResult1"_s, kind).value(); }
    // Closes the window as the user does, which stores its widths.
    void close(frmReportResult *w)
    {
        w->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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
    storeWidths(ColumnWidths::User, {-1, 100, -1, -1, 30});
    frmReportResult *w = open(u"frmResult1"_s, wideFigures());
    ResultGridView &grid = *w->grid();
    EXPECT_EQ(grid.columnWidth(AmountColumn), 30);
    EXPECT_EQ(grid.columnWidth(DateColumn), 100);
    EXPECT_TRUE(onlyHashes(drawnText(grid, 3, AmountColumn))) << drawnText(grid, 3, AmountColumn).toStdString();
    EXPECT_FALSE(drawnText(grid, 3, AmountColumn).contains(u'…'));
    EXPECT_EQ(drawnText(grid, 3, 3), u"200.50"_s) << "a number that fits shows itself";

    // A refill keeps the saved widths, as the user's: closing stores them again.
    w->fill(wideFigures(123456789.25), purchaseRun());
    EXPECT_EQ(grid.columnWidth(AmountColumn), 30);
    EXPECT_EQ(grid.columnWidth(DateColumn), 100);
    close(w);
    EXPECT_EQ(storedWidths(ColumnWidths::User), (QList<int>{-1, 1500, -1, -1, 450}));
}

TEST_F(ResultWidths, ARefillFitsTheGridsOwnWidthsToTheNewFiguresAndKeepsWhatTheUserSet)
{
    frmReportResult *w = open(u"frmResult1"_s, wideFigures());
    ResultGridView &grid = *w->grid();
    dragColumnEdge(*grid.horizontalHeader(), NameColumn, 150);
    const int amount = grid.columnWidth(AmountColumn);
    w->fill(wideFigures(123456789.25), purchaseRun());
    EXPECT_EQ(grid.columnWidth(NameColumn), 150);
    EXPECT_GT(grid.columnWidth(AmountColumn), amount);
    expectEveryCellWhole(grid);
}

// The window driven twice, as a store keeper does: opened on one run and closed, opened again on
// another whose figures are wider. Only the width the user dragged is stored and comes back; every
// other column is fitted to the second run's figures.
TEST_F(ResultWidths, TheNextOpeningFitsEveryColumnButTheOneTheUserDragged)
{
    frmReportResult *first = open(u"frmResult1"_s, wideFigures(5131.87));
    dragColumnEdge(*first->grid()->horizontalHeader(), NameColumn, 150);
    close(first);
    EXPECT_EQ(storedWidths(ColumnWidths::User), (QList<int>{-1, -1, 150 * 15, -1, -1}));

    frmReportResult *again = open(u"frmResult1"_s, wideFigures(123456789.25));
    ResultGridView &grid = *again->grid();
    EXPECT_EQ(grid.columnWidth(NameColumn), 150);
    EXPECT_TRUE(grid.hasUserWidth(NameColumn));
    expectEveryCellWhole(grid);
    EXPECT_EQ(drawnText(grid, 3, AmountColumn), u"123,456,789.25"_s);

    // 恢复预设列宽 puts the first opening's widths back, fitted: none is the user's any more.
    again->MenuRestoreColWidth_Click();
    EXPECT_EQ(grid.columnWidth(NameColumn), 1200 / 15);
    expectEveryCellWhole(grid);
    close(again);
    EXPECT_EQ(storedWidths(ColumnWidths::User), (QList<int>(5, -1)));
}

// An older version stored every width the window closed with, fitted ones too: they cannot be told
// from the user's, and none of them holds the next opening to figures of another day.
TEST_F(ResultWidths, ASetOfAnOlderVersionIsNoneOfTheUsers)
{
    storeWidths(ColumnWidths::User, {40, 100, 90, 90, 30});
    frmReportResult *w = open(u"frmResult1"_s, wideFigures(123456789.25));
    ResultGridView &grid = *w->grid();
    expectEveryCellWhole(grid);
    EXPECT_EQ(grid.columnWidth(NameColumn), 1200 / 15);
    EXPECT_FALSE(grid.hasUserWidth(AmountColumn));
    close(w);
    EXPECT_EQ(storedWidths(ColumnWidths::User), (QList<int>(5, -1))) << "written again in the present form";
}

TEST_F(ResultWidths, RestoringThePresetWidthsNeverCutsAFigure)
{
    // A preset and a user's set stored when the figures were small.
    storeWidths(ColumnWidths::Preset, {40, 40, 80, 40, 40});
    storeWidths(ColumnWidths::User, {-1, 40, 80, 40, 40});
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

// A price of 1,234,567,890,123.5 in row 777 of 5,000 rows: beyond the rows a long result's texts are
// measured on, its figures are found in every row; a word in a number column is measured as a text.
TEST_F(ResultWidths, AFigureInAnyRowOfALongResultFitsItsColumn)
{
    Table table = wideFigures();
    for (int i = 0; i < 5000; ++i) {
        const int r = table.appendRow();
        table.setText(r, DateColumn, u"2026-12-15"_s);
        table.setNumber(r, 3, i);
        table.setNumber(r, AmountColumn, i == 777 ? 1234567890123.5 : 12.5);
    }
    // A word in a number column, in the last row (which the sample holds), is measured as a text.
    table.setText(table.rowCount() - 1, 3, u"数量待定（暂估入库）"_s);
    frmReportResult *w = open(u"frmResult1"_s, std::move(table));
    ResultGridView &grid = *w->grid();
    EXPECT_EQ(drawnText(grid, 4 + 777, AmountColumn), grid.source().displayText(4 + 777, AmountColumn))
        << "the figure shows itself, no ###";
    expectEveryCellWhole(grid);
}

// A long result whose widest figures stand in rows beyond the sample its texts are measured on, shown in
// the ways a figure can grow or not: a tie that carries a digit (9,999.995 → 10,000.00), a value a hair
// below a half that does not (9.99499999999 → 9.99), a half rounded away from zero (999.5 → 1,000), a
// minus, a minus that rounds away (-0.004 → 0.00), decimals dropped (100,000 beside 99,999.99), the
// fifteen significant digits a double holds, and bold summary rows whose figures are shorter. Each
// number column, given no width of its own to start from, is exactly as wide as its widest cell
// measured cell by cell in the font it is drawn in: not a pixel narrower, and not a pixel wider.
TEST_F(ResultWidths, EveryNumberColumnIsAsWideAsItsWidestCellMeasuredCellByCell)
{
    const auto right = Qt::AlignRight | Qt::AlignVCenter;
    const QStringList patterns = {u"#,###0.00"_s, u"#,###0.00"_s, u"#,###.##"_s, u"#,###"_s, u"#,###0.########"_s};
    QList<Column> columns{{{u"flevel"_s}, 600}};
    for (const QString &pattern : patterns)
        columns.append({{pattern}, 15, pattern, right, false, PrintType::Number});
    Table table(columns);
    const int rows = 6000;
    // Row by row, the column's figure where it stands out; small figures elsewhere, and empty cells.
    const QHash<int, QList<std::pair<int, double>>> outstanding = {
        {1, {{1777, 9999.995}, {2333, -0.004}}},
        {2, {{2777, 9.99499999999}}},
        {3, {{3777, 100000}, {3778, 99999.99}, {4444, -12345.6}}},
        {4, {{4777, 999.5}, {4778, -998.4}}},
        {5, {{5777, 45000000.12345678}, {5778, 0.125}}},
    };
    for (int r = 0; r < rows; ++r) {
        const RowKind kind = r % 100 == 99 ? RowKind::Subtotal : (r == rows - 1 ? RowKind::Total : RowKind::Data);
        table.appendRow(kind);
        for (int c = 1; c < table.columnCount(); ++c) {
            if (r % 7 == 3)
                continue; // an empty cell
            // Summary rows hold figures no longer than those of the data rows, drawn bold.
            table.setNumber(r, c, kind == RowKind::Data ? (r % 13) * 0.75 : 5.5);
        }
    }
    for (auto column = outstanding.cbegin(); column != outstanding.cend(); ++column) {
        for (const auto &[row, value] : column.value())
            table.setNumber(row, column.key(), value);
    }
    frmReportResult *w = open(u"frmResult1"_s, std::move(table));
    const ResultGridView &grid = *w->grid();
    for (int c = 1; c < grid.source().columnCount(); ++c) {
        double widest = 0;
        for (int r = 0; r < rows; ++r)
            widest = std::max(widest, cellTextWidth(grid, r, c));
        // A pixel more than the widest text (drawn with fractions) and the room beside a text.
        EXPECT_EQ(grid.columnWidth(c), int(std::ceil(widest)) + 1 + cellPadding(grid)) << patterns.at(c - 1).toStdString();
    }
}

} // namespace
