// Listing a workbook's sheets and reading the one chosen, in both formats.
#include "common/io/spreadsheetreader.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>

namespace {

QString sheetChoiceFixture(const char *name)
{
    // The macro must expand to a string literal, because it is joined with "/" at compile time.
    // The name goes through Latin-1, so fixture names have to stay within that character set.
    return QStringLiteral(DOVRAK_IO_FIXTURES "/") + QString::fromLatin1(name);
}

// A workbook of three sheets, each holding its own name in A1 and its number in B1; the sheet named
// "Sheet1" stands last, so that the first sheet and the sheet of that name differ.
bool writeThreeSheets(const QByteArray &path)
{
    lxw_workbook *workbook = workbook_new(path.constData());
    if (!workbook)
        return false;
    // These narrow strings go to the library as they are, and it expects UTF-8, so the compiler
    // has to keep them as UTF-8 for the names to match the QStringLiteral texts the tests compare
    // with.
    const char *names[] = {"甲表", "数据 2", "Sheet1"};
    double number = 1;
    for (const char *name : names) {
        lxw_worksheet *sheet = workbook_add_worksheet(workbook, name);
        worksheet_write_string(sheet, 0, 0, name, nullptr);
        // The post-increment writes the value before raising it, so the sheets hold 1, 2 and 3 in
        // the order of `names`: "Sheet1" gets 3.
        worksheet_write_number(sheet, 0, 1, number++, nullptr);
    }
    // Closing is what writes the file, and it also frees the workbook and its sheets, so no
    // pointer to them may be used afterwards. A failed write shows up only in this result.
    return workbook_close(workbook) == LXW_NO_ERROR;
}

// The parameter is a fixture's file name. One set of expectations serves both formats, so the two
// fixtures must keep the same sheets and cells.
class SheetChoiceFormats : public ::testing::TestWithParam<const char *>
{ };

TEST_P(SheetChoiceFormats, ListsTheSheetsInWorkbookOrderAndReadsTheChosenOne)
{
    const QString path = sheetChoiceFixture(GetParam());
    const auto names = Dovrak::listSpreadsheetSheets(path);
    ASSERT_TRUE(names.ok()) << names.error().toStdString();
    EXPECT_EQ(*names, (QStringList{QStringLiteral("货品"), QStringLiteral("第二页")}));

    const auto second = Dovrak::readSpreadsheet(path, QStringLiteral("第二页"));
    ASSERT_TRUE(second.ok()) << second.error().toStdString();
    // Comparing the whole list also fixes the extent: an extra empty row or cell would fail here.
    EXPECT_EQ(*second, (QList<QVariantList>{{QStringLiteral("不读")}}));

    const auto first = Dovrak::readSpreadsheet(path, QStringLiteral("货品"));
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    ASSERT_EQ(first->size(), 4);
    // Comparing as QVariant checks the type along with the text: a code read as the number 1 would
    // not equal the text "001".
    EXPECT_EQ(first->at(1).at(0), QVariant(QStringLiteral("001")));

    const auto missing = Dovrak::readSpreadsheet(path, QStringLiteral("第三页"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("第三页"))) << missing.error().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Formats, SheetChoiceFormats, ::testing::Values("foreign.xlsx", "foreign.xls"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "foreign.xlsx" becomes "foreign_xlsx".
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST(SheetChoice, ASheetIsFoundByItsNameNotByItsPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("three.xlsx"));
    ASSERT_TRUE(writeThreeSheets(QFile::encodeName(path)));

    const auto names = Dovrak::listSpreadsheetSheets(path);
    ASSERT_TRUE(names.ok()) << names.error().toStdString();
    EXPECT_EQ(*names, (QStringList{QStringLiteral("甲表"), QStringLiteral("数据 2"), QStringLiteral("Sheet1")}));

    struct Expected
    {
        QString sheet;
        double number;
    };
    // The order asked for differs from the workbook's. A reader that fell back to the first sheet
    // would return "甲表" and 1 where "Sheet1" and 3 are expected.
    for (const Expected &expected :
         {Expected{QStringLiteral("Sheet1"), 3}, Expected{QStringLiteral("数据 2"), 2}, Expected{QStringLiteral("甲表"), 1}}) {
        const auto rows = Dovrak::readSpreadsheet(path, expected.sheet);
        ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
        ASSERT_EQ(rows->size(), 1);
        EXPECT_EQ(rows->at(0).at(0), QVariant(expected.sheet));
        EXPECT_DOUBLE_EQ(rows->at(0).at(1).toDouble(), expected.number);
    }
    // Without a name the first sheet is read, as before.
    const auto first = Dovrak::readSpreadsheet(path);
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(first->at(0).at(0), QVariant(QStringLiteral("甲表")));
}

// Workbooks no spreadsheet program writes: two sheets of one name, a sheet without a name. Each
// sheet is read by its place; a name that two sheets share chooses none.
TEST(SheetChoice, SheetsAreReadByTheirPlaceWhateverTheirNames)
{
    const struct
    {
        const char *file;
        QStringList names;
        // Indexed by the sheet's place, in step with `names`.
        QVariantList firstColumn[2];
    } cases[] = {
        {"hostile/two-sheets-one-name.xlsx",
         {QStringLiteral("物料"), QStringLiteral("物料")},
         {{QStringLiteral("第一页"), QStringLiteral("A")}, {QStringLiteral("第二页"), QStringLiteral("B"), QStringLiteral("C")}}},
        {"hostile/unnamed-sheet.xlsx",
         {QStringLiteral("货品"), QString()},
         {{QStringLiteral("第一页")}, {QStringLiteral("无名页"), QStringLiteral("B")}}},
        {"hostile/two-sheets-one-name.xls",
         {QStringLiteral("货品"), QStringLiteral("货品")},
         {{QStringLiteral("代码"), QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")},
          {QStringLiteral("不读")}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = sheetChoiceFixture(c.file);
        const auto names = Dovrak::listSpreadsheetSheets(path);
        // A failed assertion leaves the whole test, so the cases after this one are not run.
        ASSERT_TRUE(names.ok()) << names.details().toStdString();
        EXPECT_EQ(*names, c.names);
        for (int sheet = 0; sheet < 2; ++sheet) {
            const auto rows = Dovrak::readSpreadsheet(path, {.sheet = sheet});
            ASSERT_TRUE(rows.ok()) << rows.error().toStdString() << rows.details().toStdString();
            QVariantList firstColumn;
            // Only the first cell of each row is compared, which is enough to tell the sheets
            // apart; `value(0)` yields an invalid QVariant for a row without cells, where `at(0)`
            // would be out of range.
            for (const QVariantList &row : *rows)
                firstColumn.append(row.value(0));
            EXPECT_EQ(firstColumn, c.firstColumn[sheet]) << "sheet " << sheet;
        }
        // Places count from 0 while the message counts from 1, so place 2 in a workbook of two
        // sheets is reported as sheet 3.
        const auto past = Dovrak::readSpreadsheet(path, {.sheet = 2});
        ASSERT_FALSE(past.ok());
        EXPECT_EQ(past.error(), QStringLiteral("电子表格中没有第 3 个工作表"));
        // Holds for the two workbooks with a repeated name; the one with an unnamed sheet has two
        // different names and skips this check.
        if (c.names[0] == c.names[1]) {
            const auto shared = Dovrak::readSpreadsheet(path, c.names[0]);
            ASSERT_FALSE(shared.ok()) << "a name two sheets share chooses neither";
            EXPECT_EQ(shared.error(), QStringLiteral("电子表格中有多个工作表名为 \"%1\"").arg(c.names[0]));
        }
    }
}

TEST(SheetChoice, WhatIsNoWorkbookHasNoSheetsToList)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString text = dir.filePath(QStringLiteral("plain.xlsx"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just text");
    // Closing flushes the buffered text, so the reader finds it on disk rather than an empty file.
    file.close();
    EXPECT_FALSE(Dovrak::listSpreadsheetSheets(text).ok());
    EXPECT_FALSE(Dovrak::listSpreadsheetSheets(dir.filePath(QStringLiteral("missing.xls"))).ok());
}

} // namespace
