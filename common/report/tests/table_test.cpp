// The report table: typed cells, rows with their kinds and drill-down keys, header spans.

#include "common/report/table.h"

#include <gtest/gtest.h>

using namespace Dovrak::Report;
using namespace Qt::StringLiterals;

namespace {

Table twoColumnTable()
{
    return Table({Column{{u"代码"_s}}, Column{{u"数量"_s}, 1200, u"#,###0.00"_s, Qt::AlignRight | Qt::AlignVCenter}});
}

TEST(ReportTable, CellsKeepTheirTypeAndShowThroughTheColumnFormat)
{
    Table table = twoColumnTable();
    const int r = table.appendRow();
    table.setText(r, 0, u"001"_s);
    table.setNumber(r, 1, 1234.5);
    EXPECT_EQ(table.cell(r, 0).type(), Cell::Type::Text);
    EXPECT_EQ(table.value(r, 0), QVariant(u"001"_s)); // a code stays a text
    EXPECT_EQ(table.cell(r, 1).type(), Cell::Type::Number);
    EXPECT_EQ(table.displayText(r, 1), u"1,234.50"_s);
    EXPECT_EQ(table.displayText(r, 0), u"001"_s);
    EXPECT_DOUBLE_EQ(table.number(r, 1), 1234.5);
    EXPECT_DOUBLE_EQ(table.number(r, 0), 0.0);
}

TEST(ReportTable, EmptyValuesEmptyTheCell)
{
    Table table = twoColumnTable();
    const int r = table.appendRow();
    table.setValue(r, 1, 3);
    EXPECT_EQ(table.cell(r, 1).type(), Cell::Type::Number);
    table.setValue(r, 1, QVariant());
    EXPECT_TRUE(table.cell(r, 1).isEmpty());
    table.setText(r, 0, u"x"_s);
    table.setText(r, 0, QString());
    EXPECT_TRUE(table.cell(r, 0).isEmpty());
    EXPECT_FALSE(table.value(r, 0).isValid());
    EXPECT_EQ(table.displayText(r, 0), QString());
}

// A date is shown as its day; the set's blank date is no date and empties the cell.
TEST(ReportTable, ADateShowsAsItsDayAndTheBlankDateAsNone)
{
    Table table = twoColumnTable();
    const int r = table.appendRow();
    table.setValue(r, 0, QDate(2024, 3, 5));
    EXPECT_EQ(table.displayText(r, 0), u"2024-03-05"_s);
    table.setValue(r, 0, QDate(1900, 1, 1));
    EXPECT_TRUE(table.cell(r, 0).isEmpty());
    EXPECT_EQ(table.displayText(r, 0), QString());
}

TEST(ReportTable, SharedTextsServeManyCellsAndAnEmptyOneEmptiesItsCell)
{
    Table table = twoColumnTable();
    const int first = table.appendRow();
    table.setText(first, 0, u"甲"_s);
    const qint32 shared = table.addSharedTexts({u"0101"_s, QString(), u"乙"_s});
    const int second = table.appendRow();
    const int third = table.appendRow();
    table.setSharedText(second, 0, shared);
    table.setSharedText(third, 0, shared);
    table.setSharedText(second, 1, shared + 2);
    table.setNumber(third, 1, 5);
    table.setSharedText(third, 1, shared + 1); // an empty text empties the cell
    EXPECT_EQ(table.cellText(first, 0), u"甲"_s);
    EXPECT_EQ(table.value(second, 0), QVariant(u"0101"_s));
    EXPECT_EQ(table.cellText(third, 0), u"0101"_s);
    EXPECT_EQ(table.cell(second, 1).type(), Cell::Type::Text);
    EXPECT_EQ(table.displayText(second, 1), u"乙"_s);
    EXPECT_TRUE(table.cell(third, 1).isEmpty());
    // A cell given a text of its own afterwards leaves the others that shared one with it as they were.
    table.setText(second, 0, u"02"_s);
    EXPECT_EQ(table.cellText(second, 0), u"02"_s);
    EXPECT_EQ(table.cellText(third, 0), u"0101"_s);
    EXPECT_EQ(table.cellText(first, 0), u"甲"_s);
}

TEST(ReportTable, RowsCarryKindHiddenFlagAndDrillKeys)
{
    Table table = twoColumnTable();
    table.appendRow(RowKind::Data, DrillKeys{u"0101"_s, QDate(2024, 1, 1), QDate(2024, 1, 31)});
    table.appendRow(RowKind::Subtotal);
    const int total = table.appendRow(RowKind::Total);
    table.row(1).hidden = true;
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.row(0).drill.code, u"0101"_s);
    EXPECT_EQ(table.row(0).drill.to, QDate(2024, 1, 31));
    EXPECT_TRUE(table.row(1).hidden);
    EXPECT_EQ(table.row(1).drill.code, QString());
    EXPECT_EQ(table.row(total).kind, RowKind::Total);
    // Cells of one row do not reach into the next.
    table.setNumber(0, 1, 5);
    EXPECT_TRUE(table.cell(1, 1).isEmpty());
}

