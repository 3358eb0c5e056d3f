// Times the bill viewer on a synthetic account set:
//   dovrak_bench_billview [--lines N] [--items N] [--warehouses N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses and 1,000,000 bill lines) is made once and kept in
// the cache folder; the copy measured gets one receipt of 200 lines. Measured, each several times,
// for that receipt:
//   - the plain SQL: the viewer's statement on the receipt view run on the SQLite C API, every row
//     stepped through with its values read;
//   - the viewer's rules: the bill's type, name and view, the layout, the cells and the totals;
//   - the viewer: frmMainBill1 opened on the bill (offscreen) until it is shown, filled and painted,
//     as 本月未审核的单据, the stock ledger and the detail list open it. The aim is 150 ms. The
//     program that opens it already shows windows: the first window of this process (its fonts and
//     style loaded) is opened on another receipt before, and its time reported apart.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "common/billview/billview.h"
#include "common/billview/frmmainbill1.h"
#include "common/db/connection.h"
#include "common/db/query.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Runs = 7;
constexpr int BillLines = 200;
constexpr int Receipt = 1;

// A receipt of BillLines lines: the header of the first receipt and lines of other receipts.
Result<int> addLongReceipt(const QSqlDatabase &db)
{
    const Result<QVariant> first = Db::scalar(db, u"SELECT min(finterid) FROM icstockbill WHERE ftrantype = ?"_s, {Receipt});
    const Result<QVariant> last = Db::scalar(db, u"SELECT max(finterid) FROM icstockbill"_s);
    if (!first || !last || first->isNull())
        return Result<int>::failure(u"the account set holds no receipt"_s);
    const int id = last->toInt() + 1;
    const QStringList statements = {
        u"CREATE TEMP TABLE benchBill AS SELECT * FROM icstockbill WHERE finterid = ?"_s,
        u"UPDATE benchBill SET finterid = ?, fbillno = 'BENCH200'"_s,
        u"INSERT INTO icstockbill SELECT * FROM benchBill"_s,
        u"CREATE TEMP TABLE benchLines AS SELECT e.* FROM icstockbillentry e JOIN icstockbill b ON b.finterid = e.finterid "
        "WHERE b.ftrantype = 1 LIMIT 200"_s,
        u"UPDATE benchLines SET finterid = ?, fentryid = rowid, forderid = rowid"_s,
        u"INSERT INTO icstockbillentry SELECT * FROM benchLines"_s,
    };
    const QList<QVariantList> values = {{*first}, {id}, {}, {}, {id}, {}};
    for (int i = 0; i < statements.size(); ++i) {
        const Status done = Db::execute(db, statements.at(i), values.at(i));
        if (!done)
            return done.problem();
    }
    return id;
}

qint64 bareSql(const QSqlDatabase &db, int billId)
{
    return Bench::plainSelect(db, u"SELECT * FROM \"vGIn\" WHERE finterid = ? ORDER BY forderid"_s, {billId});
}

qint64 viewerRules(const QSqlDatabase &db, int billId)
{
    const Result<BillView::BillIdentity> bill = BillView::findBill(db, billId);
    if (!bill)
        return -1;
    const Result<BillView::BillLayout> layout = BillView::readViewerLayout(db, bill->billType);
    if (!layout)
        return -1;
    Result<BillView::ViewedBill> viewed = BillView::loadBill(db, *bill, *layout);
    if (!viewed) {
        std::fprintf(stderr, "%s\n", qPrintable(viewed.error()));
        return -1;
    }
    BillView::ViewedBillLines lines(*viewed);
    BillView::setSumCell(lines, *layout, 1);
    return viewed->lines.size();
}

qint64 viewer(const QSqlDatabase &db, int billId)
{
    BillView::frmMainBill1 window({.db = db, .billId = billId, .variant = BillView::ViewerVariant::Program});
    if (!window.isLoaded())
        return -1;
    window.show();
    window.repaint();
    QApplication::processEvents();
    window.hide();
    return BillLines;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::freshAccountSetMain<QApplication>(
        argc, argv, u"bench"_s,
        [](const QSqlDatabase &db, const QString &, const QElapsedTimer &made, const Bench::SyntheticSize &size) {
            const Result<int> billId = addLongReceipt(db);
            if (!billId) {
                std::fprintf(stderr, "%s\n", qPrintable(billId.error()));
                return false;
            }
            std::printf("account set: %lld bill lines; a receipt of %d lines added (%.1f s to have it)\n", qint64(size.lines),
                        BillLines, made.nsecsElapsed() / 1e9);
            const Result<QVariant> other = Db::scalar(db, u"SELECT min(finterid) FROM icstockbill WHERE ftrantype = 1"_s);
            QElapsedTimer startUp;
            startUp.start();
            if (!other || viewer(db, other->toInt()) < 0)
                return false;
            std::printf("first viewer of the process (start-up, another receipt): %.1f ms\n", startUp.nsecsElapsed() / 1e6);
            const auto measure = [](const char *what, const std::function<qint64()> &work, double *median) {
                return Bench::measureRows(what, 36, Runs, work, median);
            };
            double plain = 0;
            double rules = 0;
            double shown = 0;
            if (!measure(
                    "receipt of 200 lines, plain SQL:", [&] { return bareSql(db, *billId); }, &plain)
                || !measure(
                    "receipt of 200 lines, viewer's rules:", [&] { return viewerRules(db, *billId); }, &rules)
                || !measure(
                    "receipt of 200 lines, viewer shown:", [&] { return viewer(db, *billId); }, &shown))
                return false;
            Bench::printReference(QStringLiteral("the bill viewer"),
                                  QStringLiteral("the viewer's statement on the receipt view run bare on the SQLite C API, every "
                                                 "row read; each measured in %1 runs one after another, medians compared")
                                      .arg(Runs));
            Bench::printRatio(QStringLiteral("the viewer's rules"), rules, plain);
            Bench::printRatio(QStringLiteral("the viewer shown (target <= 150 ms)"), shown, plain);
            Bench::printPeakMemory();
            return true;
        });
}
