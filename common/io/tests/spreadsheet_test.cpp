/*
 * Checks the spreadsheet writer, reader and model export against each other and against workbooks
 * that come from elsewhere: built with libxlsxwriter, assembled part by part as raw XML, or kept
 * as fixtures. Most tests write into a QTemporaryDir of their own, read the file back and compare
 * the rows as QVariants, so both the value and its type count. What the reader does not report,
 * such as number formats, column widths and file modes, is taken from the package's XML or from
 * the file system. Failures that need process limits, a full disk or a kill run in the separate
 * sheet writer program, and the test then looks at what is left in the folder.
 */
#include "common/io/modelexport.h"
#include "common/io/spreadsheetreader.h"
#include "common/io/spreadsheetwriter.h"
#include "common/io/tests/readrefusals.h"
#include "common/io/tests/xlsxparts.h"
#include "common/io/writtenworkbook.h"

#include "testsupport/otherprocess.h"
#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"
#include "testsupport/xlsxparts.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

using namespace Dovrak;

namespace {

// The folder is a string macro joined to the "/" at compile time, so the macro must expand to a
// string literal. The name is decoded as Latin-1, which suits the ASCII fixture names used here.
QString fixture(const char *name)
{
    return QStringLiteral(DOVRAK_IO_FIXTURES "/") + QString::fromLatin1(name);
}

// Uses EXPECT, since gtest's ASSERT macros return without a value and cannot stand in a function
// that returns one. A failed read is therefore recorded and an empty list handed back; callers
// must ASSERT the row count before they index, or a failed read would end in an out-of-range
// access.
QList<QVariantList> readOrFail(const QString &path)
{
    auto rows = readSpreadsheet(path);
    EXPECT_TRUE(rows.ok()) << rows.error().toStdString();
    return rows.ok() ? rows.value() : QList<QVariantList>();
}

// A workbook of one sheet whose part holds `sheetData` (the <sheetData> element's content), as any
// program could write it.
bool writeWorkbook(const QString &path, const QByteArray &sheetData)
{
    return XlsxParts::write(path, XlsxParts::oneSheet(sheetData));
}

// The number format each cell of the first sheet shows its value in ("B2" → "#,##0.00"); cells
// without a style of their own are left out.
QMap<QString, QString> cellNumberFormats(const QString &path)
{
    // Ids 0 and 49 are built into the format and are not declared as numFmt elements in
    // styles.xml, so they are entered by hand. Another built-in id would come out as an empty
    // string.
    QMap<int, QString> codes{{0, QStringLiteral("General")}, {49, QStringLiteral("@")}};
    QList<int> styles;
    QXmlStreamReader xml(Testing::xlsxPart(path, "xl/styles.xml"));
    // xf elements also occur under cellStyleXfs, and a cell's "s" counts only those in cellXfs.
    // The flag turns true at the start tag of cellXfs and false at its end tag, so the list index
    // of each entry is the style number the cells use.
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("numFmt"))
            codes.insert(xml.attributes().value(QLatin1String("numFmtId")).toInt(),
                         xml.attributes().value(QLatin1String("formatCode")).toString());
        else if (xml.name() == QLatin1String("cellXfs"))
            inCellStyles = xml.isStartElement();
        else if (inCellStyles && xml.isStartElement() && xml.name() == QLatin1String("xf"))
            styles.append(xml.attributes().value(QLatin1String("numFmtId")).toInt());
    }
    // Two lookups lead to the format: the cell's "s" picks an entry of the styles list, which
    // gives the number format id, and that id picks the code. With s="2" and styles {0, 49, 164},
    // the id is 164 and the result the formatCode declared for 164.
    QMap<QString, QString> cells;
    QXmlStreamReader sheet(Testing::xlsxPart(path, "xl/worksheets/sheet1.xml"));
    while (!sheet.atEnd()) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c") && sheet.attributes().hasAttribute(QLatin1String("s")))
            cells.insert(sheet.attributes().value(QLatin1String("r")).toString(),
                         codes.value(styles.value(sheet.attributes().value(QLatin1String("s")).toInt())));
    }
    return cells;
}

} // namespace

