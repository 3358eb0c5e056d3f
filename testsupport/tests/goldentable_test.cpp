// The golden-table support: the three files of a case read as README.md describes them, refusals
// that name the line, the comparison's account of what differs, and the scenario made through the
// bill engine.

#include "testsupport/goldentable.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The three titles set the width of the table. The line "02\t" splits into two cells and gets an
// empty third, while "\t\t" is three empty cells and still counts as a row. The newline that ends
// the text adds no row, which leaves exactly 3.
TEST(GoldenTsv, TitlesThenRowsWithMissingTrailingCellsEmptyAndCarriageReturnsDropped)
{
    // The first three lines end in \r\n and the last in \n alone. A carriage return left in place
    // would cling to the title 数量 and to the cell 5, and the list comparisons below would fail.
    const Result<TextTable> table = parseTsv(u"代码\t名称\t数量\r\n01\t水泥\t5\r\n02\t\r\n\t\t\n"_s);
    ASSERT_TRUE(table.ok()) << qPrintable(table.error());
    EXPECT_EQ(table->titles, (QStringList{u"代码"_s, u"名称"_s, u"数量"_s}));
    // The size is asserted rather than expected, so that a short result ends the test before at()
    // is called with an index past the end.
    ASSERT_EQ(table->rows.size(), 3);
    EXPECT_EQ(table->rows.at(0), (QStringList{u"01"_s, u"水泥"_s, u"5"_s}));
    // A null QString equals an empty one in Qt, so these comparisons ask only that the cell holds
    // no text.
    EXPECT_EQ(table->rows.at(1), (QStringList{u"02"_s, QString(), QString()}));
    EXPECT_EQ(table->rows.at(2), (QStringList{QString(), QString(), QString()}));
}

TEST(GoldenTsv, ARowWiderThanTheTitlesAndAMissingTitleLineAreRefused)
{
    const Result<TextTable> wide = parseTsv(u"a\tb\nx\ty\tz\n"_s);
    ASSERT_FALSE(wide.ok());
    EXPECT_EQ(wide.error(), u"line 2: 3 cells, but 2 titles"_s);
    EXPECT_FALSE(parseTsv(QString()).ok());
    // The empty first line is itself the missing title line: the reader must not skip it and take
    // "x" for a title.
    EXPECT_FALSE(parseTsv(u"\nx\n"_s).ok());
}

TEST(GoldenScenario, ReadsItemsWarehousesBillsLinesAndCancels)
{
    // The fields are padded with spaces to line up, and the expected values show that the padding
    // is trimmed. The comment and the blank line give no entry but still count as lines. The
    // adjacent literals join into one UTF-16 string because the first carries the u prefix.
    const Result<Scenario> scenario = parseScenario(u"# basic data\n"
                                                    "item      | 7 | 01.007 | 螺纹钢 | HRB400 Φ12 | 吨 | 5 | 50\n"
                                                    "item      | 8 | 01.008 | 水泥\n"
                                                    "warehouse | 200 | 001 | 主仓库\n"
                                                    "warehouse | 201 | 002 | 工地仓库\n"
                                                    "\n"
                                                    "bill | transfer | 2024-03-05 | 201 | 200\n"
                                                    "line | 7 | 4 | 493.8\n"
                                                    "bill | 1 | 2024-03-06 | 200 | | red\n"
                                                    "line | 8 | -2 | -50\n"
                                                    "cancel\n"_s);
    ASSERT_TRUE(scenario.ok()) << qPrintable(scenario.error());
    ASSERT_EQ(scenario->items.size(), 2);
    EXPECT_EQ(scenario->items.at(0).model, u"HRB400 Φ12"_s);
    EXPECT_EQ(scenario->items.at(0).maxQty, 50);
    // Item 8 stops after its name. The fields it leaves out read as empty text and as 0, so a
    // scenario need only write the fields it uses.
    EXPECT_EQ(scenario->items.at(1).unit, QString());
    EXPECT_EQ(scenario->items.at(1).minQty, 0);
    ASSERT_EQ(scenario->warehouses.size(), 2);
    EXPECT_EQ(scenario->warehouses.at(1).name, u"工地仓库"_s);
    ASSERT_EQ(scenario->bills.size(), 2);
    const ScenarioBill &transfer = scenario->bills.at(0);
    // A bill kind may be a word or a type number: "transfer" becomes 9 here, and the 1 of the
    // second bill is taken as it stands.
    EXPECT_EQ(transfer.billType, 9);
    EXPECT_EQ(transfer.date, QDate(2024, 3, 5));
    // Warehouses keep the order in which they are written, and for a transfer the receiving one
    // comes first. The GoldenBuild test below shows it: "201 | 200" moves goods from 200 to 201.
    EXPECT_EQ(transfer.stock1, 201);
    EXPECT_EQ(transfer.stock2, 200);
    EXPECT_FALSE(transfer.red);
    EXPECT_FALSE(transfer.cancelled);
    ASSERT_EQ(transfer.lines.size(), 1);
    EXPECT_EQ(transfer.lines.at(0).amount, 493.8);
    const ScenarioBill &returned = scenario->bills.at(1);
    EXPECT_EQ(returned.billType, 1);
    // The second warehouse is left empty but its separators must stay, since "red" is recognised
    // by its place as the last field. An empty warehouse field reads as 0.
    EXPECT_EQ(returned.stock2, 0);
    EXPECT_TRUE(returned.red);
    // "cancel" marks only the bill directly above it, so the transfer before it stays uncancelled.
    EXPECT_TRUE(returned.cancelled);
    // The red flag does not turn the sign: the scenario writes -2 itself and the parser keeps it.
    EXPECT_EQ(returned.lines.at(0).qty, -2);
    EXPECT_EQ(returned.sourceLine, 9);
}

