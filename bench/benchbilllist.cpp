// Times the bill list on a synthetic account set:
//   dovrak_bench_billlist [--lines N] [--items N] [--warehouses N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses and 1,000,000 bill lines of every kind, about a
// quarter of them transfers) is made once and kept in the cache folder. Measured, each several
// times, for the transfer list of the whole year (the first 20,000 lines) and for the lines found by
// an advanced criterion (quantity above 45, or the item code containing "00"):
//   - the plain SQL: the list's statement run on the SQLite C API and every row stepped through with
//     its values read;
//   - the list query: queryBillList, the rows with the bill-level cells, the ids and the totals;
//   - the list window: the query window's find into the list window (offscreen) and the rows in view
//     painted, as 调拨单查询 shows them; this is the time the count line reports.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bills/core/billcomponent.h"
#include "bills/core/billlistquery.h"
#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "common/db/connection.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/session/session.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Runs = 7;
constexpr int Transfer = 9;

// The list's own statement, built as queryBillList builds it, stepped through bare.
qint64 bareSql(const QSqlDatabase &db, const Bills::ListQuery &query)
{
    const Result<QList<Bills::ListColumn>> columns = Bills::readListColumns(db, query.billType);
    if (!columns)
        return -1;
    QStringList select = {u"\"finterid\""_s, u"\"fentryid\""_s, u"\"fbillno\""_s, u"\"fstatus\""_s};
    for (qsizetype i = Bills::FixedListColumns; i < columns->size(); ++i)
        select.append(Db::quoteIdentifier(columns->at(i).fieldName));
    const Query::Condition condition = query.criteria && query.main;
    const QString sql = QStringLiteral("SELECT ") + select.join(u',') + QStringLiteral(" FROM ")
        + Db::quoteIdentifier(query.viewName) + condition.where() + QStringLiteral(" ORDER BY \"finterid\",\"forderid\" LIMIT ?");
    QVariantList values = condition.values();
    values.append(query.limit);
    return Bench::plainSelect(db, sql, values);
}

qint64 listQuery(const QSqlDatabase &db, const Bills::ListQuery &query)
{
    const Result<Bills::BillList> list = Bills::queryBillList(db, query);
    if (!list) {
        std::fprintf(stderr, "%s\n", qPrintable(list.error()));
        return -1;
    }
    return list->lineCount();
}

qint64 listWindow(Bills::frmMainBillFind &find, Bills::frmMainBillResult &list, const Bills::ListQuery &query)
{
    if (!find.find(list, query.criteria, query.main, {}))
        return -1;
    list.grid()->viewport()->repaint();
    return list.lineRows();
}

bool measureAll(const QSqlDatabase &db, const char *label, const Bills::ListQuery &query, Bills::frmMainBillFind &find,
                Bills::frmMainBillResult &list)
{
    const QByteArray name = label;
    double plain = 0;
    double rows = 0;
    double window = 0;
    const auto measure = [&](const char *what, const std::function<qint64()> &work, double *median) {
        return Bench::measureRows(QByteArray(name + what).constData(), 44, Runs, work, median);
    };
    if (!measure(
            " plain SQL", [&] { return bareSql(db, query); }, &plain)
        || !measure(
            " list query", [&] { return listQuery(db, query); }, &rows)
        || !measure(
            " list window", [&] { return listWindow(find, list, query); }, &window))
        return false;
    Bench::printRatio(QString::fromUtf8(name) + QStringLiteral(" the list query"), rows, plain);
    Bench::printRatio(QString::fromUtf8(name) + QStringLiteral(" the list window"), window, plain);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::freshAccountSetMain<QApplication>(
        argc, argv, u"bench"_s,
        [](const QSqlDatabase &db, const QString &path, const QElapsedTimer &made, const Bench::SyntheticSize &size) {
            const qint64 transferLines = Db::scalar(db, u"SELECT count(*) FROM vDB"_s)->toLongLong();
            std::printf("account set: %lld bill lines, %lld of them transfer lines (%.1f s to have it)\n", qint64(size.lines),
                        transferLines, made.nsecsElapsed() / 1e9);

            // The transfer component on the copy, as the program has it after login.
            session().connectionString = path;
            session().userType = 1;
            Bills::BillComponent::of(Transfer).initialise();
            Bills::frmMainBillFind find{Bills::QueryContext(Transfer)};
            Bills::frmMainBillResult list(find);
            list.setWindowState(Qt::WindowNoState);
            list.resize(1200, 700);
            list.show();

            Bills::ListQuery year;
            year.billType = Transfer;
            year.viewName = u"vDB"_s;
            year.main = Bills::buildMainSQL({3, Bills::CodeAll, Bills::CodeAll, Bills::CodeAll}, QDate(size.year, 6, 1));
            Bills::ListQuery advanced = year;
            advanced.criteria = *Bills::buildSeekSQL(
                {{{}, u"数量"_s, u"fqty"_s, Bills::FieldType::Number, u"大于"_s, 45},
                 {u"或"_s, u"货品代码"_s, u"fitemidNumber"_s, Bills::FieldType::Text, u"包含"_s, u"00"_s}});

            Bench::printReference(QStringLiteral("the bill lists"),
                                  QStringLiteral("the list's own statement run bare on the SQLite C API, every row read; each "
                                                 "measured in %1 runs one after another, medians compared")
                                      .arg(Runs));
            const bool ok = measureAll(db, "transfers of the year:", year, find, list)
                && measureAll(db, "qty > 45 or code has 00:", advanced, find, list);
            Bench::printPeakMemory();
            list.hide();
            Bills::BillComponent::of(Transfer).closeDB();
            return ok;
        });
}
