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
// Once all is timed, every cell the list window shows for each (the totals row too) and its count of
// bills and lines are set beside a plain reading of the transfer view on the SQLite C API: the list's
// columns read from its definition, the lines of the dates (and of the criterion) in bill and line
// order up to the list's bound, each bill's own columns on its first line only, the summed columns
// added up, each figure written at the decimals of its column's format beside the text the window
// shows. Ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/sqlitetrace.h"
#include "bills/core/billcomponent.h"
#include "bills/core/billlistquery.h"
#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "common/db/connection.h"
#include "common/db/identifiers.h"
#include "common/db/query.h"
#include "common/report/table.h"
#include "common/session/session.h"
#include "common/ui/listgridmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// The plain reading of a transfer list: the lines of the view `vDB` that `where` selects.
struct PlainListCase
{
    const char *what;
    std::string where; // a condition on the view's columns, written out
};

// Every row the list window `list` shows, the totals row too, and its count of bills and lines beside
// the plain reading of `listCase`. True when every cell is the same.
bool listSameCells(const QSqlDatabase &db, const PlainListCase &listCase, Bills::frmMainBillResult &list)
{
    sqlite3 *handle = Bench::sqliteHandle(db);
    // The list's columns: the bill's id, the line's and the bill number, then the definition's rows,
    // each figure written at the decimals of the definition's format.
    Bench::Plain::Statement definition(handle,
                                       "SELECT fFieldName, ifnull(fIsSum, 0), ifnull(fIsMerge, 0), ifnull(fDataFormat, '') "
                                       "FROM tblFindInfoEntry WHERE ftypeid = 9 ORDER BY fEntryId");
    std::string select = "SELECT \"finterid\", \"fentryid\", \"fbillno\"";
    std::vector<bool> billLevel(Bills::FixedListColumns, false);
    std::vector<bool> summed(Bills::FixedListColumns, false);
    std::vector<Bench::ShownDecimals> decimals(Bills::FixedListColumns);
    while (definition.next()) {
        const std::string_view field = definition.text(0);
        if (field.empty())
            continue;
        select += ", \"" + std::string(field) + "\"";
        summed.push_back(definition.integer(1) == 1);
        billLevel.push_back(definition.integer(2) == 1);
        decimals.push_back(
            Bench::shownDecimals(QString::fromUtf8(definition.text(3).data(), qsizetype(definition.text(3).size()))));
    }
    if (!definition.finished())
        return Bench::Plain::failed(handle, "list definition");
    const std::string sql = select + " FROM \"vDB\" WHERE " + listCase.where + " ORDER BY \"finterid\", \"forderid\" LIMIT "
        + std::to_string(Bills::ListLimit);
    Bench::Plain::Statement rows(handle, sql.c_str());

    const ListGridModel *model = list.grid()->listModel();
    const QString what = QStringLiteral("the list window, %1").arg(QString::fromUtf8(listCase.what));
    Bench::RowComparison comparison({.what = what, .keyColumns = 3}, decimals);
    std::vector<Bench::ShownDecimals> shownDecimals;
    for (int c = 0; c < model->columnCount(); ++c)
        shownDecimals.push_back(Bench::shownDecimals(model->column(c).format));
    comparison.compareDecimals(shownDecimals);
    const auto shownRow = [&](int r) {
        const ListGridRow &row = model->row(r);
        Bench::ShownRow shown{row.kind == ListRowKind::Total ? Report::RowKind::Total : Report::RowKind::Data};
        for (int c = 0; c < model->columnCount(); ++c)
            shown.cells.push_back(Bench::textCell(model->text(r, c)));
        return shown;
    };
    const size_t columns = summed.size();
    std::vector<double> sums(columns, 0.0);
    qint64 lines = 0;
    qint64 bills = 0;
    sqlite3_int64 lastBill = 0;
    while (rows.next()) {
        const bool startsBill = lines == 0 || rows.integer(0) != lastBill;
        lastBill = rows.integer(0);
        bills += startsBill ? 1 : 0;
        Bench::ShownRow expected{Report::RowKind::Data};
        for (size_t c = 0; c < columns; ++c) {
            expected.cells.push_back(billLevel[c] && !startsBill ? Bench::Cell() : Bench::storedCell(rows.handle(), int(c)));
            if (summed[c] && std::holds_alternative<double>(expected.cells.back()))
                sums[c] += std::get<double>(expected.cells.back());
        }
        const Bench::ShownRow shown = lines < model->rowCount() ? shownRow(int(lines)) : Bench::ShownRow{};
        ++lines;
        comparison.compare(lines, lines <= model->rowCount() ? &shown : nullptr, &expected);
    }
    if (!rows.finished())
        return Bench::Plain::failed(handle, "list rows");
    qint64 expectedRows = lines;
    if (lines > 0) {
        // "合计" in the first list column, the sums of the summed columns.
        Bench::ShownRow totals{Report::RowKind::Total, Bench::CellRow(columns)};
        totals.cells[Bills::FixedListColumns] = Bench::textCell(Bills::TotalsCaption);
        for (size_t c = Bills::FixedListColumns; c < columns; ++c) {
            if (summed[c])
                totals.cells[c] = Bench::Cell(sums[c]);
        }
        const Bench::ShownRow shown = lines < model->rowCount() ? shownRow(int(lines)) : Bench::ShownRow{};
        ++expectedRows;
        comparison.compare(expectedRows, expectedRows <= model->rowCount() ? &shown : nullptr, &totals);
    }
    for (qint64 r = expectedRows; r < model->rowCount(); ++r) {
        const Bench::ShownRow shown = shownRow(int(r));
        comparison.compare(r + 1, &shown, nullptr);
    }
    // The count line's figures: the bills and the lines listed.
    Bench::RowComparison counts({.what = what + QStringLiteral(", bills and lines counted")}, {0, 0});
    const Bench::ShownRow countedShown{Report::RowKind::Data,
                                       {Bench::Cell(double(list.billIds().size())), Bench::Cell(double(list.lineRows()))}};
    const Bench::ShownRow countedPlain{Report::RowKind::Data, {Bench::Cell(double(bills)), Bench::Cell(double(lines))}};
    counts.compare(1, &countedShown, &countedPlain);
    const bool same = comparison.finish(model->rowCount(), expectedRows);
    return counts.finish(1, 1) && same;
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
            // The cells once all is timed: each list shown again, then set beside its plain reading.
            const std::string yearDates = "\"fdate\" >= '" + std::to_string(size.year) + "-01-01' AND \"fdate\" < '"
                + std::to_string(size.year + 1) + "-01-01'";
            const PlainListCase yearCase{"transfers of the year", yearDates};
            const PlainListCase advancedCase{"qty > 45 or code has 00",
                                             yearDates + " AND (\"fqty\" > 45 OR \"fitemidNumber\" LIKE '%00%')"};
            bool same = ok && listWindow(find, list, year) >= 0 && listSameCells(db, yearCase, list);
            same = ok && listWindow(find, list, advanced) >= 0 && listSameCells(db, advancedCase, list) && same;
            if (ok && !same)
                std::printf("a list window's cells differ from its plain reading's\n");
            list.hide();
            Bills::BillComponent::of(Transfer).closeDB();
            return ok && same;
        });
}
