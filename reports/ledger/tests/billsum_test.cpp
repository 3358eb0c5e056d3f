// The bill summary beside its golden cases: code ranges and codes taken literally, groups of names,
// the rounding of quantities and prices, the empty result, the criteria texts, the view of the same
// lines, and the item detail list a row drills into.

#include "reports/ledger/billsum.h"

#include "common/report/detail.h"
#include "testsupport/accountsetfixture.h"

#include "testsupport/figureblocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

namespace SumCol = Dovrak::Ledger::BillSumCol;

class BillSumRowsTest : public Dovrak::Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        exec(QStringLiteral("DELETE FROM icitem"));
        exec(QStringLiteral("DELETE FROM tblStock"));
        exec(QStringLiteral("DELETE FROM tblGC"));
        exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (10, 'W1', '甲库'), (11, 'W2', '乙库')"));
    }
    void item(int id, const QString &code, const QString &name = QStringLiteral("名"))
    {
        exec(QStringLiteral("INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (?, ?, ?, '', '个')"),
             {id, code, name});
    }
    void bill(int id, int type, const QString &date, int stock1, int stock2 = 0, int project = 0)
    {
        exec(QStringLiteral("INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2, fProjectId, "
                            "fcancellation, fstatus) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0)"),
             {id, QStringLiteral("B%1").arg(id), type, date, stock1, stock2, project});
    }
    void line(int bill, int entry, int itemId, double qty, double amount)
    {
        exec(QStringLiteral("INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount) VALUES (?, ?, "
                            "?, ?, ?, ?)"),
             {bill, entry, entry, itemId, qty, amount});
    }
    Dovrak::Report::Table summary(const Dovrak::Ledger::BillSumCriteria &criteria, Dovrak::Ledger::LedgerSettings settings = {})
    {
        const Dovrak::Result<Dovrak::Report::Table> table = Dovrak::Ledger::billSum(m_db, criteria, settings);
        EXPECT_TRUE(table.ok()) << qPrintable(table.error());
        return table ? *table : Dovrak::Report::Table();
    }
    // Column `c` of every row, as the grid holds it.
    static QStringList column(const Dovrak::Report::Table &table, int c)
    {
        QStringList cells;
        for (int r = 0; r < table.rowCount(); ++r)
            cells.append(table.cellText(r, c));
        return cells;
    }
    static Dovrak::Ledger::BillSumCriteria march(const QString &from = QString(), const QString &to = QString())
    {
        return {.from = QDate(2024, 3, 1), .to = QDate(2024, 3, 31), .items = {from, to}};
    }
};

TEST_F(BillSumRowsTest, ItemBoundsArePrefixInclusive)
{
    const QStringList codes{QStringLiteral("A"),   QStringLiteral("A0"),  QStringLiteral("A1"),
                            QStringLiteral("A10"), QStringLiteral("A1X"), QStringLiteral("A2"),
                            QStringLiteral("B"),   QStringLiteral("B01"), QStringLiteral("C")};
    bill(1, 1, QStringLiteral("2024-03-05"), 10);
    for (int i = 0; i < codes.size(); ++i) {
        item(i + 1, codes.at(i));
        line(1, i + 1, i + 1, 1, 1);
    }
    struct RangeCase
    {
        QString from;
        QString to;
        QStringList listed;
    };
    const QList<RangeCase> cases = {
        {QStringLiteral("A1"),
         QStringLiteral("B"),
         {QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A1X"), QStringLiteral("A2"), QStringLiteral("B"),
          QStringLiteral("B01")}},
        {QString(),
         QStringLiteral("A1"),
         {QStringLiteral("A"), QStringLiteral("A0"), QStringLiteral("A1"), QStringLiteral("A10"), QStringLiteral("A1X")}},
        {QStringLiteral(" B "), QString(), {QStringLiteral("B"), QStringLiteral("B01"), QStringLiteral("C")}},
        {QStringLiteral("b01"), QStringLiteral("b01"), {QStringLiteral("B01")}},
    };
    for (const RangeCase &c : cases) {
        SCOPED_TRACE(qPrintable(c.from + QStringLiteral("..") + c.to));
        QStringList expected = c.listed;
        expected.append(QString()); // the total row
        EXPECT_EQ(column(summary(march(c.from, c.to)), SumCol::Key), expected);
    }
}

