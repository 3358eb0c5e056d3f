#include "common/io/modelexport.h"
#include "common/io/spreadsheetreader.h"
#include "common/io/spreadsheetwriter.h"

#include "common/testsupport/testenvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace Dovrak;

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(DOVRAK_IO_FIXTURES "/") + QString::fromLatin1(name);
}

QList<QVariantList> readOrFail(const QString &path)
{
    auto rows = readSpreadsheet(path);
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    return rows.ok() ? rows.value() : QList<QVariantList>();
}

} // namespace

TEST(Spreadsheet, WrittenFileReadsBackCellByCellWithItsTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.xlsx"));
    const QList<QVariantList> written = {
        {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("日期"), QStringLiteral("标记")},
        {QStringLiteral("001"), QStringLiteral("水泥 P.O 42.5"), 12.5, QDate(2024, 3, 1), true},
        {QStringLiteral("0012"), QVariant(), -3, QDateTime(QDate(2024, 12, 31), QTime(8, 30)), false},
        {QStringLiteral("1e3"), QStringLiteral("2024-01-01"), 0.1 + 0.2, QVariant(), QVariant()},
    };
    ASSERT_TRUE(writeSpreadsheet(path, written).ok());

    const QList<QVariantList> read = readOrFail(path);
    ASSERT_EQ(read.size(), written.size());
    EXPECT_EQ(read[1][0], QVariant(QStringLiteral("001"))) << "a code keeps its leading zeros";
    EXPECT_EQ(read[2][0].typeId(), QMetaType::QString);
    EXPECT_EQ(read[3][0], QVariant(QStringLiteral("1e3"))) << "a text that looks like a number stays text";
    EXPECT_EQ(read[3][1], QVariant(QStringLiteral("2024-01-01"))) << "a text that looks like a date stays text";
    EXPECT_EQ(read[1][1], QVariant(QStringLiteral("水泥 P.O 42.5")));
    EXPECT_FALSE(read[2][1].isValid()) << "an empty cell in the middle stays empty";
    EXPECT_EQ(read[1][2].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(read[1][2].toDouble(), 12.5);
    EXPECT_DOUBLE_EQ(read[2][2].toDouble(), -3);
    EXPECT_DOUBLE_EQ(read[3][2].toDouble(), 0.1 + 0.2) << "numbers keep every digit";
    EXPECT_EQ(read[1][3], QVariant(QDate(2024, 3, 1)));
    EXPECT_EQ(read[2][3].toDateTime(), QDateTime(QDate(2024, 12, 31), QTime(8, 30)));
    EXPECT_EQ(read[1][4], QVariant(true));
    EXPECT_EQ(read[2][4], QVariant(false));
    for (const QVariantList &row : read)
        EXPECT_EQ(row.size(), 5) << "every row is as wide as the widest";
}

TEST(Spreadsheet, HeaderOnlyAndEmptyWorkbooks)
{
    QTemporaryDir dir;
    const QString headerOnly = dir.filePath(QStringLiteral("a.xlsx"));
    ASSERT_TRUE(writeSpreadsheet(headerOnly, {{QStringLiteral("代码"), QStringLiteral("名称")}}).ok());
    EXPECT_EQ(readOrFail(headerOnly), (QList<QVariantList>{{QStringLiteral("代码"), QStringLiteral("名称")}}));

    const QString empty = dir.filePath(QStringLiteral("b.xlsx"));
    ASSERT_TRUE(writeSpreadsheet(empty, {}).ok());
    EXPECT_TRUE(readOrFail(empty).isEmpty());
}

TEST(Spreadsheet, FailedWriteSaysWhyAndLeavesNoFileBehind)
{
    QTemporaryDir dir;
    const QList<QVariantList> rows = {{QStringLiteral("x")}};

    const Status noFolder = writeSpreadsheet(dir.filePath(QStringLiteral("missing/out.xlsx")), rows);
    EXPECT_FALSE(noFolder.ok());
    EXPECT_TRUE(noFolder.error().contains(QStringLiteral("文件夹不存在"))) << noFolder.error().toStdString();

    // The target name is taken by a folder: nothing can be put in its place, and the folder stays.
    const QString taken = dir.filePath(QStringLiteral("taken.xlsx"));
    ASSERT_TRUE(QDir().mkdir(taken));
    const Status replaced = writeSpreadsheet(taken, rows);
    EXPECT_FALSE(replaced.ok());
    EXPECT_FALSE(replaced.error().isEmpty());
    EXPECT_TRUE(QFileInfo(taken).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0) << "no work file is left behind";
}

TEST(Spreadsheet, WritingOverAnEarlierFileReplacesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    ASSERT_TRUE(writeSpreadsheet(path, {{QStringLiteral("old")}}).ok());
    ASSERT_TRUE(writeSpreadsheet(path, {{QStringLiteral("new")}}).ok());
    EXPECT_EQ(readOrFail(path), (QList<QVariantList>{{QStringLiteral("new")}}));
}

TEST(Spreadsheet, ReadsInlineStringsAsStreamingWritersWriteThem)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("inline.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // writes every text as an inline string
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "内联", nullptr);
    worksheet_write_number(sheet, 0, 2, 7, nullptr);
    worksheet_write_string(sheet, 2, 1, "007", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    const QList<QVariantList> rows = readOrFail(QFile::decodeName(path));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0], QVariant(QStringLiteral("内联")));
    EXPECT_FALSE(rows[0][1].isValid());
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 7);
    EXPECT_TRUE(std::all_of(rows[1].begin(), rows[1].end(), [](const QVariant &v) { return !v.isValid(); }));
    EXPECT_EQ(rows[2][1], QVariant(QStringLiteral("007")));
}

