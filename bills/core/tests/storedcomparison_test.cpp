// How a change sets what it writes beside what is stored, without a database: the values a line is
// written with, converted once whichever way the line is reached, and the verdict on each column.

#include "bills/core/storedcomparison.h"
#include "testsupport/qstringprinting.h"

#include <gtest/gtest.h>

#include <QDate>

#include <cmath>
#include <limits>
#include <ostream>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Db::Affinity;
using StoredKind = Bills::StoredValue::Kind;
using Verdict = Bills::StoredVerdict;

Bills::StoredValue nullStored()
{
    return {};
}
Bills::StoredValue wholeStored(qint64 whole)
{
    return {StoredKind::Whole, whole, 0, {}};
}
Bills::StoredValue figureStored(double figure)
{
    return {StoredKind::Figure, 0, figure, {}};
}
Bills::StoredValue textStored(std::string_view utf8)
{
    return {StoredKind::Text, 0, 0, utf8};
}

struct VerdictCase
{
    const char *name;
    Bills::StoredValue stored;
    QVariant written;
    Affinity affinity;
    Verdict verdict;
};

void PrintTo(const VerdictCase &c, std::ostream *out)
{
    *out << c.name;
}

class Verdicts : public ::testing::TestWithParam<VerdictCase>
{ };

// Holds: the same kind and value, texts byte for byte. Differs: a number into a column that keeps
// numbers or anything, where the column holds NULL or another number. Everything else is put to SQLite,
// which applies the column's affinity (and compares texts byte for byte, whatever their collation).
TEST_P(Verdicts, AreTheValuesOwnWhereTheyDecide)
{
    const VerdictCase &c = GetParam();
    EXPECT_EQ(Bills::compareStored(c.stored, c.written, c.affinity), c.verdict);
}

const double TwoToThe63 = 9223372036854775808.0; // 2^63: no whole number SQLite keeps

INSTANTIATE_TEST_SUITE_P(
    Columns, Verdicts,
    ::testing::Values(
        VerdictCase{"null_null", nullStored(), QVariant(), Affinity::Integer, Verdict::Holds},
        VerdictCase{"null_zero", nullStored(), qint64(0), Affinity::Integer, Verdict::Differs},
        VerdictCase{"null_zero_figure_anything", nullStored(), 0.0, Affinity::Blob, Verdict::Differs},
        VerdictCase{"null_empty_text", nullStored(), u""_s, Affinity::Text, Verdict::AskSqlite},
        VerdictCase{"whole_same", wholeStored(5), qint64(5), Affinity::Integer, Verdict::Holds},
        VerdictCase{"whole_other", wholeStored(5), qint64(6), Affinity::Integer, Verdict::Differs},
        VerdictCase{"whole_null", wholeStored(5), QVariant(), Affinity::Integer, Verdict::AskSqlite},
        VerdictCase{"whole_int", wholeStored(5), 6, Affinity::Numeric, Verdict::Differs},
        VerdictCase{"whole_same_figure", wholeStored(5), 5.0, Affinity::Integer, Verdict::AskSqlite},
        VerdictCase{"whole_other_figure", wholeStored(5), 5.5, Affinity::Real, Verdict::Differs},
        VerdictCase{"whole_least_as_figure", wholeStored(std::numeric_limits<qint64>::min()), -TwoToThe63, Affinity::Real,
                    Verdict::AskSqlite},
        VerdictCase{"whole_past_wholes", wholeStored(std::numeric_limits<qint64>::max()), TwoToThe63, Affinity::Real,
                    Verdict::Differs},
        VerdictCase{"whole_into_text", wholeStored(5), qint64(6), Affinity::Text, Verdict::AskSqlite},
        VerdictCase{"whole_text", wholeStored(5), u"5"_s, Affinity::Integer, Verdict::AskSqlite},
        VerdictCase{"figure_same", figureStored(0.1), 0.1, Affinity::Real, Verdict::Holds},
        VerdictCase{"figure_next", figureStored(0.1), std::nextafter(0.1, 1.0), Affinity::Real, Verdict::Differs},
        VerdictCase{"figure_whole_same", figureStored(5.0), qint64(5), Affinity::Real, Verdict::AskSqlite},
        VerdictCase{"figure_whole_other", figureStored(5.0), qint64(6), Affinity::Blob, Verdict::Differs},
        VerdictCase{"figure_not_finite", figureStored(5.0), std::numeric_limits<double>::infinity(), Affinity::Real,
                    Verdict::AskSqlite},
        VerdictCase{"text_same", textStored("abc"), u"abc"_s, Affinity::Text, Verdict::Holds},
        VerdictCase{"text_other_case", textStored("abc"), u"ABC"_s, Affinity::Text, Verdict::AskSqlite},
        VerdictCase{"text_same_chinese", textStored("甲乙"), u"甲乙"_s, Affinity::Text, Verdict::Holds},
        VerdictCase{"text_other_chinese", textStored("甲乙"), u"甲丙"_s, Affinity::Text, Verdict::AskSqlite},
        VerdictCase{"text_latin1_is_not_utf8", textStored("\xc3\xa9"), u"\u00c3\u00a9"_s, Affinity::Text, Verdict::AskSqlite},
        VerdictCase{"text_null_text_into_numbers", textStored(""), QString(), Affinity::Numeric, Verdict::AskSqlite},
        VerdictCase{"text_number", textStored("5"), qint64(5), Affinity::Integer, Verdict::AskSqlite},
        VerdictCase{"text_date", textStored("1900-01-01"), u"1900-01-01"_s, Affinity::Numeric, Verdict::Holds},
        VerdictCase{"other_text", Bills::StoredValue{StoredKind::Other, 0, 0, "abc"}, u"abc"_s, Affinity::Blob,
                    Verdict::AskSqlite}),
    [](const ::testing::TestParamInfo<VerdictCase> &info) { return std::string(info.param.name); });

