// The criteria rows of the query windows: one table of comparisons, one reading of numbers, rows
// joined with SQL's precedence, and faults worded by the caller.

#include "common/db/numbers.h"
#include "common/query/criteria.h"
#include "common/query/tests/memorytable.h"

#include <cmath>
#include <limits>

using namespace Dovrak;
using namespace Dovrak::Query;
using namespace Qt::StringLiterals;
using Query::Testing::list;

namespace {

// A plain decimal is an optional sign and ASCII digits with at most one point, which may lead or
// trail; blanks around it do not count. Group separators, exponents, hexadecimal, full-width
// digits and the words for NaN and infinity give no number. The last text is 1 followed by 400
// zeros, beyond the largest double (about 1.8e308), so it is refused too and does not become
// infinity.
TEST(ParseNumber, OnlyPlainFiniteDecimals)
{
    const struct
    {
        QString text;
        std::optional<double> number;
    } cases[] = {
        {u"12"_s, 12.0},
        {u" -3.5 "_s, -3.5},
        {u".5"_s, 0.5},
        {u"7."_s, 7.0},
        {u"+2"_s, 2.0},
        {u"0001234.50"_s, 1234.5},
        {QString(), std::nullopt},
        {u"  "_s, std::nullopt},
        {u"1,234.5"_s, std::nullopt},
        {u"1e3"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
        {u"NaN"_s, std::nullopt},
        {u"inf"_s, std::nullopt},
        {u"-inf"_s, std::nullopt},
        {u"0x10"_s, std::nullopt},
        {u"１２"_s, std::nullopt},
        {u"1 2"_s, std::nullopt},
        {u"--1"_s, std::nullopt},
        {u"."_s, std::nullopt},
        {u"abc"_s, std::nullopt},
        {u"1"_s + QString(400, u'0'), std::nullopt},
    };
    // Optionals are compared, so a refused text must give no number at all; a 0 in its place would
    // fail.
    for (const auto &c : cases)
        EXPECT_EQ(parseNumber(c.text), c.number) << qPrintable(c.text);
}

// What a number cell takes travels on as decimalText, which this reading takes whole: no figure a
// cell holds turns into a text it refuses.
TEST(ParseNumber, ReadsEveryFigureAsACellPassesItOn)
{
    // Each pair is the figure and what must be read back. The very small and very large ones are
    // those a general conversion writes with an exponent, a form parseNumber refuses. 0.1 + 0.2 is
    // 0.30000000000000004 as a double and must come back as 0.3, so decimalText drops the noise of
    // binary fractions.
    const std::pair<double, double> figures[] = {{0.00001, 0.00001},
                                                 {-0.000001, -0.000001},
                                                 {1e15, 1e15},
                                                 {123456789012.3456, 123456789012.3456},
                                                 {999999999999.99, 999999999999.99},
                                                 {0.1 + 0.2, 0.3}};
    for (const auto &[figure, read] : figures)
        EXPECT_EQ(parseNumber(decimalText(figure)), read) << figure;
}

// Order, captions and symbols are all fixed here. A caption is also the key comparisonOf looks up,
// so changing one changes which rows buildCriteria accepts.
TEST(Comparisons, OneTableInTheOrderOfTheDropDownLists)
{
    // Flattens each comparison to caption|symbol, so that one list comparison checks the order and
    // both texts.
    const auto shown = [](FieldType type) {
        QStringList list;
        for (const Comparison &c : comparisons(type))
            list.append(c.caption + u'|' + c.symbol);
        return list;
    };
    EXPECT_EQ(shown(FieldType::Number),
              (QStringList{u"大于|>"_s, u"大于等于|>="_s, u"等于|="_s, u"小于|<"_s, u"小于等于|<="_s, u"不等于|<>"_s}));
    // Symbols are compared to the character, down to the leading blank and the double blank in the
    // one for not empty.
    EXPECT_EQ(shown(FieldType::Text),
              (QStringList{u"等于|="_s, u"包含|Like"_s, u"不包含|Not like"_s, u"不等于|<>"_s, u"为空|Is null"_s,
                           u"不为空| is not  null"_s, u"大于等于|>="_s, u"小于等于|<="_s}));
    EXPECT_EQ(shown(FieldType::Date),
              (QStringList{u"等于|="_s, u"不等于|<>"_s, u"大于|>"_s, u"大于等于|>="_s, u"小于|<"_s, u"小于等于|<="_s}));
    EXPECT_TRUE(comparisons(FieldType::None).isEmpty());
    EXPECT_EQ(comparisonOf(FieldType::Text, u"包含"_s), Compare::Contains);
    // The lookup is per type: this caption exists for text but not for numbers. A row that mixes
    // them up is the fault ComparisonOfAnotherType below.
    EXPECT_EQ(comparisonOf(FieldType::Number, u"包含"_s), std::nullopt);
    EXPECT_EQ(comparisonOf(FieldType::Date, u"等于 "_s), std::nullopt) << "captions match exactly";
    // The type code is read as a number with blanks around it allowed, unlike the captions above,
    // where a trailing blank already fails. Unknown codes and an empty text give None, which has
    // no comparisons.
    EXPECT_EQ(fieldType(u" 3"_s), FieldType::Date);
    EXPECT_EQ(fieldType(u"1"_s), FieldType::Number);
    EXPECT_EQ(fieldType(u"4"_s), FieldType::None);
    EXPECT_EQ(fieldType(QString()), FieldType::None);
}

// A wording that shows every part of the fault, so that the tests see what the caller is handed.
QString spelled(const CriteriaFault &fault)
{
    // The fields are the error as its number, the row, the title and the value as text, as in
    // 2|1|标题 fqty|1,234.5. Title and value go into one call of arg, so a percent sign with a digit
    // in the title is not taken for a place to fill.
    return u"%1|%2|%3|%4"_s.arg(int(fault.error)).arg(fault.row).arg(fault.criterion.title, fault.valueText);
}

// The title is made from the field name but differs from it, so a fault text shows that the title
// was handed on and not the field.
Criterion row(const QString &connector, const QString &field, FieldType type, const QString &comparison,
              const QVariant &value = {})
{
    return {connector, u"标题 "_s + field, field, type, comparison, value};
}
Criterion qty(const QString &connector, const QString &comparison, const QVariant &value = {})
{
    return row(connector, u"fqty"_s, FieldType::Number, comparison, value);
}
Criterion memo(const QString &connector, const QString &comparison, const QVariant &value = {})
{
    return row(connector, u"fmemo"_s, FieldType::Text, comparison, value);
}
// The value has no default here: a date row with an empty value is refused (NoDate below), where a
// number row without one compares with zero.
Criterion date(const QString &connector, const QString &comparison, const QVariant &value)
{
    return row(connector, u"fdate"_s, FieldType::Date, comparison, value);
}

// One set of rows and the names of the records it must find. The names are listed in the order
// SetUp adds the records, since MemoryTable::names sorts by rowid.
struct RowsCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must be unique among the cases.
    const char *name;
    QList<Criterion> rows;
    QStringList found;
};

// Runs each case against a fresh in-memory table of the same five records, so no case sees what
// another did.
class CriteriaRows : public Query::Testing::MemoryTable, public ::testing::WithParamInterface<RowsCase>
{
protected:
    void SetUp() override
    {
        // Comes first because it opens the database and creates the table that add fills.
        MemoryTable::SetUp();
        // The records differ where comparisons easily go wrong: "ten" and "two" share a day but
        // one has a time, "five" has an empty memo where "nulls" has a NULL one, "one" holds both
        // LIKE wildcards, and "two" holds quotes that would end an SQL literal.
        add({{"ten", u"A1"_s, u"急用"_s, 10, u"2024-03-05"_s},
             {"two", u"A2"_s, u"x' or '1'='1"_s, 2, u"2024-03-05 16:30:00"_s},
             {"five", u"B1"_s, u""_s, 5.5, u"2024-03-20"_s},
             {"one", u"C1"_s, u"50%_off"_s, 1, u"2024-02-28"_s},
             {"nulls", u"D1"_s, {}, -1, {}}});
    }
};

const QString And = u"与"_s;
const QString Or = u"或"_s;

// Builds the condition and runs it in SQLite, so a case checks what is found and not how the SQL
// is written.
TEST_P(CriteriaRows, FindWhatTheySay)
{
    const Result<Condition> built = buildCriteria(GetParam().rows, spelled);
    // Must stop the test here, since the next line uses the condition, which exists only on
    // success.
    ASSERT_TRUE(built.ok()) << qPrintable(built.error());
    EXPECT_EQ(names(*built), GetParam().found) << qPrintable(built->sql());
}

// The records with a NULL memo or date drop out of the unequal and not-contains cases, as SQL
// comparisons with NULL are not true; only the empty comparison finds them. Date comparisons work
// on whole days: after 5 March does not find "two", at 16:30 that day. In AndBindsCloserThanOr
// "ten" matches by its quantity alone; read as (a or b) and c, its date of 5 March would drop it
// and leave only "five".
INSTANTIATE_TEST_SUITE_P(
    Rows, CriteriaRows,
    ::testing::Values(
        RowsCase{"NumberGreater", {qty({}, u"大于"_s, 5)}, list({"ten", "five"})},
        RowsCase{"NumberAtLeastTypedAsText", {qty({}, u"大于等于"_s, u" 5.5 "_s)}, list({"ten", "five"})},
        RowsCase{"NumberEqual", {qty({}, u"等于"_s, 2.0)}, list({"two"})},
        RowsCase{"NumberLess", {qty({}, u"小于"_s, u"2"_s)}, list({"one", "nulls"})},
        RowsCase{"NumberAtMost", {qty({}, u"小于等于"_s, u"2"_s)}, list({"two", "one", "nulls"})},
        RowsCase{"NumberNotEqual", {qty({}, u"不等于"_s, 10)}, list({"two", "five", "one", "nulls"})},
        RowsCase{"NumberWithoutValueComparesWithZero", {qty({}, u"大于"_s, QString())}, list({"ten", "two", "five", "one"})},
        RowsCase{"NumberOfNoValueAtAll", {qty({}, u"小于"_s)}, list({"nulls"})},
        RowsCase{"TextEqualTakesAQuoteLiterally", {memo({}, u"等于"_s, u"x' or '1'='1"_s)}, list({"two"})},
        RowsCase{"TextContainsPercentLiterally", {memo({}, u"包含"_s, u"%"_s)}, list({"one"})},
        RowsCase{"TextContainsUnderscoreLiterally", {memo({}, u"包含"_s, u"_"_s)}, list({"one"})},
        RowsCase{"TextContainsBackslashLiterally", {memo({}, u"包含"_s, u"\\"_s)}, list({})},
        RowsCase{"TextNotContains", {memo({}, u"不包含"_s, u"用"_s)}, list({"two", "five", "one"})},
        RowsCase{"TextNotEqual", {memo({}, u"不等于"_s, u"急用"_s)}, list({"two", "five", "one"})},
        RowsCase{"TextNotEqualToNothing", {memo({}, u"不等于"_s)}, list({"ten", "two", "one"})},
        RowsCase{"TextEqualToNothingIsTheEmptyText", {memo({}, u"等于"_s)}, list({"five"})},
        RowsCase{"EmptyTextAndNullAreEmpty", {memo({}, u"为空"_s, u"ignored"_s)}, list({"five", "nulls"})},
        RowsCase{"NotEmpty", {memo({}, u"不为空"_s)}, list({"ten", "two", "one"})},
        RowsCase{"TextAtLeast", {row({}, u"fcode"_s, FieldType::Text, u"大于等于"_s, u"B1"_s)}, list({"five", "one", "nulls"})},
        RowsCase{"TextAtMost", {row({}, u"fcode"_s, FieldType::Text, u"小于等于"_s, u"A2"_s)}, list({"ten", "two"})},
        RowsCase{"DateEqualIsTheWholeDay", {date({}, u"等于"_s, QDate(2024, 3, 5))}, list({"ten", "two"})},
        RowsCase{"DateNotEqual", {date({}, u"不等于"_s, QDate(2024, 3, 5))}, list({"five", "one"})},
        RowsCase{"DateAfter", {date({}, u"大于"_s, QDate(2024, 3, 5))}, list({"five"})},
        RowsCase{"DateFrom", {date({}, u"大于等于"_s, QDate(2024, 3, 5))}, list({"ten", "two", "five"})},
        RowsCase{"DateBefore", {date({}, u"小于"_s, QDate(2024, 3, 5))}, list({"one"})},
        RowsCase{"DateUpToTypedAsText", {date({}, u"小于等于"_s, u"2024-03-05"_s)}, list({"ten", "two", "one"})},
        RowsCase{"DateTimeValueIsItsDay", {date({}, u"等于"_s, QDateTime(QDate(2024, 3, 20), QTime(9, 0)))}, list({"five"})},
        RowsCase{"OrOfTwo", {qty({}, u"大于"_s, 5), memo(Or, u"包含"_s, u"x"_s)}, list({"ten", "two", "five"})},
        // a 或 b 与 c is a or (b and c), not (a or b) and c.
        RowsCase{"AndBindsCloserThanOr",
                 {qty({}, u"大于"_s, 8), row(Or, u"fcode"_s, FieldType::Text, u"等于"_s, u"b1"_s),
                  date(And, u"大于"_s, QDate(2024, 3, 10))},
                 list({"ten", "five"})},
        RowsCase{"AndThenOr", {qty({}, u"大于"_s, 1), memo(And, u"为空"_s), qty(Or, u"小于"_s, 0)}, list({"five", "nulls"})},
        RowsCase{"FirstCountingRowOpensWhateverItsConnector", {{}, {}, qty(Or, u"大于"_s, 5)}, list({"ten", "five"})},
        RowsCase{"RowWithoutComparisonIsPassedOver", {qty({}, QString(), 5), memo(And, u"包含"_s, u"急"_s)}, list({"ten"})},
        RowsCase{
            "LaterRowWithoutConnectorIsPassedOver", {qty({}, u"大于"_s, 5), memo({}, u"包含"_s, u"x"_s)}, list({"ten", "five"})},
        RowsCase{"NoFieldIsPassedOver",
                 {{{}, u"无"_s, {}, FieldType::None, u"等于"_s, u"x"_s}, qty(Or, u"小于"_s, 2)},
                 list({"one", "nulls"})},
        RowsCase{"NoCountingRowFindsEverything",
                 {{}, {And, u"无"_s, {}, FieldType::None, {}, {}}},
                 list({"ten", "two", "five", "one", "nulls"})}),
    [](const ::testing::TestParamInfo<RowsCase> &info) { return std::string(info.param.name); });

// Checks the condition's own text and values, which running it as above would not show.
TEST(CriteriaPiece, BindsEveryValueAndNamesItsColumns)
{
    const Result<Condition> two = buildCriteria({qty({}, u"大于"_s, 5), memo(Or, u"包含"_s, u"x"_s)}, spelled);
    ASSERT_TRUE(two.ok());
    // Column names are quoted in the text while values appear only as placeholders. The ESCAPE
    // clause is what lets a wildcard in the value stand for itself.
    EXPECT_EQ(two->sql(), u"\"fqty\" > ? OR \"fmemo\" LIKE ? ESCAPE '\\'"_s);
    // The brackets are needed because AND binds closer than OR: without them the clause put in
    // front would apply to the first row only.
    EXPECT_EQ(two->andClause(), u" AND (\"fqty\" > ? OR \"fmemo\" LIKE ? ESCAPE '\\')"_s);
    // Values stand in the order of their placeholders. The integer 5 is bound as the double 5.0,
    // and the text searched for gets its wildcards here, in the value.
    EXPECT_EQ(two->values(), (QVariantList{5.0, u"%x%"_s}));
    EXPECT_EQ(two->columns(), (QStringList{u"fqty"_s, u"fmemo"_s}));
    // A blank row and a row without a comparison do not count, so the result is an empty condition
    // and not a fault.
    const Result<Condition> none = buildCriteria({{}, memo(And, QString())}, spelled);
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isEmpty());
}

