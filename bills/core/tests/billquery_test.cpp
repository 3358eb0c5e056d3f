// The conditions of the bill query window: the advanced grid, the simple criteria and the choice
// lists, compiled to bound SQL and run against transfer bills.

#include "bills/core/billkind.h"
#include "bills/core/billquery.h"
#include "bills/core/tests/billquerytesting.h"
#include "common/db/identifiers.h"

#include <limits>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;
using Bills::CriteriaRow;
using Bills::FieldType;
using Testing::lines;

namespace {

// The title is made up and differs from the field name, so a condition built from the title
// instead of the field would not find its column.
CriteriaRow row(const QString &connector, const QString &field, FieldType type, const QString &comparison, const QVariant &value)
{
    return {connector, u"title of "_s + field, field, type, comparison, value};
}
// The value is a QVariant, so a case can pass a real number, text as typed in the grid, or
// nothing.
CriteriaRow qty(const QString &connector, const QString &comparison, const QVariant &value)
{
    return row(connector, u"fqty"_s, FieldType::Number, comparison, value);
}
// The value may be left out for 为空 and 不为空, which need none, and to try a comparison whose value
// was not entered.
CriteriaRow memo(const QString &connector, const QString &comparison, const QVariant &value = {})
{
    return row(connector, u"fmemory"_s, FieldType::Text, comparison, value);
}
CriteriaRow date(const QString &connector, const QString &comparison, const QVariant &value)
{
    return row(connector, u"fdate"_s, FieldType::Date, comparison, value);
}
// Stands for a grid line left blank. It has no field and no comparison, so it must add nothing to
// the condition.
const CriteriaRow EmptyRow;

// One filled-in grid and the exact set of lines it must find; a line too many fails the case just
// like a missing one.
struct AdvancedCase
{
    const char *name;
    QList<CriteriaRow> rows;
    QSet<QString> found;
};

// The connector is passed as its Chinese caption. Both constants must stay above AdvancedCases,
// whose initialiser copies them: objects at namespace scope in one file are initialised in the
// order they are defined.
const QString And = u"与"_s;
const QString Or = u"或"_s;

// In AndBindsCloserThanOr, A1 matches by quantity and B1 by item and date together. Grouping from
// left to right would apply the date to A1 as well, and its 5 March is not after 10 March, so only
// B1 would be left. An empty number compares as 0 and an empty text as the empty text, whereas a
// row lacking its comparison, or a later row lacking its connector, is dropped. The first row that
// counts needs no connector, and one it has is ignored.
const AdvancedCase AdvancedCases[] = {
    {"NumberGreater", {qty({}, u"大于"_s, 5)}, lines({"A1"})},
    {"NumberEqualTypedAsText", {qty({}, u"等于"_s, u" 2 "_s)}, lines({"A2"})},
    {"NumberNotEqual", {qty({}, u"不等于"_s, 10)}, lines({"A2", "B1", "C1"})},
    {"NumberWithoutValueComparesWithZero", {qty({}, u"大于"_s, QString())}, lines({"A1", "A2", "B1", "C1"})},
    {"NumberOrText", {qty({}, u"大于"_s, 5), memo(Or, u"包含"_s, u"x"_s)}, lines({"A1", "A2"})},
    {"AndBindsCloserThanOr",
     {qty({}, u"大于"_s, 8), row(Or, u"fitemidNumber"_s, FieldType::Text, u"等于"_s, u"01.008"_s),
      date(And, u"大于"_s, QDate(2024, 3, 10))},
     lines({"A1", "B1"})},
    {"QuoteMatchesLiterally", {memo({}, u"等于"_s, u"x' or '1'='1"_s)}, lines({"A2"})},
    {"PercentIsNoWildcard", {memo({}, u"包含"_s, u"%"_s)}, lines({"C1"})},
    {"UnderscoreIsNoWildcard", {memo({}, u"包含"_s, u"_"_s)}, lines({"C1"})},
    {"BackslashIsNoEscape", {memo({}, u"包含"_s, u"\\"_s)}, lines({})},
    {"NotContains", {memo({}, u"不包含"_s, u"用"_s)}, lines({"A2", "B1", "C1"})},
    {"TextNotEqual", {memo({}, u"不等于"_s, u"急用"_s)}, lines({"A2", "B1", "C1"})},
    {"TextWithoutValueComparesWithTheEmptyText", {memo({}, u"不等于"_s)}, lines({"A1", "A2", "C1"})},
    {"EmptyTextCountsAsEmpty", {memo({}, u"为空"_s, u"ignored"_s)}, lines({"B1"})},
    {"NotEmpty", {memo({}, u"不为空"_s)}, lines({"A1", "A2", "C1"})},
    {"TextAtLeast", {row({}, u"fitemidNumber"_s, FieldType::Text, u"大于等于"_s, u"01.008"_s)}, lines({"A2", "B1"})},
    {"TextAtMost", {row({}, u"fitemidNumber"_s, FieldType::Text, u"小于等于"_s, u"01.007"_s)}, lines({"A1", "C1"})},
    {"DateEqual", {date({}, u"等于"_s, QDate(2024, 3, 5))}, lines({"A1", "A2"})},
    {"DateNotEqual", {date({}, u"不等于"_s, QDate(2024, 3, 5))}, lines({"B1", "C1"})},
    {"DateAfter", {date({}, u"大于"_s, QDate(2024, 3, 5))}, lines({"B1"})},
    {"DateFrom", {date({}, u"大于等于"_s, QDate(2024, 3, 5))}, lines({"A1", "A2", "B1"})},
    {"DateBefore", {date({}, u"小于"_s, QDate(2024, 3, 5))}, lines({"C1"})},
    {"DateUpTo", {date({}, u"小于等于"_s, u"2024-03-05"_s)}, lines({"A1", "A2", "C1"})},
    {"FirstCountingRowOpensWhateverItsConnector", {EmptyRow, EmptyRow, qty(Or, u"大于"_s, 5)}, lines({"A1"})},
    {"RowWithoutComparisonIsSkipped", {qty({}, QString(), 5), memo(And, u"包含"_s, u"急"_s)}, lines({"A1"})},
    {"RowWithoutConnectorIsSkipped", {qty({}, u"大于"_s, 5), memo({}, u"包含"_s, u"x"_s)}, lines({"A1"})},
    {"NoCountingRowFindsEverything",
     {EmptyRow, {u"与"_s, u"无"_s, {}, FieldType::None, {}, {}}},
     lines({"A1", "A2", "B1", "C1"})},
};

class BillQuery : public Testing::BillQueryTest
{ };

// Joins the database fixture with the parameter interface, since every case both reads a grid and
// runs its condition against the bills.
class AdvancedCriteria : public Testing::BillQueryTest, public ::testing::WithParamInterface<AdvancedCase>
{ };

TEST_P(AdvancedCriteria, FindTheLinesThatMatch)
{
    // The rows are compiled first and the query is run only if that succeeded, so a refused grid
    // shows its own message and not a wrong set of lines.
    const Result<Query::Condition> criteria = Bills::buildSeekSQL(GetParam().rows);
    ASSERT_TRUE(criteria.ok()) << qPrintable(criteria.error());
    EXPECT_EQ(find(*criteria), GetParam().found) << qPrintable(criteria->sql());
}

// Each array entry runs as a test of its own with a fresh fixture, so no case depends on the one
// before it.
INSTANTIATE_TEST_SUITE_P(Rows, AdvancedCriteria, ::testing::ValuesIn(AdvancedCases),
                         [](const ::testing::TestParamInfo<AdvancedCase> &info) { return std::string(info.param.name); });

TEST(AdvancedCriteriaPiece, StaysOneConditionAndIsEmptyWithoutRows)
{
    const Result<Query::Condition> two = Bills::buildSeekSQL({qty({}, u"大于"_s, 5), memo(Or, u"包含"_s, u"x"_s)});
    ASSERT_TRUE(two.ok());
    // Joined to the other conditions of the list query, the two rows stay one group.
    EXPECT_TRUE(two->andClause().startsWith(u" AND ("_s)) << qPrintable(two->andClause());
    EXPECT_TRUE(two->andClause().endsWith(u")"_s));
    // A single opening bracket means one group around both rows. Without it, an OR inside the grid
    // would let lines past the other conditions joined with AND.
    EXPECT_EQ(two->andClause().count(u'('), 1);
    // Values are bound in row order. The integer 5 arrives as the double 5.0, and the text for 包含
    // gets its percent signs in the bound value, not in the SQL.
    EXPECT_EQ(two->values(), (QVariantList{5.0, u"%x%"_s}));
    EXPECT_EQ(two->columns(), (QStringList{u"fqty"_s, u"fmemory"_s}));

    // One blank row and one without a comparison leave an empty condition, which counts as
    // success: an unused grid must not stop the query.
    const Result<Query::Condition> none = Bills::buildSeekSQL({EmptyRow, memo(And, QString())});
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->isEmpty());
}

