/*
 * Checks how a list's rows become what the user reads: a raw value goes through its column's
 * format to the text shown, and subtotal rows hold their place while the data rows between them
 * are sorted. Small helpers build rows and read the first column back, which is how an order is
 * checked. The fixture's tests start from a code column without a format and a quantity column
 * with two decimals, with a checker watching the model. The query test lets the model add columns
 * from the fields of a table in memory, and the last test sorts a large model of its own.
 */
#include "common/ui/listgridmodel.h"

#include "testsupport/modelchecker.h"

#include <QPersistentModelIndex>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace Dovrak;

namespace {

// The kind stays at its default, which the sorting tests rely on as that of an ordinary row, free
// to move.
ListGridRow dataRow(const QString &code, double quantity, int id)
{
    ListGridRow row;
    row.values = {code, quantity};
    row.id = id;
    return row;
}

// The label stands in the code's column, so codes() lists it among the codes and shows where the
// row ended up.
ListGridRow subtotalRow(const QString &label, double quantity)
{
    ListGridRow row;
    row.values = {label, quantity};
    row.kind = ListRowKind::Subtotal;
    return row;
}

QStringList codes(const ListGridModel &model)
{
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append(model.text(row, 0));
    return result;
}

struct FormatCase
{
    // Becomes part of the test's name, so it must be unique among the cases and hold nothing but
    // letters, digits and underscores.
    const char *name;
    QVariant value;
    const char *format;
    const char *shown;
};

class ListGridFormats : public ::testing::TestWithParam<FormatCase>
{ };

TEST_P(ListGridFormats, ShowsValuesThroughTheColumnFormat)
{
    const FormatCase &c = GetParam();
    EXPECT_EQ(ListGridModel::formatValue(c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.shown));
}

// Some results are easy to break: -0.004 rounds to 0.00 and must lose its minus sign, and 0.1 +
// 0.2, which a double holds as slightly more than 0.3, must not show its stray digits. The blank
// date, 1900-01-01, shows empty whether it comes as a date or as text, with or without a time.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListGridFormats,
    ::testing::Values(FormatCase{"AmountWithTwoDecimals", 1234.5, "#,###0.00", "1,234.50"},
                      FormatCase{"ZeroWithoutForcedDigitIsEmpty", 0.0, "#,###", ""},
                      FormatCase{"NumberHeldAsText", QStringLiteral("1234.5"), "#,###.##", "1,234.5"},
                      FormatCase{"NegativeRoundingToZero", -0.004, "#,###0.00", "0.00"},
                      FormatCase{"Date", QDate(2024, 3, 1), "yyyy-mm-dd", "2024-03-01"},
                      FormatCase{"DateTimeTextAsDate", QStringLiteral("2024-03-01 08:05:00"), "yyyy/mm/dd", "2024/03/01"},
                      FormatCase{"BlankDateIsNoDate", QDate(1900, 1, 1), "yyyy-mm-dd", ""},
                      FormatCase{"StoredBlankDateIsNoDate", QStringLiteral("1900-01-01"), "yyyy-mm-dd", ""},
                      FormatCase{"StoredBlankDateWithATimeIsNoDate", QStringLiteral("1900-01-01 00:00:00"), "yyyy/mm/dd", ""},
                      FormatCase{"TheDayAfterTheBlankDateShows", QStringLiteral("1900-01-02"), "yyyy-mm-dd", "1900-01-02"},
                      FormatCase{"TextThatIsNoDateAsItIs", QStringLiteral("待定"), "yyyy-mm-dd", "待定"},
                      FormatCase{"CodeKeepsLeadingZeros", QStringLiteral("001"), "", "001"},
                      FormatCase{"TextUnderANumberFormat", QStringLiteral("水泥"), "#,###0.00", "水泥"},
                      FormatCase{"UnformattedDoubleShortest", 0.1 + 0.2, "", "0.3"},
                      FormatCase{"EmptyValue", QVariant(), "#,###0.00", ""}),
    [](const ::testing::TestParamInfo<FormatCase> &info) { return std::string(info.param.name); });