// Rows that must not build, with the kind of failure and the exact text expected from spelled.
struct FaultCase
{
    const char *name;
    QList<Criterion> rows;
    Failure kind;
    QString spelled;
};

// The first number of each text is the error itself: 0 for the field name, 1 for the comparison, 2
// for the number and 3 for the date. Reordering the errors changes these texts.
TEST(CriteriaFaults, NameTheRowAndAreWordedByTheCaller)
{
    // A value that is already a double is checked as well as typed text; NaN and infinity are
    // refused in both forms.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The row in a fault counts from 1 and includes rows passed over: in "Letters" the first row
    // is blank, yet the fault is in row 2. A field name goes into the SQL text and not into a
    // bound value, so one that is no plain name fails, and as an Error where the other cases are
    // Refused.
    const FaultCase cases[] = {
        {"ThousandsSeparator", {qty({}, u"大于"_s, u"1,234.5"_s)}, Failure::Refused, u"2|1|标题 fqty|1,234.5"_s},
        {"Exponent", {qty({}, u"大于"_s, 5), qty(And, u"大于"_s, u"1e3"_s)}, Failure::Refused, u"2|2|标题 fqty|1e3"_s},
        {"NanText", {qty({}, u"等于"_s, u"nan"_s)}, Failure::Refused, u"2|1|标题 fqty|nan"_s},
        {"InfText", {qty({}, u"等于"_s, u"inf"_s)}, Failure::Refused, u"2|1|标题 fqty|inf"_s},
        {"NanNumber", {qty({}, u"等于"_s, nan)}, Failure::Refused, u"2|1|标题 fqty|nan"_s},
        {"InfNumber", {qty({}, u"等于"_s, -inf)}, Failure::Refused, u"2|1|标题 fqty|-inf"_s},
        {"Letters", {Criterion{}, qty(Or, u"大于"_s, u"abc"_s)}, Failure::Refused, u"2|2|标题 fqty|abc"_s},
        {"NotADate", {date({}, u"等于"_s, u"not a date"_s)}, Failure::Refused, u"3|1|标题 fdate|not a date"_s},
        {"NoDate", {date({}, u"等于"_s, QString())}, Failure::Refused, u"3|1|标题 fdate|"_s},
        {"ComparisonOfAnotherType", {qty({}, u"包含"_s, 1)}, Failure::Refused, u"1|1|标题 fqty|1"_s},
        {"TypeWithoutComparisons", {row({}, u"fqty"_s, FieldType::None, u"等于"_s, 1)}, Failure::Refused, u"1|1|标题 fqty|1"_s},
        {"FieldNameThatIsNoName",
         {row({}, u"fqty) OR (1=1"_s, FieldType::Number, u"大于"_s, 1)},
         Failure::Error,
         u"0|1|标题 fqty) OR (1=1|1"_s},
    };
    for (const FaultCase &c : cases) {
        SCOPED_TRACE(c.name);
        const Result<Condition> built = buildCriteria(c.rows, spelled);
        // Ends the whole test at the first case that builds, as there would be no error to
        // compare; the trace above names that case.
        ASSERT_FALSE(built.ok());
        EXPECT_EQ(built.kind(), c.kind);
        // The error is exactly what the caller's function returned, with nothing added around it.
        EXPECT_EQ(built.error(), c.spelled);
    }
}

