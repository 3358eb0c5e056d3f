// Times the current-stock browser's query on a large account set:
//   dovrak_bench_timestock [items] [warehouses] [folder]
// An account set with `items` items (10,000) in 20 categories and `warehouses` warehouses (20), and
// one current-stock row for every item in every warehouse (200,000 rows). Measured, each several times:
//   - the plain SQL: the member's whole query as one statement (join, narrow, sum, order), run on the
//     SQLite C API and every row stepped through with its values read;
//   - the query: runStockQuery, the grid's rows made (prices, zeros shown empty, the total row);
//   - the browser: the query and the rows put into the browser's grid (offscreen), as 即时库存 lists them;
//   - the same three with a filter on the item name, and the find member (sums per item).

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "timestock/core/stockquery.h"
#include "timestock/windows/stockgrid.h"

#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "schema/accountset.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

using namespace Dovrak;
using namespace Dovrak::TimeStock;

namespace {

constexpr int Runs = 7;
constexpr qint64 FirstCategory = 100;
constexpr qint64 FirstWarehouse = 1000;
constexpr qint64 FirstItem = 10000;

Status fill(const QSqlDatabase &db, int items, int warehouses)
{
    Db::Transaction transaction(db);
    if (!transaction.isActive())
        return Status::failure(transaction.error());
    // Categories, items and warehouses from a counting CTE; stock in every warehouse, with quantities
    // and amounts that vary and a few zero groups.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) ");
    const QStringList statements{
        numbers
            + QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                             "SELECT ? + i, printf('%02d', i), '分类' || i, 3, 0, 0, 1 FROM n"),
        numbers
            + QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                             "SELECT ? + i, printf('%02d.%05d', i % 20, i), '货品' || i, 3, ? + i % 20, 1, 2 FROM n"),
        numbers
            + QStringLiteral(
                "INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fMinQty, fMaxQty) "
                "SELECT ? + i, printf('%02d.%05d', i % 20, i), '货品' || i, 'M' || (i % 97), '个', i % 5, 100 FROM n"),
        numbers
            + QStringLiteral(
                "INSERT INTO tblStock (fitemid, fnumber, fname) SELECT ? + i, printf('%03d', i), '仓库' || i FROM n"),
    };
    QList<QVariantList> values{
        {20, FirstCategory}, {items, FirstItem, FirstCategory}, {items, FirstItem}, {warehouses, FirstWarehouse}};
    for (int s = 0; s < statements.size(); ++s) {
        if (Status done = Db::execute(db, statements.at(s), values.at(s)); !done)
            return done;
    }
    const Status stock = Db::execute(
        db,
        QStringLiteral("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) "
                       "SELECT i.fitemid, s.fitemid, ((i.fitemid * 7 + s.fitemid * 13) % 50) - 2, "
                       "((i.fitemid * 7 + s.fitemid * 13) % 50) * 12.5 FROM icitem AS i CROSS JOIN tblStock AS s"));
    if (!stock)
        return stock;
    return transaction.commit();
}

qint64 bareSql(const QSqlDatabase &db, const StockQuery &query)
{
    return Bench::plainSelect(db, stockStatement(query.member, query.sort, query.condition), query.condition.values());
}

qint64 gridRows(const QSqlDatabase &db, const StockQuery &query)
{
    const Result<StockGrid> grid = runStockQuery(db, query);
    if (!grid) {
        std::fprintf(stderr, "%s\n", qPrintable(grid.error()));
        return -1;
    }
    return qint64(grid->rowCount());
}

qint64 browserList(const QSqlDatabase &db, const StockQuery &query, StockGridView &view)
{
    Result<StockGrid> grid = runStockQuery(db, query);
    if (!grid)
        return -1;
    view.fill(std::move(*grid));
    // Paint the rows in view, as the window shows them.
    view.viewport()->repaint();
    return view.stockModel()->rowCount();
}

bool measureAll(const QSqlDatabase &db, const char *label, const StockQuery &query, StockGridView &view)
{
    const QByteArray name = label;
    double plain = 0;
    double rows = 0;
    double browser = 0;
    const auto measure = [&](const char *what, const std::function<qint64()> &work, double *median) {
        return Bench::measureRows(QByteArray(name + what).constData(), 40, Runs, work, median);
    };
    const bool ok = measure(
                        " plain SQL", [&] { return bareSql(db, query); }, &plain)
        && measure(
                        " query (grid rows)", [&] { return gridRows(db, query); }, &rows)
        && (query.member == Member::Find
            || measure(
                " browser list", [&] { return browserList(db, query, view); }, &browser));
    if (!ok)
        return false;
    Bench::printRatio(QString::fromUtf8(name) + QStringLiteral(" the query"), rows, plain);
    if (query.member != Member::Find)
        Bench::printRatio(QString::fromUtf8(name) + QStringLiteral(" the browser"), browser, plain);
    return true;
}

bool run(const QString &path, int items, int warehouses)
{
    QElapsedTimer timer;
    timer.start();
    QFile::remove(path);
    Status made = Schema::createAccountSet(path, QDate(2024, 3, 15));
    const Result<QSqlDatabase> db = made ? Db::openAccountSet(path, QStringLiteral("bench"))
                                         : Result<QSqlDatabase>::failure(made.error());
    if (db)
        made = fill(*db, items, warehouses);
    if (!db || !made) {
        std::fprintf(stderr, "%s\n", qPrintable(db ? made.error() : db.error()));
        return false;
    }
    const qint64 stockRows = Db::scalar(*db, QStringLiteral("SELECT count(*) FROM tblTimeStock"))->toLongLong();
    std::printf("account set: %d items, %d warehouses, %lld current-stock rows, made in %.1f s\n", items, warehouses, stockRows,
                timer.nsecsElapsed() / 1e9);

    Bench::printReference(QStringLiteral("the current-stock queries"),
                          QStringLiteral("the member's own statement run bare on the SQLite C API, every row read; each "
                                         "measured in %1 runs one after another, medians compared")
                              .arg(Runs));
    StockGridView view;
    view.resize(1200, 700);
    view.show();
    StockQuery all{Member::Browser, {}, 0, SortOrder::ByItem, 2, 2};
    StockQuery byWarehouse = all;
    byWarehouse.sort = SortOrder::ByWarehouse;
    StockQuery filtered = all;
    filtered.condition = filterCondition({}, QStringLiteral("货品12"), {}, {});
    StockQuery find{Member::Find, {}, 0, SortOrder::ByItem, 2, 2};
    return measureAll(*db, "browser, all stock:", all, view) && measureAll(*db, "browser, by warehouse:", byWarehouse, view)
        && measureAll(*db, "browser, name has 货品12:", filtered, view) && measureAll(*db, "find, per item:", find, view);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int items = args.value(1, QStringLiteral("10000")).toInt();
    const int warehouses = args.value(2, QStringLiteral("20")).toInt();
    QTemporaryDir scratch;
    const QString folder = args.size() > 3 ? args.at(3) : scratch.path();
    const QString path = QDir(folder).filePath(QStringLiteral("timestock-%1x%2.kx").arg(items).arg(warehouses));

    const bool ok = run(path, items, warehouses);
    Db::closeConnection(QStringLiteral("bench"));
    Bench::printPeakMemory();
    return ok ? 0 : 1;
}
