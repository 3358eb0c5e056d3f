// Figures typed into the lines of receipts and stocktakes are stored as the lines show them: a comma
// is read only between groups of digits, an emptied amount or price works the line out again, and a
// line no row may hold is refused naming its column and the bound, that cell made current.

#include "bills/core/billcomponent.h"
#include "bills/windows/tests/entrywindowtesting.h"
#include "common/db/numbers.h"
#include "common/stock/tests/stockcheck.h"
#include "common/ui/sheet.h"
#include "testsupport/sheettyping.h"
#include "testsupport/storedtext.h"
#include "testsupport/testenvironment.h"

#include <QAction>

#include <gtest/gtest.h>

#include <cmath>

using namespace Dovrak;
using namespace Dovrak::Bills;
using namespace Dovrak::Bills::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int QtyColumn = 5;
constexpr int PriceColumn = 6;
constexpr int AmountColumn = 7;

// The two kinds whose lines take a typed amount: a stocktake's price is locked, and its amount
// column has a caption of its own.
struct KindCase
{
    const char *name;
    int billType;
    QString amountCaption;
    bool typedPrices;
};

void PrintTo(const KindCase &c, std::ostream *out)
{
    *out << c.name;
}

// A new bill of the kind into the main warehouse (td(1) in both kinds), every header field but the
// warehouses optional, on an account set whose stock is its opening: steel 10 worth 100, cement 1
// worth 260 (the book cost a stocktake line prices at).
class LineFigures : public EntryWindowTest, public ::testing::WithParamInterface<KindCase>
{
protected:
    void openBill()
    {
        exec(u"DELETE FROM tblTimeStock"_s);
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
             "VALUES (2024, 1, 0, 200, 7, 10, 100), (2024, 1, 0, 200, 8, 1, 260)"_s);
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 200, 10, 100), (8, 200, 1, 260)"_s);
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        BillComponent::of(GetParam().billType).initialise();
        openNew(GetParam().billType);
        typeCombo(1, u"001"_s);
    }

    // The stored lines whose quantity × price is not their amount to cents, one text a line.
    QStringList linesNotWorkingOut()
    {
        QStringList wrong;
        const QList<QVariantList> lines = Dovrak::Testing::storedRows(
            m_db, u"SELECT forderid, fqty, fprice, famount FROM icstockbillentry ORDER BY finterid, forderid"_s);
        for (const QVariantList &line : lines) {
            const double qty = line.at(1).toDouble();
            const double price = line.at(2).toDouble();
            const double amount = line.at(3).toDouble();
            if (std::abs(roundShown(qty * price, 2) - amount) > 1e-9)
                wrong.append(
                    u"%1: %2 × %3 ≠ %4"_s.arg(line.at(0).toInt()).arg(qty).arg(price, 0, 'g', 17).arg(amount, 0, 'g', 17));
        }
        return wrong;
    }
};