TEST(AdvancedCriteriaPiece, RefusesWhatCannotBeCompared)
{
    const Result<Query::Condition> notANumber = Bills::buildSeekSQL({qty({}, u"大于"_s, u"abc"_s)});
    ASSERT_FALSE(notANumber.ok());
    EXPECT_TRUE(notANumber.error().contains(u"abc"_s)) << qPrintable(notANumber.error());
    EXPECT_FALSE(Bills::buildSeekSQL({date({}, u"等于"_s, u"not a date"_s)}).ok());
    // A field name becomes part of the SQL text and cannot be bound like a value, so anything but
    // a plain name has to be refused.
    EXPECT_FALSE(Bills::buildSeekSQL({row({}, u"fqty) OR (1=1"_s, FieldType::Number, u"大于"_s, 1)}).ok());
    // 包含 belongs to text fields. The pair of field type and comparison is checked, not just each
    // on its own.
    EXPECT_FALSE(Bills::buildSeekSQL({row({}, u"fqty"_s, FieldType::Number, u"包含"_s, 1)}).ok());
}

// A value that is not of its field's type is refused, naming its row and what was typed: numbers read
// as the current-stock find reads them, plain decimals only; a date that is no date, or one left empty,
// which is said to be missing.
TEST(AdvancedCriteriaPiece, RefusesAValueNotOfItsTypeSayingWhatIsWrong)
{
    // The double values matter as well as the typed texts: NaN and infinity can arrive as real
    // numbers and must be refused like the words nan and inf. A missing date comes in four shapes,
    // an invalid variant, a null QDate, an empty text and blanks, and they share one message.
    const struct
    {
        CriteriaRow row;
        QString message;
    } cases[] = {
        {qty(And, u"大于"_s, u"1,234.5"_s), u"第2行查询条件的数值不正确: 1,234.5"_s},
        {qty(And, u"大于"_s, u"1e3"_s), u"第2行查询条件的数值不正确: 1e3"_s},
        {qty(And, u"大于"_s, u"nan"_s), u"第2行查询条件的数值不正确: nan"_s},
        {qty(And, u"大于"_s, u"inf"_s), u"第2行查询条件的数值不正确: inf"_s},
        {qty(And, u"大于"_s, std::numeric_limits<double>::quiet_NaN()), u"第2行查询条件的数值不正确: nan"_s},
        {qty(And, u"大于"_s, std::numeric_limits<double>::infinity()), u"第2行查询条件的数值不正确: inf"_s},
        {date(And, u"等于"_s, u"not a date"_s), u"第2行查询条件的日期不正确: not a date"_s},
        {date(And, u"等于"_s, u"2024-13-01"_s), u"第2行查询条件的日期不正确: 2024-13-01"_s},
        {date(And, u"等于"_s, QVariant()), u"第2行查询条件的日期不正确: 未输入日期"_s},
        {date(And, u"等于"_s, QVariant(QMetaType(QMetaType::QDate))), u"第2行查询条件的日期不正确: 未输入日期"_s},
        {date(And, u"等于"_s, u""_s), u"第2行查询条件的日期不正确: 未输入日期"_s},
        {date(And, u"等于"_s, u"  "_s), u"第2行查询条件的日期不正确: 未输入日期"_s},
    };
    for (const auto &c : cases) {
        // A valid row stands in front, so the bad one is the second and the message has to say
        // 第2行, counted from one.
        const Result<Query::Condition> refused = Bills::buildSeekSQL({qty({}, u"大于"_s, 1), c.row});
        ASSERT_FALSE(refused.ok()) << qPrintable(c.message);
        EXPECT_EQ(refused.error(), c.message);
    }
    // The counterpart to 1,234.5 above: without the thousands separator the same number is
    // accepted and bound as 1234.5.
    EXPECT_EQ(Bills::buildSeekSQL({qty({}, u"大于"_s, 1), qty(And, u"小于"_s, u"1234.5"_s)})->values(),
              (QVariantList{1.0, 1234.5}));
}