TEST(Spreadsheet, WrittenFileReadsBackCellByCellWithItsTypes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("导出.xlsx"));
    // The rows mix values whose type is easily lost: digits with leading zeros, texts shaped like
    // a number or a date, an int among doubles, a date with and without a time, and both booleans.
    // The gaps lie in the middle of a row and at the end of one, as the two are easy to treat
    // differently.
    const QList<QVariantList> written = {
        {QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("日期"), QStringLiteral("标记")},
        {QStringLiteral("001"), QStringLiteral("水泥 P.O 42.5"), 12.5, QDate(2024, 3, 1), true},
        {QStringLiteral("0012"), QVariant(), -3, QDateTime(QDate(2024, 12, 31), QTime(8, 30)), false},
        {QStringLiteral("1e3"), QStringLiteral("2024-01-01"), 0.1 + 0.2, QVariant(), QVariant()},
    };
    ASSERT_TRUE(writeSpreadsheet(path, written).ok());

    const QList<QVariantList> read = readOrFail(path);
    // Must stop the test on a mismatch, since the lines below index rows 1 to 3 directly.
    ASSERT_EQ(read.size(), written.size());
    EXPECT_EQ(read[1][0], QVariant(QStringLiteral("001"))) << "a code keeps its leading zeros";
    // Comparing the value alone could pass through a QVariant conversion; the type shows that
    // "0012" was stored as text.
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

// The boundary sizes: one row without data under it is still one row, and a list without rows
// gives a valid workbook that reads as no rows, not as one empty row.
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

    // The file is named; the system's reason goes to the details.
    const QString missing = dir.filePath(QStringLiteral("missing/out.xlsx"));
    // The folder "missing" is never created, so the system's answer is ENOENT. The expected
    // details are built with strerror in this process rather than written out, as its text can
    // depend on the locale.
    const Status noFolder = writeSpreadsheet(missing, rows);
    EXPECT_FALSE(noFolder.ok());
    EXPECT_EQ(noFolder.error(), QStringLiteral("无法写入文件: ") + missing);
    EXPECT_EQ(noFolder.details(), QString::fromLocal8Bit(std::strerror(ENOENT)));

    // The target name is taken by a folder: nothing can be put in its place, and the folder stays.
    const QString taken = dir.filePath(QStringLiteral("taken.xlsx"));
    // A folder under the target name lets a work file beside it be written and fails only when the
    // name is to be taken. That makes this the case in which a leftover work file could show up.
    ASSERT_TRUE(QDir().mkdir(taken));
    const Status replaced = writeSpreadsheet(taken, rows);
    EXPECT_FALSE(replaced.ok());
    EXPECT_EQ(replaced.error(), QStringLiteral("无法写入文件: ") + taken);
    EXPECT_EQ(replaced.details(), QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_TRUE(QFileInfo(taken).isDir());
    // QDir::Hidden is needed to see names that begin with a dot. The folder taken.xlsx is not
    // counted, because the filter asks for files only.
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
    // libxlsxwriter takes a plain char path, so the name is encoded as QFile would encode it. The
    // QByteArray is kept in a variable because constData() points into it.
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("inline.xlsx")));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE; // writes every text as an inline string
    lxw_workbook *workbook = workbook_new_opt(path.constData(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    // In constant memory mode a row is flushed once a later one is begun, so cells must be written
    // in row order: row 0 first, then row 2. Column 1 of row 0 and the whole of row 1 are left out
    // on purpose, as the gaps to be read.
    worksheet_write_string(sheet, 0, 0, "内联", nullptr);
    worksheet_write_number(sheet, 0, 2, 7, nullptr);
    worksheet_write_string(sheet, 2, 1, "007", nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    const QList<QVariantList> rows = readOrFail(QFile::decodeName(path));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0][0], QVariant(QStringLiteral("内联")));
    EXPECT_FALSE(rows[0][1].isValid());
    EXPECT_DOUBLE_EQ(rows[0][2].toDouble(), 7);
    // Row 1 has no cells in the file but must keep its place, or "007" would move up to index 1.
    // The check accepts a row of any width, as long as no cell in it holds a value.
    EXPECT_TRUE(std::all_of(rows[1].begin(), rows[1].end(), [](const QVariant &v) { return !v.isValid(); }));
    EXPECT_EQ(rows[2][1], QVariant(QStringLiteral("007")));
}

// Workbooks made by a desktop spreadsheet program from the same sheet, in both formats.
class ForeignWorkbook : public ::testing::TestWithParam<const char *>
{ };