TEST_F(BillSumRowsTest, CodesHoldingQuotesAndWildcardsAreTakenLiterally)
{
    item(1, QStringLiteral("O'1"));
    item(2, QStringLiteral("O_1"));
    item(3, QStringLiteral("OX1"));
    item(4, QStringLiteral("O%"));
    bill(1, 1, QStringLiteral("2024-03-05"), 10);
    for (int id = 1; id <= 4; ++id)
        line(1, id, id, id, 10 * id);
    EXPECT_EQ(column(summary(march(QStringLiteral("O'1"), QStringLiteral("O'1"))), SumCol::ItemCode),
              (QStringList{QStringLiteral("O'1"), QString()}));
    EXPECT_EQ(column(summary(march(QStringLiteral("O_1"), QStringLiteral("O_1"))), SumCol::ItemCode),
              (QStringList{QStringLiteral("O_1"), QString()}));
    EXPECT_EQ(column(summary(march(QStringLiteral("O%"), QStringLiteral("O%"))), SumCol::ItemCode),
              (QStringList{QStringLiteral("O%"), QString()}));
    exec(QStringLiteral("INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (12, 'W''3', '丙库')"));
    bill(2, 1, QStringLiteral("2024-03-06"), 12);
    line(2, 1, 3, 7, 70);
    Dovrak::Ledger::BillSumCriteria quoted = march();
    quoted.warehouses = {QStringLiteral("W'3"), QStringLiteral("W'3")};
    const Dovrak::Report::Table table = summary(quoted);
    EXPECT_EQ(column(table, SumCol::Warehouse), (QStringList{QStringLiteral("丙库"), QStringLiteral("合计")}));
    EXPECT_EQ(table.number(0, SumCol::InQty), 7);
}

TEST_F(BillSumRowsTest, WarehouseAndProjectRangesTakeOnlyLinesWithSuchRecords)
{
    item(1, QStringLiteral("01"));
    exec(QStringLiteral("INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (50, 'P1', '一号工地'), (51, 'P2', '二号工地')"));
    bill(1, 1, QStringLiteral("2024-03-05"), 10, 0, 50);
    line(1, 1, 1, 1, 10);
    bill(2, 1, QStringLiteral("2024-03-06"), 11, 0, 51);
    line(2, 1, 1, 2, 20);
    bill(3, 1, QStringLiteral("2024-03-07"), 11);
    line(3, 1, 1, 4, 40);
    // 乙库 to 甲库: received at W1, sent from W2.
    bill(4, 9, QStringLiteral("2024-03-08"), 10, 11);
    line(4, 1, 1, 8, 80);

    Dovrak::Ledger::BillSumCriteria w2 = march();
    w2.warehouses = {QStringLiteral("W2"), QString()};
    Dovrak::Report::Table table = summary(w2);
    // 乙库 with 二号工地, 乙库 without a project (its receipt and the transfer's sending half).
    EXPECT_EQ(column(table, SumCol::Project), (QStringList{QString(), QStringLiteral("二号工地"), QString()}));
    EXPECT_EQ(column(table, SumCol::InQty), (QStringList{QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("6")}));
    EXPECT_EQ(column(table, SumCol::OutQty), (QStringList{QStringLiteral("8"), QString(), QStringLiteral("8")}));

    Dovrak::Ledger::BillSumCriteria p1 = march();
    p1.projects = {QString(), QStringLiteral("P1")};
    table = summary(p1);
    EXPECT_EQ(column(table, SumCol::Project), (QStringList{QStringLiteral("一号工地"), QString()}));
    EXPECT_EQ(column(table, SumCol::InAmount), (QStringList{QStringLiteral("10"), QStringLiteral("10")}));

    // The older window's rows: one per item, the warehouse and project ranges narrow nothing.
    Dovrak::Ledger::BillSumCriteria byItem = p1;
    byItem.byWarehouseAndProject = false;
    table = summary(byItem);
    ASSERT_EQ(table.rowCount(), 2);
    EXPECT_EQ(table.cellText(0, SumCol::Warehouse), QString());
    EXPECT_EQ(table.cellText(0, SumCol::Project), QString());
    EXPECT_EQ(table.number(0, SumCol::InQty), 1 + 2 + 4 + 8);
    EXPECT_EQ(table.number(0, SumCol::OutQty), 8);
}