// Adds the two tables readCriteriaFields reads: the definitions of the fields and the classes they
// refer to.
class CriteriaFields : public Query::Testing::MemoryTable
{
protected:
    void SetUp() override
    {
        MemoryTable::SetUp();
        ASSERT_TRUE(Db::execute(m_db,
                                u"CREATE TABLE tblFindInfoEntry2 (ftypeid INTEGER, fEntryId INTEGER, fFieldName TEXT, "
                                "fTitleName TEXT, fNumType TEXT, fItemClassId INTEGER, fNumberName TEXT)"_s));
        ASSERT_TRUE(Db::execute(m_db, u"CREATE TABLE tblItemClass (fitemclassid INTEGER, fItemType INTEGER)"_s));
        // Class 99, which a definition below refers to, is left out on purpose to test a reference
        // that leads nowhere.
        ASSERT_TRUE(Db::execute(m_db, u"INSERT INTO tblItemClass VALUES (3, 0), (7, 1)"_s));
        // The entries are inserted out of order (3, 1, 2, 4, 5), so that the order read back can
        // come only from sorting by fEntryId. Type 10 belongs to another definition and must not
        // appear under 9.
        ASSERT_TRUE(Db::execute(m_db,
                                u"INSERT INTO tblFindInfoEntry2 VALUES "
                                "(9, 3, 'fitemidnumber', '货品代码', '2', 3, '0'), "
                                "(9, 1, 'fbillno', '单据编号', '2', 0, NULL), "
                                "(9, 2, 'fqty', '', '1', NULL, NULL), "
                                "(9, 4, 'funit', '单位', '2', 7, '1'), "
                                "(9, 5, 'fx', '未知类', '2', 99, '0'), "
                                "(10, 1, 'fother', '别的', '1', 0, '0')"_s));
    }
};

