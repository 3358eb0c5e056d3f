// The list query of the bill list window: the columns of the list definition over the kind's view,
// one row per line, bill-level cells on a bill's first line, totals, ids in list order.

#include "bills/core/billlistquery.h"
#include "bills/core/tests/billquerytesting.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The tests share one set of transfer bills from the base class: bill A with two lines, B and C
// with one each, 18 in quantity and 145 in amount. Expected counts and totals below rest on these
// figures, so a change to those bills reaches nearly every test here.
class BillListQuery : public Testing::BillQueryTest
{
protected:
    // Runs the transfer list over the view vDB; the tests vary just the condition and the limit,
    // and by default there is no condition.
    Result<Bills::BillList> list(const Query::Condition &criteria = {}, int limit = Bills::ListLimit)
    {
        Bills::ListQuery query;
        query.billType = Testing::Transfer;
        query.viewName = u"vDB"_s;
        query.criteria = criteria;
        query.limit = limit;
        return Bills::queryBillList(m_db, query);
    }
    static int column(const Bills::BillList &list, const QString &field)
    {
        // The search starts behind the fixed columns, so finterid, fentryid or fbillno is found
        // here only if the definition lists it as well. Case is ignored.
        for (int i = Bills::FixedListColumns; i < list.columns.size(); ++i) {
            if (list.columns.at(i).fieldName.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
        ADD_FAILURE() << "no column " << field.toStdString();
        // Index 0 exists in the column list, so a caller's at() stays in range after the failure
        // has been recorded.
        return 0;
    }
};

TEST_F(BillListQuery, OneRowPerLineWithTheBillColumnsOnItsFirstLine)
{
    const Result<Bills::BillList> found = list();
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    const Bills::BillList &l = *found;

    // 3 + 18 = 21 columns. Values, totals and columns share one index, so the definition's columns
    // start at FixedListColumns everywhere.
    ASSERT_EQ(l.columns.size(), Bills::FixedListColumns + 18) << "three fixed columns, then every definition row";
    EXPECT_EQ(l.columns.at(0).fieldName, u"finterid"_s);
    EXPECT_EQ(l.columns.at(1).fieldName, u"fentryid"_s);
    EXPECT_EQ(l.columns.at(1).align, 4);
    EXPECT_EQ(l.columns.at(2).fieldName, u"fbillno"_s);
    EXPECT_TRUE(l.columns.at(2).title.isEmpty());
    EXPECT_EQ(l.columns.at(3).title, u"单据日期"_s);

    EXPECT_EQ(l.lineCount(), 4);
    EXPECT_EQ(l.billCount, 3);
    // Each bill id appears once, in the order of the rows, although bill A has two lines.
    EXPECT_EQ(l.billIds, (QList<qint64>{m_a, m_b, m_c}));
    QStringList order;
    // Each row is written as bill letter, entry id and a star where a bill starts: "A1*" and "A2"
    // are the two lines of bill A, of which the first alone carries the bill's cells.
    for (const Bills::BillListRow &row : l.rows)
        order.append(billName(row.billId) + QString::number(row.entryId) + (row.startsBill ? u"*"_s : QString()));
    EXPECT_EQ(order, (QStringList{u"A1*"_s, u"A2"_s, u"B1*"_s, u"C1*"_s}));

    const int date = column(l, u"fdate"_s);
    const int item = column(l, u"fitemidNumber"_s);
    const int explanation = column(l, u"fexplanation"_s); // a bill column placed after the line columns
    const int checker = column(l, u"fcheckerName"_s);
    // Whether a column belongs to the bill is a property of the column and not of its place:
    // fexplanation stands after line columns and is still emptied on further lines.
    EXPECT_TRUE(l.columns.at(explanation).billLevel);
    EXPECT_FALSE(l.columns.at(item).billLevel);
    EXPECT_EQ(l.rows[0].values.at(date).toString(), u"2024-03-05"_s);
    EXPECT_TRUE(l.rows[1].values.at(date).isNull()) << "the bill's further lines leave its columns empty";
    EXPECT_TRUE(l.rows[1].values.at(explanation).isNull());
    EXPECT_TRUE(l.rows[1].values.at(checker).isNull());
    EXPECT_EQ(l.rows[1].values.at(item).toString(), u"01.008"_s) << "line columns are filled on every line";
    EXPECT_EQ(l.rows[1].values.at(0).toInt(), m_a) << "the hidden ids are on every line";
    EXPECT_EQ(l.rows[1].values.at(1).toInt(), 2);
    // The fixed bill number, unlike the definition's bill columns, is filled on a further line
    // too, so such a row can still be told by its number.
    EXPECT_FALSE(l.rows[1].values.at(2).toString().isEmpty());
}

TEST_F(BillListQuery, CheckedBillsAreMarked)
{
    // Checking goes through the engine, so the list has to pick up the state from the saved bill.
    // In row order A1, A2, B1, C1 just the third row is marked.
    ASSERT_TRUE(m_engine->checkBill({m_b}, 1).ok());
    const Result<Bills::BillList> found = list();
    ASSERT_TRUE(found.ok());
    QList<bool> checked;
    for (const Bills::BillListRow &row : found->rows)
        checked.append(row.checked);
    EXPECT_EQ(checked, (QList<bool>{false, false, true, false}));
}

TEST_F(BillListQuery, TheTotalsRowSumsTheSummedColumns)
{
    // The quantity is summed (its fEntryId is not its position: the sum follows the column), a text
    // column summed counts 0, and a bill column summed counts once per bill.
    exec(u"UPDATE tblFindInfoEntry SET fIsSum = 1 WHERE ftypeid = 9 AND fFieldName = 'fbatchno'"_s);
    exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign, fIsSum, fIsMerge) "
         "VALUES (9, 40, 'fstockid1', '调入仓库号', 7, 1, 1)"_s);
    const Result<Bills::BillList> found = list();
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    const Bills::BillList &l = *found;
    // One total per column, empty ones included, so that a total is found at its column's index.
    ASSERT_EQ(l.totals.size(), l.columns.size());
    EXPECT_EQ(l.totals.at(Bills::FixedListColumns).toString(), u"合计"_s);
    EXPECT_DOUBLE_EQ(l.totals.at(column(l, u"fqty"_s)).toDouble(), 18.0);
    EXPECT_DOUBLE_EQ(l.totals.at(column(l, u"famount"_s)).toDouble(), 145.0);
    EXPECT_DOUBLE_EQ(l.totals.at(column(l, u"fbatchno"_s)).toDouble(), 0.0);
    // Three summands for four lines: the warehouse of bill A enters once, since the column is
    // merged. Summing by line would add it a second time.
    EXPECT_DOUBLE_EQ(l.totals.at(column(l, u"fstockid1"_s)).toDouble(), 201.0 + 201.0 + 200.0);
    EXPECT_FALSE(l.totals.at(column(l, u"fprice"_s)).isValid()) << "columns not summed stay empty";
    EXPECT_FALSE(l.totals.at(0).isValid());
}

