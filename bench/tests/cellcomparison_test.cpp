// The benchmarks' comparison of a report's cells with a reference's: the text the report shows beside
// the reference's figure written at the decimals the reference knows its column shows.

#include "bench/cellcomparison.h"
#include "bench/tests/plantedreport.h"
#include "common/report/table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace Dovrak;
using namespace Dovrak::Bench;
using namespace Qt::StringLiterals;

namespace {

// A report of one figure column in `format` and one row holding `held`. Where `planted` is given, the
// report shows that text for the figure instead of what its format gives: a program whose formatting
// went wrong.
Testing::PlantedReport oneFigureReport(const QString &format, double held, const std::optional<QString> &planted)
{
    Report::Table table({Report::numberColumn({u"金额"_s}, format)});
    table.setNumber(table.appendRow(), 0, held);
    if (!planted)
        return Testing::PlantedReport(std::move(table));
    return Testing::PlantedReport(std::move(table), [planted](const Report::Table &, int, int) { return *planted; });
}

const double JustBelowTie = std::nextafter(2.675, 0.0);

struct ShownCase
{
    const char *what;
    QString format;
    double held;
    std::optional<QString> planted;
    double reference; // the reference's figure, written to two decimals
    bool same;
};

TEST(CellComparison, TheTextAReportShowsIsSetBesideTheReferencesFigureWrittenAtItsDecimals)
{
    const ShownCase cases[] = {
        {"a tie shown as the rules round it", u"#,###.##"_s, 2.675, std::nullopt, 2.675, true},
        {"a tie the reference's double misses from below", u"#,###.##"_s, 2.675, std::nullopt, JustBelowTie, true},
        {"a tie rounded the other way", u"#,###.##"_s, 2.675, u"2.67"_s, 2.675, false},
        {"a tie rounded the other way, the reference's double below it", u"#,###.##"_s, JustBelowTie, u"2.67"_s, JustBelowTie,
         false},
        {"a column shown one decimal short", u"#,###.#"_s, 2.675, std::nullopt, 2.675, false},
        {"a column one decimal short on a figure it shows whole", u"#,###.#"_s, 2.5, std::nullopt, 2.5, false},
        {"a column shown with a decimal more", u"#,###.###"_s, 2.675, std::nullopt, 2.675, false},
        {"grouped, with its decimals always shown", u"#,###0.00"_s, 1234.5, std::nullopt, 1234.5, true},
        {"grouped, a digit off", u"#,###0.00"_s, 1234.5, u"1,234.60"_s, 1234.5, false},
        {"zero, shown empty", u"#,###.##"_s, 0.0, std::nullopt, 0.0, true},
        {"a figure shown empty", u"#,###.##"_s, 0.5, QString(), 0.5, false},
    };
    for (const ShownCase &c : cases) {
        const Testing::PlantedReport report = oneFigureReport(c.format, c.held, c.planted);
        ReportComparison comparison({.what = QString::fromUtf8(c.what)}, report, {2});
        comparison.expect({Report::RowKind::Data, {Cell(c.reference)}});
        EXPECT_EQ(comparison.finish(), c.same) << c.what;
    }
}

// The cells alone, without the decimals of the report's formats set beside the reference's: the text of
// a column one decimal short differs by itself.
TEST(CellComparison, ACellShownWithADecimalTooFewDiffersByItsText)
{
    const ShownRow expected{Report::RowKind::Data, {Cell(2.675)}};
    for (const auto &[shown, same] : {std::pair(u"2.68"_s, true), std::pair(u"2.7"_s, false), std::pair(u"2.67"_s, false)}) {
        RowComparison comparison({.what = u"one cell"_s}, {2});
        const ShownRow checked{Report::RowKind::Data, {textCell(shown)}};
        comparison.compare(1, &checked, &expected);
        EXPECT_EQ(comparison.finish(1, 1), same) << shown.toStdString();
    }
}

// The decimals a list column's format shows: a number pattern's, none for an empty format or a date's.
TEST(CellComparison, TheDecimalsOfAFormatAreThoseOfANumberPatternAlone)
{
    const std::pair<QString, ShownDecimals> cases[] = {
        {u"#,###0.00"_s, 2}, {u"#,###.##"_s, 2}, {u"#,###"_s, 0}, {QString(), std::nullopt}, {u"yyyy-mm-dd"_s, std::nullopt},
    };
    for (const auto &[format, decimals] : cases)
        EXPECT_EQ(shownDecimals(format), decimals) << format.toStdString();
}

struct StoredCase
{
    const char *what;
    double stored; // as the program left it
    double reference;
    std::optional<int> decimals;
    bool same;
};

// A figure the program stores rather than shows (current stock, what a cost run leaves) is written at
// the reference's decimals as the reference's is, and what decides is the text: two figures of one sum,
// added up in other orders, are one figure where they show one text and two where they do not.
TEST(CellComparison, AStoredFigureIsWrittenAtTheReferencesDecimalsAsTheReferencesIs)
{
    const StoredCase cases[] = {
        {"the tie rounded as shown", 2.68, 2.675, 2, true},
        {"the double just below the tie, the same decimal", JustBelowTie, 2.675, 2, true},
        {"the tie rounded the other way", 2.67, 2.675, 2, false},
        {"a cent off", 2.69, 2.68, 2, false},
        {"one sum added up in another order, the same text", 2.6800000000001, 2.68, 2, true},
        {"a sum a little below the tie, shown a cent lower", 2.6749999999999, 2.675, 2, false},
        // One price of a cost run, its sums added up in the program's order and in the reference's: the
        // program shows 18.66 beside 18.65.
        {"one sum on either side of a tie by the order of its additions", 18.655000000000157, 18.654999999999745, 2, false},
        {"a figure rounded the other way at a tie", 18.65, 18.655000000000157, 2, false},
        {"a cent off a large sum", 2e10 + 0.01, 2e10, 2, false},
        {"a unit of the fourth decimal off a large sum", 1.2e8 + 1e-4, 1.2e8, 4, false},
        {"a sum the double misses by its last bits", 0.1 + 0.2, 0.3, std::nullopt, true},
        {"another figure at fifteen digits", 0.300000000000001, 0.3, std::nullopt, false},
    };
    for (const StoredCase &c : cases) {
        RowComparison comparison({.what = QString::fromUtf8(c.what)}, {c.decimals});
        const ShownRow checked{Report::RowKind::Data, {Cell(c.stored)}};
        const ShownRow expected{Report::RowKind::Data, {Cell(c.reference)}};
        comparison.compare(1, &checked, &expected);
        EXPECT_EQ(comparison.finish(1, 1), c.same) << c.what;
    }
}

} // namespace