TEST_F(BillSumRowsTest, WarehousesOfOneNameAndNamesDifferingInCaseAreOneRow)
{
    item(1, QStringLiteral("01"), QStringLiteral("Steel"));
    exec(QStringLiteral("UPDATE tblStock SET fname = 'Main' WHERE fitemid = 10"));
    exec(QStringLiteral("UPDATE tblStock SET fname = 'MAIN' WHERE fitemid = 11"));
    bill(1, 1, QStringLiteral("2024-03-05"), 10);
    line(1, 1, 1, 1, 10);
    bill(2, 1, QStringLiteral("2024-03-06"), 11);
    line(2, 1, 1, 2, 20);
    // A warehouse id without a record and no warehouse at all are one row with an empty name.
    bill(3, 1, QStringLiteral("2024-03-07"), 99);
    line(3, 1, 1, 4, 40);
    bill(4, 1, QStringLiteral("2024-03-08"), 0);
    line(4, 1, 1, 8, 80);
    const Dovrak::Report::Table table = summary(march());
    EXPECT_EQ(column(table, SumCol::Warehouse), (QStringList{QString(), QStringLiteral("MAIN"), QStringLiteral("合计")}));
    EXPECT_EQ(column(table, SumCol::InQty), (QStringList{QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("15")}));
}

TEST_F(BillSumRowsTest, QuantitiesRoundHalfToEvenAndPricesFollowTheShownQuantity)
{
    item(1, QStringLiteral("01"));
    item(2, QStringLiteral("02"));
    bill(1, 1, QStringLiteral("2024-03-05"), 10);
    line(1, 1, 1, 2.5, 10); // 2 shown, price 10 / 2 = 5
    line(1, 2, 2, 0.4, 3);  // 0 shown and left empty, no price, the amount 3 shown
    bill(2, 3, QStringLiteral("2024-03-06"), 10);
    line(2, 1, 1, 3.5, 0); // issued 4 shown, an amount of 0: price 0, both left empty
    const Dovrak::Report::Table table = summary(march());
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.cellText(0, SumCol::InQty), QStringLiteral("2"));
    EXPECT_EQ(table.cellText(0, SumCol::InPrice), QStringLiteral("5"));
    EXPECT_EQ(table.cellText(0, SumCol::OutQty), QStringLiteral("4"));
    EXPECT_TRUE(table.cell(0, SumCol::OutPrice).isEmpty());
    EXPECT_TRUE(table.cell(0, SumCol::OutAmount).isEmpty());
    EXPECT_TRUE(table.cell(1, SumCol::InQty).isEmpty());
    EXPECT_TRUE(table.cell(1, SumCol::InPrice).isEmpty());
    EXPECT_EQ(table.cellText(1, SumCol::InAmount), QStringLiteral("3"));
    // The total adds the shown quantities: 2 + 0, and prices its sums: 13 / 2.
    EXPECT_EQ(table.cellText(2, SumCol::Warehouse), QStringLiteral("合计"));
    EXPECT_EQ(table.cellText(2, SumCol::InQty), QStringLiteral("2"));
    EXPECT_EQ(table.cellText(2, SumCol::InAmount), QStringLiteral("13"));
    EXPECT_EQ(table.cellText(2, SumCol::InPrice), QStringLiteral("6.5"));
    EXPECT_EQ(table.row(2).kind, Dovrak::Report::RowKind::Total);
    EXPECT_TRUE(table.row(2).drill.code.isEmpty());
    EXPECT_EQ(table.row(0).drill.code, QStringLiteral("01"));

    // Two quantity decimals and a price to four: 2.345 stays 2.34 (half to even), 10 / 2.34.
    const Dovrak::Report::Table fine = summary(march(), {.quantityDecimals = 2, .priceDecimals = 4});
    exec(QStringLiteral("UPDATE icstockbillentry SET fqty = 2.345 WHERE finterid = 1 AND fentryid = 1"));
    const Dovrak::Report::Table rounded = summary(march(), {.quantityDecimals = 2, .priceDecimals = 4});
    EXPECT_EQ(fine.cellText(0, SumCol::InQty), QStringLiteral("2.5"));
    EXPECT_EQ(rounded.cellText(0, SumCol::InQty), QStringLiteral("2.34"));
    EXPECT_EQ(rounded.cellText(0, SumCol::InPrice), QStringLiteral("4.2735"));
    EXPECT_EQ(rounded.column(SumCol::InQty).format, QStringLiteral("#,###0.##"));
    EXPECT_EQ(rounded.column(SumCol::InPrice).format, QStringLiteral("#,###0.####"));
    EXPECT_EQ(rounded.column(SumCol::InAmount).format, QStringLiteral("#,###.##"));
}