// A column of dates without a format of its own shows them through the plain date pattern, so that
// the blank date shows empty there too; a format the set-up gives stays, and other columns keep theirs.
TEST(ListGridColumns, AColumnOfDatesWithoutAFormatShowsThemAsDates)
{
    EXPECT_EQ(listColumnFormat(QString(), true), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(listColumnFormat(QStringLiteral("yyyy/mm/dd"), true), QStringLiteral("yyyy/mm/dd"));
    EXPECT_EQ(listColumnFormat(QString(), false), QString());
    EXPECT_EQ(listColumnFormat(QStringLiteral("#,###0.00"), false), QStringLiteral("#,###0.00"));
    EXPECT_EQ(ListGridModel::formatValue(QStringLiteral("1900-01-01"), listColumnFormat(QString(), true)), QString());
    EXPECT_EQ(ListGridModel::formatValue(QStringLiteral("2024-03-01"), listColumnFormat(QString(), true)),
              QStringLiteral("2024-03-01"));
}

class ListGridModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ListGridColumn quantity{QStringLiteral("数量"), QStringLiteral("#,###0.00"), Qt::AlignRight | Qt::AlignVCenter};
        model.setColumns({{QStringLiteral("代码")}, quantity});
    }
    ListGridModel model;
    // Declared after the model it points to, so that it is destroyed first; the other way round
    // the tester would outlive its model.
    Testing::ModelChecker checker{&model};
};

TEST_F(ListGridModelTest, SortsDataRowsBetweenSubtotalRowsAndKeepsThoseInPlace)
{
    // Two blocks, each closed by its subtotal row. By quantity downwards the first gives 5, 1 and
    // the second 7, 2; a sort across the blocks would put 011 with its 7 on top.
    model.setRows({dataRow(QStringLiteral("03"), 1, 3), dataRow(QStringLiteral("01"), 5, 1),
                   subtotalRow(QStringLiteral("小计"), 6), dataRow(QStringLiteral("12"), 2, 12),
                   dataRow(QStringLiteral("011"), 7, 11), subtotalRow(QStringLiteral("合计"), 15)});
    // A persistent index follows its row only if the model updates it when it reorders, so this
    // one must go from row 1 to row 0 along with code 01.
    const QPersistentModelIndex followed = model.index(1, 1); // "01", 5
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(codes(model),
              (QStringList{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("小计"), QStringLiteral("011"),
                           QStringLiteral("12"), QStringLiteral("合计")}));
    EXPECT_EQ(followed.row(), 0) << "a selection follows its row";
    EXPECT_EQ(model.rowId(0), QVariant(1));
    // By code upwards the blocks come out in the same order as before: 01 before 03, and 011
    // before 12.
    model.sort(0, Qt::AscendingOrder);
    EXPECT_EQ(codes(model),
              (QStringList{QStringLiteral("01"), QStringLiteral("03"), QStringLiteral("小计"), QStringLiteral("011"),
                           QStringLiteral("12"), QStringLiteral("合计")}));
    EXPECT_TRUE(model.data(model.index(2, 0), Qt::FontRole).value<QFont>().bold());
    // An invalid value leaves the font to the view, so only the subtotal row asks for bold here.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::FontRole).isValid());
    EXPECT_EQ(model.data(model.index(0, 1)), QVariant(QStringLiteral("5.00")));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
}

// A list's figure past what a cell holds at the column's decimals — a subtotal or total of many bills,
// or a row's own (a stock summed over many bills) — shows the words for it; a figure within shows as
// it is.
TEST_F(ListGridModelTest, AFigurePastWhatACellHoldsSaysSo)
{
    // Built as a subtotal and then turned into a total, so that both kinds of row are tried past
    // the limit.
    ListGridRow total = subtotalRow(QStringLiteral("合计"), 2.3e12);
    total.kind = ListRowKind::Total;
    // Each 6e11 fits a cell, but their sum of 1.2e12 does not, and the third row is past the limit
    // without any summing.
    model.setRows({dataRow(QStringLiteral("01"), 6e11, 1), dataRow(QStringLiteral("02"), 6e11, 2),
                   subtotalRow(QStringLiteral("小计"), 1.2e12), dataRow(QStringLiteral("03"), 1100000009300, 3), total});
    EXPECT_EQ(model.text(0, 1), QStringLiteral("600,000,000,000.00"));
    EXPECT_EQ(model.text(2, 1), QStringLiteral("数值超出范围：最大 999,999,999,999.99"));
    EXPECT_EQ(model.text(3, 1), QStringLiteral("数值超出范围：最大 999,999,999,999.99"));
    EXPECT_EQ(model.text(4, 1), QStringLiteral("数值超出范围：最大 999,999,999,999.99"));
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("数值超出范围：最大 999,999,999,999.99"));
}

