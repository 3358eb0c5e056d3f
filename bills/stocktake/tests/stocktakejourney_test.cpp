// A store keeper's first stocktake, from the main window's 盘点单 on the demonstration account set:
// the main warehouse counted, cement found short and sand over; the lines priced at book cost as
// the item cells are left, the save moving current stock by exactly the signed lines; the bill opened
// again showing its losses negative, two items counted as booked (0) added from the item picker,
// priced at book cost as they come, and saved.

#include "bills/windows/entrywindow.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/lookupwidgets.h"
#include "common/db/connection.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "main/core/login.h"
#include "main/windows/frmmain.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/entrywindowdriver.h"
#include "testsupport/testenvironment.h"

#include <QAction>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int MainWarehouse = 200; // 总仓库, code 01
constexpr int Cement = 116;        // 02.001
constexpr int Sand = 120;          // 03.001
constexpr int Gravel = 121;        // 03.002
constexpr int Cement525 = 117;     // 02.002

using Testing::EntryWindowDriver;

class StocktakeJourney : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_path = Testing::makeAccountSet();
        const Result<Session> outcome = Login::checkLogin(m_path, u"管理员"_s, QString(), Session());
        ASSERT_TRUE(outcome.ok()) << outcome.error().toStdString();
        Login::startSession(*outcome);
    }

    QString query(const QString &sql, const QVariantList &values = {}) { return Testing::queryText(m_path, sql, values); }
    // Quantity and amount of an item at the main warehouse (0 and 0 without a row).
    std::pair<double, double> stock(int item)
    {
        const auto figure = [&](const QString &column) {
            return query(u"SELECT ifnull(sum(%1), 0) FROM tblTimeStock WHERE fitemid = ? AND fstockid = ?"_s.arg(column),
                         {item, MainWarehouse})
                .toDouble();
        };
        return {figure(u"fqty"_s), figure(u"famount"_s)};
    }
    // The book cost a line of the main warehouse is priced at: the whole quotient, which the line
    // keeps, and as the price column shows it, to two decimals.
    double wholeCost(int item)
    {
        return query(u"SELECT CASE WHEN fqty = 0 THEN 0 ELSE famount / fqty END FROM tblTimeStock WHERE fitemid = ? "
                     "ORDER BY CASE WHEN fstockid = ? THEN 0 ELSE 1 END, fstockid LIMIT 1"_s,
                     {item, MainWarehouse})
            .toDouble();
    }
    QString bookCost(int item) { return QString::number(wholeCost(item), 'f', 2); }

    QString m_path;
};