// A comma typed into a quantity or an amount separates groups of three digits of the whole part, or
// the cell refuses the figure; it never stands for a point nor is dropped.
TEST_P(LineFigures, ACommaOnlySeparatesGroupsOfDigits)
{
    openBill();
    typeCell(0, 1, u"01.007"_s);
    const QString noNumber = u"请录入数字!"_s;
    EXPECT_EQ(Dovrak::Testing::typedFiguresGoneWrong(*grid(),
                                                     {{0, QtyColumn, u"0,75"_s, noNumber},
                                                      {0, QtyColumn, u"12,5"_s, noNumber},
                                                      {0, QtyColumn, u"1,00"_s, noNumber},
                                                      {0, AmountColumn, u",5"_s, noNumber},
                                                      {0, AmountColumn, u"1,2,3"_s, noNumber},
                                                      {0, AmountColumn, u"1,2345"_s, noNumber},
                                                      {0, QtyColumn, u"1,234.5"_s, {}},
                                                      {0, AmountColumn, u"12,345,678"_s, {}}}),
              QStringList());
    EXPECT_EQ(cellText(0, QtyColumn), u"1234.50"_s);
    EXPECT_EQ(cellText(0, AmountColumn), u"12345678.00"_s);
    EXPECT_EQ(cellText(0, PriceColumn), u"10000.55"_s) << "12,345,678 ÷ 1,234.5";
}
// An emptied amount is an amount of 0: the price is worked out again as from a typed 0. An emptied
// price makes the amount 0 by the line's formula. Every stored line keeps quantity × price = amount,
// and current stock stays what a rebuild from the bills gives.
TEST_P(LineFigures, AnEmptiedAmountOrPriceIsStoredAsTheLineShowsIt)
{
    openBill();
    struct Line
    {
        QString item;
        QString qty;
        QString price;  // typed first where prices are typed (else the book cost is there), or nothing
        QString amount; // typed next, or nothing: a line of typed prices only
        int emptied;    // the column then emptied, or 0
        QString priceShown;
        QString amountShown;
        QString stored; // quantity/price/amount
    };
    const QList<Line> lines = {
        {u"01.007"_s, u"7"_s, QString(), u"999999999"_s, AmountColumn, u"0.00"_s, QString(), u"7.0/0.0/0.0"_s},
        {u"01.008"_s, u"3"_s, u"10"_s, u"1,000,000"_s, AmountColumn, u"0.00"_s, QString(), u"3.0/0.0/0.0"_s},
        {u"01.008"_s, u"3"_s, u"333333333"_s, QString(), PriceColumn, QString(), u"0.00"_s, u"3.0/0.0/0.0"_s},
        {u"01.007"_s, u"7"_s, u"10"_s, u"0"_s, 0, u"0.00"_s, u"0.00"_s, u"7.0/0.0/0.0"_s},
        {u"01.008"_s, u"2"_s, u"12.5"_s, QString(), 0, u"12.50"_s, u"25.00"_s, u"2.0/12.5/25.0"_s},
        {u"01.007"_s, u"3"_s, QString(), u"10"_s, 0, u"3.33"_s, u"10.00"_s, u"3.0/3.33333333333333/10.0"_s},
    };
    QStringList stored;
    int row = 0;
    for (const Line &line : lines) {
        if (line.amount.isEmpty() && !GetParam().typedPrices)
            continue;
        SCOPED_TRACE(row);
        typeCell(row, 1, line.item);
        typeCell(row, QtyColumn, line.qty);
        if (!line.price.isEmpty() && GetParam().typedPrices)
            typeCell(row, PriceColumn, line.price);
        if (!line.amount.isEmpty())
            typeCell(row, AmountColumn, line.amount);
        if (line.emptied) {
            EXPECT_NE(cellText(row, PriceColumn), line.priceShown);
            EXPECT_EQ(Dovrak::Testing::typeIntoCell(*grid(), row, line.emptied, QString()).messages, QStringList());
        }
        EXPECT_EQ(cellText(row, PriceColumn), line.priceShown);
        EXPECT_EQ(cellText(row, AmountColumn), line.amountShown);
        stored.append(line.stored);
        ++row;
    }
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    ASSERT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
    // The stored figures read as numbers, beside the expected ones: SQLite's text of a stored REAL
    // differs from one version to the next.
    QList<QList<double>> expected;
    for (const QString &line : stored) {
        QList<double> figures;
        for (const QString &figure : line.split(u'/'))
            figures.append(figure.toDouble());
        expected.append(figures);
    }
    QList<QList<double>> found;
    for (const QVariantList &line :
         Dovrak::Testing::storedRows(m_db, u"SELECT fqty, fprice, famount FROM icstockbillentry ORDER BY forderid"_s))
        found.append({line.at(0).toDouble(), line.at(1).toDouble(), line.at(2).toDouble()});
    EXPECT_EQ(found, expected);
    EXPECT_EQ(linesNotWorkingOut(), QStringList());
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A line whose amount reaches the bound of stored numbers shows the bound's words and is refused at
// the save naming its row, the column's caption and the bound, and the cell is made current; nothing
// is stored.
TEST_P(LineFigures, AnAmountBeyondTheStoredBoundIsRefusedNamingItsCell)
{
    openBill();
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, QtyColumn, u"2"_s);
    typeCell(0, AmountColumn, u"20"_s);
    typeCell(1, 1, u"01.008"_s);
    typeCell(1, QtyColumn, u"123456789012"_s);
    // The price as typed, or, where it is locked, the cement's book cost.
    if (GetParam().typedPrices)
        typeCell(1, PriceColumn, u"260"_s);
    EXPECT_EQ(cellText(1, AmountColumn), u"数值超出范围：最大 999,999,999,999.99"_s) << "32,098,765,143,120";
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"第2行%1数值超出范围：最大 999,999,999,999.99"_s.arg(GetParam().amountCaption)});
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), AmountColumn);
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);

    // Mended, the bill is stored.
    typeCell(1, QtyColumn, u"1234"_s);
    Dovrak::Testing::messages().clear();
    action(u"Save"_s)->trigger();
    EXPECT_EQ(messageTexts(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(linesNotWorkingOut(), QStringList());
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A figure the window works out rounds as figures are shown, halves away from zero, and is stored as
// shown, also where the double of a decimal half lies below it (0.5 × 2.01 is 1.00499…). Prices at
// four decimals.
class WorkedOutFigures : public EntryWindowTest
{
protected:
    void SetUp() override
    {
        EntryWindowTest::SetUp();
        exec(u"UPDATE tblBillInfo SET fCanNull = 1 WHERE fFieldName NOT IN ('fstockid1', 'fstockid2')"_s);
        exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE fFieldName = 'fprice'"_s);
        exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
             "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
    }
    QStringList save()
    {
        Dovrak::Testing::messages().clear();
        action(u"Save"_s)->trigger();
        return messageTexts();
    }
    QList<QList<double>> storedLines()
    {
        QList<QList<double>> found;
        for (const QVariantList &line :
             Dovrak::Testing::storedRows(m_db, u"SELECT fqty, fprice, famount FROM icstockbillentry ORDER BY forderid"_s))
            found.append({line.at(0).toDouble(), line.at(1).toDouble(), line.at(2).toDouble()});
        return found;
    }
};

// Amounts from quantity × price typed into a receipt, and a price from an amount typed: a price of
// amount ÷ quantity holds 15 significant digits, 98,765,431,208.05 ÷ 8 = 12,345,678,901.00625 rounds
// to 12,345,678,901.0063.
TEST_F(WorkedOutFigures, TypedLinesOfAReceipt)
{
    BillComponent::of(1).initialise();
    openNew(1);
    typeCombo(1, u"001"_s);
    struct Line
    {
        QString qty;
        QString price; // typed, or the amount typed instead
        QString amount;
        QString priceShown;
        QString amountShown;
        QList<double> stored;
    };
    const QList<Line> lines = {
        {u"0.5"_s, u"0.25"_s, QString(), u"0.2500"_s, u"0.13"_s, {0.5, 0.25, 0.13}},
        {u"0.5"_s, u"2.01"_s, QString(), u"2.0100"_s, u"1.01"_s, {0.5, 2.01, 1.01}},
        {u"1.5"_s, u"0.75"_s, QString(), u"0.7500"_s, u"1.13"_s, {1.5, 0.75, 1.13}},
        {u"2.5"_s, u"0.01"_s, QString(), u"0.0100"_s, u"0.03"_s, {2.5, 0.01, 0.03}},
        {u"1"_s, u"1.0050"_s, QString(), u"1.0050"_s, u"1.01"_s, {1, 1.005, 1.01}},
        {u"8"_s,
         QString(),
         u"98765431208.05"_s,
         u"12345678901.0063"_s,
         u"98765431208.05"_s,
         {8, 12345678901.0063, 98765431208.05}},
    };
    QList<QList<double>> expected;
    for (int row = 0; row < int(lines.size()); ++row) {
        const Line &line = lines.at(row);
        SCOPED_TRACE(row);
        typeCell(row, 1, row % 2 == 0 ? u"01.007"_s : u"01.008"_s);
        typeCell(row, QtyColumn, line.qty);
        if (!line.price.isEmpty())
            typeCell(row, PriceColumn, line.price);
        if (!line.amount.isEmpty())
            typeCell(row, AmountColumn, line.amount);
        EXPECT_EQ(cellText(row, PriceColumn), line.priceShown);
        EXPECT_EQ(cellText(row, AmountColumn), line.amountShown);
        expected.append(line.stored);
    }
    // 0.13 + 1.01 + 1.13 + 0.03 + 1.01 + 98,765,431,208.05
    EXPECT_EQ(total(AmountColumn), u"98765431211.36"_s);
    // The amount shown typed again is quantity × price as shown: the price stays.
    typeCell(0, AmountColumn, u"0.13"_s);
    EXPECT_EQ(cellText(0, PriceColumn), u"0.2500"_s);
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(storedLines(), expected);
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

// A book cost the program puts into a line of an issue takes the amount with it: steel at the site
// costs 1 ÷ 4 = 0.25, so half a ton taken from there is worth 0.125, 0.13.
TEST_F(WorkedOutFigures, AnAmountFollowingABookCost)
{
    for (const char *table : {"tblTimeStock", "tblStockbal"})
        exec(u"INSERT INTO %1 (fitemid, fstockid, fqty, famount) VALUES (7, 201, 4, 1)"_s.arg(QLatin1String(table)));
    BillComponent::of(3).initialise();
    openNew(3);
    typeCombo(1, u"001"_s);
    typeCell(0, 1, u"01.007"_s);
    typeCell(0, QtyColumn, u"0.5"_s);
    EXPECT_EQ(cellText(0, AmountColumn), u"5.00"_s) << "10 a ton at the main warehouse";
    typeCombo(1, u"002"_s);
    EXPECT_EQ(cellText(0, PriceColumn), u"0.2500"_s);
    EXPECT_EQ(cellText(0, AmountColumn), u"0.13"_s);
    ASSERT_EQ(save(), QStringList{u"数据保存成功！"_s});
    EXPECT_EQ(storedLines(), (QList<QList<double>>{{0.5, 0.25, 0.13}}));
    EXPECT_TRUE(Dovrak::Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LineFigures,
                         ::testing::Values(KindCase{"receipt", 1, u"金额"_s, true},
                                           KindCase{"stocktake", 5, u"盈亏金额"_s, false}),
                         [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

} // namespace
