// The list grid's own column widths fit its cells in the font each is drawn in; widths a window or the
// user set stay; a number too wide for its column shows "###"; a long list's texts are measured on a
// bounded sample that holds every summary row, its figures in every row; only a width the user dragged
// is the user's.

#include "common/ui/cellwidths.h"
#include "common/ui/figuredelegate.h"
#include "common/ui/listgrid.h"
#include "testsupport/cellfit.h"
#include "testsupport/headerdrag.h"

#include <QHeaderView>

#include <gtest/gtest.h>

#include <cmath>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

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

// Values shown through a pattern, and the longest figure they show, by hand.
struct FigureCase
{
    const char *name;
    QString pattern;
    QList<double> values;
    QString widest;
};

class WidestFigureShapes : public ::testing::TestWithParam<FigureCase>
{ };

// A figure's shape: its characters with every digit a "9" (digits are all one width).
QString figureShape(QString figure)
{
    for (QChar &ch : figure) {
        if (ch.isDigit())
            ch = u'9';
    }
    return figure;
}

// The longest of the figures found from the values has the shape of the longest shown: no narrower,
// and no wider either.
TEST_P(WidestFigureShapes, AreThoseOfTheLongestFigureShown)
{
    const FigureCase &c = GetParam();
    WidestFigures widest(c.pattern);
    for (const double value : c.values)
        widest.offer(value);
    QString longest;
    for (const WidestTexts::Candidate &figure : widest.candidates()) {
        if (figure.text.size() > longest.size())
            longest = figure.text;
    }
    EXPECT_EQ(longest, figureShape(c.widest));
}