TEST_F(BillListQuery, NothingFoundGivesNoRowsNoTotalsNoIds)
{
    // The condition asks for a quantity above 1000, while the lines hold 18 in all, so it is valid
    // but matches no line.
    const Result<Query::Condition> nothing = Bills::buildSeekSQL(
        {{{}, u"数量"_s, u"fqty"_s, Bills::FieldType::Number, u"大于"_s, 1000}});
    ASSERT_TRUE(nothing.ok());
    const Result<Bills::BillList> found = list(*nothing);
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    EXPECT_EQ(found->lineCount(), 0);
    EXPECT_EQ(found->billCount, 0);
    EXPECT_TRUE(found->billIds.isEmpty());
    // With no rows the totals are an empty list, not a row of zeros; code that shows them has to
    // test for that before it takes an index.
    EXPECT_TRUE(found->totals.isEmpty());
    EXPECT_EQ(found->columns.size(), Bills::FixedListColumns + 18) << "the header stays";
}

TEST_F(BillListQuery, AtMostTheLimitOfLinesInListOrder)
{
    // The limit counts lines, not bills. Of A1, A2, B1 and C1 the first three remain, and billIds
    // follows the rows kept, so C is missing there as well.
    const Result<Bills::BillList> found = list({}, 3);
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found->lineCount(), 3);
    EXPECT_EQ(found->rows.back().billId, m_b);
    EXPECT_EQ(found->billIds, (QList<qint64>{m_a, m_b}));
}