TEST_F(ListGridModelTest, NumbersSortByValueAndEmptyValuesFirst)
{
    model.setRows({dataRow(QStringLiteral("a"), 10, 1), dataRow(QStringLiteral("b"), 9, 2), dataRow(QStringLiteral("c"), -1, 3)});
    // Empties the quantity of row c, which leaves 9 and 10 to compare: as numbers 9 comes first,
    // as text 10 would.
    model.setValue(2, 1, QVariant());
    model.sort(1);
    EXPECT_EQ(codes(model), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
}

TEST_F(ListGridModelTest, FillsFromAQueryWithIdsAndFieldTypes)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("listgrid"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.open());
    {
        // The queries live in a block of their own, because a connection must have no query left
        // on it when it is removed below.
        QSqlQuery setup(db);
        ASSERT_TRUE(setup.exec(QStringLiteral("create table t(fitemid integer, fnumber text, fqty real, fnote text)")));
        ASSERT_TRUE(setup.exec(QStringLiteral("insert into t values (7, '001', 1234.5, '水泥'), (8, '002', null, null)")));
        QSqlQuery query(db);
        // A forward-only result can't be stepped back through, so the load has to manage in one
        // pass over the rows.
        query.setForwardOnly(true);
        ASSERT_TRUE(query.exec(QStringLiteral("select fnumber, fqty, fitemid, fnote from t order by fnumber")));
        model.loadQuery(query, QStringLiteral("fitemid"));
    }
    ASSERT_EQ(model.rowCount(), 2);
    // The id field counts as a column too: code, quantity, fitemid and fnote. The first two keep
    // the title and format from SetUp, which is why 1234.5 shows as 1,234.50, and fnote is titled
    // by its field name.
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.column(0).title, QStringLiteral("代码")) << "columns set before keep their titles";
    EXPECT_EQ(model.column(3).title, QStringLiteral("fnote"));
    EXPECT_EQ(model.text(0, 0), QStringLiteral("001"));
    EXPECT_EQ(model.text(0, 1), QStringLiteral("1,234.50"));
    EXPECT_EQ(model.text(1, 1), QString());
    EXPECT_EQ(model.rowId(1).toInt(), 8);
    EXPECT_EQ(model.data(model.index(0, 0), ListGridModel::RowIdRole).toInt(), 7);
    EXPECT_TRUE(checker.failures().isEmpty()) << checker.failures().join(u'\n').toStdString();
    db.close();
    // Lets go of the last handle to the connection; removeDatabase warns that the connection is
    // still in use while one exists.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("listgrid"));
}

// Without the model tester, which visits every cell after each change.
TEST(ListGridModel, SixtyThousandRowsLoadAndSort)
{
    ListGridModel model;
    model.setColumns({{QStringLiteral("代码")}, {QStringLiteral("数量")}});
    constexpr int Rows = 60000;
    std::vector<ListGridRow> rows;
    rows.reserve(Rows);
    // 7919 shares no factor with 60000, so the codes are all different and well out of order. The
    // largest product, 59999 * 7919 = 475,132,081, still fits an int. The quantities run from 0 to
    // 976 and repeat, so the second sort meets many equal values.
    for (int i = 0; i < Rows; ++i)
        rows.push_back(dataRow(QStringLiteral("%1").arg((i * 7919) % Rows, 6, 10, QLatin1Char('0')), i % 977, i));
    model.setRows(std::move(rows));
    model.sort(0);
    model.sort(1, Qt::DescendingOrder);
    EXPECT_EQ(model.rowCount(), Rows);
    EXPECT_EQ(model.value(0, 1).toDouble(), 976);
}

} // namespace