TEST_F(BillSumRowsTest, NothingFoundLeavesTheHeaderRowsOnly)
{
    item(1, QStringLiteral("01"));
    bill(1, 1, QStringLiteral("2024-04-01"), 10);
    line(1, 1, 1, 1, 1);
    const Dovrak::Report::Table table = summary(march());
    EXPECT_EQ(table.rowCount(), 0);
    EXPECT_EQ(table.headerRows(), 2);
    EXPECT_EQ(table.columnCount(), SumCol::Count);
    // Dates out of order are no error either.
    EXPECT_EQ(summary({.from = QDate(2024, 4, 2), .to = QDate(2024, 4, 1)}).rowCount(), 0);
}

TEST_F(BillSumRowsTest, TheGridHasTheItemWordAndItsMergedHeader)
{
    const Dovrak::Report::Table table = Dovrak::Ledger::billSumTable({.itemWord = QStringLiteral("物料")});
    EXPECT_EQ(table.column(SumCol::ItemCode).titles, (QStringList{QStringLiteral("物料代码"), QStringLiteral("物料代码")}));
    EXPECT_EQ(table.column(SumCol::ItemName).title(1), QStringLiteral("物料名称"));
    EXPECT_TRUE(table.column(SumCol::Key).hidden);
    const Dovrak::Report::HeaderSpan *in = table.spanAt(0, SumCol::InAmount);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->column, SumCol::InQty);
    EXPECT_EQ(in->columnCount, 3);
    EXPECT_EQ(table.column(SumCol::OutPrice).titles, (QStringList{QStringLiteral("出库"), QStringLiteral("单价")}));
    const Dovrak::Report::HeaderSpan *unit = table.spanAt(1, SumCol::Unit);
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->rowCount, 2);
    EXPECT_EQ(table.spanAt(1, SumCol::InQty), nullptr);
    EXPECT_EQ(table.column(SumCol::Model).width, 1650);
    EXPECT_EQ(table.column(SumCol::InPrice).format, QStringLiteral("#,###0.##"));
    // No price decimals still shows two.
    EXPECT_EQ(Dovrak::Ledger::billSumTable({.priceDecimals = 0}).column(SumCol::OutPrice).format, QStringLiteral("#,###.##"));
}