// Runs once per fixture with the same expectations, so the formats must read alike down to the
// types. A change to one fixture's sheet has to be made in the others too.
TEST_P(ForeignWorkbook, ReadsTheFirstSheetWithTextsNumbersDatesAndGaps)
{
    const QList<QVariantList> rows = readOrFail(fixture(GetParam()));
    ASSERT_EQ(rows.size(), 4) << "only the first sheet is read";
    EXPECT_EQ(rows[0],
              (QVariantList{QStringLiteral("代码"), QStringLiteral("名称"), QStringLiteral("数量"), QStringLiteral("日期"),
                            QStringLiteral("备注")}));
    EXPECT_EQ(rows[1][0], QVariant(QStringLiteral("001")));
    EXPECT_EQ(rows[1][1], QVariant(QStringLiteral("水泥")));
    EXPECT_DOUBLE_EQ(rows[1][2].toDouble(), 12.5);
    // Workbooks may count their days from 1900 or from 1904, and the same day number then means
    // dates 1462 days apart. Comparing with a full QDate catches a reader that applies the wrong
    // epoch.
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

INSTANTIATE_TEST_SUITE_P(Formats, ForeignWorkbook, ::testing::Values("foreign.xlsx", "foreign.xls", "foreign1904.xlsx"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             // gtest allows only ASCII letters, digits and underscores in the name
                             // of a parameterised test, so the dot has to go. The extension stays
                             // in the name because foreign.xlsx and foreign.xls would otherwise
                             // both be "foreign", and names must be unique.
                             std::string name = info.param; // "foreign1904.xlsx" → "foreign1904_xlsx"
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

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
    // The bytes PK 03 04 are the signature a zip entry starts with, so a look at the first bytes
    // takes this for an archive and the refusal has to come from reading further. The space after
    // \x04 also ends the hex escape.
    zip.write("PK\x03\x04 this is not really an archive");
    zip.close();

    // Four ways to be no readable workbook: plain text under an .xlsx name, a damaged archive, a
    // file that does not exist, and a spreadsheet format other than the ones read above.
    for (const QString &path : {text, brokenZip, dir.filePath(QStringLiteral("missing.xlsx")), fixture("foreign.fods")}) {
        const auto rows = readSpreadsheet(path);
        EXPECT_FALSE(rows.ok()) << path.toStdString();
        ReadRefusals::expectNoPath(rows, path);
    }
}

TEST(Spreadsheet, ExportsModelColumnsNumbersAsNumbersAndCodesAsText)
{
    QStandardItemModel model(2, 3);
    model.setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("代码"), QStringLiteral("金额")});
    model.setData(model.index(0, 0), 17);
    model.setData(model.index(0, 1), QStringLiteral("001"));
    model.setData(model.index(0, 2), 1234.5);
    // Row 1 gets no amount, so the export meets a cell without data. It must come back as an empty
    // cell, not as 0.
    model.setData(model.index(1, 1), QStringLiteral("002"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.xlsx"));
    // The list names the model columns to write, in order. Model column 1 becomes sheet column 0,
    // and the 17 in model column 0 must not appear.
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

TEST(Spreadsheet, ASmallFileSpanningTheWholeGridIsRefusedNotReadIntoMemory)
{
    // One value in the last column of row 1 and one in the last row: a few KB on disk, billions of
    // cells if every row were widened to the widest.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("corners.xlsx")));
    lxw_workbook *workbook = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    worksheet_write_string(sheet, 0, 0, "代码", nullptr);
    // The grid has 16,384 columns and 1,048,576 rows. This cell makes the widest row 16,384 cells
    // and the next one makes the row count 1,048,576, together 17,179,869,184 cells if each row
    // were filled up.
    worksheet_write_number(sheet, 0, LXW_COL_MAX - 1, 1, nullptr);
    worksheet_write_number(sheet, LXW_ROW_MAX - 1, 0, 2, nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);
    // Confirms the premise of the case: the sheet is huge in extent only, while the file itself
    // stays under 10 KB.
    ASSERT_LT(QFileInfo(QFile::decodeName(path)).size(), 10 * 1024);

    ReadRefusals::expectTooLarge(readSpreadsheet(QFile::decodeName(path)), QFile::decodeName(path));
}

TEST(Spreadsheet, RowsAreSizedByTheCellsThatHoldAValue)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("sparse.xlsx")));
    lxw_workbook *workbook = workbook_new(path.constData());
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format *bold = workbook_add_format(workbook);
    format_set_bold(bold);
    worksheet_write_string(sheet, 0, 0, "001", nullptr);
    // Formatted cells without a value, far out, add nothing.
    worksheet_write_blank(sheet, 0, LXW_COL_MAX - 1, bold);
    // If blanks counted, this one would stretch the sheet to 1,048,576 rows and the one above to
    // 16,384 columns, the same extent that the test before this one expects to be refused.
    worksheet_write_blank(sheet, LXW_ROW_MAX - 1, 3, bold);
    // Values far down one narrow column are read.
    worksheet_write_number(sheet, 199999, 1, 5, nullptr);
    ASSERT_EQ(workbook_close(workbook), LXW_NO_ERROR);

    const QList<QVariantList> rows = readOrFail(QFile::decodeName(path));
    // The last value is at row index 199999, so 200,000 rows are read; the blank in the sheet's
    // last row adds none.
    ASSERT_EQ(rows.size(), 200000);
    EXPECT_EQ(rows[0], (QVariantList{QStringLiteral("001"), QVariant()}));
    EXPECT_EQ(rows[199999], (QVariantList{QVariant(), 5.0}));
    // Row 1000 has no cell at all in the file, yet it is two wide like the others, because column
    // 1 is the last that holds a value.
    EXPECT_EQ(rows[1000].size(), 2);
}