TEST_F(BillListQuery, FormatsAlignmentsAndManyColumnsComeFromTheDefinition)
{
    exec(u"UPDATE tblFindInfoEntry SET fDataFormat = NULL WHERE ftypeid = 9 AND fFieldName = 'fqty'"_s);
    // Forty rows name the same field, fmemory, and each still becomes a column of its own. Their
    // entry ids run from 100 to 139, so 备注39 comes last.
    for (int i = 0; i < 40; ++i)
        exec(u"INSERT INTO tblFindInfoEntry (ftypeid, fEntryId, fFieldName, fTitleName, fAlign) VALUES (9, ?, 'fmemory', ?, 4)"_s,
             {100 + i, u"备注%1"_s.arg(i)});
    const Result<Bills::BillList> found = list();
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    // 3 + 18 + 40 = 61 columns.
    EXPECT_EQ(found->columns.size(), Bills::FixedListColumns + 18 + 40) << "more columns simply widen the list";
    EXPECT_TRUE(found->columns.at(column(*found, u"fqty"_s)).format.isEmpty()) << "a NULL format is no format";
    EXPECT_EQ(found->columns.at(column(*found, u"famount"_s)).format, u"#,###.##"_s);
    EXPECT_EQ(found->columns.at(column(*found, u"famount"_s)).align, 7);
    EXPECT_EQ(found->columns.last().title, u"备注39"_s);
    EXPECT_EQ(found->columns.last().align, 4);
}

// The bill's date and a line column the bill definition gives dates hold dates (so that the list
// shows the blank date empty); a looked-up column and every other column do not.
TEST_F(BillListQuery, TheBillsDateAndTheLineColumnsOfDatesHoldDates)
{
    // These updates go to the bill definition, tblBillInfoEntry, and not to the list definition
    // that supplies the columns: the list has to match the two by field name. Both fields get the
    // same fType; fmemory also gets fFieldType 1, which makes it a looked-up column and keeps it
    // out of the result.
    exec(u"UPDATE tblBillInfoEntry SET fType = 6 WHERE ftypeid = 9 AND fFieldName = 'fbatchno'"_s);
    exec(u"UPDATE tblBillInfoEntry SET fType = 6, fFieldType = 1 WHERE ftypeid = 9 AND fFieldName = 'fmemory'"_s);
    const Result<Bills::BillList> found = list();
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    QStringList dated;
    for (const Bills::ListColumn &column : found->columns) {
        if (column.holdsDates)
            dated.append(column.fieldName);
    }
    // fdate is expected without having been touched by this test, and the names come in column
    // order.
    EXPECT_EQ(dated, (QStringList{u"fdate"_s, u"fbatchno"_s}));
}