// A figure past what a cell holds at its column's decimals shows the words for it, never the figure,
// in a data row (a current stock summed over many bills) as in a subtotal or total.
TEST(ReportTable, AFigurePastWhatACellHoldsSaysSo)
{
    Table table = twoColumnTable();
    const int data = table.appendRow();
    const int subtotal = table.appendRow(RowKind::Subtotal);
    const int total = table.appendRow(RowKind::Total);
    for (const int r : {data, subtotal, total})
        table.setNumber(r, 1, 1100000546382.2);
    EXPECT_EQ(table.displayText(data, 1), u"数值超出范围：最大 999,999,999,999.99"_s);
    EXPECT_EQ(table.displayText(subtotal, 1), u"数值超出范围：最大 999,999,999,999.99"_s);
    EXPECT_EQ(table.displayText(total, 1), u"数值超出范围：最大 999,999,999,999.99"_s);
    table.setNumber(total, 1, -999999999999.99);
    EXPECT_EQ(table.displayText(total, 1), u"-999,999,999,999.99"_s);
    table.setNumber(data, 1, -1100000000000);
    EXPECT_EQ(table.displayText(data, 1), u"数值超出范围：最小 -999,999,999,999.99"_s);
}

TEST(ReportTable, ARowKeepsTheBackgroundItIsGivenAndOthersHaveNone)
{
    Table table = twoColumnTable();
    table.appendRow();
    table.appendRow(RowKind::Total);
    table.appendRow();
    table.setRowShade(0, 0xFFFFDA);
    table.setRowShade(1, TotalRowShade);
    table.setRowShade(2, 0x000000); // black is a colour, not "none"
    table.appendRow();
    const Table copy = table;
    EXPECT_EQ(copy.rowShade(0), 0xFFFFDA);
    EXPECT_EQ(copy.rowShade(1), 0xFBE98A);
    EXPECT_EQ(copy.rowShade(2), 0);
    EXPECT_EQ(copy.rowShade(3), -1);
    table.setRowShade(1, -1);
    EXPECT_EQ(table.rowShade(1), -1);
    // Only the colour is kept.
    table.setRowShade(0, 0x7FFFFFDA);
    EXPECT_EQ(table.rowShade(0), 0xFFFFDA);
}

TEST(ReportTable, SpansCoverTheirHeaderCells)
{
    Table table(QList<Column>(5), 2);
    table.addSpan({0, 2, 1, 3}); // a group title over columns 2–4 of row 0
    table.addSpan({0, 1, 2, 1}); // column 1's title over both rows
    EXPECT_EQ(table.headerRows(), 2);
    ASSERT_NE(table.spanAt(0, 3), nullptr);
    EXPECT_EQ(table.spanAt(0, 3)->column, 2);
    EXPECT_EQ(table.spanAt(1, 3), nullptr);
    ASSERT_NE(table.spanAt(1, 1), nullptr);
    EXPECT_EQ(table.spanAt(1, 1)->row, 0);
    EXPECT_EQ(table.spanAt(0, 0), nullptr);
    table.setHeaderRows(3);
    EXPECT_EQ(table.headerRows(), 2);
}

TEST(ReportTable, NewColumnsDropTheRows)
{
    Table table = twoColumnTable();
    table.appendRow();
    table.setColumns(QList<Column>(3));
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.columnCount(), 3);
}

// A table of many rows (its cells filling huge pages) keeps every cell, row and drill-down key as a
// small one does, copied and grown past what it reserved.
TEST(ReportTable, ALargeTableKeepsEveryCellItReservedRoomFor)
{
    QList<Column> columns(18);
    Table table(columns);
    constexpr int Rows = 20000; // 360,000 cells of 16 bytes: past two huge pages
    table.reserveRows(Rows);
    const qint32 first = table.addSharedTexts({u"甲"_s, u"乙"_s});
    for (int i = 0; i < Rows; ++i) {
        const int r = table.appendRow(RowKind::Data, DrillKeys{{}, {}, {}, qint64(i) + 1});
        table.setNumber(r, 11, i * 0.5);
        table.setSharedText(r, 1, first + i % 2);
        table.setRowShade(r, i % 3 == 0 ? 0x102030 : -1);
    }
    const int extra = table.appendRow(RowKind::Total);
    table.setText(extra, 2, u"合计"_s);

    const Table &original = table;
    const Table copy = table;
    for (const Table *t : {&original, &copy}) {
        ASSERT_EQ(t->rowCount(), Rows + 1);
        for (int r = 0; r < Rows; r += 97) {
            ASSERT_EQ(t->number(r, 11), r * 0.5) << r;
            ASSERT_EQ(t->cellText(r, 1), r % 2 == 0 ? u"甲"_s : u"乙"_s) << r;
            ASSERT_TRUE(t->cell(r, 12).isEmpty()) << r;
            ASSERT_EQ(t->drillKeys(r).billId, qint64(r) + 1) << r;
            ASSERT_EQ(t->rowShade(r), r % 3 == 0 ? 0x102030 : -1) << r;
        }
        EXPECT_EQ(t->number(Rows - 1, 11), (Rows - 1) * 0.5);
        EXPECT_EQ(t->rowKind(Rows), RowKind::Total);
        EXPECT_EQ(t->cellText(Rows, 2), u"合计"_s);
    }
    table.clearRows();
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(copy.rowCount(), Rows + 1);
}

} // namespace
