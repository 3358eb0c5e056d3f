#include "common/print/recordfeed.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Dovrak::Print;

namespace {

class QueryFeed : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("feed"));
        m_db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(m_db.open());
        QSqlQuery q(m_db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE v (FBILLNO text, fqty real, fcount text, fdate text, "
                                          "fok integer, fraw text, fextra text, forderid integer)")));
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO v VALUES ('B-2', 2.5, '7', '2026-03-01', 1, 'x', 'e', 2),"
                                          "('B-1', NULL, 'abc', '2026-03-02 10:30:00', 0, NULL, 'e', 1)")));
    }
    void TearDown() override
    {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("feed"));
    }
    QSqlDatabase m_db;
};

TEST_F(QueryFeed, FillsFieldsByNameAndTypeInQueryOrder)
{
    RecordSet records({{QStringLiteral("fBillNo"), 1},
                       {QStringLiteral("FQTY"), 3},
                       {QStringLiteral("fcount"), 2},
                       {QStringLiteral("fdate"), 6},
                       {QStringLiteral("fok"), 5},
                       {QStringLiteral("fraw"), 4},
                       {QStringLiteral("fmissing"), 1}});
    QSqlQuery q(m_db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM v ORDER BY forderid")));
    EXPECT_EQ(fetchRecordsFromQuery(records, q), 2);
    ASSERT_EQ(records.count(), 2);

    // Field names match without regard to case; the lines come in the query's order.
    EXPECT_EQ(records.value(0, 0), QVariant(QStringLiteral("B-1")));
    EXPECT_EQ(records.value(1, 0), QVariant(QStringLiteral("B-2")));
    // A null value leaves the field unset rather than 0.
    EXPECT_FALSE(records.value(0, 1).isValid());
    EXPECT_EQ(records.value(1, 1).metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(records.value(1, 1).toDouble(), 2.5);
    // A text that is no integer stays unset; '7' becomes 7.
    EXPECT_FALSE(records.value(0, 2).isValid());
    EXPECT_EQ(records.value(1, 2), QVariant(7));
    EXPECT_EQ(records.value(0, 3).toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(10, 30)));
    EXPECT_EQ(records.value(1, 3).toDateTime(), QDate(2026, 3, 1).startOfDay());
    EXPECT_EQ(records.value(0, 4), QVariant(false));
    EXPECT_EQ(records.value(1, 4), QVariant(true));
    // Type 4 (and any other) takes the value as it is.
    EXPECT_EQ(records.value(1, 5), QVariant(QStringLiteral("x")));
    // A field without a column stays empty on every record.
    EXPECT_FALSE(records.value(0, 6).isValid());
    EXPECT_FALSE(records.value(1, 6).isValid());
}

TEST_F(QueryFeed, NoRowsAppendsNothing)
{
    RecordSet records({{QStringLiteral("fbillno"), 1}});
    QSqlQuery q(m_db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT * FROM v WHERE 0")));
    EXPECT_EQ(fetchRecordsFromQuery(records, q), 0);
    EXPECT_EQ(records.count(), 0);
}

TEST(RowFeed, RowsInMemoryMatchColumnsLikeAQuery)
{
    RecordSet records({{QStringLiteral("fqty"), 3}, {QStringLiteral("fname"), 1}});
    fetchRecordsFromRows(records, {QStringLiteral("FNAME"), QStringLiteral("fQty"), QStringLiteral("fqty")},
                         {{QStringLiteral("钢管"), QStringLiteral("12.5"), 99}});
    ASSERT_EQ(records.count(), 1);
    EXPECT_DOUBLE_EQ(records.value(0, 0).toDouble(), 12.5); // the first column of the name wins
    EXPECT_EQ(records.value(0, 1), QVariant(QStringLiteral("钢管")));
}

// Many rows are made into records in a few pieces at once: every record is its row's, converted by its
// field's type, in the rows' order; the progress hears the rows done up to all of them, and once it says
// to stop nothing is appended.
TEST(RowFeed, ManyRowsAreMadeInPiecesInTheirOrderAndStopWhenTold)
{
    // 100,000 rows of 8 columns: four pieces of 200,000 cells.
    constexpr int Rows = 100000;
    QStringList columns;
    for (int c = 0; c < 8; ++c)
        columns.append(QStringLiteral("c%1").arg(c));
    QList<QVariantList> rows;
    for (int r = 0; r < Rows; ++r)
        rows.append({r, r * 0.5, QStringLiteral("行%1").arg(r), r % 3 == 0 ? QVariant() : QVariant(r % 7), 0, 0, 0, 0});
    const QList<FieldDef> fields = {
        {QStringLiteral("c2"), 1}, {QStringLiteral("C0"), 1}, {QStringLiteral("c1"), 3}, {QStringLiteral("c3"), 2}};

    RecordSet records(fields);
    qint64 lastDone = -1;
    qint64 lastTotal = -1;
    ASSERT_TRUE(fetchRecordsFromRows(records, columns, rows, [&](qint64 done, qint64 total) {
        lastDone = done;
        lastTotal = total;
        return true;
    }));
    EXPECT_EQ(lastDone, Rows);
    EXPECT_EQ(lastTotal, Rows);
    ASSERT_EQ(records.count(), Rows);
    for (int r = 0; r < Rows; ++r) {
        const QVector<QVariant> expected = {QStringLiteral("行%1").arg(r), QString::number(r), r * 0.5,
                                            r % 3 == 0 ? QVariant() : QVariant(r % 7)};
        if (records.row(r) != expected) {
            ADD_FAILURE() << "record " << r << " is not its row's";
            break;
        }
    }

    RecordSet stopped(fields);
    int calls = 0;
    EXPECT_FALSE(fetchRecordsFromRows(stopped, columns, rows, [&](qint64, qint64) { return ++calls < 3; }));
    EXPECT_EQ(stopped.count(), 0);
}

TEST(GridFeed, CellTextsGoToNumberedFieldsByType)
{
    RecordSet records({{QStringLiteral("f1"), 1},
                       {QStringLiteral("f2"), 8},
                       {QStringLiteral("f3"), 3},
                       {QStringLiteral("f4"), 6},
                       {QStringLiteral("f5"), 1},
                       {QStringLiteral("f6"), 7},
                       {QStringLiteral("f7"), 8}});
    appendGridRecord(records,
                     {QStringLiteral("A01"), QStringLiteral("2026-01-05"), QString(), QStringLiteral("12.5"), QString(),
                      QStringLiteral("9"), QStringLiteral("期初")});
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(records.value(0, 0), QVariant(QStringLiteral("A01")));
    EXPECT_EQ(records.value(0, 1).toDate(), QDate(2026, 1, 5));
    EXPECT_FALSE(records.value(0, 2).isValid()); // an empty numeric cell prints empty, as the grid shows it
    EXPECT_EQ(records.value(0, 3), QVariant(QStringLiteral("12.5")));
    EXPECT_EQ(records.value(0, 4), QVariant(QString())); // empty text cell stays empty
    EXPECT_FALSE(records.value(0, 5).isValid());         // other type codes receive nothing
    EXPECT_FALSE(records.value(0, 6).isValid());         // a text that is no date
}

TEST(GridFeed, NumericTypesCanBeNarrowed)
{
    RecordSet records({{QStringLiteral("f1"), 3}, {QStringLiteral("f2"), 5}});
    appendGridRecord(records, {QStringLiteral("4"), QStringLiteral("7")}, {5, 6});
    EXPECT_FALSE(records.value(0, 0).isValid());
    EXPECT_EQ(records.value(0, 1), QVariant(QStringLiteral("7")));
}

// A grid's rows fed through one feed, which finds each column's field once: every row takes its
// values as appendGridRecord gives them, rows shorter or longer than the fields included, and fields
// declared in another order than f1 … fN.
TEST(GridFeed, ManyRowsTakeTheirValuesAsOneRowDoes)
{
    const QList<FieldDef> fields = {{QStringLiteral("F3"), 3}, {QStringLiteral("f1"), 1}, {QStringLiteral("f2"), 8}};
    const QList<QStringList> rows = {
        {QStringLiteral("A01"), QStringLiteral("2026-01-05"), QStringLiteral("12.5")},
        {QStringLiteral("A02"), QStringLiteral("无日期"), QString()},
        {QStringLiteral("A03")},
        {QStringLiteral("A04"), QStringLiteral("2026-02-01"), QStringLiteral("3"), QStringLiteral("多余")}};
    RecordSet fed(fields);
    RecordSet oneByOne(fields);
    GridRecordFeed feed(fed);
    for (const QStringList &row : rows) {
        feed.append(row);
        appendGridRecord(oneByOne, row);
    }
    ASSERT_EQ(fed.count(), int(rows.size()));
    for (int row = 0; row < fed.count(); ++row)
        EXPECT_EQ(fed.row(row), oneByOne.row(row)) << row;
    EXPECT_EQ(fed.value(0, 0), QVariant(QStringLiteral("12.5")));
    EXPECT_EQ(fed.value(0, 1), QVariant(QStringLiteral("A01")));
    EXPECT_EQ(fed.value(3, 2).toDate(), QDate(2026, 2, 1));
    EXPECT_FALSE(fed.value(1, 2).isValid());
}

struct Scaling
{
    const char *name;
    QList<double> reportWidths;
    QList<int> gridWidths;
    double ratio;
    QList<double> expected;
};

class ColumnScaling : public ::testing::TestWithParam<Scaling>
{ };

TEST_P(ColumnScaling, KeepsTheTotalAndTakesTheGridsProportions)
{
    Table table;
    for (double w : GetParam().reportWidths) {
        Column column;
        column.width = w;
        table.columns.append(column);
    }
    EXPECT_DOUBLE_EQ(scaleDetailColumns(table, GetParam().gridWidths), GetParam().ratio);
    for (qsizetype k = 0; k < GetParam().expected.size(); ++k)
        EXPECT_NEAR(table.columns.at(k).width, GetParam().expected.at(k), 1e-9) << "column " << k + 1;
}

INSTANTIATE_TEST_SUITE_P(Widths, ColumnScaling,
                         ::testing::Values(Scaling{"AsManyGridColumns", {4, 2, 2}, {1500, 1500, 1000}, 0.002, {3, 3, 2}},
                                           Scaling{"UnevenGrid", {10, 9}, {6800, 1200}, 0.002375, {16.15, 2.85}},
                                           Scaling{"TinyGridWidths", {5, 5}, {1, 2}, 3.33333333, {3.33333333, 6.66666666}},
                                           Scaling{"ZeroGridWidths", {5, 5, 7}, {0, 0}, 0, {0, 0, 7}},
                                           Scaling{"FewerGridColumns", {6, 6, 6}, {100, 200}, 0.06, {6, 12, 6}}),
                         [](const ::testing::TestParamInfo<Scaling> &info) { return std::string(info.param.name); });

} // namespace