INSTANTIATE_TEST_SUITE_P(
    Values, WidestFigureShapes,
    ::testing::Values(
        // Decimals that show only when there are any: a smaller value with two of them is the longer.
        FigureCase{"FewerDigitsMoreDecimals", u"#,###.##"_s, {100000, 99999.99, 5}, u"99,999.99"_s},
        FigureCase{"Negative", u"#,###0.00"_s, {1234.5, -1234.5, 7}, u"-1,234.50"_s},
        // 9,999.995 rounds to a figure of five integer digits.
        FigureCase{"HalfCarriesADigit", u"#,###0.00"_s, {12.5, 9999.995}, u"10,000.00"_s},
        // 1,234.995 shows "1,235", 1,234.12 its two decimals.
        FigureCase{"HalfDropsTheDecimals", u"#,###.##"_s, {7, 1234.12, 1234.995}, u"1,234.12"_s},
        FigureCase{"RoundingUpToThousand", u"#,###"_s, {999.4, 999.5, 12}, u"1,000"_s},
        // A value that rounds to zero shows no sign.
        FigureCase{"NoSignForZero", u"#,###0.00"_s, {-0.001, 3.25}, u"3.25"_s},
        FigureCase{"NoGrouping", u"0.0"_s, {-12345.25, 8}, u"-12345.3"_s},
        // A figure passed over as no wider than one seen before must really be so: a minus after a
        // positive figure as long, decimals after a whole number with more digits.
        FigureCase{"AMinusAfterAsManyDigits", u"#,###0"_s, {3, 7, -5}, u"-5"_s},
        FigureCase{"DecimalsAfterALongerWholeNumber", u"#,###.###"_s, {1000, 999, 12.125}, u"12.125"_s},
        FigureCase{"BelowOneWithoutADigit", u"#,###.###"_s, {0.125, 0.5}, u".125"_s},
        // A double holds 15 significant digits: at eight decimals a figure of seven whole digits shows
        // them all (one of eight whole digits no cell holds: AFigurePastTheBoundCountsAsItsWords).
        FigureCase{"EightDecimals", u"#,###0.########"_s, {9999999, 4500000.12345678, -1}, u"4,500,000.12345678"_s},
        // A value a hair below the half of its last decimal is no tie and does not carry; one that is a
        // tie as the double stands for it does.
        FigureCase{"AHairBelowTheHalf", u"#,###0.00"_s, {9.99499999999, 5}, u"9.99"_s},
        FigureCase{"ATieAsTheDoubleStandsForIt", u"#,###0.00"_s, {9.995, 5}, u"10.00"_s},
        // Empty cells come as NaN among the figures and count for nothing, before a figure or after.
        FigureCase{"EmptyCellsAmongFigures", u"#,###0.00"_s, {std::nan(""), 12.5, std::nan(""), -3}, u"12.50"_s}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WidestFigureShapesByTag, KeepEachTagsWidestApart)
{
    // The bold total's figure is shorter than the data row's but drawn in another font.
    WidestFigures widest(u"#,###0.00"_s);
    widest.offer(99999.99, 0);
    widest.offer(12.5, 0);
    widest.offer(5000.5, 1);
    QStringList figures;
    for (const WidestTexts::Candidate &figure : widest.candidates())
        figures.append(figure.text + u'/' + QString::number(figure.tag));
    figures.sort();
    EXPECT_EQ(figures, (QStringList{u"9,999.99/1"_s, u"99,999.99/0"_s}));
}

// A figure no cell holds at the pattern's decimals shows the words for it: those words, of its sign and
// in its row's font, are as wide as the column must be.
TEST(WidestFigureShapesByTag, AFigurePastTheBoundCountsAsItsWords)
{
    WidestFigures widest(u"#,###0.00"_s);
    widest.offer(1100000009300, 0);
    widest.offer(5, 0);
    widest.offer(2e12, 0);
    widest.offer(-1.2e12, 1);
    widest.offer(99999999999.99, 1);
    QStringList texts;
    for (const WidestTexts::Candidate &candidate : widest.candidates())
        texts.append(candidate.text + u'/' + QString::number(candidate.tag));
    texts.sort();
    EXPECT_EQ(texts,
              (QStringList{u"9.99/0"_s, u"99,999,999,999.99/1"_s, u"数值超出范围：最大 999,999,999,999.99/0"_s,
                           u"数值超出范围：最小 -999,999,999,999.99/1"_s}));
}

// A price of 1,234,567,890,123.5 in row 777 of 5,000 rows of small prices, which no cell holds and
// which shows the words for it ("数值超出范围：最大 999,999,999,999.99"), a word among the prices, and a
// total in the last row.
TEST(ListGridWidths, AFigureInAnyRowOfALongListFitsItsColumn)
{
    ListGrid grid;
    grid.horizontalHeader()->setDefaultSectionSize(40);
    grid.setColumns({{u"代码"_s}, {u"单价"_s, u"#,###.##"_s, Qt::AlignRight | Qt::AlignVCenter}});
    std::vector<ListGridRow> rows;
    for (int i = 0; i < 5000; ++i) {
        ListGridRow row;
        row.values = {QString::number(i), i == 777 ? 1234567890123.5 : 10.25 + i % 7};
        rows.push_back(row);
    }
    // A word in the number column, in a row of the sample, is measured as a text.
    rows[3].values[1] = u"价格待定（暂估入库）"_s;
    rows.back().kind = ListRowKind::Total;
    grid.listModel()->setRows(std::move(rows));
    EXPECT_EQ(grid.listModel()->text(777, 1), u"数值超出范围：最大 999,999,999,999.99"_s);
    EXPECT_EQ(Testing::drawnText(grid, 777, 1), grid.listModel()->text(777, 1)) << "the words show whole, no ###";
    Testing::expectEveryCellWhole(grid);
}

// The grid knows which widths the user dragged: not those a window gave or the grid fitted.
TEST(ListGridWidths, OnlyAWidthTheUserDraggedIsTheUsers)
{
    ListGrid grid;
    fillAmounts(grid);
    grid.resize(800, 300);
    grid.show();
    Testing::dragColumnEdge(*grid.horizontalHeader(), 1, 150);
    EXPECT_EQ(grid.columnWidth(1), 150);
    EXPECT_TRUE(grid.hasUserWidth(1));
    EXPECT_FALSE(grid.hasOwnWidth(1)) << "the grid no longer fits it";
    grid.setColumnWidth(2, 90);
    EXPECT_FALSE(grid.hasUserWidth(2)) << "a width the window gives is not the user's";
    EXPECT_FALSE(grid.hasUserWidth(3));

    fillAmounts(grid);
    EXPECT_EQ(grid.columnWidth(1), 150) << "new rows keep the user's width";
    EXPECT_TRUE(grid.hasUserWidth(1));

    grid.setUserColumnWidth(3, 200);
    EXPECT_TRUE(grid.hasUserWidth(3)) << "a width put back as the user's";
    grid.setOwnColumnWidth(3, 100);
    EXPECT_FALSE(grid.hasUserWidth(3)) << "the grid took it over";

    grid.setColumns({{u"代码"_s}, {u"名称"_s}});
    EXPECT_FALSE(grid.hasUserWidth(1)) << "other columns, other widths";
}

} // namespace
