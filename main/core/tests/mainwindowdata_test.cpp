#include "main/core/mainwindowdata.h"
#include "main/core/stockwarning.h"
#include "main/core/stockwarningmodel.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/receiptpostings.h"

#include "common/db/connection.h"
#include "common/db/numbers.h"
#include "common/db/query.h"

#include "testsupport/testenvironment.h"

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

// Opens the account set for one rule and closes it afterwards.
template<typename Rule> auto withDatabase(const QString &path, Rule rule)
{
    const QString name = u"Dovrak.test.rules"_s;
    auto result = [&] {
        Result<QSqlDatabase> db = Db::openAccountSet(path, name);
        EXPECT_TRUE(db.ok());
        return rule(*db);
    }();
    Db::closeConnection(name);
    return result;
}

void addItem(const QString &path, int id, const QString &number, const QVariant &minQty, const QVariant &maxQty)
{
    run(path,
        u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) VALUES (?, ?, ?, 'M', '个', ?, ?)"_s,
        {id, number, QString(u"物品"_s + number), minQty, maxQty});
}

void addStock(const QString &path, int itemId, int stockId, double qty)
{
    run(path, u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, 0)"_s, {itemId, stockId, qty});
}

// The demonstration set without its items and their stock.
QString accountSetWithoutItems()
{
    const QString path = makeAccountSet();
    run(path, u"DELETE FROM icitem"_s);
    run(path, u"DELETE FROM tblTimeStock"_s);
    return path;
}

QString describe(const StockWarning &w)
{
    auto text = [](const std::optional<double> &v) { return v ? QString::number(*v) : u"-"_s; };
    return w.number + u' ' + QString::number(w.quantity) + u" short " + text(w.shortage) + u" over " + text(w.excess);
}

} // namespace

TEST(UserRights, ListOfGrantedCodesBetweenCommas)
{
    const QString path = makeAccountSet();
    const int none = addUser(path, u"甲"_s, QString(), {});
    const int two = addUser(path, u"乙"_s, QString(), {u"A01"_s, u"W01"_s});
    const int stale = addUser(path, u"丙"_s, QString(), {u"A01"_s});
    run(path, u"INSERT INTO tblUserPrivillenge VALUES (?, 999)"_s, {stale});

    auto rightsOf = [&](int user) {
        return withDatabase(path, [&](const QSqlDatabase &db) { return loadUserRights(db, QString::number(user)).value(); });
    };
    EXPECT_EQ(rightsOf(none), QString());
    EXPECT_EQ(rightsOf(two), u",A01,W01,"_s);
    // A grant whose right no longer exists adds an empty element.
    EXPECT_EQ(rightsOf(stale), u",,A01,"_s);
}

TEST(UserClasses, TreeClassesWithoutTheirOwnEntry)
{
    const QString path = makeAccountSet();
    run(path,
        u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemType) VALUES (31, '车辆', '0'), (12, '设备', '0'),"
        " (6, '旧类', '0'), (40, '颜色', '1')"_s);
    const QList<UserClass> classes = withDatabase(path, [](const QSqlDatabase &db) { return loadUserClasses(db).value(); });
    QStringList seen;
    for (const UserClass &c : classes)
        seen.append(QString::number(c.classId) + c.name);
    // 2, 3, 5, 6 and 9 have entries of their own; 4 and 8 are not excluded; simple lists never show.
    EXPECT_EQ(seen, (QStringList{u"1客户"_s, u"4仓库"_s, u"8工程"_s, u"12设备"_s, u"31车辆"_s}));
}

TEST(StockWarnings, RowsOutsideTheLevels)
{
    const QString path = accountSetWithoutItems();
    addItem(path, 1, u"01"_s, 5, QVariant()); // two warehouses, each below the minimum
    addStock(path, 1, 1, 3);
    addStock(path, 1, 2, 4);
    addItem(path, 2, u"02"_s, 5, 100);        // no stock at all
    addItem(path, 3, u"03"_s, QVariant(), 0); // maximum 0: every positive row is over
    addStock(path, 3, 1, 7);
    addItem(path, 4, u"04"_s, 10, 2); // above the maximum and below the minimum
    addStock(path, 4, 1, 5);
    addItem(path, 5, u"05"_s, 5, 9); // on the limits: not listed
    addStock(path, 5, 1, 5);
    addStock(path, 5, 2, 9);
    addItem(path, 6, u"06"_s, QVariant(), QVariant()); // no levels
    addStock(path, 6, 1, -4);

    const QList<StockWarning> rows = withDatabase(path, [](const QSqlDatabase &db) { return loadStockWarnings(db, 2).value(); });
    QStringList seen;
    for (const StockWarning &w : rows)
        seen.append(describe(w));
    EXPECT_EQ(seen,
              (QStringList{u"01 3 short 2 over -"_s, u"01 4 short 1 over -"_s, u"02 0 short 5 over -"_s, u"03 7 short - over 7"_s,
                           u"04 5 short - over 3"_s}));
}