// Workbooks made by a desktop spreadsheet program from the same sheet, in both formats.
class ForeignWorkbook : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ForeignWorkbook, ReadsTheFirstSheetWithTextsNumbersDatesAndGaps)
{
    const QList<QVariantList> rows = readOrFail(fixture(GetParam()));
    ASSERT_EQ(rows.size(), 4) << "only the first sheet is read";
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("数量"),
                                     QStringLiteral("日期"), QStringLiteral("备注")}));
    EXPECT_EQ(rows[1][0], QVariant(QStringLiteral("001")));
    EXPECT_EQ(rows[1][1], QVariant(QStringLiteral("水泥")));
    EXPECT_DOUBLE_EQ(rows[1][2].toDouble(), 12.5);
    EXPECT_EQ(rows[1][3], QVariant(QDate(2024, 3, 1)));
    EXPECT_FALSE(rows[1][4].isValid());
    EXPECT_EQ(rows[2][1], QVariant(QStringLiteral("钢筋 Φ12")));
    EXPECT_EQ(rows[2][3], QVariant(QDate(2024, 12, 31)));
    EXPECT_EQ(rows[2][4], QVariant(QStringLiteral("含税")));
    EXPECT_FALSE(rows[3][1].isValid());
    EXPECT_DOUBLE_EQ(rows[3][2].toDouble(), -1.25);
    EXPECT_FALSE(rows[3][3].isValid());
    EXPECT_EQ(rows[3][4], QVariant(QStringLiteral("末行")));
}

INSTANTIATE_TEST_SUITE_P(Formats, ForeignWorkbook, ::testing::Values("foreign.xlsx", "foreign.xls", "foreign1904.xlsx"));

TEST(Spreadsheet, RefusesWhatIsNoWorkbook)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("notes.xlsx"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("代码,名称\n001,水泥\n");
    file.close();
    const QString brokenZip = dir.filePath(QStringLiteral("broken.xlsx"));
    QFile zip(brokenZip);
    ASSERT_TRUE(zip.open(QIODevice::WriteOnly));
    zip.write("PK\x03\x04 this is not really an archive");
    zip.close();

    for (const QString &path : {text, brokenZip, dir.filePath(QStringLiteral("missing.xlsx")), fixture("foreign.fods")}) {
        const auto rows = readSpreadsheet(path);
        EXPECT_FALSE(rows.ok()) << path.toStdString();
        EXPECT_TRUE(rows.error().contains(path)) << rows.error().toStdString();
    }
}

TEST(Spreadsheet, ExportsModelColumnsNumbersAsNumbersAndCodesAsText)
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("代码"), QStringLiteral("金额")});
    model.setData(model.index(0, 0), 17);
    model.setData(model.index(0, 1), QStringLiteral("001"));
    model.setData(model.index(0, 2), 1234.5);
    model.setData(model.index(1, 1), QStringLiteral("002"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.xlsx"));
    ASSERT_TRUE(exportModel(model, {1, 2}, path).ok());
    const QList<QVariantList> rows = readOrFail(path);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("代码"), QStringLiteral("金额")})) << "column 0 is not written";
    EXPECT_EQ(rows[1][0], QVariant(QStringLiteral("001")));
    EXPECT_EQ(rows[1][1].typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(rows[1][1].toDouble(), 1234.5);
    EXPECT_EQ(rows[2][0], QVariant(QStringLiteral("002")));
    EXPECT_FALSE(rows[2][1].isValid());
}
