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
// Once all is timed, every cell of the lines and of the totals the viewer shows for the receipt is set
// beside a plain reading on the SQLite C API: the bill's columns read from the receipt's definition,
// its lines as stored in their order with their items' code, name and model and the unit each line was
// stored in, each figure of a
// quantity, price or amount column as its value without its sign, the summed columns added up, each
// figure written at the decimals the definition gives its column beside the text the viewer shows, and
// the decimals each sheet's number columns show beside the definition's. Ends with 1 where a cell
// differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/plainreading.h"
#include "bench/sqlitetrace.h"
#include "common/billview/billview.h"
#include "common/billview/frmmainbill1.h"
#include "common/db/connection.h"
#include "common/db/query.h"
#include "common/report/table.h"
#include "common/ui/sheet.h"
#include "common/ui/sheetmodel.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// A column of the receipt's definition as the plain reading lays it out.
struct PlainBillColumn
{
    int column = 0;
    std::string field;
    int role = 0;
    bool summed = false;
    bool inView = false; // fIsInsert 1: a column of the bill's lines
    bool lookUp = false;
    Bench::ShownDecimals decimals;
};

// The roles of the item's code, name, model and unit, of the figures shown without their sign, of the
// rate shown as per cent, and of the column that is never filled.
constexpr int ItemCodeRole = 1;
constexpr int UnitRole = 4;
constexpr int RateRole = 8;
constexpr int NotFilledRole = 20;
bool unsignedRole(int role)
{
    return role == 5 || role == 6 || role == 7 || role == 9 || role == 10;
}

// A stored value as a line of the viewer holds it: empty for none or an empty text; a quantity, price
// or amount without its sign, a rate as per cent.
Bench::Cell plainBillCell(const Bench::Plain::Statement &row, int column, int role)
{
    Bench::Cell cell = Bench::storedCell(row.handle(), column);
    if (std::holds_alternative<double>(cell) && (unsignedRole(role) || role == RateRole))
        cell = std::fabs(std::get<double>(cell)) * (role == RateRole ? 100 : 1);
    return cell;
}