TEST(Spreadsheet, CellsAndRowsOutsideTheGridAreRefusedByName)
{
    // The cases sit just past the edges or far beyond them. XFD is the last column, number 16384,
    // and XFE is 24*676 + 6*26 + 5 = 16385; row 1048577 is one past the last. The twelve Zs,
    // A99999999999 and -2147483648 would overflow or wrap in 32-bit arithmetic if it were not
    // checked, and "1e3" is a number only to a parser that accepts exponents.
    const struct
    {
        const char *sheetData;
        // Text the error must contain, so that the user can find the cell. For a bad cell it is
        // the reference as written in the file, for a bad row the row's number as written, in
        // parentheses.
        const char *named;
    } cases[] = {
        {R"(<row r="1"><c r="ZZZZZZZZZZZZ1"><v>1</v></c></row>)", "ZZZZZZZZZZZZ1"},
        {R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "XFE1"},
        {R"(<row r="1"><c r="A0"><v>1</v></c></row>)", "A0"},
        {R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)", "A1048577"},
        {R"(<row r="1"><c r="1A"><v>1</v></c></row>)", "1A"},
        {R"(<row r="1"><c r="A99999999999"><v>1</v></c></row>)", "A99999999999"},
        {R"(<row r="0"><c r="A1"><v>1</v></c></row>)", "(0)"},
        {R"(<row r="1048577"><c><v>1</v></c></row>)", "(1048577)"},
        {R"(<row r="-2147483648"><c><v>1</v></c></row>)", "(-2147483648)"},
        {R"(<row r="1e3"><c><v>1</v></c></row>)", "(1e3)"},
    };
    QTemporaryDir dir;
    int file = 0;
    for (const auto &c : cases) {
        // Each case gets a file of its own, odd1.xlsx and onwards.
        const QString path = dir.filePath(QStringLiteral("odd%1.xlsx").arg(++file));
        ASSERT_TRUE(writeWorkbook(path, c.sheetData));
        const auto rows = readSpreadsheet(path);
        ASSERT_FALSE(rows.ok()) << c.sheetData;
        EXPECT_TRUE(rows.error().contains(QString::fromLatin1(c.named))) << rows.error().toStdString();
        ReadRefusals::expectNoPath(rows, path);
    }
}

TEST(Spreadsheet, CellsWithoutReferencesAndLowerCaseReferencesAreRead)
{
    // The first row and its cells carry no "r" attribute, so each takes the next free place: row
    // 1, then A1 and B1. The second row element says r="3", which leaves row 2 as a gap that still
    // counts, hence three rows.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.xlsx"));
    ASSERT_TRUE(writeWorkbook(path,
                              R"(<row><c t="inlineStr"><is><t>001</t></is></c><c><v>2</v></c></row>)"
                              R"(<row r="3"><c r="xfd3"><v>4</v></c></row>)"));
    const QList<QVariantList> rows = readOrFail(path);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].value(0), QVariant(QStringLiteral("001")));
    EXPECT_EQ(rows[0].value(1), QVariant(2.0));
    // "xfd" has to be taken as XFD, the last column: 24*676 + 6*26 + 4 = 16384. The row is thus as
    // wide as the grid allows, but with three rows the sheet stays small enough to be read.
    EXPECT_EQ(rows[2].size(), 16384);
    EXPECT_EQ(rows[2].last(), QVariant(4.0));
}

