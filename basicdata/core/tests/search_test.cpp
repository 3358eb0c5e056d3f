// The search row of the list window: its fields, its condition and its saved form.

#include "basicdata/core/listdefinition.h"
#include "basicdata/core/searchcondition.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/db/query.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

// Builds a row that is complete enough to give a condition. The title is fixed because
// buildSeekSQL gives an empty condition for an untitled row; op keeps its default.
static SearchRow row(const QString &field, const QString &kind, const QString &comparison, const QString &value)
{
    SearchRow r;
    r.title = u"标题"_s;
    r.fieldName = field;
    r.kind = kind;
    r.comparison = comparison;
    r.value = value;
    return r;
}

TEST(SeekSql, EachComparisonBindsItsValue)
{
    // Each case pairs a row with the exact SQL text and the values to bind, in the order of the
    // question marks. The text is compared literally, so a change of spacing or brackets in
    // buildSeekSQL fails here.
    const struct
    {
        // Kind 1 is read as a number, 2 as text and 3 as a date. A blank number counts as 0.0, and
        // blanks around 2.5 are dropped.
        const char16_t *kind, *comparison, *value, *sql;
        // For 50% the bound value is %50\%%: the outer percent signs are wildcards and the typed
        // one is escaped. A date becomes a half-open range, so 2026-03-01 binds that day and
        // 2026-03-02, and a value with a time on that day still matches. The two blank tests bind
        // nothing, whatever the row holds.
        QVariantList values;
    } cases[] = {
        {u"2", u"包含", u"钢", u"\"fName\" LIKE ? ESCAPE '\\'", {u"%钢%"_s}},
        {u"2", u"不包含", u"50%", u"\"fName\" NOT LIKE ? ESCAPE '\\'", {u"%50\\%%"_s}},
        {u"2", u"等于", u"O'Neil", u"\"fName\" = ?", {u"O'Neil"_s}},
        {u"2", u"不等于", u"", u"\"fName\" <> ?", {u""_s}},
        {u"2", u"大于等于", u"B", u"\"fName\" >= ?", {u"B"_s}},
        {u"2", u"为空", u"ignored", u"(\"fName\" IS NULL OR \"fName\" = '')", {}},
        {u"2", u"不为空", u"ignored", u"(\"fName\" IS NOT NULL AND \"fName\" <> '')", {}},
        {u"1", u"大于", u"", u"\"fName\" > ?", {0.0}},
        {u"1", u"小于等于", u" 2.5 ", u"\"fName\" <= ?", {2.5}},
        {u"3", u"等于", u"2026-03-01", u"(\"fName\" >= ? AND \"fName\" < ?)", {u"2026-03-01"_s, u"2026-03-02"_s}},
        {u"3",
         u"等于",
         u"",
         u"(\"fName\" IS NULL OR \"fName\" = '' OR (\"fName\" >= ? AND \"fName\" < ?))",
         {u"1900-01-01"_s, u"1900-01-02"_s}},
        {u"3", u"不等于", u" ", u"(\"fName\" <> '' AND (\"fName\" < ? OR \"fName\" >= ?))", {u"1900-01-01"_s, u"1900-01-02"_s}},
    };
    for (const auto &c : cases) {
        const Result<Query::Condition> built = buildSeekSQL(
            row(u"fName"_s, QString::fromUtf16(c.kind), QString::fromUtf16(c.comparison), QString::fromUtf16(c.value)));
        // The lines below read the condition out of the result, so a refused case has to end the
        // test here.
        ASSERT_TRUE(built.ok()) << built.error().toStdString();
        EXPECT_EQ(built->sql(), QString::fromUtf16(c.sql));
        EXPECT_EQ(built->values(), c.values) << QString::fromUtf16(c.comparison).toStdString();
    }
}

TEST(SeekSql, AnIncompleteRowGivesNoCondition)
{
    // An incomplete row is a success with an empty condition, not an error; value() is read
    // without asking ok() first.
    EXPECT_TRUE(buildSeekSQL(SearchRow()).value().isEmpty());
    EXPECT_TRUE(buildSeekSQL(row(u"fName"_s, u"2"_s, QString(), u"x"_s)).value().isEmpty());
    SearchRow untitled = row(u"fName"_s, u"2"_s, u"包含"_s, u"x"_s);
    untitled.title.clear();
    EXPECT_TRUE(buildSeekSQL(untitled).value().isEmpty());
    // A comparison of another kind is refused (it lists nothing rather than everything), and a stored
    // operator text never reaches the statement.
    EXPECT_EQ(buildSeekSQL(row(u"fName"_s, u"1"_s, u"包含"_s, u"x"_s)).error(), MsgNotAComparison);
    SearchRow injected = row(u"fName"_s, u"2"_s, u"等于"_s, u"x"_s);
    injected.op = u"= 1 OR 1"_s;
    EXPECT_EQ(buildSeekSQL(injected).value().sql(), u"\"fName\" = ?"_s);
    // Comparison and value are filled in, so the empty condition can only come from the title, the
    // field name or the kind.
    SearchRow noField = row(QString(), QString(), u"等于"_s, u"x"_s);
    noField.title = NoSearchField;
    EXPECT_TRUE(buildSeekSQL(noField).value().isEmpty()) << "the field 无";
}

