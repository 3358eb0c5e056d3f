// .xlsx workbooks that a reader testing raw bytes would pass to the XML reader and that then read
// wrong or without bound: parts in another encoding than UTF-8, a control character inside a tag,
// a text split into runs. Each is refused before the XML reader sees it, or as soon as a bound
// passes, never read into wrong values.
#include "common/io/spreadsheetreader.h"
#include "common/io/tests/readrefusals.h"
#include "common/io/tests/xlsxparts.h"
#include "common/io/xlsxreader.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <cctype>
#include <string>

using namespace Dovrak;
using namespace Dovrak::SpreadsheetDetail;

namespace {

QString hostileWorkbook(const char *name)
{
    return QStringLiteral(DOVRAK_IO_FIXTURES "/hostile/") + QString::fromLatin1(name);
}

class HostileWorkbook : public ::testing::TestWithParam<const char *>
{ };

TEST_P(HostileWorkbook, IsRefusedAsBadFormatBeforeAnyValueIsRead)
{
    const QString path = hostileWorkbook(GetParam());
    ASSERT_TRUE(QFile::exists(path));
    ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileWorkbook,
                         ::testing::Values("utf16-entity-bomb-in-sheet.xlsx", "utf16-shared-strings.xlsx", "utf7-sheet.xlsx",
                                           "control-byte-in-row-attribute.xlsx", "control-byte-in-cell-reference.xlsx",
                                           "control-byte-in-type-attribute.xlsx"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string id = info.param;
                             for (char &c : id)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return id;
                         });

// A cell text of 68 million characters in runs of a million between comments and CDATA sections,
// then an element inside the text: a reader that stops at its bound of characters refuses the text
// as too long and never comes to the element (which would make it refuse the file as damaged).
TEST(HostileWorkbookText, ATextSplitIntoRunsIsRefusedAsSoonAsItPassesTheBound)
{
    const QString path = hostileWorkbook("text-split-by-comments.xlsx");
    const auto rows = readSpreadsheet(path);
    ReadRefusals::expectTooLarge(rows, path);
    EXPECT_EQ(rows.error(), QStringLiteral("电子表格太大, 不能读取 (文字超出 67,108,864 个字符)"))
        << "the bound's figure grouped as the windows group it";
}

class HostileParts : public XlsxParts::Workbooks
{
protected:
    // A workbook whose sheet part is `sheet` whole.
    QString writeSheet(const QByteArray &sheet)
    {
        XlsxParts::Parts parts = XlsxParts::oneSheet({});
        parts[2].second = sheet;
        return write(parts);
    }

