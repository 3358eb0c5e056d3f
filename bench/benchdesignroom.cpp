// Times what the print designer reads before its 页面设置 judges a bill type's page set-up, on the
// synthetic account set:
//   dovrak_bench_designroom [--lines N] [--items N] [--warehouses N] [--runs N] [--cache FOLDER]
// The set (by default 10,000 items in 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder; the run works on a fresh copy. Measured, each several times: the reading of
// what the stored receipts may print at their widest in the shipped receipt template (one statement over
// every receipt line, readStoredWidest), and a page set-up judged over what it read (pageRoomNeeded);
// then how soon the reading ends once it is told to stop, 100 ms after it began (取消 in the designer).
// The reading runs off the window's thread, so its time is how long the designer shows its progress,
// not how long the window does not answer. After the timed runs the most lines of one receipt, the
// longest item name and the largest and least amount of one receipt are set beside plain SQL's; the
// bench fails where one differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/db/query.h"
#include "common/platform/widesttexts.h"
#include "common/print/defaulttemplates.h"
#include "common/print/pagination.h"
#include "common/print/storedwidest.h"

#include <QGuiApplication>
#include <QSqlDatabase>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

const Print::StoredBills Receipts{u"vGIn"_s, 1};

void report(const char *what, const QList<double> &milliseconds)
{
    std::printf("%-52s min %8.1f ms  median %8.1f ms  max %8.1f ms\n", what,
                *std::min_element(milliseconds.begin(), milliseconds.end()), Bench::median(milliseconds),
                *std::max_element(milliseconds.begin(), milliseconds.end()));
}

// How long the reading goes on after it is told to stop, 100 ms after it began.
double stoppedAfter(const QSqlDatabase &db, const Print::Template &receipt)
{
    std::atomic<bool> stop{false};
    std::atomic<qint64> stoppedAt{0};
    QElapsedTimer clock;
    clock.start();
    Result<Print::StoredWidest> read = Result<Print::StoredWidest>::failure(QString());
    // The connection belongs to this thread: the reading runs here, and the stop comes from another.
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stoppedAt = clock.nsecsElapsed();
        stop = true;
    });
    read = Print::readStoredWidest(db, receipt, Receipts, [&stop](qint64, qint64) { return !stop.load(); });
    const qint64 ended = clock.nsecsElapsed();
    stopper.join();
    if (!read.wasCancelled())
        return 0; // read whole within 100 ms: nothing to stop
    return double(ended - stoppedAt.load()) / 1e6;
}

// What plain SQL says of the receipts, set beside the reading.
bool sameAsPlainSql(const QSqlDatabase &db, const Print::StoredWidest &stored)
{
    const auto plain = [&db](const QString &sql) { return Db::scalar(db, sql).value(); };
    bool same = true;
    const auto check = [&same](const char *what, double read, double plain) {
        if (std::abs(read - plain) > 1e-6 * std::max(1.0, std::abs(plain))) {
            std::printf("FAILED: %s read as %.6f, plain SQL gives %.6f\n", what, read, plain);
            same = false;
        }
    };
    check("the most lines of a receipt", stored.mostRecords,
          plain(u"SELECT max(n) FROM (SELECT count(*) AS n FROM vGIn GROUP BY finterid)"_s).toDouble());

    const Print::StoredFieldWidest *names = stored.field(u"fitemidName"_s);
    const Print::StoredFieldWidest *amounts = stored.field(u"famount"_s);
    if (!names || !amounts) {
        std::printf("FAILED: the receipt template's item names or amounts were not read\n");
        return false;
    }
    int longest = 0;
    for (const QVariant &name : names->values)
        longest = std::max(longest, WidestTexts::cells(name.toString()));
    // Cells as the reading counts them: a Chinese character two, any other one (the synthetic names hold
    // no other characters of several bytes).
    check("the longest item name in character cells", longest,
          plain(u"SELECT max((length(CAST(fitemidName AS BLOB)) + length(fitemidName)) / 2) FROM vGIn"_s).toDouble());
    double most = 0;
    double least = 0;
    for (const QVariant &total : amounts->totals) {
        most = std::max(most, total.toDouble());
        least = std::min(least, total.toDouble());
    }
    const QString sums = u"SELECT %1(s) FROM (SELECT sum(famount) AS s FROM vGIn GROUP BY finterid)"_s;
    check("the largest amount of a receipt", most, std::max(0.0, plain(sums.arg(u"max"_s)).toDouble()));
    check("the least amount of a receipt", least, std::min(0.0, plain(sums.arg(u"min"_s)).toDouble()));
    return same;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    const Bench::SyntheticOptions options;
    Bench::readCommandLine(parser, app, options.all());
    const int runs = options.runCount(parser);

    Print::Template receipt = Print::billTemplate(1);
    receipt.declareReferencedFields();
    return Bench::runOnFreshCopy(parser, options, u"bench-designroom"_s, [&](const QSqlDatabase &db) {
        QList<double> reading;
        QList<double> judging;
        Result<Print::StoredWidest> stored = Result<Print::StoredWidest>::failure(QString());
        for (int run = 0; run < runs; ++run) {
            reading.append(Bench::timed([&] {
                stored = Print::readStoredWidest(db, receipt, Receipts);
                return stored.ok();
            }));
            if (!stored) {
                std::printf("FAILED: %s\n", qPrintable(stored.error()));
                return false;
            }
            Print::KnownRecords known;
            known.stored = &*stored;
            judging.append(Bench::timed([&] { return Print::pageRoomNeeded(receipt, known).width > 0; }));
        }
        report("reading the stored receipts at their widest", reading);
        report("judging a page set-up over them", judging);
        QList<double> stopping;
        for (int run = 0; run < runs; ++run)
            stopping.append(stoppedAfter(db, receipt));
        report("the reading told to stop, until it ends", stopping);
        return sameAsPlainSql(db, *stored);
    });
}