// A formula reads as the result its cell holds; one that a program wrote without calculating it
// (no result, or an empty one where the result is no text) reads as FormulaWithoutResult, never as
// 0 or an empty cell.
TEST(Spreadsheet, AFormulaReadsAsItsResultOrAsAFormulaWithoutResult)
{
    // Stands for the expected value in the first five cases, where the cell has a formula but no v
    // element, or an empty one in a cell that is not text. An empty v in a cell of type "str" is a
    // real result, the empty text.
    const QVariant noResult = QVariant::fromValue(FormulaWithoutResult());
    const struct
    {
        const char *cell;
        QVariant expected;
    } cases[] = {
        {R"(<c r="A1"><f>1e300*1e300</f></c>)", noResult},
        {R"(<c r="A1"><f>1/0</f><v></v></c>)", noResult},
        {R"(<c r="A1" t="b"><f>TRUE()</f><v/></c>)", noResult},
        {R"(<c r="A1"><f t="shared" ref="A1:A2" si="0">B1*2</f></c>)", noResult},
        {R"(<c r="A1"><f t="shared" si="0"/></c>)", noResult},
        {R"(<c r="A1"><f>1+2</f><v>3</v></c>)", 3.0},
        {R"(<c r="A1"><f>0*5</f><v>0</v></c>)", 0.0},
        {R"(<c r="A1" t="str"><f>"钢"&amp;"筋"</f><v>钢筋</v></c>)", QStringLiteral("钢筋")},
        {R"(<c r="A1" t="str"><f>""</f><v></v></c>)", QString()},
        {R"(<c r="A1" t="b"><f>TRUE()</f><v>1</v></c>)", true},
        {R"(<c r="A1" t="e"><f>1/0</f><v>#DIV/0!</v></c>)", QStringLiteral("#DIV/0!")},
    };
    QTemporaryDir dir;
    int file = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        const QString path = dir.filePath(QStringLiteral("formula%1.xlsx").arg(++file));
        // A plain 7 in B1 follows every formula cell. It keeps the row two cells wide whatever A1
        // reads as, and shows that a missing result does not swallow or shift the next cell.
        ASSERT_TRUE(writeWorkbook(path, QByteArray("<row r=\"1\">") + c.cell + "<c r=\"B1\"><v>7</v></c></row>"));
        const QList<QVariantList> rows = readOrFail(path);
        ASSERT_EQ(rows.size(), 1);
        ASSERT_EQ(rows[0].size(), 2);
        // QVariant's == converts between number types, so 3 as an int would equal 3.0. Comparing
        // the types first also separates an empty text from an empty cell.
        EXPECT_EQ(rows[0][0].metaType(), c.expected.metaType());
        EXPECT_EQ(rows[0][0], c.expected);
        EXPECT_EQ(isFormulaWithoutResult(rows[0][0]), isFormulaWithoutResult(c.expected));
        EXPECT_EQ(rows[0][1], QVariant(7.0));
    }
    EXPECT_EQ(formulaWithoutResultMessage(QStringLiteral("采购价")), QStringLiteral("采购价：公式没有计算结果"));
}

TEST(Spreadsheet, NumbersShowInTheirColumnsPatternAndKeepTheirValue)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formats.xlsx"));
    // Each column tries one pattern: none for text, fixed decimals, optional decimals, no
    // decimals, and a date pattern over plain numbers. The values in the 数量 column need 0, 1 and 2
    // decimals.
    const QList<QVariantList> rows = {
        {QStringLiteral("代码"), QStringLiteral("单价"), QStringLiteral("数量"), QStringLiteral("库存"), QStringLiteral("编号")},
        {QStringLiteral("001"), 3950.0, 12.0, 0.0, 7},
        {QStringLiteral("002"), 1234567.891, 12.5, 1500.4, 8},
        {QStringLiteral("003"), -0.5, 0.125, 0.5, 9},
    };
    ASSERT_TRUE(writeSpreadsheet(path, rows,
                                 {QString(), QStringLiteral("#,###0.00"), QStringLiteral("#,###0.##"), QStringLiteral("#,###"),
                                  QStringLiteral("yyyy-mm-dd")})
                    .ok());
    const QMap<QString, QString> formats = cellNumberFormats(path);
    // Decimals that show only when needed: as many as the grid shows for each value (12, 12.5, 0.13).
    const struct
    {
        // Optional decimals are settled per cell and not per column: under "#,###0.##" the value
        // 12 gives "#,##0", 12.5 gives "#,##0.0" and 0.125 gives "#,##0.00". The text cell A2 has
        // the text format "@" although its column has no pattern.
        const char *cell;
        const char *format;
    } expected[] = {
        {"A2", "@"},       {"B2", "#,##0.00"}, {"B3", "#,##0.00"}, {"B4", "#,##0.00"}, {"C2", "#,##0"},
        {"C3", "#,##0.0"}, {"C4", "#,##0.00"}, {"D2", "#,###"},    {"D3", "#,###"},
    };
    for (const auto &e : expected)
        EXPECT_EQ(formats.value(QString::fromLatin1(e.cell)), QString::fromLatin1(e.format)) << e.cell;
    EXPECT_FALSE(formats.contains(QStringLiteral("E2"))) << "a date pattern gives numbers no format";

    const QList<QVariantList> read = readOrFail(path);
    EXPECT_EQ(read[1][0], QVariant(QStringLiteral("001")));
    EXPECT_EQ(read[2][1].typeId(), QMetaType::Double);
    // The format rounds only what is shown, 1,234,567.89 here; the stored value must keep its
    // third decimal.
    EXPECT_DOUBLE_EQ(read[2][1].toDouble(), 1234567.891) << "the cell keeps every digit";
    EXPECT_DOUBLE_EQ(read[3][2].toDouble(), 0.125);
}