TEST_F(BillQuery, TheGridFieldsAreTheKindsDefinitionRows)
{
    // Adds a definition row whose title is empty; the list of titles below must not contain it.
    exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType, fItemClassId) "
         "VALUES (9, 99, 'fbatchno', '', 2, 0)"_s);
    const Result<QList<Bills::QueryField>> fields = Bills::readQueryFields(m_db, Testing::Transfer);
    ASSERT_TRUE(fields.ok()) << qPrintable(fields.error());
    ASSERT_FALSE(fields->isEmpty());
    EXPECT_EQ(fields->first().title, u"单据编号"_s);
    EXPECT_EQ(fields->first().type(), FieldType::Text);
    QStringList titles;
    for (const Bills::QueryField &field : *fields)
        titles.append(field.title);
    EXPECT_FALSE(titles.contains(QString())) << "a row without title is left out";
    const auto stock2 = std::find_if(fields->begin(), fields->end(),
                                     [](const Bills::QueryField &f) { return f.title == u"调出仓库代码"_s; });
    // Has to be an ASSERT: if the title is not found, stock2 is the end iterator and the lines
    // below would dereference it.
    ASSERT_NE(stock2, fields->end());
    EXPECT_EQ(stock2->itemClassId, u"4"_s);
    EXPECT_EQ(stock2->classKind, u"0"_s);
    EXPECT_TRUE(stock2->hasPicker());
    // A field that is no column of vDB could be chosen in the grid and would make the query fail
    // only when it is run.
    for (const Bills::QueryField &field : *fields)
        EXPECT_TRUE(Db::columnExists(m_db, u"vDB"_s, field.fieldName)) << qPrintable(field.fieldName);
}