TEST(SeekSql, BadNumbersDatesAndFieldNamesAreRefused)
{
    EXPECT_EQ(buildSeekSQL(row(u"fD"_s, u"1"_s, u"等于"_s, u"1e3"_s)).error(), MsgNotANumber);
    EXPECT_EQ(buildSeekSQL(row(u"fD"_s, u"1"_s, u"等于"_s, u"1,234.5"_s)).error(), MsgNotANumber);
    EXPECT_EQ(buildSeekSQL(row(u"fD"_s, u"1"_s, u"等于"_s, u"inf"_s)).error(), MsgNotANumber);
    EXPECT_EQ(buildSeekSQL(row(u"fF"_s, u"3"_s, u"等于"_s, u"明天"_s)).error(), MsgNotADate);
    // A blank date is accepted for 等于 and 不等于, as the table above shows, but an ordering
    // comparison needs a real date.
    EXPECT_EQ(buildSeekSQL(row(u"fF"_s, u"3"_s, u"大于"_s, QString())).error(), MsgNotADate) << "no date is before or after none";
    // A field name cannot be bound like a value; it becomes part of the statement text, so a name
    // with brackets and an operator has to be refused.
    EXPECT_FALSE(buildSeekSQL(row(u"fName) OR (1=1"_s, u"2"_s, u"等于"_s, u"x"_s)).ok());
}

// The nine columns are joined by ",&" in a fixed order, and nothing escapes that separator. It is
// cut out of a value instead: 钢,&筋 is saved as 钢筋.
TEST(SavedSearch, RoundTripsColumnByColumnWithoutItsSeparator)
{
    SearchRow saved{u"名称"_s, u"fName"_s, u"2"_s, u"包含"_s, u"Like"_s, u"钢,&筋"_s, u"0"_s, u"0"_s, u"0"_s};
    const QString text = searchRowSaveText(saved);
    EXPECT_EQ(text, u"名称,&fName,&2,&包含,&Like,&钢筋,&0,&0,&0"_s);
    // The cut is not undone on reading, so the expected row takes the shortened value before the
    // comparison.
    saved.value = u"钢筋"_s;
    EXPECT_EQ(searchRowFromSaveText(text), saved);

    SearchRow noField = saved;
    // A missing title alone does not make the row empty: the other columns must survive the round
    // trip. The default row, in contrast, is saved as an empty text.
    noField.title.clear();
    EXPECT_EQ(searchRowFromSaveText(searchRowSaveText(noField)), noField);
    EXPECT_EQ(searchRowSaveText(SearchRow()), QString());
    // A text with fewer columns than nine is still read, here with the title alone.
    EXPECT_EQ(searchRowFromSaveText(u"名称"_s).title, u"名称"_s);
    EXPECT_EQ(searchRowIniKey(3), u"JCZL3"_s);
}

using SearchFields = BasicData::Testing::BasicDataTest;

TEST_F(SearchFields, NoneComesFirstAndUntitledRowsAreLeftOut)
{
    // The rows already stored under 6008 go first, so that the count below depends on the three
    // inserted rows alone.
    exec(u"DELETE FROM tblFindInfoEntry2 WHERE ftypeid = 6008"_s);
    exec(u"INSERT INTO tblFindInfoEntry2 (ftypeid, fEntryId, fFieldName, fTitleName, fNumType, fItemClassId, fNumberName) "
         "VALUES (6008, 1, 'fName', '名称', 2, 0, 1), (6008, 2, 'fAddress', '', 2, 0, 0), "
         "(6008, 3, 'fManagerName', '项目经理', 2, 9, 1)"_s);
    // Class 8 finds its fields under ftypeid 6008. Three rows went in and the one with an empty
    // title drops out, so the entry for no field plus two rows makes three.
    const QList<SearchField> fields = readSearchFields(db(), 8).value();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields.at(0).title, NoSearchField);
    EXPECT_EQ(fields.at(1).fieldName, u"fName"_s);
    EXPECT_EQ(fields.at(1).searchKind(), SearchKind::Text);
    EXPECT_FALSE(fields.at(1).holdsClassValues());
    EXPECT_EQ(fields.at(2).classKind, u"0"_s);
    // Both remaining rows have fNumType 2 and fNumberName 1; what sets this one apart is its
    // fItemClassId of 9 against 0.
    EXPECT_TRUE(fields.at(2).holdsClassValues());
}