// Every cell of the viewer's lines (fps1, the rows after the last line empty) and of its totals (fps2)
// beside the plain reading of the receipt `billId`. True when every cell is the same.
bool viewerSameCells(const QSqlDatabase &db, int billId)
{
    sqlite3 *handle = Bench::sqliteHandle(db);
    Bench::Plain::Statement definition(handle,
                                       "SELECT fCol, trim(ifnull(fFieldName, '')), ifnull(fSystemTypeId, 0), ifnull(fIsSum, 0),"
                                       " ifnull(fIsInsert, 0), ifnull(fColId, 0), fType, ifnull(fNumberDec, 0)"
                                       " FROM tblBillInfoEntry WHERE ftypeid = 1 ORDER BY fCol");
    std::vector<PlainBillColumn> columns;
    // A line is named by the unit it was stored in: its unit record's name, else the item's own unit text.
    std::string fields = "SELECT i.fnumber, i.fname, i.fmodel, coalesce(u.fname, i.funit)";
    while (definition.next()) {
        PlainBillColumn column{int(definition.integer(0)),
                               std::string(definition.text(1)),
                               int(definition.integer(2)),
                               definition.integer(3) == 1,
                               definition.integer(4) == 1,
                               definition.integer(5) != 0,
                               {}};
        const int kind = int(definition.integer(6));
        column.decimals = kind == 1  ? Bench::ShownDecimals(0)
            : kind == 2 || kind == 4 ? Bench::ShownDecimals(int(definition.integer(7)))
                                     : std::nullopt;
        if (column.lookUp && column.role != ItemCodeRole && column.inView) {
            std::fprintf(stderr, "the plain viewer reads no look-up column but the item's (column %d)\n", column.column);
            return false;
        }
        // The line's own field, where the column shows one (the item's columns show the item's texts).
        const bool itemText = column.role >= ItemCodeRole && column.role <= UnitRole;
        if (!itemText && column.role != NotFilledRole && column.inView && !column.field.empty())
            fields += ", e.\"" + column.field + "\"";
        else
            fields += ", NULL";
        columns.push_back(column);
    }
    if (!definition.finished())
        return Bench::Plain::failed(handle, "receipt definition");
    const std::string sql = fields
        + " FROM icstockbillentry AS e LEFT JOIN icitem AS i ON i.fitemid = e.fitemid"
          " LEFT JOIN tblMeasureUnit AS u ON u.fitemid = e.funitid WHERE e.finterid = ? ORDER BY e.forderid";
    Bench::Plain::Statement lines(handle, sql.c_str());
    if (!lines.bind(1, sqlite3_int64(billId)))
        return Bench::Plain::failed(handle, "receipt lines");

    BillView::frmMainBill1 window({.db = db, .billId = billId, .variant = BillView::ViewerVariant::Program});
    const auto *shownLines = window.findChild<const Sheet *>(QStringLiteral("fps1"));
    const auto *shownTotals = window.findChild<const Sheet *>(QStringLiteral("fps2"));
    if (!window.isLoaded() || !shownLines || !shownTotals)
        return false;
    const SheetModel *sheet = shownLines->sheetModel();
    const int width = sheet->columnCount();
    std::vector<Bench::ShownDecimals> decimals(static_cast<size_t>(width));
    for (const PlainBillColumn &column : columns) {
        if (column.column >= 1 && column.column < width)
            decimals[size_t(column.column)] = column.decimals;
    }
    const auto shownRow = [&](const SheetModel *model, int r) {
        Bench::ShownRow row{Report::RowKind::Data};
        for (int c = 0; c < model->columnCount(); ++c)
            row.cells.push_back(Bench::textCell(model->text(r, c)));
        return row;
    };
    // The decimals each sheet shows its number columns with, beside those of the definition.
    const auto viewerDecimals = [](const SheetModel *model) {
        std::vector<Bench::ShownDecimals> shown;
        for (int c = 0; c < model->columnCount(); ++c) {
            const CellType &type = model->column(c).type;
            shown.push_back(type.kind == CellKind::Number ? Bench::ShownDecimals(type.decimals) : std::nullopt);
        }
        return shown;
    };
    Bench::RowComparison comparison({.what = QStringLiteral("the viewer's lines of the receipt"), .keyColumns = 2}, decimals);
    comparison.compareDecimals(viewerDecimals(sheet));
    std::vector<double> sums(size_t(width), 0.0);
    int line = 0;
    for (; lines.next(); ++line) {
        Bench::ShownRow expected{Report::RowKind::Data, Bench::CellRow(size_t(width))};
        for (size_t k = 0; k < columns.size(); ++k) {
            const PlainBillColumn &column = columns[k];
            if (column.column < 1 || column.column >= width)
                continue;
            Bench::Cell &cell = expected.cells[size_t(column.column)];
            if (column.role >= ItemCodeRole && column.role <= UnitRole)
                cell = plainBillCell(lines, column.role - ItemCodeRole, 0);
            else
                cell = plainBillCell(lines, int(k) + 4, column.role);
            if (column.summed && std::holds_alternative<double>(cell))
                sums[size_t(column.column)] += std::get<double>(cell);
        }
        const Bench::ShownRow shown = line < sheet->rowCount() ? shownRow(sheet, line) : Bench::ShownRow{};
        comparison.compare(line + 1, line < sheet->rowCount() ? &shown : nullptr, &expected);
    }
    if (!lines.finished())
        return Bench::Plain::failed(handle, "receipt lines");
    // The rows below the last line hold nothing.
    for (int r = line; r < sheet->rowCount(); ++r) {
        const Bench::ShownRow shown = shownRow(sheet, r);
        const Bench::ShownRow empty{Report::RowKind::Data, Bench::CellRow(size_t(width))};
        comparison.compare(r + 1, &shown, &empty);
    }
    // The totals: the sums of the summed columns, every other cell empty.
    Bench::RowComparison totals({.what = QStringLiteral("the viewer's totals of the receipt")}, decimals);
    totals.compareDecimals(viewerDecimals(shownTotals->sheetModel()));
    Bench::ShownRow expectedTotals{Report::RowKind::Total, Bench::CellRow(size_t(width))};
    for (const PlainBillColumn &column : columns) {
        if (column.summed && column.column >= 1 && column.column < width)
            expectedTotals.cells[size_t(column.column)] = Bench::Cell(sums[size_t(column.column)]);
    }
    Bench::ShownRow shownTotalsRow = shownRow(shownTotals->sheetModel(), 0);
    shownTotalsRow.kind = Report::RowKind::Total;
    totals.compare(1, &shownTotalsRow, &expectedTotals);
    const bool same = comparison.finish(sheet->rowCount(), std::max(line, sheet->rowCount()));
    return totals.finish(1, 1) && same;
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
            Bench::printRatio(QStringLiteral("the viewer shown"), shown, plain);
            Bench::printWithinTarget(QStringLiteral("the viewer shown, median"), shown, QStringLiteral("ms"), 150);
            Bench::printPeakMemory();
            // The cells once all is timed.
            if (!viewerSameCells(db, *billId)) {
                std::printf("the viewer's cells differ from the plain reading's\n");
                return false;
            }
            return true;
        });
}
