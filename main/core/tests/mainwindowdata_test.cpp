#include "main/core/mainwindowdata.h"
#include "main/core/stockwarning.h"
#include "main/core/stockwarningmodel.h"
#include "testsupport/accountsetfixture.h"

#include "common/db/connection.h"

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
    const QString path = makeAccountSet();
    run(path, u"DELETE FROM icitem"_s);
    run(path, u"DELETE FROM tblTimeStock"_s);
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

    const QList<StockWarning> rows = withDatabase(path, [](const QSqlDatabase &db) { return loadStockWarnings(db).value(); });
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
    const QString path = makeAccountSet();
    run(path, u"DELETE FROM icitem"_s);
    run(path, u"DELETE FROM tblTimeStock"_s);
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

    const QList<StockWarning> rows = withDatabase(path, [](const QSqlDatabase &db) { return loadStockWarnings(db).value(); });
    QStringList seen;
    for (const StockWarning &w : rows)
        seen.append(describe(w));
    EXPECT_EQ(seen, (QStringList{u"05 10.4 short - over 0.4"_s, u"06 0.6 short 0.4 over -"_s, u"06 0.8 short 0.2 over -"_s}));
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
    EXPECT_EQ(cell(StockWarningModel::MaxQty), u"0.000"_s);
    EXPECT_EQ(cell(StockWarningModel::Shortage), u"765.500"_s);
    EXPECT_EQ(cell(StockWarningModel::Excess), QString());
}