TEST_F(BillQuery, EveryGridFieldIsOfferedInOrderHoweverMany)
{
    exec(u"DELETE FROM tblFindInfoEntry2 WHERE ftypeid = 9"_s);
    // The entry ids run against the order of insertion: 数量1 gets 60 and 数量60 gets 1. Seeing 数量60
    // first therefore proves sorting by fEntryId, and the size of 60 that no row is cut off.
    for (int i = 1; i <= 60; ++i)
        exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType) VALUES (9, ?, 'fqty', ?, 1)"_s,
             {61 - i, u"数量%1"_s.arg(i)});
    const Result<QList<Bills::QueryField>> sixty = Bills::readQueryFields(m_db, Testing::Transfer, u"vDB"_s);
    ASSERT_TRUE(sixty.ok()) << qPrintable(sixty.error());
    ASSERT_EQ(sixty->size(), 60);
    EXPECT_EQ(sixty->first().title, u"数量60"_s);
    EXPECT_EQ(sixty->last().title, u"数量1"_s);
}

TEST_F(BillQuery, GridFieldsThatTheViewLacksAreLeftOut)
{
    // Entry 0 sorts before the standard rows and entry 98 after them, so the first and the last
    // title show directly which of the two was kept.
    exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType) VALUES "
         "(9, 0, 'fGoneField', '已删除', 2), (9, 98, ' FQTY ', '数量二', 1)"_s);
    const Result<QList<Bills::QueryField>> fields = Bills::readQueryFields(m_db, Testing::Transfer, u"vDB"_s);
    ASSERT_TRUE(fields.ok()) << qPrintable(fields.error());
    QStringList titles;
    for (const Bills::QueryField &field : *fields)
        titles.append(field.title);
    EXPECT_FALSE(titles.contains(u"已删除"_s));
    EXPECT_EQ(titles.first(), u"单据编号"_s);
    EXPECT_EQ(titles.last(), u"数量二"_s) << "a field is matched trimmed and without regard to case";
    // Without a view every titled row is offered, as before.
    const Result<QList<Bills::QueryField>> all = Bills::readQueryFields(m_db, Testing::Transfer);
    ASSERT_TRUE(all.ok());
    EXPECT_EQ(all->first().title, u"已删除"_s);
    // A view name that is not a plain identifier gives an error, not an empty list of fields.
    EXPECT_FALSE(Bills::readQueryFields(m_db, Testing::Transfer, u"v;drop"_s).ok());
}

