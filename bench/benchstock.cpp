// Times the stock rules on a synthetic account set:
//   dovrak_bench_stock [lines] [folder]
// the rebuild of current stock from balances and bills, and the save of a 20-line bill (number,
// lines, posting, zero-row clean-up, commit). Prints one line per measurement.

#include "bench/synthetic.h"
#include "bills/core/billstore.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/stockposting.h"
#include "common/stock/stockrebuild.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace Dovrak;

namespace {

constexpr int FirstItemId = 1000;
constexpr int FirstWarehouseId = 100;

void report(const char *what, QList<double> milliseconds)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-40s runs %3lld  min %10.2f ms  median %10.2f ms  max %10.2f ms\n", what, qint64(milliseconds.size()),
                milliseconds.first(), milliseconds.at(milliseconds.size() / 2), milliseconds.last());
}

Stock::BillDraft twentyLineIssue(int round)
{
    Stock::BillDraft draft;
    draft.billType = 3;
    draft.date = QDate(2024, 12, 30);
    draft.operatorId = 1;
    draft.year = 2024;
    draft.period = 12;
    draft.headerFields = {{QStringLiteral("fstockid1"), FirstWarehouseId + round % 10}};
    draft.lineColumns = {QStringLiteral("fitemid"), QStringLiteral("fqty"), QStringLiteral("fprice"), QStringLiteral("famount")};
    for (int i = 0; i < 20; ++i)
        draft.lines.append({0, {FirstItemId + (round * 20 + i * 7) % 2000, 2.0, 10.0, 20.0}});
    return draft;
}

bool timeRebuild(const QSqlDatabase &db)
{
    QList<double> times;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer timer;
        timer.start();
        const Status rebuilt = Stock::updateStock(db);
        times.append(timer.nsecsElapsed() / 1e6);
        if (!rebuilt) {
            std::fprintf(stderr, "rebuild: %s\n", qPrintable(rebuilt.error()));
            return false;
        }
    }
    report("rebuild of current stock", times);
    return true;
}

bool timeBillSave(const QSqlDatabase &db)
{
    QList<double> times;
    for (int round = 0; round < 100; ++round) {
        QElapsedTimer timer;
        timer.start();
        Db::Transaction transaction(db);
        const Result<Stock::SavedBill> saved = Stock::insertBill(db, twentyLineIssue(round), {true, {}});
        const Result<QList<Stock::NegativeStockRow>> negative =
            saved ? Stock::negativeStockAfterPosting(db, saved->interId) : Result<QList<Stock::NegativeStockRow>>::failure(saved.error());
        if (!negative || !transaction.commit()) {
            std::fprintf(stderr, "save: %s\n", qPrintable(negative.error()));
            return false;
        }
        times.append(timer.nsecsElapsed() / 1e6);
    }
    report("save and post a 20-line bill", times);
    return true;
}

// The posting alone: a saved 20-line bill taken out of stock and put back, rolled back each time.
bool timePosting(const QSqlDatabase &db)
{
    const Result<QVariant> bill = Db::scalar(db, QStringLiteral("SELECT max(finterid) FROM icstockbill WHERE ftrantype = 3"));
    if (!bill)
        return false;
    QList<double> times;
    for (int round = 0; round < 100; ++round) {
        Db::Transaction transaction(db);
        QElapsedTimer timer;
        timer.start();
        const Status reversed = Stock::postBill(db, bill->toInt(), Stock::Posting::Reverse);
        const Status applied = reversed ? Stock::postBill(db, bill->toInt(), Stock::Posting::Apply) : reversed;
        times.append(timer.nsecsElapsed() / 2e6);
        if (!applied) {
            std::fprintf(stderr, "posting: %s\n", qPrintable(applied.error()));
            return false;
        }
    }
    report("post a 20-line bill (no commit)", times);
    return true;
}

bool measure(const QString &path)
{
    const Result<QSqlDatabase> db = Db::openAccountSet(path, QStringLiteral("bench"));
    if (!db) {
        std::fprintf(stderr, "%s\n", qPrintable(db.error()));
        return false;
    }
    return timeRebuild(*db) && timeBillSave(*db) && timePosting(*db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    Bench::SyntheticSize size;
    size.items = 2000;
    size.warehouses = 10;
    size.lines = args.value(1, QStringLiteral("1000000")).toLongLong();
    QTemporaryDir scratch;
    const QString folder = args.size() > 2 ? args.at(2) : scratch.path();
    const QString path = QDir(folder).filePath(QStringLiteral("synthetic-%1.kx").arg(size.lines));

    QElapsedTimer timer;
    timer.start();
    QFile::remove(path);
    const Status made = Bench::makeSyntheticAccountSet(path, size);
    if (!made) {
        std::fprintf(stderr, "%s\n", qPrintable(made.error()));
        return 1;
    }
    std::printf("synthetic account set: %d items, %d warehouses, %lld lines, made in %.1f s\n", size.items, size.warehouses,
                size.lines, timer.nsecsElapsed() / 1e9);

    const bool ok = measure(path);
    Db::closeConnection(QStringLiteral("bench"));
    return ok ? 0 : 1;
}