// One refused scenario and the exact error it must give. The pointers refer to string literals,
// which live as long as the program, so nothing is owned or freed.
struct Refusal
{
    // Becomes the suffix of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    const char16_t *text;
    const char16_t *error;
};

class GoldenScenarioRefusal : public ::testing::TestWithParam<Refusal>
{ };

// The whole error is compared, so a change to the parser's wording or to its line counting has to
// be made in the cases too.
TEST_P(GoldenScenarioRefusal, NamesTheLineAndWhy)
{
    const Result<Scenario> scenario = parseScenario(QString::fromUtf16(GetParam().text));
    ASSERT_FALSE(scenario.ok());
    EXPECT_EQ(scenario.error(), QString::fromUtf16(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GoldenScenarioRefusal,
    ::testing::Values(
        Refusal{"line_before_any_bill", u"line | 7 | 1 | 1", u"line 1: a line belongs to the bill above it"},
        Refusal{"bad_date", u"warehouse | 200 | 01 | 主仓库\nbill | receipt | 2024-13-01 | 200",
                u"line 2: the date must be written YYYY-MM-DD"},
        Refusal{"unknown_kind", u"warehouse | 200 | 01 | 主仓库\nbill | sale | 2024-03-01 | 200",
                u"line 2: unknown bill kind \"sale\" (receipt, issue, stocktake, transfer or a type number)"},
        Refusal{"undeclared_warehouse", u"bill | receipt | 2024-03-01 | 201", u"line 1: warehouse 201 is not declared above"},
        Refusal{"undeclared_item", u"warehouse | 200 | 01 | 主仓库\nbill | receipt | 2024-03-01 | 200\nline | 9 | 1 | 1",
                u"line 3: item 9 is not declared above"},
        Refusal{"item_twice", u"item | 7 | A | a\n# again\nitem | 7 | B | b", u"line 3: item 7 is declared twice"},
        Refusal{"text_for_a_number", u"item | 7 | A | a | | 个 | many", u"line 1: the id and the stock levels must be numbers"},
        Refusal{"bill_without_lines", u"warehouse | 200 | 01 | 主仓库\nbill | issue | 2024-03-01 | 200\n",
                u"line 2: the bill has no lines"},
        Refusal{"not_red", u"warehouse | 200 | 01 | 主仓库\nbill | receipt | 2024-03-01 | 200 | | blue",
                u"line 2: the last field of a bill is \"red\" or nothing"},
        Refusal{
            "cancel_with_fields",
            u"item | 7 | A | a\nwarehouse | 200 | 01 | 主仓库\nbill | issue | 2024-03-01 | 200\nline | 7 | 1 | 1\ncancel | now",
            u"line 5: \"cancel\" alone cancels the bill above it"},
        Refusal{"unknown_directive", u"stock | 7 | 200 | 5",
                u"line 1: unknown directive \"stock\" (item, warehouse, bill, line, cancel)"}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST(GoldenCriteria, KeysAndValuesTrimmedCommentsLeftOutAndAKeyGivenTwiceRefused)
{
    // A line is split at its first equals sign only. The condition has a second one, which must
    // stay in the value: "and fItemNumber = '01'".
    const Result<QMap<QString, QString>> criteria = parseCriteria(
        u"# the find member\n member =  find \ncondition = and fItemNumber = '01'\nempty =\n"_s);
    ASSERT_TRUE(criteria.ok()) << qPrintable(criteria.error());
    EXPECT_EQ(criteria->value(u"member"_s), u"find"_s);
    EXPECT_EQ(criteria->value(u"condition"_s), u"and fItemNumber = '01'"_s);
    // A key with nothing after the sign is kept with an empty value. contains() is needed to see
    // this, because value() gives an empty string for an absent key as well.
    EXPECT_TRUE(criteria->contains(u"empty"_s));
    EXPECT_EQ(criteria->size(), 3);

    const Result<QMap<QString, QString>> twice = parseCriteria(u"member = find\nmember = browser\n"_s);
    ASSERT_FALSE(twice.ok());
    EXPECT_EQ(twice.error(), u"line 2: member is given twice"_s);
    // A line without an equals sign is refused, not read as a key with no value.
    EXPECT_FALSE(parseCriteria(u"member find\n"_s).ok());
}

// A grid of two header rows: a hidden key column, a text column titled alike in both rows, one with
// nothing in the second row, and a number under a group title; a data, a hidden subtotal and a total row.
Report::Table goldenTextGrid()
{
    Report::Table table({Report::textColumn({u"key"_s, u"key"_s}), Report::textColumn({u"代码"_s, u"代码"_s}),
                         Report::textColumn({u"名称"_s}), Report::numberColumn({u"入库"_s, u"数量"_s}, u"#,###"_s)},
                        2);
    table.column(0).hidden = true;
    const int data = table.appendRow();
    table.setText(data, 0, u"k1"_s);
    table.setText(data, 1, u"01"_s);
    table.setText(data, 2, u"水泥"_s);
    // The column's format #,### turns this number into the "1,234" that the text tests expect.
    table.setNumber(data, 3, 1234);
    const int subtotal = table.appendRow(Report::RowKind::Subtotal);
    table.row(subtotal).hidden = true;
    table.setNumber(subtotal, 3, 1234);
    const int total = table.appendRow(Report::RowKind::Total);
    table.setText(total, 2, u"合计"_s);
    return table;
}

// Titles equal in both header rows are written once, an empty second one is dropped, and differing
// ones are joined with a slash, as in 入库/数量. The hidden key column disappears together with its
// "k1", but the hidden subtotal row stays, so there are still three rows.
TEST(GoldenText, ShownColumnsWithBothTitlesAndEachCellAsShown)
{
    const TextTable text = textOfTable(goldenTextGrid());
    EXPECT_EQ(text.titles, (QStringList{u"代码"_s, u"名称"_s, u"入库/数量"_s}));
    ASSERT_EQ(text.rows.size(), 3);
    EXPECT_EQ(text.rows.at(0), (QStringList{u"01"_s, u"水泥"_s, u"1,234"_s}));
    EXPECT_EQ(text.rows.at(1), (QStringList{QString(), QString(), u"1,234"_s}));
    EXPECT_EQ(text.rows.at(2), (QStringList{QString(), u"合计"_s, QString()}));
}

TEST(GoldenText, RowKindsNamedAndColumnsBeforeTheFirstLeftOut)
{
    // firstColumn counts the table's own columns from 0, hidden ones included: 2 skips the key and
    // 代码 and starts at 名称. Giving a word for data rows also puts a column titled "row" in front,
    // where a hidden row is marked as such.
    const TextTable text = textOfTable(goldenTextGrid(), {.firstColumn = 2, .dataRowWord = u"item"_s});
    EXPECT_EQ(text.titles, (QStringList{u"row"_s, u"名称"_s, u"入库/数量"_s}));
    ASSERT_EQ(text.rows.size(), 3);
    EXPECT_EQ(text.rows.at(0), (QStringList{u"item"_s, u"水泥"_s, u"1,234"_s}));
    EXPECT_EQ(text.rows.at(1), (QStringList{u"subtotal hidden"_s, QString(), u"1,234"_s}));
    EXPECT_EQ(text.rows.at(2), (QStringList{u"total"_s, u"合计"_s, QString()}));

    // One header row: the title is the first row's text alone.
    Report::Table single({Report::textColumn({u"仓库"_s, u"名称"_s})});
    EXPECT_EQ(textOfTable(single).titles, (QStringList{u"仓库"_s}));
}

TEST(GoldenCompare, SameTextPassesAndEveryDifferenceIsNamed)
{
    const TextTable expected{{u"代码"_s, u"数量"_s}, {{u"01"_s, u"5"_s}, {u"02"_s, u"7"_s}}};
    EXPECT_TRUE(sameTable(expected, expected));

    TextTable actual = expected;
    // Index 1 is reported as "row 2": the account counts data rows from 1 and leaves the titles
    // out.
    actual.rows[1][1] = u"8"_s;
    actual.rows.append({u"03"_s, u"1"_s});
    const ::testing::AssertionResult differs = sameTable(expected, actual);
    EXPECT_FALSE(differs);
    // message() returns a C string, so it is wrapped in std::string to compare the text and not
    // the pointers.
    EXPECT_EQ(std::string(differs.message()),
              "the tables differ:\n"
              "row 2, 数量: expected \"7\", got \"8\"\n"
              "row 3 not expected: 03 | 1");

    // Differing titles do not end the comparison. The cells of row 1 are equal and go unmentioned,
    // and the absent second row is quoted whole.
    const TextTable shorter{{u"代码"_s, u"件数"_s}, {{u"01"_s, u"5"_s}}};
    const ::testing::AssertionResult missing = sameTable(expected, shorter);
    EXPECT_FALSE(missing);
    EXPECT_EQ(std::string(missing.message()),
              "the tables differ:\n"
              "titles: expected 代码 | 数量\n"
              "        got      代码 | 件数\n"
              "row 2 missing: 02 | 7");
}

class GoldenBuild : public AccountSetTest
{ };

TEST_F(GoldenBuild, MakesTheRowsAndSavesAndCancelsTheBillsThroughTheEngine)
{
    // Warehouse 200 receives 10 for 100 and sends 4 for 40 to 201, which leaves 6 for 60. Had the
    // cancelled issue still counted, 5 for 50 would remain.
    const Result<Scenario> scenario = parseScenario(u"item      | 7 | 01.007 | 螺纹钢 | HRB400 | 吨 | 5 | 50\n"
                                                    "warehouse | 200 | 001 | 主仓库\n"
                                                    "warehouse | 201 | 002 | 工地仓库\n"
                                                    "bill | receipt  | 2024-03-01 | 200\n"
                                                    "line | 7 | 10 | 100\n"
                                                    "bill | transfer | 2024-03-05 | 201 | 200\n"
                                                    "line | 7 | 4 | 40\n"
                                                    "bill | issue    | 2024-04-02 | 200\n"
                                                    "line | 7 | 1 | 10\n"
                                                    "cancel\n"_s);
    ASSERT_TRUE(scenario.ok()) << qPrintable(scenario.error());
    const Status built = buildScenario(m_db, *scenario);
    ASSERT_TRUE(built.ok()) << qPrintable(built.error());

    // In SQL, joining with || gives NULL as soon as one part is NULL, so this single comparison
    // also fails when one of the four columns was not filled.
    EXPECT_EQ(
        value(u"SELECT fnumber || '|' || fname || '|' || fmodel || '|' || funit FROM icitem WHERE fitemid = 7"_s).toString(),
        u"01.007|螺纹钢|HRB400|吨"_s);
    EXPECT_EQ(value(u"SELECT fMaxQty FROM icitem WHERE fitemid = 7"_s).toDouble(), 50);
    EXPECT_EQ(value(u"SELECT fname FROM tblStock WHERE fitemid = 201"_s).toString(), u"工地仓库"_s);
    // Bills in the order written, in the year and period of their date; the issue cancelled.
    EXPECT_EQ(
        value(u"SELECT group_concat(ftrantype || '@' || fyear || '-' || fperiod || ':' || ifnull(fcancellation, 0), ',') FROM "
              "(SELECT * FROM icstockbill ORDER BY finterid)"_s)
            .toString(),
        u"1@2024-3:0,9@2024-3:0,3@2024-4:1"_s);
    // 10 received, 4 sent to the site; the cancelled issue takes nothing.
    EXPECT_EQ(rowsText(m_db, u"SELECT fstockid, fqty, famount FROM tblTimeStock WHERE fitemid = 7 ORDER BY fstockid"_s, {},
                       {u":"_s, u","_s}),
              u"200:6.0:60.0,201:4.0:40.0"_s);
}

TEST_F(GoldenBuild, ABillTheEngineRefusesStopsTheScenarioNamingItsLine)
{
    const Result<Scenario> scenario = parseScenario(u"item      | 7 | 01.007 | 螺纹钢\n"
                                                    "warehouse | 200 | 001 | 主仓库\n"
                                                    "bill | receipt | 2024-03-01 | 200\n"
                                                    "line | 7 | 10 | 100\n"
                                                    "bill | 2 | 2024-03-02 | 200\n"
                                                    "line | 7 | 1 | 10\n"_s);
    ASSERT_TRUE(scenario.ok()) << qPrintable(scenario.error());
    const Status built = buildScenario(m_db, *scenario);
    ASSERT_FALSE(built.ok());
    // Only the beginning is compared, since what follows is the reason given for the refusal.
    EXPECT_TRUE(built.error().startsWith(u"the bill of scenario line 5 was not saved: "_s)) << qPrintable(built.error());
    // buildScenario does not undo the bills already saved when a later one fails, so a caller is
    // left with a partly filled set.
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 1) << "the bills before it stay";
}

} // namespace