TEST(Spreadsheet, ExportedModelColumnsTakeTheirNumberPatternFromTheHeader)
{
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("代码"), QStringLiteral("单价")});
    // The pattern is set on the column's header under its own role, not on the cells. A column
    // whose header has none gives an empty string.
    model.setHeaderData(1, Qt::Horizontal, QStringLiteral("#,###0.00"), ColumnNumberFormatRole);
    model.setData(model.index(0, 0), QStringLiteral("007"));
    model.setData(model.index(0, 1), 3950.0);
    // The result follows the order of the columns asked for, not that of the model: {1, 0} puts
    // the price pattern first. It can therefore be handed to the writer beside rows built from the
    // same list.
    EXPECT_EQ(modelNumberFormats(model, {1, 0}), (QStringList{QStringLiteral("#,###0.00"), QString()}));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("model.xlsx"));
    ASSERT_TRUE(exportModel(model, {0, 1}, path).ok());
    // Row 1 of the sheet holds the header labels, so the model's first row is found in row 2.
    EXPECT_EQ(cellNumberFormats(path).value(QStringLiteral("B2")), QStringLiteral("#,##0.00"));
    const QList<QVariantList> read = readOrFail(path);
    EXPECT_EQ(read[1][0], QVariant(QStringLiteral("007")));
    EXPECT_EQ(read[1][1], QVariant(3950.0));
}

// A sheet opens with every figure readable: each column as wide as its widest cell shows (a Chinese
// character two digits wide) and at least as wide as the window showed it.
TEST(Spreadsheet, ColumnsOpenAsWideAsTheirWidestCellAndTheWindowsWidth)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("widths.xlsx"));
    const QList<QVariantList> rows = {
        {QStringLiteral("代码"), QStringLiteral("供应商"), QStringLiteral("金额"), QStringLiteral("数量"), QStringLiteral("备注"),
         QStringLiteral("编号")},
        {QStringLiteral("001"), QStringLiteral("南京宁钢物资贸易有限公司"), 1834834.53, 12.5, QString(300, u'长'),
         1234567890123.0},
        {QStringLiteral("002"), QStringLiteral("华北建材"), -1234567.891, 0.125, QVariant(), 7},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QDate(2024, 3, 1)},
    };
    // Four patterns and, below, three window widths for seven columns: both lists may be shorter
    // than the rows, and the remaining columns are then sized by their cells alone.
    const QStringList formats{QString(), QString(), QStringLiteral("#,###0.00"), QStringLiteral("#,###0.##")};
    // The window showed 代码 30 digits wide and 金额 narrower than its figures; 供应商 was hidden.
    ASSERT_TRUE(writeSpreadsheet(path, rows, formats, {30, 0, 5}).ok());

    const QMap<int, double> widths = Testing::xlsxColumnWidths(path);
    // What each column shows at its widest, counted by hand.
    const struct
    {
        int column;
        // In characters of the default font. The larger of the two sources wins: 代码 is 4 wide but
        // the window gives 30, while 金额 has 5 from the window and needs 13 for "-1,234,567.89".
        // The supplier's name has 12 Chinese characters and so needs 24; its window width of 0
        // must not hide it.
        double atLeast;
        const char *widest;
    } expected[] = {
        {0, 30, "the window's width"},
        {1, 24, "南京宁钢物资贸易有限公司"},
        {2, 13, "-1,234,567.89"},
        {3, 4, "0.13, 12.5 and 数量"},
        {4, 255, "a text longer than the widest column: the widest column"},
        {5, 11, "1234567890123 in the general format: at most 11 characters"},
        {6, 10, "2024-03-01"},
    };
    for (const auto &e : expected) {
        ASSERT_TRUE(widths.contains(e.column)) << e.widest;
        // Together with the upper bound this leaves a range of three: a width of 13 to 16 passes
        // for 金额. The 300 Chinese characters would need 600, but a column can be no wider than
        // 255.
        EXPECT_GE(widths.value(e.column), e.atLeast) << e.widest;
        // From the window or the cells, with a little room, and no wider.
        EXPECT_LE(widths.value(e.column), e.atLeast + 3) << e.widest;
    }
}