TEST_F(BillSumRowsTest, CriteriaTextsAndTheTip)
{
    struct TipCase
    {
        QString from;
        QString to;
        QString text;
    };
    const QList<TipCase> cases = {{QString(), QString(), QStringLiteral(" 全部")},
                                  {QStringLiteral("A"), QString(), QStringLiteral(" 大于等于A")},
                                  {QString(), QStringLiteral("B"), QStringLiteral(" 小于等于B")},
                                  {QStringLiteral(" A "), QStringLiteral("B"), QStringLiteral("A--B")}};
    for (const TipCase &c : cases) {
        Dovrak::Ledger::BillSumCriteria criteria = march(c.from, c.to);
        criteria.warehouses = {QStringLiteral("W1"), QStringLiteral("W2")};
        EXPECT_EQ(Dovrak::Ledger::billSumCriteriaTexts(criteria),
                  (QStringList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-31"), c.text}));
    }
    EXPECT_EQ(Dovrak::Ledger::billSumTip(march(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("物料")),
              QStringLiteral("起始日期：2024-03-01截止日期： 2024-03-31\r\n物料代码：A--B"));
}

// Items are listed by code, name, model and unit as the account set compares them, whatever the order
// their lines come in: items whose texts differ only in the case of letters are one row, which shows
// the texts of them that sort first as they are (each text on its own: the code of one, the name of
// another); an item of the same code with another name is a row
// of its own.
TEST_F(BillSumRowsTest, ItemsAreListedByTheirTextsWithoutRegardToCase)
{
    item(1, QStringLiteral("A1"), QStringLiteral("steel"));
    item(2, QStringLiteral("a1"), QStringLiteral("Steel"));
    item(3, QStringLiteral("A1"), QStringLiteral("bolt"));
    item(4, QStringLiteral("a0"), QStringLiteral("x"));
    item(5, QStringLiteral("B"), QStringLiteral("y"));
    const int chained = 12;
    for (int k = 1; k <= chained; ++k)
        item(10 + k, QStringLiteral("C%1").arg(k, 2, 10, QLatin1Char('0')));
    // The lines come in an order of their own: B, the C codes in a shuffled order, then the a and A codes.
    bill(1, 1, QStringLiteral("2024-03-05"), 10);
    int entry = 0;
    line(1, ++entry, 5, 5, 50);
    for (int k = 0; k < chained; ++k) {
        const int c = (k * 5) % chained + 1;
        line(1, ++entry, 10 + c, 10 + c, 100);
    }
    for (const int id : {1, 3, 4, 2})
        line(1, ++entry, id, id, 10);

    const Dovrak::Report::Table table = summary(march());
    QStringList codes{QStringLiteral("a0"), QStringLiteral("A1"), QStringLiteral("A1"), QStringLiteral("B")};
    QStringList names{QStringLiteral("x"), QStringLiteral("bolt"), QStringLiteral("Steel"), QStringLiteral("y")};
    QStringList quantities{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("5")};
    for (int k = 1; k <= chained; ++k) {
        codes.append(QStringLiteral("C%1").arg(k, 2, 10, QLatin1Char('0')));
        names.append(QStringLiteral("名"));
        quantities.append(QString::number(10 + k));
    }
    codes.append(QString());
    names.append(QString());
    EXPECT_EQ(column(table, SumCol::ItemCode), codes);
    EXPECT_EQ(column(table, SumCol::ItemName), names);
    quantities.append(QString::number(4 + 3 + 3 + 5 + (11 + 22) * chained / 2));
    EXPECT_EQ(column(table, SumCol::InQty), quantities);
}

// The rows the window shows are kept compactly and worked out cell by cell as they are read: the
// same cells as the summary's table, the prices, emptied zeros and the total row included, and the
// same figures.
TEST_F(BillSumRowsTest, TheCompactRowsGiveTheCellsOfTheTable)
{
    item(1, QStringLiteral("01"), QStringLiteral("钢板"));
    item(2, QStringLiteral("02"), QStringLiteral("螺丝"));
    exec(QStringLiteral("INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (50, 'P1', '一号工地')"));
    bill(1, 1, QStringLiteral("2024-03-05"), 10, 0, 50);
    line(1, 1, 1, 2.5, 12345.5); // 2 shown, price 12345.5 / 2
    line(1, 2, 2, 0.4, 3);       // 0 shown: quantity and price empty, the amount shown
    bill(2, 3, QStringLiteral("2024-03-06"), 11);
    line(2, 1, 1, 1, 0); // issued 1 for nothing: amount and price empty

    const Dovrak::Result<Dovrak::Ledger::BillSumRows> rows = Dovrak::Ledger::billSumRows(m_db, march(), {});
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    // 乙库 (U+4E59) sorts before 甲库 (U+7532).
    ASSERT_EQ(rows->rowCount(), 4);
    EXPECT_EQ(rows->columnCount(), SumCol::Count);
    EXPECT_EQ(rows->headerRows(), 2);
    EXPECT_EQ(rows->cellText(0, SumCol::Warehouse), QStringLiteral("乙库"));
    EXPECT_EQ(rows->cellText(0, SumCol::Project), QString());
    EXPECT_EQ(rows->value(0, SumCol::OutQty), QVariant(1.0));
    EXPECT_FALSE(rows->value(0, SumCol::OutAmount).isValid());
    EXPECT_FALSE(rows->value(0, SumCol::OutPrice).isValid());
    EXPECT_FALSE(rows->value(0, SumCol::InQty).isValid());
    EXPECT_EQ(rows->cellText(1, SumCol::Project), QStringLiteral("一号工地"));
    EXPECT_EQ(rows->cellText(1, SumCol::ItemName), QStringLiteral("钢板"));
    EXPECT_EQ(rows->cellText(1, SumCol::Unit), QStringLiteral("个"));
    EXPECT_EQ(rows->cellText(1, SumCol::InPrice), QStringLiteral("6172.75"));
    EXPECT_EQ(rows->displayText(1, SumCol::InAmount), QStringLiteral("12,345.5"));
    EXPECT_EQ(rows->cellText(2, SumCol::Key), QStringLiteral("02"));
    EXPECT_TRUE(rows->cellText(2, SumCol::InQty).isEmpty());
    EXPECT_EQ(rows->cellText(2, SumCol::InAmount), QStringLiteral("3"));
    // The total: 2 + 0 received for 12348.5, priced 6174.25; 1 issued for nothing.
    EXPECT_EQ(rows->rowKind(3), Dovrak::Report::RowKind::Total);
    EXPECT_EQ(rows->rowKind(2), Dovrak::Report::RowKind::Data);
    EXPECT_EQ(rows->value(3, SumCol::Warehouse), QVariant(QStringLiteral("合计")));
    EXPECT_FALSE(rows->value(3, SumCol::Key).isValid());
    EXPECT_EQ(rows->cellText(3, SumCol::InQty), QStringLiteral("2"));
    EXPECT_EQ(rows->cellText(3, SumCol::InAmount), QStringLiteral("12348.5"));
    EXPECT_EQ(rows->cellText(3, SumCol::InPrice), QStringLiteral("6174.25"));
    EXPECT_EQ(rows->cellText(3, SumCol::OutQty), QStringLiteral("1"));
    EXPECT_TRUE(rows->cellText(3, SumCol::OutPrice).isEmpty());
    EXPECT_EQ(rows->drillKeys(1).code, QStringLiteral("01"));
    EXPECT_TRUE(rows->drillKeys(3).code.isEmpty());

    // Every cell as the table shows and holds it in text, and the figure the grid fits its column to.
    const Dovrak::Report::Table table = summary(march());
    ASSERT_EQ(table.rowCount(), rows->rowCount());
    for (int r = 0; r < table.rowCount(); ++r) {
        EXPECT_FALSE(rows->rowHidden(r));
        for (int c = 0; c < table.columnCount(); ++c) {
            SCOPED_TRACE(r * 100 + c);
            EXPECT_EQ(rows->displayText(r, c), table.displayText(r, c));
            EXPECT_EQ(rows->cellText(r, c), table.cellText(r, c));
            EXPECT_EQ(rows->figure(r, c), table.figure(r, c));
        }
    }
    Dovrak::Testing::expectFigureBlocksAsCells(*rows, table, {0, 1});

    // Without rows: the grid's columns and header rows.
    const Dovrak::Ledger::BillSumRows empty({.itemWord = QStringLiteral("物料")});
    EXPECT_EQ(empty.rowCount(), 0);
    EXPECT_EQ(empty.column(SumCol::ItemCode).title(0), QStringLiteral("物料代码"));
    ASSERT_NE(empty.spanAt(0, SumCol::OutAmount), nullptr);
}

// Hundreds of groups of item, warehouse and project, met in a different order on every bill (more
// groups than the summing starts with room for), each keep their own sums.
TEST_F(BillSumRowsTest, ManyGroupsMetInMixedOrderKeepTheirOwnSums)
{
    // Many items with a few projects, and more projects than the quick table of places holds (256).
    const struct
    {
        int items;
        int projects;
    } cases[] = {{15, 20}, {2, 300}};
    exec(QStringLiteral("UPDATE tblStock SET fname = 'WA' WHERE fitemid = 10"));
    exec(QStringLiteral("UPDATE tblStock SET fname = 'WB' WHERE fitemid = 11"));
    const auto threeDigits = [](int n) { return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0')); };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.projects);
        exec(QStringLiteral("DELETE FROM icitem"));
        exec(QStringLiteral("DELETE FROM tblGC"));
        exec(QStringLiteral("DELETE FROM icstockbillentry"));
        exec(QStringLiteral("DELETE FROM icstockbill"));
        for (int i = 1; i <= c.items; ++i)
            item(i, QStringLiteral("I") + threeDigits(i));
        ASSERT_TRUE(m_db.transaction());
        for (int p = 1; p <= c.projects; ++p) {
            exec(QStringLiteral("INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (?, ?, ?)"),
                 {100 + p, QString(QStringLiteral("P") + threeDigits(p)), QString(QStringLiteral("G") + threeDigits(p))});
        }
        int billId = 0;
        // Item i at warehouse w (0 or 1) for project p: received i for 100p + i + w/2, issued p for 10i + w.
        for (const int type : {1, 3}) {
            for (int w = 0; w < 2; ++w) {
                for (int p = 1; p <= c.projects; ++p) {
                    bill(++billId, type, QStringLiteral("2024-03-05"), 10 + w, 0, 100 + p);
                    for (int k = 0; k < c.items; ++k) {
                        const int i = (k * 7 + p + w) % c.items + 1;
                        if (type == 1)
                            line(billId, k + 1, i, i, 100 * p + i + w / 2.0);
                        else
                            line(billId, k + 1, i, p, 10 * i + w);
                    }
                }
            }
        }
        ASSERT_TRUE(m_db.commit());

        const Dovrak::Result<Dovrak::Ledger::BillSumRows> rows = Dovrak::Ledger::billSumRows(m_db, march(), {});
        ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
        ASSERT_EQ(rows->rowCount(), c.items * 2 * c.projects + 1);
        int r = 0;
        for (int i = 1; i <= c.items; ++i) {
            for (int w = 0; w < 2; ++w) {
                for (int p = 1; p <= c.projects; ++p, ++r) {
                    SCOPED_TRACE(r);
                    EXPECT_EQ(rows->cellText(r, SumCol::ItemCode), QStringLiteral("I") + threeDigits(i));
                    EXPECT_EQ(rows->cellText(r, SumCol::Warehouse), w == 0 ? QStringLiteral("WA") : QStringLiteral("WB"));
                    EXPECT_EQ(rows->cellText(r, SumCol::Project), QStringLiteral("G") + threeDigits(p));
                    EXPECT_EQ(rows->value(r, SumCol::InQty), QVariant(double(i)));
                    EXPECT_EQ(rows->value(r, SumCol::InAmount), QVariant(100.0 * p + i + w / 2.0));
                    EXPECT_EQ(rows->value(r, SumCol::OutQty), QVariant(double(p)));
                    EXPECT_EQ(rows->value(r, SumCol::OutAmount), QVariant(10.0 * i + w));
                }
            }
        }
        // Received: 1 + … + items at both warehouses for each project; issued: 1 + … + projects for each
        // item at both.
        const double items = c.items;
        const double projects = c.projects;
        EXPECT_EQ(rows->value(r, SumCol::InQty), QVariant(items * (items + 1) / 2 * 2 * projects));
        EXPECT_EQ(rows->value(r, SumCol::OutQty), QVariant(projects * (projects + 1) / 2 * 2 * items));
    }
}

// Rows with lines on one side only, on the other only and on both, over more than a run of 64 rows,
// each show their own sums and empty cells on a side without lines, read a row at a time and a block of
// figures at a time from any first row. A side met on a second bill adds to the first.
TEST_F(BillSumRowsTest, RowsOfOneSideOrBothKeepTheirSumsPastManyRows)
{
    const int items = 150;
    const auto code = [](int i) { return QStringLiteral("I%1").arg(i, 3, 10, QLatin1Char('0')); };
    for (int i = 1; i <= items; ++i)
        item(i, code(i));
    // Item i: i % 3 == 0 received i for 10i; i % 3 == 1 issued i for 2i; i % 3 == 2 received i for 10i
    // and one more for 10 on a later receipt, and issued 1 for 1. Every price is a whole number.
    ASSERT_TRUE(m_db.transaction());
    bill(1, 1, QStringLiteral("2024-03-05"), 10);
    bill(2, 3, QStringLiteral("2024-03-06"), 10);
    bill(3, 1, QStringLiteral("2024-03-07"), 10);
    for (int i = 1; i <= items; ++i) {
        if (i % 3 != 1)
            line(1, i, i, i, 10.0 * i);
        if (i % 3 == 1)
            line(2, i, i, i, 2.0 * i);
        if (i % 3 == 2) {
            line(2, i, i, 1, 1);
            line(3, i, i, 1, 10);
        }
    }
    ASSERT_TRUE(m_db.commit());

    const Dovrak::Result<Dovrak::Ledger::BillSumRows> rows = Dovrak::Ledger::billSumRows(m_db, march(), {});
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    ASSERT_EQ(rows->rowCount(), items + 1);
    // The figures each row shows, NaN where its cell is empty.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const auto expected = [&](int i, int c) {
        const bool received = i % 3 != 1;
        const bool issued = i % 3 != 0;
        const double inQty = i % 3 == 2 ? i + 1 : i;
        const double inAmount = i % 3 == 2 ? 10.0 * (i + 1) : 10.0 * i;
        const double outQty = i % 3 == 2 ? 1 : i;
        const double outAmount = i % 3 == 2 ? 1 : 2.0 * i;
        switch (c) {
        case SumCol::InQty:
            return received ? inQty : none;
        case SumCol::InAmount:
            return received ? inAmount : none;
        case SumCol::InPrice:
            return received ? inAmount / inQty : none;
        case SumCol::OutQty:
            return issued ? outQty : none;
        case SumCol::OutAmount:
            return issued ? outAmount : none;
        case SumCol::OutPrice:
            return issued ? outAmount / outQty : none;
        default:
            return none;
        }
    };
    const auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : a == b; };
    for (int i = 1; i <= items; ++i) {
        const int r = i - 1;
        SCOPED_TRACE(r);
        EXPECT_EQ(rows->cellText(r, SumCol::ItemCode), code(i));
        EXPECT_EQ(rows->cellText(r, SumCol::Warehouse), QStringLiteral("甲库"));
        EXPECT_EQ(rows->drillKeys(r).code, code(i));
        for (int c = SumCol::InQty; c <= SumCol::OutAmount; ++c) {
            const std::optional<double> figure = rows->figure(r, c);
            EXPECT_TRUE(same(figure.value_or(none), expected(i, c))) << c << " " << figure.value_or(none);
        }
    }
    for (const int first : {0, 37, 63, 64, 100}) {
        for (int c = SumCol::InQty; c <= SumCol::OutAmount; ++c) {
            SCOPED_TRACE(first * 100 + c);
            std::vector<double> block(size_t(items - first));
            rows->figures(c, first, block);
            for (size_t k = 0; k < block.size(); ++k)
                EXPECT_TRUE(same(block[k], expected(first + int(k) + 1, c))) << k;
        }
    }
    // The total: 1 + … + 150 received less the issued-only items, plus one for each item of both sides.
    double inQty = 0;
    double outQty = 0;
    for (int i = 1; i <= items; ++i) {
        inQty += std::isnan(expected(i, SumCol::InQty)) ? 0 : expected(i, SumCol::InQty);
        outQty += std::isnan(expected(i, SumCol::OutQty)) ? 0 : expected(i, SumCol::OutQty);
    }
    EXPECT_EQ(rows->value(items, SumCol::InQty), QVariant(inQty));
    EXPECT_EQ(rows->value(items, SumCol::OutQty), QVariant(outQty));
}

// The view of the same lines gives a stocktake loss as a negative receipt, as the summary counts it.
TEST_F(BillSumRowsTest, TheViewCountsAStocktakeLossAsANegativeReceipt)
{
    item(1, QStringLiteral("01"));
    bill(1, 5, QStringLiteral("2024-03-05"), 10);
    line(1, 1, 1, -2, -20);
    line(1, 2, 1, 3, 30);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM vGBillSum1")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT sum(fInQty) FROM vGBillSum1")).toDouble(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT sum(fInAmount) FROM vGBillSum1")).toDouble(), 10);
    EXPECT_EQ(value(QStringLiteral("SELECT sum(abs(fOutQty)) + sum(abs(fOutAmount)) FROM vGBillSum1")).toDouble(), 0);
    const Dovrak::Report::Table table = summary(march());
    EXPECT_EQ(table.number(0, SumCol::InQty), 1);
    EXPECT_TRUE(table.cell(0, SumCol::OutQty).isEmpty());
}