TEST_F(BillListQuery, DefinitionRowsThatTheViewLacksAreLeftOut)
{
    // Row 1 of the transfer list is fdate (merged); the others stay listed in their order.
    const QString setUps[] = {
        u"UPDATE tblFindInfoEntry SET fFieldName = 'fnosuch' WHERE ftypeid = 9 AND fEntryId = 1"_s,
        u"UPDATE tblFindInfoEntry SET fFieldName = 'fqty;drop' WHERE ftypeid = 9 AND fEntryId = 1"_s,
        u"UPDATE tblFindInfoEntry SET fFieldName = NULL WHERE ftypeid = 9 AND fEntryId = 1"_s,
        u"UPDATE tblFindInfoEntry SET fFieldName = '' WHERE ftypeid = 9 AND fEntryId = 1"_s,
    };
    // Four kinds of unusable name: unknown, not a plain identifier, NULL and empty. "fqty;drop" is
    // judged as a whole; were it cut at the semicolon, it would pass as fqty and leave 18 columns
    // instead of 17.
    for (const QString &setUp : setUps) {
        SCOPED_TRACE(setUp.toStdString());
        // Each case starts from the unchanged definition: the savepoint holds the state before the
        // update.
        exec(u"SAVEPOINT a"_s);
        exec(setUp);
        const Result<Bills::BillList> found = list();
        ASSERT_TRUE(found.ok()) << qPrintable(found.error());
        ASSERT_EQ(found->columns.size(), Bills::FixedListColumns + 17);
        // The next definition row moves up to the first place behind the fixed columns, and the
        // label of the totals row is expected in that same place further down.
        EXPECT_EQ(found->columns.at(Bills::FixedListColumns).fieldName, u"fStatusname"_s);
        for (const Bills::ListColumn &listed : found->columns)
            EXPECT_NE(listed.fieldName.toLower(), u"fdate"_s);
        // The summed quantity still totals in its own column (the lines hold 18 in all).
        EXPECT_DOUBLE_EQ(found->totals.at(column(*found, u"fqty"_s)).toDouble(), 18.0);
        EXPECT_EQ(found->totals.at(Bills::FixedListColumns).toString(), u"合计"_s);
        // ROLLBACK TO undoes the update but leaves the savepoint in being; RELEASE then removes
        // it, so the next round can open one of the same name.
        exec(u"ROLLBACK TO a"_s);
        exec(u"RELEASE a"_s);
    }
}

TEST_F(BillListQuery, ConditionColumnsAndViewsThatDoNotExistAreRefusedByName)
{
    // A definition row with an unknown field is left out, but a condition on one fails the whole
    // query. Dropping the condition would quietly list more bills than were asked for.
    const Result<Bills::BillList> found = list(Query::equals(u"fother"_s, 1));
    ASSERT_FALSE(found.ok());
    EXPECT_TRUE(found.error().contains(u"fother"_s)) << qPrintable(found.error());
    Bills::ListQuery noView;
    noView.billType = Testing::Transfer;
    noView.viewName = u"vNoSuchView"_s;
    EXPECT_FALSE(Bills::queryBillList(m_db, noView).ok());
}

TEST(CountLine, ShowsBillsLinesAndSecondsWithThreeDecimals)
{
    // The third argument is in milliseconds and is rounded to hundredths of a second before three
    // decimals are written, so the last digit is 0. 4 ms gives 0.000, 1236 ms gives 1.240, and
    // 12345 ms lies halfway between 12.34 and 12.35 and goes to the even 12.34.
    EXPECT_EQ(Bills::countLine(5, 12, 230), u"共计:5张单据,12条信息(取数时间0.230秒)"_s);
    EXPECT_EQ(Bills::countLine(0, 0, 4), u"共计:0张单据,0条信息(取数时间0.000秒)"_s);
    EXPECT_EQ(Bills::countLine(1, 3, 1236), u"共计:1张单据,3条信息(取数时间1.240秒)"_s);
    EXPECT_EQ(Bills::countLine(1, 3, 12345), u"共计:1张单据,3条信息(取数时间12.340秒)"_s) << "halves to the even digit";
}

TEST(JoinIds, CommasBetweenNoneAround)
{
    // The ids keep their order and are joined without blanks; an empty list gives an empty text.
    EXPECT_EQ(Bills::joinIds({12, 15}), u"12,15"_s);
    EXPECT_EQ(Bills::joinIds({}), QString());
}

} // namespace