// A new file has the mode of any new file of the user; one written over an earlier file keeps that
// file's mode.
TEST(Spreadsheet, AWrittenFileHasTheModeTheUmaskGivesANewFileOrThatOfTheFileItReplaced)
{
    QTemporaryDir dir;
    // The expected mode is 0666 with the mask's bits taken away: 0666 without 027 is 0640.
    for (const auto &[mask, mode] : {std::pair<mode_t, mode_t>{022, 0644}, {027, 0640}, {002, 0664}}) {
        // The mask goes into the name as a decimal number, such as mode18.xlsx for 022. Each mask
        // needs a name of its own, as the first write must create a new file and not replace one.
        const QString path = dir.filePath(QStringLiteral("mode%1.xlsx").arg(mask));
        // The umask belongs to the whole process, so it is set back right after the write and
        // before the first ASSERT, which could leave the function and pass the changed mask on to
        // later tests.
        const mode_t previous = ::umask(mask);
        const Status written = writeSpreadsheet(path, {{QStringLiteral("代码")}});
        ::umask(previous);
        ASSERT_TRUE(written.ok()) << written.error().toStdString();
        struct stat status = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, mode) << "umask " << std::oct << mask;
        // None of the three masks turns 0666 into 0604, so finding it after the second write shows
        // that the mode was carried over from the replaced file.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0604), 0);
        ASSERT_TRUE(writeSpreadsheet(path, {{QStringLiteral("名称")}}).ok());
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0604u) << "the mode of the file it replaced";
    }
}

namespace {

// What the exporting program says of writing `rows` rows as `target`: "ok", or "failed <text>" and the
// details. `inChild` runs in its process before it starts.
QStringList exportedByProgram(const QString &target, int rows, const std::function<void()> &inChild = {})
{
    // The export runs in another process because a file size limit holds for a whole process and
    // would otherwise bind the tests too. Without a third argument the program never pauses and
    // runs to its end.
    return Testing::linesOfProgram(QStringLiteral(DOVRAK_SHEET_WRITER), {target, QString::number(rows)}, inChild);
}

} // namespace

// An export past the user's limit on the size of a file (ulimit -f) or on a disk that fills up — the
// library's own file of the rows cut first, which it does not notice — says that the file could not be
// written and why, and leaves the earlier workbook of that name as it was and nothing beside it; the
// same export within the bound puts the whole workbook in place.
TEST(Spreadsheet, AnExportPastAFileLimitOrOnAFullDiskLeavesTheEarlierWorkbookAndSaysWhy)
{
    QTemporaryDir dir;
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    // Declared after `dir`, so it is destroyed first, before the temporary folder that contains
    // its mount point is removed.
    const Testing::SmallDisk small(disk, 512 * 1024);
    const struct
    {
        const char *what;
        QString folder;
        // Empty for the cases on the small disk, where the disk itself is the bound.
        std::function<void()> inChild;
        int rows;
        int error; // 0: written whole
    } cases[] = {
        {"60,000 rows past a file limit of 20 KB", dir.path(), Testing::fileSizeLimit(20 * 1024), 60000, EFBIG},
        {"50 rows within a file limit of 20 KB", dir.path(), Testing::fileSizeLimit(20 * 1024), 50, 0},
        {"60,000 rows on a disk of 512 KB", disk, {}, 60000, ENOSPC},
        {"500 rows within a disk of 512 KB", disk, {}, 500, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without the mount, `disk` is an ordinary folder and the 60,000 rows would fit. Only
        // these cases are passed over; GTEST_SKIP would leave the whole test and mark it skipped
        // although the file limit cases had run.
        if (c.folder == disk && !small.isMounted()) {
            std::printf("[ SKIPPED  ] %s: mounting a small disk (tmpfs) takes the superuser\n", c.what);
            continue;
        }
        const QString target = c.folder + QStringLiteral("/收发明细表.xlsx");
        // Written by the test process, which is under no limit, so a workbook is in place before
        // each export. Its bytes are kept, as only a byte-for-byte comparison shows that a failed
        // export did not touch it.
        ASSERT_TRUE(writeSpreadsheet(target, {{QStringLiteral("earlier")}}).ok());
        const QByteArray earlier = Testing::contentOf(target);
        const QStringList said = exportedByProgram(target, c.rows, c.inChild);
        if (c.error == 0) {
            EXPECT_EQ(said, QStringList{QStringLiteral("ok")});
            const auto rows = readSpreadsheet(target);
            ASSERT_TRUE(rows.ok()) << rows.error().toStdString();
            ASSERT_EQ(rows->size(), c.rows);
            // Codes are the row index padded to six digits, counted from 0: after 50 rows the last
            // one is "000049". Finding it shows that the end of the sheet arrived as well.
            EXPECT_EQ(rows->last().value(0), QVariant(QStringLiteral("%1").arg(c.rows - 1, 6, 10, QLatin1Char('0'))));
        } else {
            // A failure is two lines, the message and the details; the check comes first because
            // first() and last() may not be called on an empty list.
            ASSERT_EQ(said.size(), 2) << said.join(u'|').toStdString();
            EXPECT_EQ(said.first(), QStringLiteral("failed 无法写入文件: ") + target);
            EXPECT_EQ(said.last(), QString::fromLocal8Bit(std::strerror(c.error))) << "the system's reason";
            EXPECT_EQ(Testing::contentOf(target), earlier);
        }
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("收发明细表.xlsx")})
            << "no work file is left";
        // Lets the next case in the same folder start afresh, and gives back the space on the
        // small disk before the next export.
        QFile::remove(target);
    }
}