TEST_F(SearchFields, ASearchFindsWhatItSays)
{
    const int quoted = addRecord(8, 0, u"S01"_s, u"O'Neil 工地"_s);
    const int percent = addRecord(8, 0, u"S02"_s, u"完成50%"_s);
    const int other = addRecord(8, 0, u"S03"_s, u"完成500"_s);
    const ListDefinition definition = readListDefinition(db(), itemClass(8)).value();
    // Runs the whole path from search row to statement to result. The condition is used twice: its
    // SQL goes into the list statement and its values are bound separately, so both must come from
    // the same object. Column 0 of the list is the item id.
    const auto found = [&](const QString &comparison, const QString &value) {
        const Query::Condition condition = buildSeekSQL(row(u"fName"_s, u"2"_s, comparison, value)).value();
        Result<QSqlQuery> query = Db::select(db(), listStatement(definition, itemClass(8), condition), condition.values());
        EXPECT_TRUE(query.ok()) << query.error().toStdString();
        QList<int> ids;
        while (query && query.value().next())
            ids.append(query.value().value(0).toInt());
        return ids;
    };
    EXPECT_EQ(found(u"等于"_s, u"O'Neil 工地"_s), QList<int>{quoted});
    // Without the escape the pattern would be %50%%, which also matches 完成500.
    EXPECT_EQ(found(u"包含"_s, u"50%"_s), QList<int>{percent});
    // Here 50 is followed by no percent sign, so both records match. Testing with contains leaves
    // their order open and allows further matches.
    const QList<int> bothFinished = found(u"包含"_s, u"完成50"_s);
    EXPECT_TRUE(bothFinished.contains(percent) && bothFinished.contains(other));
}

// A date field 等于 no date finds the records without one, however they hold it (the set's blank
// date, with or without a time, NULL or an empty text); 不等于 no date finds those with a date.
TEST_F(SearchFields, AnEmptyDateFindsTheRecordsWithoutADate)
{
    const int blank = addRecord(8, 0, u"G01"_s, u"待定工程"_s);
    const int dated = addRecord(8, 0, u"G02"_s, u"办公楼"_s, {{u"fStartDate"_s, u"2026-03-01"_s}});
    const int null = addRecord(8, 0, u"G03"_s, u"旧工程"_s);
    const int empty = addRecord(8, 0, u"G04"_s, u"旧工程二"_s);
    const int timed = addRecord(8, 0, u"G05"_s, u"旧工程三"_s);
    // A record saved without a date gets 1900-01-01, as the assertion below confirms, so the other
    // forms of no date have to be written directly into the table.
    exec(u"UPDATE tblGC SET fStartDate = NULL WHERE fitemid = ?"_s, {null});
    exec(u"UPDATE tblGC SET fStartDate = '' WHERE fitemid = ?"_s, {empty});
    // Compared as text, this value lies between 1900-01-01 and 1900-01-02, so the range finds it
    // where a plain equality would miss it.
    exec(u"UPDATE tblGC SET fStartDate = '1900-01-01 00:00:00' WHERE fitemid = ?"_s, {timed});
    ASSERT_EQ(value(u"SELECT fStartDate FROM tblGC WHERE fitemid = ?"_s, {blank}).toString(), u"1900-01-01"_s);
    const ListDefinition definition = readListDefinition(db(), itemClass(8)).value();
    const auto found = [&](const QString &comparison) {
        const Query::Condition condition = buildSeekSQL(row(u"fStartDate"_s, u"3"_s, comparison, QString())).value();
        Result<QSqlQuery> query = Db::select(db(), listStatement(definition, itemClass(8), condition), condition.values());
        EXPECT_TRUE(query.ok()) << query.error().toStdString();
        const QList<int> ours{blank, dated, null, empty, timed};
        QList<int> ids;
        while (query && query.value().next()) {
            // The account set may hold undated records of its own, so only the five made here are
            // counted.
            if (ours.contains(query.value().value(0).toInt()))
                ids.append(query.value().value(0).toInt());
        }
        // The expected lists are written in order of creation, so the comparison relies on later
        // records getting higher ids.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(found(u"等于"_s), (QList<int>{blank, null, empty, timed}));
    // In SQL, NULL <> '' is not true, so the record with NULL drops out without a test of its own.
    EXPECT_EQ(found(u"不等于"_s), QList<int>{dated});
}
