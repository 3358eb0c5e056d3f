#pragma once

#include "common/platform/result.h"
#include "common/report/table.h"
#include "testsupport/accountsetfixture.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

// Golden-table tests: a folder per case holds a scenario (basic data and the bills to save through the
// bill engine), the criteria of the query and the table the query must show, worked out by hand from
// the rules. One parameterised test per query reads every case folder of its DATA folder (see
// dovrak_add_test and README.md in this folder for the files of a case):
//
//     class StockQueryGolden : public Testing::GoldenTableTest {};
//
//     TEST_P(StockQueryGolden, ShowsTheExpectedTable)
//     {
//         StockQuery query;
//         query.member = memberNamed(criterion(u"member"_s, u"browser"_s));
//         ...
//         const Result<StockGrid> grid = runStockQuery(m_db, query);
//         ASSERT_TRUE(grid.ok()) << qPrintable(grid.error());
//         EXPECT_TRUE(Testing::sameTable(expected(), tableOf(*grid)));
//     }
//
//     INSTANTIATE_TEST_SUITE_P(Cases, StockQueryGolden, ::testing::ValuesIn(Testing::goldenCases(DOVRAK_TEST_DATA)),
//                              Testing::goldenCaseName);
namespace Dovrak::Testing {

// A table as text: the column titles and the rows of cells, each cell as the user sees it.
struct TextTable
{
    QStringList titles;
    QList<QStringList> rows;
};

// Reads tab-separated text: the first line holds the titles, each further line a row. "\r" before a
// line break is dropped, a last empty line ends the text; a row may leave out empty cells at its end
// (editors drop trailing tabs), but never has more cells than there are titles.
Result<TextTable> parseTsv(const QString &text);

// Basic data of a scenario, written as fixture rows.
struct ScenarioItem
{
    qint64 id = 0;
    QString number;
    QString name;
    QString model;
    QString unit;
    double minQty = 0;
    double maxQty = 0;
};

struct ScenarioWarehouse
{
    qint64 id = 0;
    QString number;
    QString name;
};

struct ScenarioLine
{
    qint64 item = 0;
    double qty = 0;
    double amount = 0;
};

// A bill to save through the bill engine. `stock1` is the receiving (or only) warehouse, `stock2` the
// sending warehouse of a transfer (0 for none). Quantities and amounts are as the bill stores them: a
// red bill's are negative.
struct ScenarioBill
{
    int billType = 0;
    QDate date;
    qint64 stock1 = 0;
    qint64 stock2 = 0;
    bool red = false;
    QList<ScenarioLine> lines;
    bool cancelled = false; // cancelled through the engine after it was saved
    int sourceLine = 0;     // its line in scenario.txt, for messages
};

struct Scenario
{
    QList<ScenarioItem> items;
    QList<ScenarioWarehouse> warehouses;
    QList<ScenarioBill> bills;
};

// Reads the scenario text (README.md): one directive a line, fields separated by "|"; a bad line is
// refused with its number and the reason.
Result<Scenario> parseScenario(const QString &text);

// Reads the criteria text: one "key = value" a line; "#" starts a comment line.
Result<QMap<QString, QString>> parseCriteria(const QString &text);

// Makes the scenario on an open account set (new, from the schema): items and warehouses as rows,
// then each bill saved through the bill engine in the order written (negative stock is kept: the
// scenario says what was saved) and cancelled through it where the scenario says so. Stops at the
// first bill the engine refuses, naming it.
Status buildScenario(const QSqlDatabase &db, const Scenario &scenario);

// Reads the scenario `text` and makes it on the account set, for the tests that write their scenario
// in their source: fails with the line or the bill that went wrong.
::testing::AssertionResult madeScenario(const QSqlDatabase &db, const QString &text);

// One case folder, read. A folder that cannot be read is still a case: `problem` says why, and its
// test fails with it rather than vanishing from the run.
struct GoldenCase
{
    QString name;
    QString folder;
    Scenario scenario;
    QMap<QString, QString> criteria;
    TextTable expected;
    QString problem;
};

// The case folders under `dataFolder` (every folder in it), by name. An empty or missing data folder
// gives one failing case that says so.
std::vector<GoldenCase> goldenCases(const QString &dataFolder);
std::vector<GoldenCase> goldenCases(const char *dataFolder);

// The test's name of a case: its folder name, with every character that is not a letter, a digit or
// "_" turned into "_".
std::string goldenCaseName(const ::testing::TestParamInfo<GoldenCase> &info);

// How failure messages show a case: by its name.
void PrintTo(const GoldenCase &goldenCase, std::ostream *out);

// How a report's grid is written as text to compare with a case's expected table.
struct TableTextForm
{
    int firstColumn = 0; // the columns before it are left out, as hidden columns always are
    // When set, a first column "row" names each row's kind: this word for a data row, "subtotal" or
    // "total", followed by " hidden" for a row the display hides.
    QString dataRowWord{};
};

// The shown columns of `table` as text, each cell as the user sees it. A column's title is its text in
// the first header row, followed by "/" and its text in the second where the table has one that is
// neither empty nor the same ("入库/数量").
TextTable textOfTable(const Report::Table &table, const TableTextForm &form = {});

// Passes when the tables are the same text cell by cell; otherwise names the titles that differ, the
// rows that are missing or extra, and every cell that differs (row, column title, expected, got).
::testing::AssertionResult sameTable(const TextTable &expected, const TextTable &actual);

// One line of a case's own directive file (such as basics.txt): the line trimmed, and its fields split
// at "|" and trimmed.
struct CaseDirective
{
    int line = 0; // its line in the file, from 1
    QString text;
    QStringList fields;
};

// A test of one case on a new account set (m_db) on which the case's scenario has been made. The test
// reads the criteria through criterion(); a criterion in the case that the test never read fails
// the test, so that a misspelt key cannot pass unnoticed.
class GoldenTableTest : public AccountSetTest, public ::testing::WithParamInterface<GoldenCase>
{
protected:
    void SetUp() override;
    void TearDown() override;

    const GoldenCase &goldenCase() const { return GetParam(); }
    const TextTable &expected() const { return GetParam().expected; }
    // The criterion `key`, or `fallback` when the case does not give it.
    QString criterion(const QString &key, const QString &fallback = QString());
    // A whole-number criterion; fails the test when the text is not a whole number.
    int intCriterion(const QString &key, int fallback);
    // Runs the statements of the case's before.sql (separated by ';'), when it has one: what a case
    // changes in the set beyond the bills it saves.
    void runCaseScript();
    // The directive lines of the case's file `fileName`, none when the case has no such file; empty
    // lines and lines that begin with "#" are left out. A file that cannot be read fails the test.
    QList<CaseDirective> caseDirectives(const QString &fileName);
    // The ids of the bills on the account set, in the order they were saved.
    QList<qint64> savedBillIds();

private:
    QSet<QString> m_read;
};

} // namespace Dovrak::Testing