TEST_F(StocktakeJourney, CementShortAndSandOverMoveStockByTheSignedLinesAtBookCost)
{
    const std::pair<double, double> cementBefore = stock(Cement);
    const std::pair<double, double> sandBefore = stock(Sand);
    const QString cementCost = bookCost(Cement);
    const QString sandCost = bookCost(Sand);
    ASSERT_GT(cementCost.toDouble(), 0) << "the demonstration set holds cement at the main warehouse";

    frmMain main;
    QString savedNumber;
    bool ran = Testing::withEntryWindow([&] { main.action(u"MenuPK"_s)->trigger(); },
                                        [&](EntryWindowDriver &bill) {
                                            EXPECT_EQ(bill.window()->windowTitle(), u"新增盘点单"_s);
                                            bill.field(1, u"01"_s);
                                            EXPECT_EQ(bill.header(1)->currentText(), u"总仓库"_s);

                                            // 3 of cement short: the price is the book cost as soon as the item cell is left.
                                            bill.type(0, 1, u"02.001"_s);
                                            EXPECT_EQ(bill.cell(0, 2), u"普通硅酸盐水泥"_s);
                                            EXPECT_EQ(bill.cell(0, 6), cementCost);
                                            bill.type(0, 5, u"-3"_s);
                                            EXPECT_EQ(bill.cell(0, 5), u"-3.00"_s) << "a loss is typed negative";
                                            EXPECT_EQ(bill.cell(0, 7), QString::number(Round(-3 * wholeCost(Cement), 2), 'f', 2));

                                            // 2 m³ of sand over.
                                            bill.type(1, 1, u"03.001"_s);
                                            EXPECT_EQ(bill.cell(1, 4), u"立方米"_s);
                                            EXPECT_EQ(bill.cell(1, 6), sandCost);
                                            bill.type(1, 5, u"2"_s);

                                            EXPECT_EQ(bill.save(), QStringList{u"数据保存成功！"_s});
                                            savedNumber = bill.billNumber();
                                        });
    ASSERT_TRUE(ran);
    const QString id = query(u"SELECT finterid FROM icstockbill WHERE ftrantype = 5 AND fbillno = ?"_s, {savedNumber});
    ASSERT_FALSE(id.isEmpty()) << "the number shown is the stored one";
    EXPECT_EQ(query(u"SELECT fstockid1 FROM icstockbill WHERE finterid = ?"_s, {id}).toInt(), MainWarehouse);
    const double cementAmount =
        query(u"SELECT famount FROM icstockbillentry WHERE finterid = ? AND fitemid = ?"_s, {id, Cement}).toDouble();
    const double sandAmount =
        query(u"SELECT famount FROM icstockbillentry WHERE finterid = ? AND fitemid = ?"_s, {id, Sand}).toDouble();
    // Quantity × the whole cost, to cents.
    EXPECT_NEAR(cementAmount, Round(-3 * wholeCost(Cement), 2), 1e-9);
    EXPECT_NEAR(sandAmount, Round(2 * wholeCost(Sand), 2), 1e-9);

    // Current stock moved by exactly the signed quantities and amounts.
    const std::pair<double, double> cementAfter = stock(Cement);
    const std::pair<double, double> sandAfter = stock(Sand);
    EXPECT_DOUBLE_EQ(cementAfter.first, cementBefore.first - 3);
    EXPECT_NEAR(cementAfter.second, cementBefore.second + cementAmount, 1e-6);
    EXPECT_DOUBLE_EQ(sandAfter.first, sandBefore.first + 2);
    EXPECT_NEAR(sandAfter.second, sandBefore.second + sandAmount, 1e-6);

    // Opened again from its list: the loss shows negative; gravel counted as booked is added as a
    // line of 0 and the change is saved without a question about the quantity.
    Bills::BillContext context(5, Bills::BillMode::Modify, id.toInt(), {id.toInt()}, true);
    ran = Testing::withEntryWindow([&] { Bills::showEntryWindow(context, &main); },
                                   [&](EntryWindowDriver &bill) {
                                       EXPECT_EQ(bill.window()->windowTitle(), u"修改盘点单"_s);
                                       EXPECT_EQ(bill.cell(0, 5), u"-3.00"_s);
                                       EXPECT_EQ(bill.cell(1, 5), u"2.00"_s);
                                       // Gravel and a second cement from the item picker: each line handed over is priced at
                                       // book cost at once, also the one whose item cell the cursor never left.
                                       bill.pickItems(2, {u"03.002"_s, u"02.002"_s});
                                       EXPECT_EQ(bill.cell(2, 1), u"03.002"_s);
                                       EXPECT_EQ(bill.cell(3, 1), u"02.002"_s);
                                       EXPECT_EQ(bill.cell(2, 6), bookCost(Gravel));
                                       EXPECT_EQ(bill.cell(3, 6), bookCost(Cement525));
                                       bill.type(2, 5, u"0"_s);
                                       bill.type(3, 5, u"0"_s);
                                       EXPECT_EQ(bill.save(), QStringList{u"数据修改成功！"_s});
                                   });
    ASSERT_TRUE(ran);
    EXPECT_EQ(query(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {id}).toInt(), 4);
    EXPECT_NEAR(query(u"SELECT fprice FROM icstockbillentry WHERE finterid = ? AND fitemid = ?"_s, {id, Cement525}).toDouble(),
                wholeCost(Cement525), 1e-9);
    EXPECT_DOUBLE_EQ(stock(Cement).first, cementAfter.first) << "the change put the same lines back";
    EXPECT_DOUBLE_EQ(stock(Sand).first, sandAfter.first);
}

} // namespace
