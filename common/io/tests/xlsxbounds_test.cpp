// .xlsx workbooks that are damaged or hold far more than their size suggests: a sheet that is not
// well-formed is refused rather than read short, and every reader stops at what it may hold.
#include "common/io/spreadsheetreader.h"
#include "common/io/tests/readrefusals.h"
#include "common/io/tests/xlsxparts.h"
#include "common/io/xlsxreader.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Dovrak;
using namespace Dovrak::SpreadsheetDetail;

namespace {

// Seven rows of a code and a number each.
QByteArray sevenRows()
{
    // Row 3, for example, holds A3 with the inline text 003 and B3 with the number 30. The texts
    // stand in the rows themselves, so no shared string table is needed.
    QByteArray rows;
    for (int r = 1; r <= 7; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"A" + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>00"
            + QByteArray::number(r) + "</t></is></c><c r=\"B" + QByteArray::number(r) + "\"><v>" + QByteArray::number(r * 10)
            + "</v></c></row>";
    return rows;
}

// Adds nothing to its base but the name of the suite. The test framework makes a new object for
// each test, so each has its own temporary folder and its own count of book files.
class XlsxBounds : public XlsxParts::Workbooks
{ };

// A reader that stopped at the first XML error and kept what it had would give some of these files
// back as shorter tables. The test first shows that the sound sheet gives seven rows, then damages
// one part at a time and expects a refusal.
TEST_F(XlsxBounds, APartThatIsNotWellFormedRefusesTheFileInsteadOfReadingItShort)
{
    const QByteArray rows = sevenRows();
    QByteArray controlInRow3 = rows;
    // The literal is split after the escape because a hex escape takes all the hex digits that
    // follow: in one piece it would swallow the 03 and no longer be the control byte 1, which XML
    // 1.0 does not allow.
    controlInRow3.replace("<t>003</t>",
                          "<t>0\x01"
                          "03</t>");
    const XlsxParts::Parts sound = XlsxParts::oneSheet(rows);
    ASSERT_EQ(readXlsx(write(sound)).value().size(), 7) << "the sound sheet reads all its rows";

    // Works on a copy, so that the sound parts stay as they are for the next case.
    const auto withPart = [&sound](const QByteArray &name, const QByteArray &bytes) -> XlsxParts::Parts {
        XlsxParts::Parts parts = sound;
        for (auto &part : parts) {
            if (part.first == name)
                part.second = bytes;
        }
        // A plain one-sheet workbook has no shared strings or styles, so those are appended. A
        // part replaced above is not, or the archive would hold two entries of one name.
        if (std::none_of(parts.begin(), parts.end(), [&name](const auto &part) { return part.first == name; }))
            parts.append({name, bytes});
        return parts;
    };
    const QByteArray sheetStart = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // The cut before row 5 leaves four whole rows and no closing tags, so nothing but the early
    // end tells that rows are lacking.
    const struct
    {
        const char *what;
        XlsxParts::Parts parts;
    } cases[] = {
        {"a control character in row 3", XlsxParts::oneSheet(controlInRow3)},
        {"a sheet cut off after row 4",
         withPart("xl/worksheets/sheet1.xml", sheetStart + rows.left(rows.indexOf("<row r=\"5\"")))},
        {"an element closed by another's tag", XlsxParts::oneSheet(QByteArray(rows).replace("</is></c>", "</c></is>"))},
        {"shared strings cut off", withPart("xl/sharedStrings.xml", "<sst><si><t>a</t></si><si><t>b")},
        {"styles that are no XML", withPart("xl/styles.xml", "<styleSheet><cellXfs><xf numFmtId=\"14\"></cellXfs>")},
        {"a workbook part that is no XML", withPart("xl/workbook.xml", "<workbook><sheets><sheet name=\"Sheet1\" r:id=")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.parts);
        ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
    }
}

// What would make the XML reader itself slow or large: it compares every attribute of a tag with
// every other, and holds a whole tag or text.
TEST_F(XlsxBounds, MarkupNoWorkbookNeedsIsRefusedBeforeTheXmlReaderSeesIt)
{
    // Gives each added attribute a name of its own, x0, x1 and so on, because a repeated name is
    // itself an XML error and would hide whether the count is refused.
    const auto attributes = [](int count) -> QByteArray {
        QByteArray tag = "<row r=\"1\"";
        for (int a = 0; a < count; ++a)
            tag += " x" + QByteArray::number(a) + "=\"1\"";
        return tag + "><c r=\"A1\"><v>1</v></c></row>";
    };
    const QByteArray sheetStart = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    const QByteArray sheetEnd = "</sheetData></worksheet>";
    // These sheets are well-formed XML, so a refusal has to come from their size or their document
    // type and not from a syntax error.
    const struct
    {
        const char *what;
        QByteArray sheet;
    } cases[] = {
        {"a tag of 100,000 attributes", sheetStart + attributes(100'000) + sheetEnd},
        {"a tag of 65 attributes", sheetStart + attributes(65) + sheetEnd},
        {"an attribute of 100 KB", sheetStart + "<row r=\"1\" x=\"" + QByteArray(100'000, 'x') + "\"/>" + sheetEnd},
        {"a text of 2 MB",
         sheetStart + R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + QByteArray(2'000'000, 'x') + "</t></is></c></row>"
             + sheetEnd},
        {"a document type", "<!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]>" + sheetStart + sheetEnd},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        XlsxParts::Parts parts = XlsxParts::oneSheet({});
        // Index 2 is the worksheet in the order in which oneSheet lists its parts. The whole part
        // is replaced, since a document type has to stand before the root element and cannot go in
        // as sheet data.
        parts[2].second = c.sheet;
        const QString path = write(parts);
        ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
    }

    // What workbooks hold reads: a tag of many attributes, quoted '>' and '=', a comment, a long cell.
    XlsxParts::Parts parts = XlsxParts::oneSheet({});
    parts[2].second = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<!-- it's a = b > c -->" + sheetStart
        + attributes(60) + R"(<row r="2" spans="1:1" x="a>b=c"><c r="A2" t="inlineStr"><is><t>)" + QByteArray(32767, 'x')
        + "</t></is></c></row>" + sheetEnd;
    const auto read = readSpreadsheet(write(parts));
    // Has to stop the test on a failure, as the lines below reach into the value.
    ASSERT_TRUE(read.ok()) << read.error().toStdString();
    ASSERT_EQ(read->size(), 2);
    EXPECT_EQ(read->at(1).at(0).toString().size(), 32767);
}

TEST_F(XlsxBounds, ACellThatNamesASharedStringTheTableLacksIsRefused)
{
    // The table has two strings, at 0 and 1. A1 names the first, so it is B1 with index 2, one
    // past the end, that gets the file refused.
    const QString path = write(XlsxParts::oneSheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>2</v></c></row>)",
                                                   {{"xl/sharedStrings.xml", "<sst><si><t>a</t></si><si><t>b</t></si></sst>"}}));
    ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
}

// Each bound lowered to what the test can build small: below it the file reads, above it the file
// is refused as too large, whatever the grid it spans.
TEST_F(XlsxBounds, EveryReaderStopsAtWhatItMayHold)
{
    // Each limit lies between the two sizes of its cases: 90 and 110 items around 100, 900 and
    // 1,100 characters around 1,000, some 15,000 and 25,000 bytes around 20,000.
    SheetLimits limits;
    limits.cells = 100;
    limits.characters = 1000;
    limits.partBytes = 20000;
    const auto emptyStrings = [](int count) -> XlsxParts::Parts {
        return XlsxParts::Parts{{"xl/sharedStrings.xml", "<sst>" + QByteArray("<si/>").repeated(count) + "</sst>"}};
    };
    // Names A1 each time, so the grid stays a single cell and the bound has to count cells as they
    // are given.
    const auto oneCellOften = [](int count) -> QByteArray {
        return QByteArray("<row r=\"1\">") + QByteArray("<c r=\"A1\"><v>1</v></c>").repeated(count) + "</row>";
    };
    // Eleven texts of 100 characters make 1,100 characters in 11 cells: over limits.characters,
    // far under limits.cells.
    const auto inlineTexts = [](int count, int length) -> QByteArray {
        QByteArray row = "<row r=\"1\">";
        for (int c = 0; c < count; ++c)
            row += "<c t=\"inlineStr\"><is><t>" + QByteArray(length, 'x') + "</t></is></c>";
        return row + "</row>";
    };
    const auto numberFormats = [](int count) -> XlsxParts::Parts {
        QByteArray formats;
        for (int f = 0; f < count; ++f)
            formats += "<numFmt numFmtId=\"" + QByteArray::number(200 + f) + "\" formatCode=\"0\"/>";
        return XlsxParts::Parts{{"xl/styles.xml", "<styleSheet><numFmts>" + formats + "</numFmts></styleSheet>"}};
    };
    const QByteArray oneValue = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    // No cell here refers to the shared strings or number formats, so those tables are bounded by
    // what they hold and not by what is used.
    const struct
    {
        const char *what;
        XlsxParts::Parts within;
        XlsxParts::Parts beyond;
    } cases[] = {
        {"empty shared strings", XlsxParts::oneSheet(oneValue, emptyStrings(90)),
         XlsxParts::oneSheet(oneValue, emptyStrings(110))},
        {"one cell given again and again", XlsxParts::oneSheet(oneCellOften(90)), XlsxParts::oneSheet(oneCellOften(110))},
        {"the characters of the cells' texts", XlsxParts::oneSheet(inlineTexts(9, 100)),
         XlsxParts::oneSheet(inlineTexts(11, 100))},
        {"the characters of the shared strings",
         XlsxParts::oneSheet(oneValue, {{"xl/sharedStrings.xml", "<sst><si><t>" + QByteArray(900, 'x') + "</t></si></sst>"}}),
         XlsxParts::oneSheet(oneValue, {{"xl/sharedStrings.xml", "<sst><si><t>" + QByteArray(1100, 'x') + "</t></si></sst>"}})},
        {"number formats", XlsxParts::oneSheet(oneValue, numberFormats(90)), XlsxParts::oneSheet(oneValue, numberFormats(110))},
        {"the bytes of a part", XlsxParts::oneSheet(oneValue + QByteArray(15000, ' ')),
         XlsxParts::oneSheet(oneValue + QByteArray(25000, ' '))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto within = readXlsx(write(c.within), QString(), limits);
        // Does not end the test on a failure, so the larger file is still tried.
        EXPECT_TRUE(within.ok()) << within.error().toStdString();
        const QString path = write(c.beyond);
        ReadRefusals::expectTooLarge(readXlsx(path, QString(), limits), path);
    }
}

} // namespace