// Each current-stock row is itself a running sum: one that differs from a level only by a double's
// own error is at the level and not listed; one a real amount beyond it is.
TEST(StockWarnings, RowsAtALevelButForADoublesErrorAreNotListed)
{
    const QString path = accountSetWithoutItems();
    const struct
    {
        QString number;
        double minQty;
        double maxQty;
        QList<double> rows; // the stock rows in warehouses 1, 2, …
    } items[] = {
        {u"01"_s, 0, 0.3, {0.1 + 0.2}},                // 0.30000000000000004: at the maximum
        {u"02"_s, 0.8, 5, {0.1 + 0.7}},                // 0.7999999999999999: at the minimum
        {u"03"_s, 0, 0.6, {0.1 + 0.2 + 0.3, 0.6}},     // 0.6000000000000001 and 0.6: at the maximum
        {u"04"_s, 0, 0.6, {1.1 - 0.5}},                // 0.6000000000000001: at the maximum
        {u"05"_s, 0, 10, {10.1 + 0.3}},                // 0.4 over
        {u"06"_s, 1, 5, {0.1 + 0.2 + 0.3, 0.1 + 0.7}}, // 0.4 and 0.2 short
    };
    int id = 0;
    for (const auto &item : items) {
        addItem(path, ++id, item.number, item.minQty, item.maxQty);
        for (int warehouse = 1; warehouse <= item.rows.size(); ++warehouse)
            addStock(path, id, warehouse, item.rows.at(warehouse - 1));
    }

    const QList<StockWarning> rows = withDatabase(path, [](const QSqlDatabase &db) { return loadStockWarnings(db, 2).value(); });
    QStringList seen;
    for (const StockWarning &w : rows)
        seen.append(describe(w));
    EXPECT_EQ(seen, (QStringList{u"05 10.4 short - over 0.4"_s, u"06 0.6 short 0.4 over -"_s, u"06 0.8 short 0.2 over -"_s}));
}

// The list judges a row on the figures it shows, the quantity and the levels rounded to the quantity
// decimals as every window shows them (halves away from zero): a stock that shows the level is at it,
// however its double misses the level, and one a unit of the last decimal beyond it is listed with
// that unit.
TEST(StockWarnings, RowsAreJudgedOnTheFiguresTheListShows)
{
    const QString path = accountSetWithoutItems();
    const struct
    {
        QString number;
        double minQty;
        double maxQty;
        double stock;
    } items[] = {
        {u"01"_s, 0, 10, 10.4},    // shows 10 at no decimals, 10.4 at one
        {u"02"_s, 0, 10, 10.6},    // shows 11 at no decimals
        {u"03"_s, 13, 20, 12.5},   // shows 13 at no decimals, as the stock cells do: at its minimum; 12.5 at one
        {u"04"_s, 13, 20, 13.5},   // shows 14 at no decimals, 13.5 at one
        {u"05"_s, 0, 10, 10.004},  // shows 10.00 at two decimals
        {u"06"_s, 0, 10, 10.006},  // shows 10.01 at two decimals
        {u"07"_s, 5, 10, 4.99999}, // shows 5.0000 at four decimals, 4.99999 at five
    };
    int id = 0;
    for (const auto &item : items) {
        addItem(path, ++id, item.number, item.minQty, item.maxQty);
        addStock(path, id, 1, item.stock);
    }
    const auto listed = [&path](int decimals) {
        const QList<StockWarning> rows = withDatabase(
            path, [decimals](const QSqlDatabase &db) { return loadStockWarnings(db, decimals).value(); });
        QStringList seen;
        for (const StockWarning &w : rows)
            seen.append(w.number + u' ' + decimalText(w.quantity) + u" short " + (w.shortage ? decimalText(*w.shortage) : u"-"_s)
                        + u" over " + (w.excess ? decimalText(*w.excess) : u"-"_s));
        return seen;
    };
    EXPECT_EQ(listed(0), (QStringList{u"02 11 short - over 1"_s}));
    EXPECT_EQ(listed(1),
              (QStringList{u"01 10.4 short - over 0.4"_s, u"02 10.6 short - over 0.6"_s, u"03 12.5 short 0.5 over -"_s}));
    EXPECT_EQ(listed(2),
              (QStringList{u"01 10.4 short - over 0.4"_s, u"02 10.6 short - over 0.6"_s, u"03 12.5 short 0.5 over -"_s,
                           u"06 10.01 short - over 0.01"_s}));
    EXPECT_EQ(listed(4),
              (QStringList{u"01 10.4 short - over 0.4"_s, u"02 10.6 short - over 0.6"_s, u"03 12.5 short 0.5 over -"_s,
                           u"05 10.004 short - over 0.004"_s, u"06 10.006 short - over 0.006"_s}));
    EXPECT_EQ(listed(5),
              (QStringList{u"01 10.4 short - over 0.4"_s, u"02 10.6 short - over 0.6"_s, u"03 12.5 short 0.5 over -"_s,
                           u"05 10.004 short - over 0.004"_s, u"06 10.006 short - over 0.006"_s,
                           u"07 4.99999 short 0.00001 over -"_s}));
}