TEST(Comparisons, EachFieldTypeOffersItsCaptionsInOrder)
{
    EXPECT_EQ(Bills::comparisonCaptions(FieldType::Number),
              (QStringList{u"大于"_s, u"大于等于"_s, u"等于"_s, u"小于"_s, u"小于等于"_s, u"不等于"_s}));
    EXPECT_EQ(
        Bills::comparisonCaptions(FieldType::Text),
        (QStringList{u"等于"_s, u"包含"_s, u"不包含"_s, u"不等于"_s, u"为空"_s, u"不为空"_s, u"大于等于"_s, u"小于等于"_s}));
    EXPECT_EQ(Bills::comparisonCaptions(FieldType::Date),
              (QStringList{u"等于"_s, u"不等于"_s, u"大于"_s, u"大于等于"_s, u"小于"_s, u"小于等于"_s}));
    // The forms and the captions of the date comparisons must stay equal in number; adding one
    // means adding the other.
    EXPECT_EQ(Bills::dateComparisonForms().size(), Bills::comparisonCaptions(FieldType::Date).size());
    EXPECT_TRUE(Bills::comparisonCaptions(FieldType::None).isEmpty());
    // The type code is read with surrounding blanks ignored, and a code that is not known gives
    // None, which offers no comparisons.
    EXPECT_EQ(Bills::fieldType(u" 3"_s), FieldType::Date);
    EXPECT_EQ(Bills::fieldType(u"7"_s), FieldType::None);
}

TEST_F(BillQuery, SimpleCriteriaTakeWholeDaysAndBoxesLiterally)
{
    // A date with a time on the last day of the range still counts.
    exec(u"UPDATE icstockbill SET fdate = '2024-03-20 15:30:00' WHERE finterid = ?"_s, {m_b});
    // Both ends belong to the range. Line B1 now lies at 15:30 on the last day, so comparing with
    // the bare date 2024-03-20 as upper limit would lose it; C1 is from 28 February and stays out.
    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 20);
    struct Case
    {
        QList<Bills::CriteriaBoxValue> boxes;
        QSet<QString> found;
    };
    // Box texts are trimmed, and a box holding only blanks adds no condition. Wildcards are
    // literal: B% finds B1 because its batch number really holds a percent sign, while B_ finds
    // nothing, although as a wildcard it would match that same text.
    const Case cases[] = {
        {{}, lines({"A1", "A2", "B1"})},
        {{{u"fstockid2name"_s, u"  主仓  "_s}}, lines({"A1", "A2", "B1"})},
        {{{u"fitemidnumber"_s, u"01.008"_s}, {u"fmodel"_s, u"42"_s}}, lines({"A2", "B1"})},
        {{{u"fmemory"_s, u"' or '1'='1"_s}}, lines({"A2"})},
        {{{u"fbatchno"_s, u"B%"_s}}, lines({"B1"})},
        {{{u"fbatchno"_s, u"B_"_s}}, lines({})},
        {{{u"fmemory"_s, u"   "_s}}, lines({"A1", "A2", "B1"})},
    };
    for (const Case &c : cases) {
        const Result<Query::Condition> criteria = Bills::buildSeekSQLB(from, to, c.boxes);
        ASSERT_TRUE(criteria.ok()) << qPrintable(criteria.error());
        EXPECT_EQ(find(*criteria), c.found) << qPrintable(criteria->sql());
    }
    // The same day at both ends must still cover that whole day and not give an empty range.
    const Result<Query::Condition> oneDay = Bills::buildSeekSQLB(QDate(2024, 2, 28), QDate(2024, 2, 28), {});
    ASSERT_TRUE(oneDay.ok());
    EXPECT_EQ(find(*oneDay), lines({"C1"}));
    EXPECT_FALSE(Bills::buildSeekSQLB(from, to, {{u"fmemory;--"_s, u"x"_s}}).ok());
}