TEST_F(CriteriaFields, AreTheDefinitionRowsInEntryOrder)
{
    const Result<QList<CriteriaField>> fields = readCriteriaFields(m_db, 9);
    ASSERT_TRUE(fields.ok()) << qPrintable(fields.error());
    QStringList seen;
    // Joins all six members in one text, so that an empty one shows as nothing between two commas.
    for (const CriteriaField &f : *fields)
        seen.append(u"%1,%2,%3,%4,%5,%6"_s.arg(f.title, f.fieldName, f.numType, f.classId, f.numberName, f.classKind));
    // A NULL class or number name reads as an empty text. The kind comes from tblItemClass and is
    // 0 where there is no class or the class is not found: "fx" with class 99 stays in the list,
    // while "funit" gets 1 from class 7.
    EXPECT_EQ(seen,
              (QStringList{u"单据编号,fbillno,2,0,,0"_s, u",fqty,1,,,0"_s, u"货品代码,fitemidnumber,2,3,0,0"_s,
                           u"单位,funit,2,7,1,1"_s, u"未知类,fx,2,99,0,0"_s}));
    // The third argument limits how many fields are read, here 2 of the 5.
    const Result<QList<CriteriaField>> two = readCriteriaFields(m_db, 9, 2);
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(two->size(), 2);
    // A type without definitions is an empty list and not a failure.
    EXPECT_TRUE(readCriteriaFields(m_db, 11)->isEmpty());
}

} // namespace
