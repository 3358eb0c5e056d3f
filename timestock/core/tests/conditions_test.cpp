// Conditions of the current-stock query: the condition texts of callers, read and bound, and the
// find dialog's criteria rows.

#include "timestock/core/findconditions.h"
#include "timestock/core/stockquery.h"
#include "timestock/core/tests/stockfixture.h"

#include <limits>

using namespace Dovrak;
using namespace Dovrak::TimeStock;
using namespace Qt::Literals::StringLiterals;

namespace {

// Checks the two ways a Query::Condition comes about. parseConditionText reads a text into SQL
// with a "?" for each literal and a list of values in the same order, and a TextCase pairs one
// such text with the exact SQL and values expected. buildSeekSQL and addMainSql build a condition
// from FindRow criteria, where incomplete rows drop out and rows that cannot be compared make the
// whole call fail. The database tests at the end read the field definitions with readFindFields
// and run a built condition through runStockQuery.
struct TextCase
{
    const char *name;
    QString text;
    QString sql;
    QVariantList values;
};

class ConditionText : public ::testing::TestWithParam<TextCase>
{ };

TEST_P(ConditionText, IsReadIntoBoundSql)
{
    const Result<Query::Condition> read = parseConditionText(GetParam().text);
    // A failed result carries an error and no condition, so the case has to stop here before
    // read-> is used.
    ASSERT_TRUE(read) << qPrintable(read.error());
    EXPECT_EQ(read->sql(), GetParam().sql);
    EXPECT_EQ(read->values(), GetParam().values);
}

// Column names keep the letter case of the text and come out quoted; brackets are dropped and "!="
// becomes "<>". A leading connector falls away whether it is "and" or "or", while the ones between
// comparisons stay. Literals leave the SQL: #3/1/2024# is read month first and bound as the text
// 2024-03-01, and a doubled quote is bound as a single one.
INSTANTIATE_TEST_SUITE_P(
    Texts, ConditionText,
    ::testing::Values(TextCase{"Empty", u"   "_s, QString(), {}},
                      TextCase{"BrowserFilter", u" and fItemNumber like '%01%'"_s, u"\"fItemNumber\" LIKE ?"_s, {u"%01%"_s}},
                      TextCase{"QuoteDoubled", u" and fItemName = 'O''Neil'"_s, u"\"fItemName\" = ?"_s, {u"O'Neil"_s}},
                      TextCase{"FindGroup",
                               u" and ( fQty1 >5 or fStockName like '%主%' )"_s,
                               u"(\"fQty1\" > ? OR \"fStockName\" LIKE ?)"_s,
                               {5.0, u"%主%"_s}},
                      TextCase{"NotAndNull",
                               u"and not fmodel is null OR fUnit is not null"_s,
                               u"NOT \"fmodel\" IS NULL OR \"fUnit\" IS NOT NULL"_s,
                               {}},
                      TextCase{"NotLikeAndNegative",
                               u" and fItemName not like 'x%' and fqty1 <= -2.5"_s,
                               u"\"fItemName\" NOT LIKE ? AND \"fqty1\" <= ?"_s,
                               {u"x%"_s, -2.5}},
                      TextCase{"Dates",
                               u" and fdate >= #3/1/2024# and fdate<'2024-04-01'"_s,
                               u"\"fdate\" >= ? AND \"fdate\" < ?"_s,
                               {u"2024-03-01"_s, u"2024-04-01"_s}},
                      TextCase{"NoLeadingConnector", u"[fItemNumber]<>'A'"_s, u"\"fItemNumber\" <> ?"_s, {u"A"_s}},
                      TextCase{"Nested",
                               u" and ((fqty1=1 or fqty1!=2) and fitemid=3)"_s,
                               u"((\"fqty1\" = ? OR \"fqty1\" <> ?) AND \"fitemid\" = ?)"_s,
                               {1.0, 2.0, 3.0}},
                      TextCase{"LeadingConnectorIsNoPartOfTheCondition", u" or fqty1 > 1"_s, u"\"fqty1\" > ?"_s, {1.0}}),
    [](const ::testing::TestParamInfo<TextCase> &info) { return std::string(info.param.name); });

TEST(ConditionTextRefused, AnythingButColumnsLiteralsAndOperators)
{
    // Each text breaks one rule of the grammar: a comparison needs a column on its left and a
    // literal on its right, a connector must stand between two comparisons, quotes and parentheses
    // must close, and nothing may follow a complete condition. So "5abc" is not read as 5 with a
    // rest, and a lone "--" is refused too.
    const QString refused[] = {
        u" and 1=1"_s,
        u" and fItemName = fItemNumber"_s,
        u" and fItemName = 'a'; drop table tblItem"_s,
        u" and fItemName = 'a' --"_s,
        u" and fqty1 > (select max(fqty) from tblTimeStock)"_s,
        u" and upper(fItemName) = 'A'"_s,
        u" and fItemName = 'unterminated"_s,
        u" and (fqty1 > 1"_s,
        u" and fqty1 > 1 fqty1 < 2"_s,
        u" and fItemName like 'a' escape '!'"_s,
        u" and \"fItemName\" = 'a'"_s,
        u" and fqty1 > 5abc"_s,
        u" and fdate = #not a date#"_s,
    };
    for (const QString &text : refused) {
        const Result<Query::Condition> read = parseConditionText(text);
        EXPECT_FALSE(read) << qPrintable(text);
        // EXPECT_FALSE does not end the test, so the remaining texts still run; the guard keeps
        // error() from being asked of a result that succeeded.
        if (!read) {
            EXPECT_TRUE(read.error().startsWith(MsgConditionNotUnderstood)) << qPrintable(read.error());
        }
    }
}

// Gives the database tests a suite of their own, as googletest does not allow TEST and TEST_F in
// one suite; the FindConditions tests need no database.
class FindRows : public TimeStock::Testing::StockTest
{ };

FindRow row(const QString &join, const QString &title, const QString &field, const QString &type, const QString &op,
            const QVariant &value)
{
    FindRow r;
    r.join = join;
    r.title = title;
    r.fieldName = field;
    r.numType = type;
    r.opName = op;
    r.value = value;
    return r;
}

// "包含" wraps the value in "%" and escapes its wildcards: "0_1" is bound as %0\_1%, so the
// underscore matches only itself. "为空" covers both NULL and the empty text and binds nothing,
// which is why four rows give three values and "ignored" appears nowhere.
TEST(FindConditions, RowsJoinInOrderInOneGroup)
{
    const QList<FindRow> rows{
        row(QString(), u"货品代码"_s, u"fItemNumber"_s, u"2"_s, u"包含"_s, u"0_1"_s),
        row(u"或"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"小于"_s, u"5"_s),
        row(u"与"_s, u"仓库名称"_s, u"fStockName"_s, u"2"_s, u"为空"_s, u"ignored"_s),
        row(u"与"_s, u"规格型号"_s, u"fModel"_s, u"2"_s, u"不等于"_s, u"O'Neil"_s),
    };
    const Result<Query::Condition> open = buildSeekSQL(rows);
    ASSERT_TRUE(open) << qPrintable(open.error());
    EXPECT_EQ(open->sql(),
              u"\"fItemNumber\" LIKE ? ESCAPE '\\' OR \"fQty1\" < ?"
              " AND (\"fStockName\" IS NULL OR \"fStockName\" = '') AND \"fModel\" <> ?"_s);
    // AND binds tighter than OR, so without the outer parentheses the second half of the OR would
    // be free of whatever conditions stand before the clause.
    EXPECT_EQ(open->andClause(), u" AND ("_s + open->sql() + u')') << "the rows stay one group after the query's own conditions";
    EXPECT_EQ(open->values(), (QVariantList{u"%0\\_1%"_s, 5.0, u"O'Neil"_s}));
    const Result<Query::Condition> closed = addMainSql(rows);
    EXPECT_EQ(*closed, *open);
    EXPECT_EQ(closed->columns(), (QStringList{u"fItemNumber"_s, u"fQty1"_s, u"fStockName"_s, u"fModel"_s}));
}

// The first three rows drop out one by one. Whether a join is required goes by the row's position,
// so row 2 is passed over for lacking one even though row 1 did not count. Row 4 then becomes the
// first to count and its "或" is left off. "小于等于" 2024-03-31 turns into "<" 2024-04-01, which keeps
// entries with a time on the 31st.
TEST(FindConditions, RowsThatDoNotCountArePassedOver)
{
    const QList<FindRow> rows{
        row(QString(), u"无"_s, QString(), QString(), u"等于"_s, u"x"_s),      // "无" with an operator
        row(QString(), u"数量"_s, u"fQty1"_s, u"1"_s, u"大于"_s, u"1"_s),      // no join in row 2
        row(u"或"_s, u"数量"_s, u"fQty1"_s, u"1"_s, QString(), u"1"_s),        // no operator
        row(u"或"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"大于等于"_s, QString()), // opens the group
        row(u"与"_s, u"日期"_s, u"fdate"_s, u"3"_s, u"小于等于"_s, u"2024-03-31"_s),
    };
    const Result<Query::Condition> condition = addMainSql(rows);
    ASSERT_TRUE(condition) << qPrintable(condition.error());
    EXPECT_EQ(condition->sql(), u"\"fQty1\" >= ? AND \"fdate\" < ?"_s);
    EXPECT_EQ(condition->values(), (QVariantList{0.0, u"2024-04-01"_s}))
        << "an empty number counts as 0; a date is its whole day";
    EXPECT_TRUE(addMainSql({})->isEmpty());
    // Rows that all drop out give an empty condition, the same as no rows, and not an error.
    EXPECT_TRUE(addMainSql({rows.at(0)})->isEmpty());
}

// A counting row that cannot be compared is refused, naming the row by its title and what it holds;
// numbers read as the bill query's advanced criteria read them.
TEST(FindConditions, RowsThatCannotBeComparedAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        FindRow row;
        // The text expected after MsgConditionNotUnderstood: the title with the operator when the
        // type or operator does not fit, the title with the value when the value cannot be read.
        QString message;
    } cases[] = {
        {row(u"或"_s, u"日期"_s, u"fdate"_s, u"4"_s, u"等于"_s, u"1"_s), u"日期 等于"_s}, // no such type
        {row(u"或"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"包含"_s, u"1"_s), u"数量 包含"_s}, // not a number operator
        {row(u"与"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"大于"_s, u"1,234.5"_s), u"数量 1,234.5"_s},
        {row(u"与"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"大于"_s, u"1e3"_s), u"数量 1e3"_s},
        {row(u"与"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"大于"_s, u"nan"_s), u"数量 nan"_s},
        {row(u"与"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"大于"_s, u"-inf"_s), u"数量 -inf"_s},
        {row(u"与"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"大于"_s, nan), u"数量 nan"_s},
        {row(u"与"_s, u"日期"_s, u"fdate"_s, u"3"_s, u"等于"_s, u"31/3/2024"_s), u"日期 31/3/2024"_s},
    };
    // A valid row in front puts each case in second place, showing that one bad row fails the
    // whole condition instead of being skipped.
    const FindRow first = row(QString(), u"金额"_s, u"fAmount1"_s, u"1"_s, u"大于"_s, u"0"_s);
    for (const auto &c : cases) {
        const Result<Query::Condition> refused = addMainSql({first, c.row});
        ASSERT_FALSE(refused) << qPrintable(c.message);
        EXPECT_TRUE(refused.wasRefused());
        EXPECT_EQ(refused.error(), MsgConditionNotUnderstood + c.message);
    }
    // Blanks around a number are ignored, unlike the group separator and the exponent refused
    // above.
    const Result<Query::Condition> plain = addMainSql(
        {first, row(u"与"_s, u"数量"_s, u"fQty1"_s, u"1"_s, u"大于"_s, u" 1234.5 "_s)});
    ASSERT_TRUE(plain) << qPrintable(plain.error());
    EXPECT_EQ(plain->values(), (QVariantList{0.0, 1234.5}));
}