// A current-stock row written by 10,000 receipts of 1,234.5678 holds 12,345,678 with the error of its
// 10,000 additions; at four decimals it shows 12,345,678.0000 and is at a minimum and maximum of
// 12,345,678. One receipt of 0.0001 more is a real amount over.
TEST(StockWarnings, StockOfTenThousandReceiptsAtBothLevelsIsNotListed)
{
    const QString path = accountSetWithoutItems();
    addItem(path, 1, u"01"_s, 12345678, 12345678);
    addItem(path, 2, u"02"_s, 12345678, 12345678);
    const QList<StockWarning> rows = withDatabase(path, [](const QSqlDatabase &db) {
        postReceipts(db, 1, 1, 1234.5678, 10000);
        postReceipts(db, 2, 1, 1234.5678, 10000);
        postReceipts(db, 2, 1, 0.0001, 1);
        // The row holds the sum's error, which the list must not take for a figure.
        EXPECT_NE(Db::scalar(db, u"SELECT fqty FROM tblTimeStock WHERE fitemid = 1"_s)->toDouble(), 12345678.0);
        return loadStockWarnings(db, 4).value();
    });
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.at(0).number, u"02"_s);
    EXPECT_EQ(rows.at(0).quantity, 12345678.0001);
    EXPECT_EQ(rows.at(0).maxQty, 12345678.0);
    EXPECT_EQ(rows.at(0).excess, 0.0001);
    EXPECT_FALSE(rows.at(0).shortage.has_value());
}

// A level stored as a text (only a damaged set holds one) is the figure the text reads as, shown and
// judged alike; a text that reads as no figure is a level not set: it shows 0, as an empty level
// does, and triggers nothing.
TEST(StockWarnings, ALevelStoredAsATextIsTheFigureItReadsOrNone)
{
    const QString path = accountSetWithoutItems();
    addItem(path, 1, u"01"_s, u"1,000"_s, QVariant()); // 400 is 600 short
    addStock(path, 1, 1, 400);
    addItem(path, 2, u"02"_s, u"x"_s, 100); // no minimum: 40 is within the levels
    addStock(path, 2, 1, 40);
    addItem(path, 3, u"03"_s, 0, u"1,000"_s); // 1,500 is 500 over
    addStock(path, 3, 1, 1500);
    addItem(path, 4, u"04"_s, u"x"_s, 10); // 40 is 30 over the maximum, and short of nothing
    addStock(path, 4, 1, 40);
    // The texts stay texts in the numeric columns: none reads as a number to SQLite.
    ASSERT_EQ(queryText(path,
                        u"SELECT group_concat(fnumber, ' ') FROM (SELECT fnumber FROM icitem WHERE typeof(fMinQty) = 'text' "
                        "ORDER BY fnumber)"_s),
              u"01 02 04"_s);
    ASSERT_EQ(queryText(path, u"SELECT group_concat(fnumber, ' ') FROM icitem WHERE typeof(fMaxQty) = 'text'"_s), u"03"_s);

    const QList<StockWarning> rows = withDatabase(path, [](const QSqlDatabase &db) { return loadStockWarnings(db, 2).value(); });
    QStringList seen;
    for (const StockWarning &w : rows)
        seen.append(describe(w) + u" levels " + QString::number(w.minQty) + u'/' + QString::number(w.maxQty));
    EXPECT_EQ(seen,
              (QStringList{u"01 400 short 600 over - levels 1000/0"_s, u"03 1500 short - over 500 levels 0/1000"_s,
                           u"04 40 short - over 30 levels 0/10"_s}));
}

TEST(StockWarningModel, ShowsTheGridOfTheWarningList)
{
    StockWarning row;
    row.number = u"01"_s;
    row.name = u"水泥"_s;
    row.unit = u"吨"_s;
    row.quantity = 1234.5;
    row.minQty = 2000;
    row.shortage = 765.5;
    StockWarningModel model({row}, u"物料"_s, 3);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(model.columnCount(), 9);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), u"物料代码"_s);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), u"物料名称"_s);
    EXPECT_EQ(model.headerData(8, Qt::Horizontal).toString(), u"超出"_s);
    auto cell = [&](int column) { return model.index(0, column).data().toString(); };
    EXPECT_EQ(cell(StockWarningModel::Quantity), u"1,234.500"_s);
    EXPECT_EQ(cell(StockWarningModel::MinQty), u"2,000.000"_s);
    EXPECT_EQ(cell(StockWarningModel::MaxQty), QString()) << "a level not set, or of 0, shows empty";
    EXPECT_EQ(cell(StockWarningModel::Shortage), u"765.500"_s);
    EXPECT_EQ(cell(StockWarningModel::Excess), QString());
}