// A row drills into the lines of its own item, not of the codes beneath it, and a quote is a plain character.
TEST_F(BillSumRowsTest, TheItemDetailListsTheExactCodeOnly)
{
    item(1, QStringLiteral("01"));
    item(2, QStringLiteral("011"));
    item(3, QStringLiteral("0'1"));
    bill(1, 1, QStringLiteral("2024-03-05"), 10);
    line(1, 1, 1, 1, 10);
    line(1, 2, 2, 2, 20);
    line(1, 3, 3, 3, 30);
    struct DetailCase
    {
        QString code;
        int lines;
        double qty;
    };
    for (const DetailCase &c : {DetailCase{QStringLiteral("01"), 1, 1}, DetailCase{QStringLiteral(" 011 "), 1, 2},
                                DetailCase{QStringLiteral("0'1"), 1, 3}, DetailCase{QStringLiteral("0"), 0, 0}}) {
        SCOPED_TRACE(qPrintable(c.code));
        const Dovrak::Result<Dovrak::Report::Table> lines = Dovrak::Report::getItemDetail(m_db, QDate(2024, 3, 1),
                                                                                          QDate(2024, 3, 31), c.code, {});
        ASSERT_TRUE(lines.ok()) << qPrintable(lines.error());
        // The lines and, when there is one, the total row.
        ASSERT_EQ(lines->rowCount(), c.lines == 0 ? 0 : c.lines + 1);
        if (c.lines > 0)
            EXPECT_EQ(lines->number(0, 11), c.qty);
    }
}

} // namespace
