// 导出到Excel: every header row and row, every column but 0, numbers as numbers, codes as text.

#include "common/report/windows/resultexport.h"
#include "common/report/windows/tests/resultfixture.h"

#include "common/io/spreadsheetreader.h"
#include "common/io/spreadsheetwriter.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Report;
using namespace Dovrak::Report::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(ResultExport, WritesEveryRowAndEveryColumnButTheFirst)
{
    Table table = purchaseSummary();
    table.column(4).hidden = true;
    table.row(2).hidden = true;
    const QString path = Dovrak::Testing::programFolder() + u"/采购.xlsx"_s;
    ASSERT_TRUE(exportTable(table, path).ok());

    const Result<QList<QVariantList>> read = readSpreadsheet(path);
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    const QList<QVariantList> &rows = *read;
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.at(0).value(0).toString(), u"供应商"_s);
    EXPECT_EQ(rows.at(0).value(3).toString(), u"规格型号"_s); // hidden in the window, exported all the same
    EXPECT_EQ(rows.at(0).value(6).toString(), u"金额"_s);
    // The code stays text with its zeros; the quantity is a number.
    EXPECT_EQ(rows.at(1).value(1).typeId(), QMetaType::QString);
    EXPECT_EQ(rows.at(1).value(1).toString(), u"001"_s);
    EXPECT_TRUE(isSpreadsheetNumber(rows.at(1).value(4)));
    EXPECT_DOUBLE_EQ(rows.at(1).value(4).toDouble(), 10);
    // The subtotal hidden by a display choice and the total are there.
    EXPECT_EQ(rows.at(3).value(0).toString(), u"华北建材(小计)"_s);
    EXPECT_EQ(rows.at(4).value(0).toString(), u"合计"_s);
    EXPECT_DOUBLE_EQ(rows.at(4).value(6).toDouble(), 105);
    // Column 0's codes are not in the sheet: no row holds more than seven cells with content.
    for (const QVariantList &row : rows)
        EXPECT_LE(row.size(), 7);
}

// A figure no cell holds at its column's decimals goes as the words the window shows for it, a text,
// and so does a price worked out of it; figures a cell holds, the largest of them too, stay numbers.
TEST(ResultExport, AFigurePastTheBoundGoesAsTheWordsTheWindowShows)
{
    Table table = purchaseSummary();
    const int r = table.appendRow(RowKind::Total);
    table.setNumber(r, 5, 4);
    table.setNumber(r, 6, 999999999999.99);
    table.setNumber(r, 7, -1.2e12);
    const QList<QVariantList> rows = exportRows(table);
    const QVariantList &total = rows.at(table.headerRows() + r);
    EXPECT_TRUE(isSpreadsheetNumber(total.value(4)));
    EXPECT_TRUE(isSpreadsheetNumber(total.value(5)));
    EXPECT_DOUBLE_EQ(total.value(5).toDouble(), 999999999999.99);
    EXPECT_EQ(total.value(6), QVariant(u"数值超出范围：最小 -999,999,999,999.99"_s));
}

TEST(ResultExport, TwoHeaderRowsWriteAMergedTitleOnce)
{
    Table table({{{u"flevel"_s, QString()}}, {{u"代码"_s, u"代码"_s}}, {{u"期初结存"_s, u"数量"_s}}, {{QString(), u"金额"_s}}},
                2);
    table.addSpan({0, 1, 2, 1});
    table.addSpan({0, 2, 1, 2});
    const QList<QVariantList> rows = exportRows(table);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (QVariantList{u"代码"_s, u"期初结存"_s, QVariant()}));
    EXPECT_EQ(rows.at(1), (QVariantList{QVariant(), u"数量"_s, u"金额"_s}));
}

TEST(ResultExport, AFileThatCannotBeWrittenSaysWhyAndLeavesNothing)
{
    const QString path = Dovrak::Testing::programFolder() + u"/无此目录/采购.xlsx"_s;
    const Status written = exportTable(purchaseSummary(), path);
    EXPECT_FALSE(written.ok());
    EXPECT_FALSE(written.error().isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