// The values a line is written with: a date as its text, an empty date as the set's blank date, a null
// text into a column of texts as '' and elsewhere as it is (NULL); a line without such values is the
// draft's own list.
TEST(WrittenValues, AreTheValuesAsTheBillTablesKeepThem)
{
    const Bills::ColumnComparison comparison(
        {Affinity::Numeric, Affinity::Numeric, Affinity::Numeric, Affinity::Text, Affinity::Integer, Affinity::Real});
    const QVariantList line{QDate(2024, 4, 1), QDate(), QDate(1900, 1, 1), QString(), QString(), 2.5};
    EXPECT_FALSE(comparison.writtenAsGiven(line));
    const QVariantList written = comparison.written(line);
    ASSERT_EQ(written.size(), line.size());
    EXPECT_EQ(written.at(0), QVariant(u"2024-04-01"_s));
    EXPECT_EQ(written.at(1), QVariant(u"1900-01-01"_s));
    EXPECT_EQ(written.at(2), QVariant(u"1900-01-01"_s));
    EXPECT_EQ(written.at(3).typeId(), QMetaType::QString);
    EXPECT_FALSE(written.at(3).toString().isNull()) << "an empty text, not NULL";
    EXPECT_TRUE(written.at(4).toString().isNull()) << "a column of numbers takes NULL";
    EXPECT_EQ(written.at(5), QVariant(2.5));

    const QVariantList plain{u"2024-04-01"_s, u""_s, u"1900-01-01"_s, u"甲"_s, QString(), 2.5};
    EXPECT_TRUE(comparison.writtenAsGiven(plain));
    EXPECT_EQ(comparison.written(plain).constData(), plain.constData()) << "shared, not copied";
}

// Each line is converted the first time it is asked for, and once: a line the draft holds as stored
// the same as any other, so that a change that reads it after all writes what a new bill would.
TEST(WrittenValues, AreConvertedOnceForEveryLineAskedFor)
{
    const Bills::ColumnComparison comparison({Affinity::Integer, Affinity::Numeric, Affinity::Text});
    QList<Bills::BillLine> lines{{1, {qint64(7), QDate(), QString()}, true},
                                 {2, {qint64(8), QDate(2024, 4, 1), u"甲"_s}, false},
                                 {3, {qint64(9), u"1900-01-01"_s, u""_s}, true}};
    Bills::WrittenLines written(lines, comparison);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariantList &first = written.of(i);
        EXPECT_EQ(&written.of(i), &first) << "converted once";
        EXPECT_EQ(first, comparison.written(lines.at(i).values));
    }
    EXPECT_EQ(written.of(0), (QVariantList{qint64(7), u"1900-01-01"_s, u""_s})) << "held as stored, converted all the same";
    EXPECT_EQ(written.of(1), (QVariantList{qint64(8), u"2024-04-01"_s, u"甲"_s}));
    EXPECT_EQ(&written.of(2), &lines.at(2).values) << "nothing to convert: the draft's own list";
}

} // namespace