// An export whose program is killed half-way leaves the earlier workbook as it was; the work file it
// leaves goes with the next export of that name.
TEST(Spreadsheet, AnExportKilledHalfWayLeavesTheEarlierWorkbook)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("即时库存.xlsx"));
    ASSERT_TRUE(writeSpreadsheet(target, {{QStringLiteral("earlier")}}).ok());
    const QByteArray earlier = Testing::contentOf(target);
    Testing::OtherProcess program;
    // The program says "written" when it is asked for row 30000 of 60,000 and then waits for
    // input. The kill therefore always falls in the middle of the export and not before or after
    // it.
    ASSERT_EQ(program.start(QStringLiteral(DOVRAK_SHEET_WRITER), {target, QStringLiteral("60000"), QStringLiteral("30000")}),
              QStringLiteral("written"));
    program.kill();
    EXPECT_EQ(Testing::contentOf(target), earlier);
    ASSERT_TRUE(writeSpreadsheet(target, {{QStringLiteral("later")}}).ok());
    // The folder is listed only after the next export of the same name, as a work file may remain
    // from the killed program until then.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("即时库存.xlsx")});
}

// The read of a workbook written before it takes its name: a sheet cut anywhere, or short of a cell,
// and any other part cut, is refused; a whole one passes.
TEST(Spreadsheet, AWrittenWorkbookCutAnywhereIsNotWhole)
{
    QTemporaryDir dir;
    const QByteArray cells = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>001</t></is></c><c r="B1"><v>2.5</v></c></row>)"
                             R"(<row r="2"><c r="A2" t="inlineStr"><is><t>&lt;c x</t></is></c></row>)";
    // Three cells in two rows: A1, B1 and A2. The text in A2 is "<c x" in escaped form, which
    // looks like the start of a cell and must not be counted as a fourth.
    const XlsxParts::Parts whole = XlsxParts::oneSheet(cells);
    // Returns a copy with one part changed, and `whole` stays as it is for the other cases. A name
    // that matches no part changes nothing, so the case would then pass as whole.
    const auto withPart = [&](const QByteArray &name, const std::function<QByteArray(const QByteArray &)> &change) {
        XlsxParts::Parts parts = whole;
        for (auto &[partName, bytes] : parts) {
            if (partName == name)
                bytes = change(bytes);
        }
        return parts;
    };
    const auto cutAt = [](qsizetype size) { return [size](const QByteArray &bytes) { return bytes.left(size); }; };
    const QByteArray sheet = "xl/worksheets/sheet1.xml";
    // The sheet is taken by its position in the list that oneSheet() returns, while withPart finds
    // it by name. Both must mean the same part, or the cuts below would be measured on another
    // one.
    const qsizetype sheetSize = whole.at(2).second.size();
    // Where the second row begins. Cutting here leaves the first row complete; cutting 20 bytes
    // later keeps `<row r="2"><c r="A2"` and so ends inside the cell's start tag.
    const qsizetype secondRow = whole.at(2).second.indexOf("<row r=\"2\"");
    const struct
    {
        const char *what;
        XlsxParts::Parts parts;
        bool whole;
    } cases[] = {
        {"whole", whole, true},
        {"the sheet cut inside a cell", withPart(sheet, cutAt(secondRow + 20)), false},
        {"the sheet cut after a row", withPart(sheet, cutAt(secondRow)), false},
        {"the sheet short of its last tag", withPart(sheet, cutAt(sheetSize - 1)), false},
        {"the sheet short of a cell",
         withPart(sheet, [](const QByteArray &bytes) { return QByteArray(bytes).replace(R"(<c r="B1"><v>2.5</v></c>)", ""); }),
         false},
        {"the workbook's part cut", withPart("xl/workbook.xml", cutAt(60)), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("check.xlsx"));
        // The cases share one file name, so the package of the case before is removed first.
        QFile::remove(path);
        ASSERT_TRUE(XlsxParts::write(path, c.parts));
        // The 3 is the number of cells the sheet should hold. Where B1 is taken out, the XML is
        // still well formed and only this count gives the loss away.
        const Status checked = checkWrittenWorkbook(path, QString::fromLatin1(sheet), 3);
        EXPECT_EQ(checked.ok(), c.whole) << checked.error().toStdString();
    }
}