TEST_F(BillQuery, TheChoiceListsFilterByPeriodStateAndColour)
{
    // Each bill gets a mark of its own: A is checked, C is cancelled and B has frob 1. A filter
    // that looked at the wrong column would therefore find the wrong lines.
    ASSERT_TRUE(m_engine->checkBill({m_a}, 1).ok());
    ASSERT_TRUE(m_engine->cancelBill({m_c}).ok());
    exec(u"UPDATE icstockbill SET frob = 1 WHERE finterid = ?"_s, {m_b});
    // The day is passed in, so the period choices do not depend on the clock of the machine
    // running the test.
    const QDate today(2024, 3, 20);
    struct Case
    {
        // The four numbers are, in order, the period, the checked state, the cancelled state and
        // the colour; 10 leaves that one open.
        Bills::StateFilter filter;
        QSet<QString> found;
    };
    // For the period, 1 is the day, 2 its month and 3 its year. The last case combines three
    // choices: March leaves A1, A2 and B1, unchecked drops the two lines of A, and not cancelled
    // keeps B1. C1 counts as unchecked even though it is cancelled.
    const Case cases[] = {
        {{10, 10, 10, 10}, lines({"A1", "A2", "B1", "C1"})},
        {{1, 10, 10, 10}, lines({"B1"})},
        {{2, 10, 10, 10}, lines({"A1", "A2", "B1"})},
        {{3, 10, 10, 10}, lines({"A1", "A2", "B1", "C1"})},
        {{10, 1, 10, 10}, lines({"A1", "A2"})},
        {{10, 2, 10, 10}, lines({"B1", "C1"})},
        {{10, 10, 1, 10}, lines({"C1"})},
        {{10, 10, 2, 10}, lines({"A1", "A2", "B1"})},
        {{10, 10, 10, 1}, lines({"B1"})},
        {{10, 10, 10, 0}, lines({"A1", "A2", "C1"})},
        {{2, 2, 2, 10}, lines({"B1"})},
    };
    for (const Case &c : cases) {
        const Query::Condition main = Bills::buildMainSQL(c.filter, today);
        EXPECT_EQ(find({}, main), c.found) << qPrintable(main.sql());
    }
    EXPECT_TRUE(Bills::buildMainSQL({}, today).isEmpty()) << "全部 everywhere adds nothing";
    EXPECT_EQ(find({}, Bills::buildMainSQL({3, 10, 10, 10}, QDate(2025, 1, 1))), lines({}));
    // The month is taken whole, not just up to the given day: C1 is dated 28 February and is found
    // with 1 February as today.
    EXPECT_EQ(find({}, Bills::buildMainSQL({2, 10, 10, 10}, QDate(2024, 2, 1))), lines({"C1"}));
}

// The forms of the four kinds' query windows.
TEST(QueryForms, EachKindHasItsBoxesAndChoices)
{
    const Bills::BillQueryForm &transfer = Bills::billQueryForm(9);
    QStringList tags;
    for (const Bills::CriteriaBox &box : transfer.boxes)
        tags.append(box.tag());
    // The order of the boxes and the spelling of the field names are both compared, including the
    // capital S in fStockid1name.
    EXPECT_EQ(tags,
              (QStringList{u"4,1,fStockid1name"_s, u"4,1,fstockid2name"_s, u"3,0,fitemidnumber"_s, u"3,1,fitemidname"_s,
                           u"0,0,fmodel"_s, u"0,0,fmemory"_s}));
    EXPECT_EQ(transfer.boxes.at(0).label, u"调入仓库："_s);
    EXPECT_FALSE(transfer.boxes.at(4).pickerShown);
    EXPECT_FALSE(transfer.redBlueShown);
    EXPECT_EQ(transfer.redCaption, u"退库"_s);
    EXPECT_TRUE(transfer.plainQueryErrors);
    EXPECT_FALSE(transfer.fixesStatesInSelection);
    EXPECT_FALSE(transfer.opensPicker(8));
    EXPECT_TRUE(transfer.opensPicker(9));

    const Bills::BillQueryForm &receipt = Bills::billQueryForm(1);
    EXPECT_EQ(receipt.boxes.size(), 7);
    // Whether a picker opens depends on the form as well as the class: class 8 opens here but not
    // on the transfer form above.
    EXPECT_TRUE(receipt.opensPicker(8));
    EXPECT_FALSE(receipt.opensPicker(7));
    EXPECT_TRUE(receipt.redBlueShown);
    EXPECT_TRUE(receipt.fixesStatesInSelection);
    EXPECT_FALSE(receipt.plainQueryErrors);

    const Bills::BillQueryForm &issue = Bills::billQueryForm(3);
    EXPECT_EQ(issue.boxes.size(), 8);
    EXPECT_EQ(issue.boxes.at(7).tag(), u"9,1,femperidname"_s);
    EXPECT_TRUE(issue.opensPicker(8));

    const Bills::BillQueryForm &stocktake = Bills::billQueryForm(5);
    EXPECT_TRUE(stocktake.boxes.at(0).pickerShown);
    // The class is taken from the box itself, so a box that shows a picker button cannot name a
    // class its own form would refuse to open.
    EXPECT_TRUE(stocktake.opensPicker(stocktake.boxes.at(0).classId)) << "the project box offers the project picker";
    EXPECT_FALSE(stocktake.redBlueShown);

    // Goes through the list of kinds, so a kind added there without a form of its own fails here
    // when the lookup returns a form for another type.
    for (const Bills::BillKind &kind : Bills::billKinds())
        EXPECT_EQ(Bills::billQueryForm(kind.type).billType, kind.type);
}

} // namespace