TEST(FindConditions, AFieldNameThatIsNoColumnNameIsRefused)
{
    // A field name becomes part of the SQL itself and cannot be bound like a value, so it has to
    // be checked; the error is the one for columns, not the one for values.
    const Result<Query::Condition> refused = buildSeekSQL(
        {row(QString(), u"x"_s, u"fqty1); drop table tblItem; --"_s, u"1"_s, u"等于"_s, u"1"_s)});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(refused.error().startsWith(MsgUnknownConditionColumn));
}

TEST(FindConditions, OperatorListsPerType)
{
    // Joins caption and symbol so that one comparison covers both, along with the order of the
    // list. The symbols are compared to the letter, including the blanks in " is not  null".
    const auto names = [](int type) {
        QStringList list;
        for (const Query::Comparison &op : operatorsFor(type))
            list.append(op.caption + u'|' + op.symbol);
        return list;
    };
    EXPECT_EQ(names(1), (QStringList{u"大于|>"_s, u"大于等于|>="_s, u"等于|="_s, u"小于|<"_s, u"小于等于|<="_s, u"不等于|<>"_s}));
    EXPECT_EQ(names(2),
              (QStringList{u"等于|="_s, u"包含|Like"_s, u"不包含|Not like"_s, u"不等于|<>"_s, u"为空|Is null"_s,
                           u"不为空| is not  null"_s, u"大于等于|>="_s, u"小于等于|<="_s}));
    // Dates take the same six operators as numbers, in another order.
    EXPECT_EQ(names(3), (QStringList{u"等于|="_s, u"不等于|<>"_s, u"大于|>"_s, u"大于等于|>="_s, u"小于|<"_s, u"小于等于|<="_s}));
    // An unknown type yields an empty list.
    EXPECT_TRUE(operatorsFor(0).isEmpty());
}