    static QByteArray sheetOf(const QByteArray &rows)
    {
        return "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + rows
            + "</sheetData></worksheet>";
    }
};

// XML allows no control character but tab, line feed and carriage return, anywhere: the XML reader
// of this Qt takes one inside an attribute's name as part of the name, so the attribute is lost
// without an error.
TEST_F(HostileParts, AControlCharacterAnywhereRefusesThePart)
{
    const char controls[] = {'\x00', '\x01', '\x08', '\x0b', '\x1f'};
    const char *places[] = {
        R"(<row r="1"><c r="A1"><v>1</v></c></row><row r@="5"><c r="A5"><v>5</v></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c><c r@="C1"><v>3</v></c></row>)",
        R"(<row r="1"><c r="A1" t@="str"><v>007</v></c></row>)",
        R"(<row r="1"><c r="A1" t="inlineStr"><is><t>0@7</t></is></c></row>)",
        R"(<row r="1"><c r="A1"><v>1</v></c></row><!-- @ -->)",
    };
    for (const char *place : places) {
        for (const char control : controls) {
            SCOPED_TRACE(std::string(place) + " with byte " + std::to_string(int(control)));
            const QString path = writeSheet(sheetOf(QByteArray(place).replace('@', QByteArray(1, control))));
            ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
        }
    }

    // Tab, line feed and carriage return between attributes and in texts read as before.
    const auto read = readSpreadsheet(writeSheet(
        sheetOf("<row\tr=\"1\"\r\n><c r=\"A1\"\nt=\"inlineStr\"><is><t>a\tb</t></is></c><c r=\"C1\"><v>3</v></c></row>")));
    ASSERT_TRUE(read.ok()) << read.details().toStdString();
    EXPECT_EQ(*read, (QList<QVariantList>{{QStringLiteral("a\tb"), QVariant(), 3.0}}));
}

// Only UTF-8 parts are read: a part in another encoding passes every test on its bytes and is then
// decoded by the XML reader, markup and document type included.
TEST_F(HostileParts, APartInAnotherEncodingThanUtf8IsRefused)
{
    const QByteArray rows = R"(<row r="1"><c r="A1" t="inlineStr"><is><t>007</t></is></c></row>)";
    const QString sheet = QString::fromLatin1(sheetOf(rows));
    const auto utf16 = [](const QString &text, QStringConverter::Encoding encoding) -> QByteArray {
        QStringEncoder encoder(encoding);
        return encoder(text);
    };
    const struct
    {
        const char *what;
        QByteArray part;
    } refused[] = {
        {"UTF-16, little end first, with its mark", utf16(QChar(0xfeff) + sheet, QStringConverter::Utf16LE)},
        {"UTF-16, big end first, with its mark", utf16(QChar(0xfeff) + sheet, QStringConverter::Utf16BE)},
        {"UTF-16 without a mark", utf16(sheet, QStringConverter::Utf16LE)},
        {"declared UTF-16", R"(<?xml version="1.0" encoding="UTF-16"?>)" + sheetOf(rows)},
        {"declared UTF-7", R"(<?xml version="1.0" encoding='utf-7'?>)" + sheetOf(rows)},
        {"declared Latin-1", R"(<?xml version="1.0" encoding="ISO-8859-1" standalone="yes"?>)" + sheetOf(rows)},
        {"a declaration without end", "<?xml version=\"1.0\" " + QByteArray(1000, ' ') + sheetOf(rows)},
        {"an entity declared without a document type", "<!ENTITY a \"x\">" + sheetOf(rows)},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        const QString path = writeSheet(c.part);
        ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
    }

    for (const QByteArray &start : {QByteArray(R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?>)"),
                                    QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"),
                                    QByteArray("\xEF\xBB\xBF"), QByteArray(R"(<?xml version="1.0"?>)")}) {
        SCOPED_TRACE(start.toStdString());
        const auto read = readSpreadsheet(writeSheet(start + sheetOf(rows)));
        ASSERT_TRUE(read.ok()) << read.details().toStdString();
        EXPECT_EQ(*read, (QList<QVariantList>{{QStringLiteral("007")}}));
    }
}

// Wherever a text is gathered — an inline text, a shared string, a cell's value — the reader stops
// as soon as it passes the bound; the element after the runs is never reached.
TEST_F(HostileParts, EveryTextStopsAtTheBoundWhateverRunsItIsSplitInto)
{
    SheetLimits limits;
    limits.characters = 1000;
    const QByteArray runs = QByteArray(400, 'x') + "<!---->" + QByteArray(400, 'y') + "<![CDATA[" + QByteArray(400, 'z') + "]]>"
        + QByteArray(400, 'w') + "<b/>";
    const QByteArray oneValue = R"(<row r="1"><c r="A1"><v>1</v></c></row>)";
    const struct
    {
        const char *what;
        XlsxParts::Parts parts;
    } cases[] = {
        {"an inline text", XlsxParts::oneSheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>)" + runs + "</t></is></c></row>")},
        {"a shared string",
         XlsxParts::oneSheet(oneValue,
                             {{"xl/sharedStrings.xml", "<sst><si><r><t>a</t></r><r><t>" + runs + "</t></r></si></sst>"}})},
        {"a cell's value", XlsxParts::oneSheet(R"(<row r="1"><c r="A1" t="str"><v>)" + runs + "</v></c></row>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = write(c.parts);
        const auto read = readXlsx(path, SheetRequest(), limits);
        ReadRefusals::expectTooLarge(read, path);
        EXPECT_TRUE(read.error().contains(QStringLiteral("文字超出"))) << read.error().toStdString();
    }

    // One comment or CDATA section holds no more than a run of text may.
    const QByteArray longRun(2'000'000, 'x');
    for (const QByteArray &section : {QByteArray("<!--" + longRun + "-->"), QByteArray("<![CDATA[" + longRun + "]]>")}) {
        const QString path = write(XlsxParts::oneSheet(R"(<row r="1"><c r="A1" t="str"><v>)" + section + "</v></c></row>"));
        ReadRefusals::expectBadFormat(readSpreadsheet(path), path);
    }
}

} // namespace