TEST(FindConditions, TheCursorMayLeaveOnlyCompleteRows)
{
    // The first argument is the row number, counted from 1: row 1 needs no join, later rows do.
    // Title and operator must hold more than blanks, while a missing field name, type or value
    // does not matter here.
    EXPECT_TRUE(isRowComplete(1, row(QString(), u"数量"_s, {}, {}, u"大于"_s, {})));
    EXPECT_FALSE(isRowComplete(2, row(QString(), u"数量"_s, {}, {}, u"大于"_s, {})));
    EXPECT_TRUE(isRowComplete(2, row(u"与"_s, u"数量"_s, {}, {}, u"大于"_s, {})));
    EXPECT_FALSE(isRowComplete(1, row(QString(), u"  "_s, {}, {}, u"大于"_s, {})));
    EXPECT_FALSE(isRowComplete(3, row(u"或"_s, u"数量"_s, {}, {}, u" "_s, {})));
}

TEST_F(FindRows, TheDefinitionsAreReadWholeInEntryOrder)
{
    const Result<QList<FindField>> shipped = readFindFields(m_db);
    ASSERT_TRUE(shipped) << qPrintable(shipped.error());
    QStringList titles;
    for (const FindField &field : *shipped)
        titles.append(field.title);
    EXPECT_EQ(
        titles,
        (QStringList{u"无"_s, u"货品代码"_s, u"货品名称"_s, u"规格型号"_s, u"仓库代码"_s, u"仓库名称"_s, u"数量"_s, u"金额"_s}));
    EXPECT_EQ(shipped->at(1).classId, u"3"_s);
    EXPECT_EQ(shipped->at(1).itemType, u"0"_s);
    EXPECT_EQ(shipped->at(2).numberName, u"1"_s);
    EXPECT_EQ(shipped->at(6).numType, u"1"_s);

    // Sixty more rows, one without a title and one full of NULLs.
    for (int i = 0; i < 60; ++i)
        exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType) "
             "VALUES (3000, ?, 'fqty1', ?, 1)"_s,
             {100 + i, i == 5 ? QString() : QStringLiteral("额外%1").arg(i)});
    // Entry id 500 lies above the ids 100 to 159 of the loop, so this row must come last in entry
    // order.
    exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType, fItemClassId, fNumberName) "
         "VALUES (3000, 500, NULL, '空', NULL, NULL, NULL)"_s);
    const Result<QList<FindField>> all = readFindFields(m_db);
    ASSERT_TRUE(all) << qPrintable(all.error());
    // Eight shipped rows, 59 of the sixty added, since the one without a title is left out, and
    // the row of NULLs, which stays because it has a title.
    EXPECT_EQ(all->size(), 8 + 59 + 1);
    const FindField &nulls = all->last();
    EXPECT_EQ(nulls.title, u"空"_s);
    EXPECT_TRUE(nulls.fieldName.isEmpty() && nulls.numType.isEmpty() && nulls.classId.isEmpty());
    // The NULL texts come back empty, but itemType still reads "0".
    EXPECT_EQ(nulls.itemType, u"0"_s);
}

TEST_F(FindRows, AFindConditionRunsAgainstTheQuery)
{
    addWarehouse(101, u"01"_s, u"主仓库"_s);
    addItem(1001, u"A01"_s, u"水泥"_s);
    addItem(1002, u"A02"_s, u"砂"_s);
    addStock(1001, 101, 3, 30);
    addStock(1002, 101, 30, 30);
    const Result<Query::Condition> below = addMainSql({row(QString(), u"数量"_s, u"fQty1"_s, u"1"_s, u"小于"_s, u"10"_s)});
    ASSERT_TRUE(below);
    // The condition filters detail rows before they are summed; with one stock row per item, 3 and
    // 30 are also the sums, and only 3 is below 10.
    const Result<StockGrid> grid = runStockQuery(m_db, StockQuery{Member::Find, *below});
    ASSERT_TRUE(grid) << qPrintable(grid.error());
    // dataRowCount leaves out the closing total row, which rowCount would add to make 2.
    ASSERT_EQ(grid->dataRowCount(), 1);
    EXPECT_EQ(grid->itemId(0), 1001);
}

} // namespace
