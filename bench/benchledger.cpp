// Times the stock ledger and the receive–issue detail list on the synthetic account set:
//   dovrak_bench_ledger [--lines N] [--items N] [--warehouses N] [--runs N] [--pages N] [--cache FOLDER]
// The set (by default 10,000 items, 20 warehouses, 1,000,000 bill lines over 2024) is made once and
// kept in the cache folder; every run works on a fresh copy. Both reports are computed at the set's own
// decimals and item word, read as the login reads them, and their cells compared at the set's decimals
// as the reference reads them for itself. Measured, in one run:
// - paging through the ledgers of the first `pages` items of the year as the ledger window pages (the
//   columns and names kept from page to page): the ledger computed and put into the result grid's model, beside
//   the fastest plain read of the same item's lines (target: within 1.5 times), both cold (the
//   connection's and the system's cached pages of the file dropped before each) and warm (each right
//   after itself), the two taking turns as to which goes first; and the statements the paging runs;
// - the detail list of a month and of the year, every item, as the list holds its rows (compactly),
//   beside the fastest plain reading of the same rows in the list's order on the SQLite C API
//   (Plain::detailList, which reads the bills and lines as the list does: the lines of a month's bills
//   through the index by bill, a year's every line as stored; target: a month and the year within 1.3
//   times), with the memory the year's rows hold (target: at most 100 bytes a line) and the peak while
//   it is made; after them the plain SQL of the same rows, one statement with joins and ORDER BY.
// With --lines above a million the year's detail list is measured on a million lines as well, and its
// time and peak memory at both sizes set beside each other (target: at most 4.5 times the time for
// four times the lines). Once every size is timed, on the lines asked for: every page of the ledger of
// the year and of its second half (every item, opening, line and total rows, and the item line above
// the grid) is set beside the plain ledger reading's (plainledger.h), and every cell of both detail
// lists, the total rows too, beside the plain reading's rows laid out as the list lays them out and the
// totals added up from them, each difference printed (row, column, both values). Prints one line per
// measurement; ends with 1 where a cell differs.

#include "bench/benchsupport.h"
#include "bench/benchtiming.h"
#include "bench/cellcomparison.h"
#include "bench/detailcells.h"
#include "bench/plaindetail.h"
#include "bench/plainledger.h"
#include "bench/plainreading.h"
#include "bench/programsettings.h"
#include "bench/referencerounding.h"
#include "bench/sqlitetrace.h"
#include "common/db/dates.h"
#include "common/db/numbers.h"
#include "common/db/systeminfo.h"
#include "common/report/detail.h"
#include "common/report/windows/resultgrid.h"
#include "reports/ledger/ledger.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QRegularExpression>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

const QString LedgerBenchConnection = QStringLiteral("bench-ledger");

// The detail list's columns of the received and the issued quantity; the total row holds their sums.
constexpr int DetailInQtyColumn = 11;
constexpr int DetailOutQtyColumn = 15;

// The resident memory of the process in KiB (VmRSS), 0 when unknown.
qint64 ledgerBenchResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The plain way to read what one item's ledger reads, on the SQLite C API: the item's row (the item
// line and the unit), the carry-forward period (which opening rows and bills count), the item's opening
// rows, and its lines up to the end through the covering item index of the bill lines, each with its
// bill's fields the ledger shows (ids, not names: the ledger names from a few small tables read once).
// An item's ledger is computed on its own, so its plain read prepares its statements for the item;
// read() with `prepared` runs them prepared once for all items instead, as a program paging through the
// items on one open connection could.
class PlainLedgerRead
{
public:
    explicit PlainLedgerRead(const QSqlDatabase &db) : m_db(db)
    {
        for (const QString &sql : Statements)
            m_prepared.push_back(std::make_unique<Dovrak::Bench::PlainStatement>(db, sql));
    }

    qint64 read(qint64 itemId, const QDate &to, bool prepared)
    {
        const QList<QVariantList> values{
            {itemId},
            {Dovrak::Db::SystemInfo::CarryForwardYear.id, Dovrak::Db::SystemInfo::CarryForwardPeriod.id},
            {itemId},
            {itemId, Dovrak::Db::dayAfter(to)}};
        qint64 rows = 0;
        for (qsizetype s = 0; s < Statements.size(); ++s) {
            const qint64 read = prepared ? m_prepared[size_t(s)]->run(values.at(s))
                                         : Dovrak::Bench::plainSelect(m_db, Statements.at(s), values.at(s));
            if (read < 0)
                return -1;
            rows += read;
        }
        return rows;
    }

private:
    static inline const QStringList Statements{
        QStringLiteral("SELECT fnumber, fname, fmodel, funit FROM icitem WHERE fitemid = ?"),
        QStringLiteral("SELECT fvalue FROM tblSystemInfo WHERE ftypeid IN (?, ?)"),
        QStringLiteral(
            "SELECT fstockid, fProjectId, fqty, famount FROM tblStockbal WHERE fitemid = ? AND ifnull(ftypeid, 0) NOT IN (1, 2)"),
        QStringLiteral(
            "SELECT a.fdate, a.ftrantype, a.fbillno, a.finterid, b.fentryid, b.fqty, b.famount, b.fmemory, a.fstockid1,"
            "       a.fstockid2, a.fProjectId, a.fsupplyid, a.fcustomerid, a.fdeptid"
            "  FROM icstockbillentry AS b JOIN icstockbill AS a ON a.finterid = b.finterid"
            " WHERE b.fitemid = ? AND a.fcancellation = 0 AND a.ftrantype IN (1, 2, 3, 4, 5, 6, 7, 8, 9) AND a.fdate < ?")};

    QSqlDatabase m_db;
    std::vector<std::unique_ptr<Dovrak::Bench::PlainStatement>> m_prepared;
};

// The same rows with the names the ledger shows joined in SQL, in the ledger's order: what a plain
// query of the whole ledger reads (printed for comparison).
qint64 plainLedgerWithNames(const QSqlDatabase &db, qint64 itemId, const QDate &to)
{
    const qint64 balances = Dovrak::Bench::plainSelect(
        db,
        QStringLiteral("SELECT s.fstockid, s.fProjectId, s.fqty, s.famount, ifnull(w.fname, '')"
                       "  FROM tblStockbal AS s LEFT JOIN tblStock AS w ON w.fitemid = s.fstockid"
                       " WHERE s.fitemid = ? AND ifnull(s.ftypeid, 0) NOT IN (1, 2)"),
        {itemId});
    const qint64 lines = Dovrak::Bench::plainSelect(
        db,
        QStringLiteral("SELECT a.finterid, a.fdate, a.ftrantype, a.fbillno, b.fqty, b.famount, b.fmemory, ifnull(w.fname, ''),"
                       "       ifnull(t.fNewBillName, ''), ifnull(g.fname, ''), ifnull(s.fname, ''), ifnull(d.fname, '')"
                       "  FROM icstockbillentry AS b CROSS JOIN icstockbill AS a ON a.finterid = b.finterid"
                       "  LEFT JOIN tblStock AS w ON w.fitemid = a.fstockid1"
                       "  LEFT JOIN tblMaxBillNo AS t ON t.ftypeid = a.ftrantype"
                       "  LEFT JOIN tblGC AS g ON g.fitemid = a.fProjectId"
                       "  LEFT JOIN tblSupply AS s ON s.fitemid = a.fsupplyid"
                       "  LEFT JOIN tblDepartment AS d ON d.fitemid = a.fdeptid"
                       " WHERE b.fitemid = ? AND a.fcancellation = 0 AND a.ftrantype <> 0 AND a.fdate < ?"
                       " ORDER BY a.fdate, a.ftrantype, a.fbillno, a.finterid, b.fentryid"),
        {itemId, Dovrak::Db::dayAfter(to)});
    return balances < 0 || lines < 0 ? -1 : balances + lines;
}

// The ledger of one item as the window pages to it: computed by the `pages` kept from page to page (the
// set's settings, the names), then put into the grid's model.
bool ledgerPage(const QSqlDatabase &db, qint64 itemId, const QDate &from, const QDate &to, Dovrak::Ledger::LedgerPages &pages,
                Dovrak::Report::ResultModel &model, qint64 *rows)
{
    Dovrak::Result<Dovrak::Ledger::LedgerPage> page = pages.compute(db, itemId, from, to);
    if (!page) {
        std::fprintf(stderr, "ledger: %s\n", qPrintable(page.error()));
        return false;
    }
    *rows += page->table.rowCount();
    model.setTable(std::move(page->table));
    return true;
}

// The statements the ledger runs while it pages through `ids`, and of them those that read names.
void countLedgerStatements(const QSqlDatabase &db, const QList<qint64> &ids, const QDate &from, const QDate &to,
                           const Dovrak::Ledger::LedgerSettings &settings)
{
    sqlite3 *handle = Dovrak::Bench::sqliteHandle(db);
    if (!handle)
        return;
    Dovrak::Ledger::LedgerPages pages(settings);
    Dovrak::Report::ResultModel model;
    QStringList statements;
    qint64 rows = 0;
    Dovrak::Bench::startStatementTrace(handle, &statements);
    for (const qint64 id : ids)
        ledgerPage(db, id, from, to, pages, model, &rows);
    Dovrak::Bench::stopStatementTrace(handle);
    // A statement that reads from one of the tables the ledger names from.
    const QRegularExpression nameTables(
        QStringLiteral("\\bFROM (tblStock|tblGC|tblSupply|tblOrganization|tblDepartment|tblMaxBillNo)\\b"));
    const qsizetype named = std::count_if(statements.cbegin(), statements.cend(),
                                          [&](const QString &sql) { return nameTables.match(sql).hasMatch(); });
    std::printf("statements run while paging through %lld ledgers: %lld, of them %lld reading names\n", qint64(ids.size()),
                qint64(statements.size()), qint64(named));
}

// The times of the ledger pages and of their references, cold and warm.
struct LedgerTimes
{
    Dovrak::Bench::RunsBeside cold;
    Dovrak::Bench::RunsBeside warm;
    QList<double> warmPreparedOnce; // the plain read with its statements prepared once for all items
    QList<double> warmWithNames;    // the plain query with the names joined in SQL
};

// Runs `first` and `second` so that neither finds the other's pages: cold, each after the cached pages
// were dropped; then warm, each right after an untimed run of itself. Returns their milliseconds in
// that order, negative for a failure.
std::pair<double, double> ledgerPair(const QSqlDatabase &db, const QString &path, bool cold, const std::function<double()> &first,
                                     const std::function<double()> &second, bool *dropped)
{
    const auto once = [&](const std::function<double()> &work) {
        if (cold)
            *dropped = Dovrak::Bench::dropCachedPages(db, path) && *dropped;
        else if (work() < 0)
            return -1.0;
        return work();
    };
    const double a = once(first);
    const double b = once(second);
    return {a, b};
}

bool timeLedgerPaging(const QSqlDatabase &db, const QString &path, int pages, const Dovrak::Ledger::LedgerSettings &settings)
{
    const QDate from(2024, 1, 1);
    const QDate to(2024, 12, 31);
    const Dovrak::Result<QList<qint64>> ids = Dovrak::Ledger::selectLedgerItems(db, {.from = from, .to = to});
    if (!ids) {
        std::fprintf(stderr, "items: %s\n", qPrintable(ids.error()));
        return false;
    }
    const QList<qint64> paged = ids->mid(0, pages);
    if (paged.isEmpty())
        return false;
    Dovrak::Report::ResultModel model;
    Dovrak::Ledger::LedgerPages ledgerPages(settings);
    PlainLedgerRead plain(db);
    LedgerTimes times;
    qint64 ledgerRows = 0;
    qint64 plainRows = 0;
    bool dropped = true;
    // The first item once to warm the program up (not counted), then every item cold and warm, the
    // ledger first for every second item and its plain read first for the others.
    for (int i = -1; i < paged.size(); ++i) {
        const qint64 id = paged.at(qMax(0, i));
        qint64 rows = 0;
        const auto ledger = [&] {
            return Dovrak::Bench::timed([&] { return ledgerPage(db, id, from, to, ledgerPages, model, &rows); });
        };
        const auto reference = [&] {
            return Dovrak::Bench::timed([&] {
                rows = plain.read(id, to, false);
                return rows >= 0;
            });
        };
        double measured[2] = {};
        double referenced[2] = {};
        for (const bool cold : {true, false}) {
            const bool ledgerFirst = i % 2 != 0;
            const auto [a, b] = ledgerPair(db, path, cold, ledgerFirst ? std::function<double()>(ledger) : reference,
                                           ledgerFirst ? std::function<double()>(reference) : ledger, &dropped);
            measured[cold ? 0 : 1] = ledgerFirst ? a : b;
            referenced[cold ? 0 : 1] = ledgerFirst ? b : a;
        }
        rows = 0;
        ledgerPage(db, id, from, to, ledgerPages, model, &rows);
        ledgerRows += rows;
        plainRows += plain.read(id, to, false);
        const double preparedOnce = Dovrak::Bench::timed([&] { return plain.read(id, to, true) >= 0; });
        const double named = Dovrak::Bench::timed([&] { return plainLedgerWithNames(db, id, to) >= 0; });
        if (std::min({measured[0], measured[1], referenced[0], referenced[1], preparedOnce, named}) < 0)
            return false;
        if (i < 0) {
            ledgerRows = plainRows = 0;
            continue;
        }
        times.cold.measured.append(measured[0]);
        times.cold.reference.append(referenced[0]);
        times.warm.measured.append(measured[1]);
        times.warm.reference.append(referenced[1]);
        times.warmPreparedOnce.append(preparedOnce);
        times.warmWithNames.append(named);
    }
    Dovrak::Bench::printReference(
        QStringLiteral("the ledger of an item"),
        QStringLiteral("the plain read of what the same item's ledger reads, on the SQLite C API: the item's row, the "
                       "carry-forward period, its opening rows and its lines up to the end through the covering item index, "
                       "each with its bill's fields (ids), its statements prepared for the item as the ledger prepares its "
                       "own; cold: %1; warm: each right after an untimed run of itself; the ledger and its reference take "
                       "turns going first")
            .arg(dropped ? QStringLiteral("the connection's page cache released and the file's pages dropped from the system's "
                                          "cache (posix_fadvise) before each")
                         : QStringLiteral("cached pages could NOT be dropped, so cold is not cold here")));
    const qsizetype count = paged.size();
    Dovrak::Bench::printRuns(QStringLiteral("ledger, cold (%1 items, %2 rows)").arg(count).arg(ledgerRows), times.cold.measured,
                             64);
    Dovrak::Bench::printRuns(QStringLiteral("plain read, cold (%1 rows)").arg(plainRows), times.cold.reference, 64);
    Dovrak::Bench::printRuns(QStringLiteral("ledger, warm"), times.warm.measured, 64);
    Dovrak::Bench::printRuns(QStringLiteral("plain read, warm"), times.warm.reference, 64);
    Dovrak::Bench::printRuns(QStringLiteral("plain read, statements prepared once for all items, warm"), times.warmPreparedOnce,
                             64);
    Dovrak::Bench::printRuns(QStringLiteral("plain query with the names joined in SQL, warm"), times.warmWithNames, 64);
    Dovrak::Bench::printRatio(QStringLiteral("ledger an item, cold"), Dovrak::Bench::median(times.cold.measured),
                              Dovrak::Bench::median(times.cold.reference), 1.5);
    Dovrak::Bench::printRatio(QStringLiteral("ledger an item, warm"), Dovrak::Bench::median(times.warm.measured),
                              Dovrak::Bench::median(times.warm.reference), 1.5);
    Dovrak::Bench::printRatio(QStringLiteral("ledger an item, warm, to the plain read prepared once"),
                              Dovrak::Bench::median(times.warm.measured), Dovrak::Bench::median(times.warmPreparedOnce));
    countLedgerStatements(db, paged, from, to, settings);
    return true;
}

// The ledger's columns as it lays them out (reports/ledger/ledger.h), and the decimals of its prices.
namespace PlainLedgerColumn {
enum : int {
    BillId,
    Period,
    ItemId,
    YearPeriod,
    Date,
    Voucher,
    BillName,
    Summary,
    BillNo,
    Unit,
    Warehouse,
    Project,
    InQty,
    OutQty = InQty + 3,
    BalanceQty = OutQty + 3,
    Memo = BalanceQty + 3,
    Count
};
} // namespace PlainLedgerColumn
// The settings the ledger and the detail list are computed with: the set's decimals and item word as
// the program reads them, as the report windows take them from the session.
struct ProgramSettings
{
    Dovrak::Ledger::LedgerSettings ledger;
    Dovrak::Report::DetailSettings detail;
};

std::optional<ProgramSettings> programSettings(const QSqlDatabase &db)
{
    const std::optional<Dovrak::Report::DetailSettings> detail = Dovrak::Bench::programDetailSettings(db);
    if (!detail)
        return std::nullopt;
    return ProgramSettings{.ledger = {.quantityDecimals = detail->quantityDecimals,
                                      .priceDecimals = detail->priceDecimals,
                                      .itemWord = detail->itemWord},
                           .detail = *detail};
}

// The decimals the ledger shows each column with, the reference's own: on each side the quantity to the
// set's quantity decimals, the price to its price decimals (two where it keeps none, as a price column
// shows), the amount to cents; the ids and the texts none.
std::vector<Dovrak::Bench::ShownDecimals> plainLedgerDecimals(const Dovrak::Bench::DetailDecimals &set)
{
    using namespace PlainLedgerColumn;
    std::vector<Dovrak::Bench::ShownDecimals> decimals(Count);
    for (const int first : {int(InQty), int(OutQty), int(BalanceQty)}) {
        decimals[size_t(first)] = set.quantity;
        decimals[size_t(first) + 1] = set.price > 0 ? set.price : 2;
        decimals[size_t(first) + 2] = 2;
    }
    return decimals;
}

// A quantity, price and amount from `first` on as the ledger shows them: each figure empty where it is
// none, the price the amount over the quantity to the price decimals where both are some.
void putLedgerFigures(Dovrak::Bench::CellRow &cells, int first, double qty, double amount, int priceDecimals)
{
    using Dovrak::Bench::Cell;
    cells[size_t(first)] = Dovrak::Bench::shownFigure(qty);
    cells[size_t(first) + 2] = Dovrak::Bench::shownFigure(amount);
    if (!Dovrak::isZero(qty) && !Dovrak::isZero(amount))
        cells[size_t(first) + 1] = Dovrak::Bench::figureCell(
            Dovrak::Bench::roundedQuotient(amount, qty, priceDecimals, Dovrak::Bench::Halves::ToEven));
}

// A row of the plain ledger reading as the ledger shows it for the item `itemId` of unit `unit`.
Dovrak::Bench::ShownRow plainLedgerRow(const Dovrak::Bench::Plain::LedgerRow &row, sqlite3_int64 itemId, const std::string &unit,
                                       int priceDecimals)
{
    using namespace PlainLedgerColumn;
    using Dovrak::Bench::Cell;
    using Dovrak::Bench::textCell;
    using Kind = Dovrak::Bench::Plain::LedgerRow::Kind;
    const auto text = [](const std::string *value) { return value ? textCell(std::string_view(*value)) : Cell(); };
    Dovrak::Bench::CellRow cells(Count);
    cells[BillId] = Cell(double(row.billId));
    cells[Period] = Cell(0.0);
    cells[ItemId] = Cell(double(itemId));
    cells[YearPeriod] = textCell(QStringLiteral("0,0"));
    cells[Date] = textCell(row.date);
    cells[BillName] = text(row.typeName);
    cells[Summary] = text(row.summary);
    cells[BillNo] = text(row.billNo);
    cells[Unit] = textCell(std::string_view(unit));
    cells[Warehouse] = text(row.stock);
    // A project named "0" shows as no name.
    cells[Project] = row.project && *row.project == "0" ? Cell() : text(row.project);
    putLedgerFigures(cells, InQty, row.inQty, row.inAmount, priceDecimals);
    putLedgerFigures(cells, OutQty, row.outQty, row.outAmount, priceDecimals);
    putLedgerFigures(cells, BalanceQty, row.balanceQty, row.balanceAmount, priceDecimals);
    cells[Memo] = text(row.memo);
    const Dovrak::Report::RowKind kind = row.kind == Kind::Opening ? Dovrak::Report::RowKind::Subtotal
        : row.kind == Kind::Line                                   ? Dovrak::Report::RowKind::Data
                                                                   : Dovrak::Report::RowKind::Total;
    return {kind, std::move(cells)};
}

// The item line above the ledger's grid, as the plain reading's item texts make it with the set's item
// word `itemWord`; empty for an item not in the basic data.
QString plainItemLine(const Dovrak::Bench::Plain::ItemTexts *item, const std::string &itemWord)
{
    if (!item)
        return QString();
    const QString word = QString::fromStdString(itemWord);
    return word + QStringLiteral("代码：") + QString::fromStdString(item->code) + QStringLiteral("，") + word
        + QStringLiteral("名称：") + QString::fromStdString(item->name) + QStringLiteral("，规格型号：")
        + QString::fromStdString(item->model);
}

// Every page of the ledger over the dates — the items its query selects, in its order, each computed as
// the window pages to it — beside the plain ledger reading's pages laid out as the ledger lays them out:
// every cell of the opening rows, the lines with their running balances and the total row, each figure
// written at the decimals the set shows its column with (as the reference reads them), and each page's
// item line. The ledger is computed with `settings`, the set's as the program reads them. A page is
// compared as it comes and let go of. True when every cell is the same.
bool ledgerSameCells(const QSqlDatabase &db, const QString &what, const QDate &from, const QDate &to,
                     const Dovrak::Ledger::LedgerSettings &settings)
{
    Dovrak::Bench::Plain::LedgerReading plain(Dovrak::Bench::sqliteHandle(db), Dovrak::Db::isoDate(from).toStdString(),
                                              Dovrak::Db::isoDate(to).toStdString());
    const Dovrak::Result<QList<qint64>> ids = Dovrak::Ledger::selectLedgerItems(db, {.from = from, .to = to});
    if (!ids)
        std::fprintf(stderr, "items: %s\n", qPrintable(ids.error()));
    const std::optional<Dovrak::Bench::StoredSetSettings> set = Dovrak::Bench::storedSetSettings(Dovrak::Bench::sqliteHandle(db));
    if (!plain.ok() || !ids || !set)
        return false;
    const std::vector<sqlite3_int64> plainIds = plain.itemsByCode();
    const QString named = QStringLiteral("the ledger, %1").arg(what);
    const Dovrak::Bench::CellComparison how{.what = named, .keyColumns = 3};
    std::optional<Dovrak::Bench::ReportComparison> cells;
    Dovrak::Bench::RowComparison itemLines({.what = named + QStringLiteral(", item lines")}, {});
    Dovrak::Ledger::LedgerPages ledgerPages(settings);
    std::unique_ptr<Dovrak::Ledger::LedgerPage> shown;
    bool read = true;
    const qsizetype pages = std::max(ids->size(), qsizetype(plainIds.size()));
    for (qsizetype p = 0; read && p < pages; ++p) {
        // A page one side lacks is an empty page there: its rows differ as rows the other side lacks.
        auto page = std::make_unique<Dovrak::Ledger::LedgerPage>(
            Dovrak::Ledger::LedgerPage{Dovrak::Ledger::ledgerTable(settings), QString()});
        if (p < ids->size()) {
            Dovrak::Result<Dovrak::Ledger::LedgerPage> computed = ledgerPages.compute(db, ids->at(p), from, to);
            if (!computed) {
                std::fprintf(stderr, "ledger: %s\n", qPrintable(computed.error()));
                return false;
            }
            *page = std::move(*computed);
        }
        if (cells)
            cells->nextPage(page->table);
        else
            cells.emplace(how, page->table, plainLedgerDecimals(set->decimals));
        shown = std::move(page);
        const Dovrak::Bench::ShownRow checkedLine{Dovrak::Report::RowKind::Data, {Dovrak::Bench::textCell(shown->itemLine)}};
        if (size_t(p) < plainIds.size()) {
            const sqlite3_int64 itemId = plainIds[size_t(p)];
            const Dovrak::Bench::Plain::ItemTexts *item = plain.item(itemId);
            static const std::string noUnit;
            read = plain.rows(itemId, [&](const Dovrak::Bench::Plain::LedgerRow &row) {
                cells->expect(plainLedgerRow(row, itemId, item ? item->unit : noUnit, set->decimals.price));
            });
            const Dovrak::Bench::ShownRow expectedLine{Dovrak::Report::RowKind::Data,
                                                       {Dovrak::Bench::textCell(plainItemLine(item, set->itemWord))}};
            itemLines.compare(p + 1, p < ids->size() ? &checkedLine : nullptr, &expectedLine);
        } else {
            itemLines.compare(p + 1, &checkedLine, nullptr);
        }
    }
    if (!read || !cells)
        return false;
    const bool same = cells->finish();
    return itemLines.finish(ids->size(), qint64(plainIds.size())) && same;
}

// The plain SQL of the detail list's rows over the dates, every item: the lines with the names the
// list shows joined and a transfer's sending half as a row of its own, in the list's order, in one
// statement.
qint64 sqlDetailList(const QSqlDatabase &db, const QDate &from, const QDate &to)
{
    const QString sql = QStringLiteral(
        "SELECT a.finterid, a.fdate, a.fbillno, CASE WHEN m.sending = 1 THEN 10 ELSE a.ftrantype END AS ftype,"
        "       ifnull(t.fNewBillName, ''), ifnull(s.fname, ''), ifnull(g.fname, ''), i.fnumber, i.fname, i.fmodel,"
        "       ifnull(b.fmemory, ''), coalesce(u.fname, i.funit, ''), b.fqty, b.fprice, b.famount"
        "  FROM icstockbill AS a"
        "  CROSS JOIN icstockbillentry AS b ON b.finterid = a.finterid"
        "  CROSS JOIN (SELECT 0 AS sending UNION ALL SELECT 1) AS m ON m.sending = 0 OR a.ftrantype = 9"
        "  JOIN icitem AS i ON i.fitemid = b.fitemid"
        "  LEFT JOIN tblMaxBillNo AS t ON t.ftypeid = a.ftrantype"
        "  LEFT JOIN tblStock AS s ON s.fitemid = CASE WHEN m.sending = 1 THEN a.fstockid2 ELSE a.fstockid1 END"
        "  LEFT JOIN tblGC AS g ON g.fitemid = a.fProjectId"
        "  LEFT JOIN tblMeasureUnit AS u ON u.fitemid = b.funitid"
        " WHERE a.fcancellation = 0 AND a.ftrantype IN (1, 3, 5, 9) AND a.fdate >= ? AND a.fdate < ?"
        " ORDER BY a.fdate, ftype, a.finterid, i.fnumber");
    return Dovrak::Bench::plainSelect(db, sql, {Dovrak::Db::isoDate(from), Dovrak::Db::dayAfter(to)});
}

// The lines of the detail list over the dates, every item, in the list's own order.
Dovrak::Bench::Plain::DetailSelection detailSelection(const QDate &from, const QDate &to)
{
    return {.from = Dovrak::Db::isoDate(from).toStdString(), .toExclusive = Dovrak::Db::dayAfter(to).toStdString()};
}

// Every row of the detail list over the dates, every item, computed with `settings` (the set's as the
// program reads them), beside its plain reading's laid out as the list lays them out at the set's
// decimals as the reference reads them, the total row added up from them. True when every cell is the
// same.
bool detailListSameCells(const QSqlDatabase &db, const QString &what, const QDate &from, const QDate &to,
                         const Dovrak::Report::DetailSettings &settings)
{
    const std::optional<Dovrak::Bench::StoredSetSettings> set = Dovrak::Bench::storedSetSettings(Dovrak::Bench::sqliteHandle(db));
    if (!set)
        return false;
    const Dovrak::Result<Dovrak::Report::DetailRows> list = Dovrak::Report::listDetailRows(db, {.from = from, .to = to},
                                                                                           settings);
    if (!list) {
        std::fprintf(stderr, "listDetail: %s\n", qPrintable(list.error()));
        return false;
    }
    return Dovrak::Bench::detailSameCells(QStringLiteral("the detail list, %1").arg(what), *list, Dovrak::Bench::sqliteHandle(db),
                                          detailSelection(from, to), set->decimals);
}

// The medians of a detail list's runs and its peak.
struct DetailListFigures
{
    double medianMs = 0;
    double peakMiB = -1;
};

bool timeDetailList(const QSqlDatabase &db, const QString &what, const QDate &from, const QDate &to,
                    const Dovrak::Report::DetailSettings &settings, int runs, bool memory, DetailListFigures *figures)
{
    qint64 listRows = 0;
    double inQty = 0;
    double outQty = 0;
    Dovrak::Bench::Plain::DetailFigures plain;
    qint64 heldKiB = 0;
    Dovrak::Bench::StepPeak peak;
    Dovrak::Bench::RunsBeside times;
    const bool ok = Dovrak::Bench::timeBeside(
        runs,
        [&](int) {
            double ms = -1;
            qint64 withRows = 0;
            {
                Dovrak::Result<Dovrak::Report::DetailRows> table = Dovrak::Report::DetailRows();
                ms = peak.timed([&] {
                    table = Dovrak::Report::listDetailRows(db, {.from = from, .to = to}, settings);
                    if (!table)
                        std::fprintf(stderr, "listDetail: %s\n", qPrintable(table.error()));
                    return table.ok();
                });
                if (table) {
                    listRows = table->rowCount();
                    inQty = listRows > 0 ? table->value(int(listRows) - 1, DetailInQtyColumn).toDouble() : 0;
                    outQty = listRows > 0 ? table->value(int(listRows) - 1, DetailOutQtyColumn).toDouble() : 0;
                }
                withRows = ledgerBenchResidentKiB();
            }
            // What the rows held: the memory given back once they are let go of (the connection's page
            // cache, filled while they were read, stays).
            malloc_trim(0);
            heldKiB = qMax(heldKiB, withRows - ledgerBenchResidentKiB());
            return ms;
        },
        [&] {
            return Dovrak::Bench::timed([&] {
                return Dovrak::Bench::Plain::detailList(Dovrak::Bench::sqliteHandle(db), detailSelection(from, to), &plain);
            });
        },
        &times);
    if (!ok)
        return false;
    qint64 sqlRows = 0;
    const QList<double> sql = Dovrak::Bench::timedRuns(runs, [&] {
        sqlRows = sqlDetailList(db, from, to);
        return sqlRows >= 0;
    });
    if (sql.isEmpty())
        return false;
    Dovrak::Bench::printReference(
        QStringLiteral("the detail list, %1").arg(what),
        QStringLiteral("the plain reading of the same rows on the SQLite C API through prepared statements: the names the "
                       "list shows once into tables by id (the items ranked by code); where the dates hold two fifths of "
                       "the stored bills or more (the year) every bill and every line read as stored in one pass each, "
                       "as the list reads the lines, else (March) the bills through the index by type and date and "
                       "their lines alone, one range of the index by bill for each run of consecutive bills, as the list "
                       "does; each line kept compactly and chained to its bill, the bills' sides sorted in memory in the "
                       "list's order (date, type, bill), then side by side each side's rows sorted by item code and line "
                       "and handed on; the two take turns going first. It reads the same lines in the same passes as the "
                       "list, without the list's texts and its one sort of every line"));
    const qint64 lineRows = listRows > 0 ? listRows - 1 : 0;
    Dovrak::Bench::printRuns(QStringLiteral("detail list, %1 (%2 rows with the total)").arg(what).arg(listRows), times.measured,
                             60);
    Dovrak::Bench::printRuns(QStringLiteral("plain reading, %1 (%2 rows)").arg(what).arg(plain.rows), times.reference, 60);
    Dovrak::Bench::printRuns(QStringLiteral("plain SQL with joins and ORDER BY, %1 (%2 rows)").arg(what).arg(sqlRows), sql, 60);
    std::printf("plain reading beside the detail list, %s: %lld rows beside %lld (%s), quantities in %.2f and out %.2f beside "
                "%.2f and %.2f (%s)\n",
                qPrintable(what), plain.rows, lineRows, plain.rows == lineRows ? "the same" : "NOT the same", plain.inQty,
                plain.outQty, inQty, outQty,
                std::fabs(plain.inQty - inQty) < 0.005 && std::fabs(plain.outQty - outQty) < 0.005 ? "the same" : "NOT the same");
    Dovrak::Bench::printRatio(QStringLiteral("detail list, %1").arg(what), Dovrak::Bench::median(times.measured),
                              Dovrak::Bench::median(times.reference), 1.3);
    Dovrak::Bench::printRatio(QStringLiteral("detail list, %1, to the plain SQL").arg(what),
                              Dovrak::Bench::median(times.measured), Dovrak::Bench::median(sql));
    if (memory) {
        std::printf("detail list, %s: %.0f bytes a line held (resident memory given back when the rows went: %.1f MiB; "
                    "target <= 100 bytes a line), peak of the process while it was made %.0f MiB\n",
                    qPrintable(what), listRows > 0 ? heldKiB * 1024.0 / double(listRows) : 0.0, heldKiB / 1024.0, peak.peakMiB());
    }
    figures->medianMs = Dovrak::Bench::median(times.measured);
    figures->peakMiB = peak.peakMiB();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    Dovrak::Bench::preferOffscreen();
    // The result grid's model is a Qt Gui class: an application without windows shown.
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const Dovrak::Bench::SyntheticOptions options(QStringLiteral("5"), QStringLiteral("timed runs of each detail list"));
    const QCommandLineOption pagesOption(QStringLiteral("pages"), QStringLiteral("items paged through"), QStringLiteral("n"),
                                         QStringLiteral("100"));
    Dovrak::Bench::readCommandLine(parser, app, options.all() << pagesOption);
    const int runs = options.runCount(parser);
    const int pages = qMax(1, parser.value(pagesOption).toInt());

    // At each size: the year's detail list; at the size asked for, all the rest as well.
    QList<std::pair<qint64, DetailListFigures>> years;
    bool same = true;
    const int status = Dovrak::Bench::runAtGrowthSizes(
        parser, options, LedgerBenchConnection, [&](const QSqlDatabase &db, const QString &path, qint64 lines, bool asked) {
            // Both reports at the set's own decimals and item word.
            const std::optional<ProgramSettings> settings = programSettings(db);
            if (!settings)
                return false;
            DetailListFigures month;
            DetailListFigures year;
            const bool ok = (!asked || timeLedgerPaging(db, path, pages, settings->ledger))
                && (!asked
                    || timeDetailList(db, QStringLiteral("March, every item"), QDate(2024, 3, 1), QDate(2024, 3, 31),
                                      settings->detail, runs, false, &month))
                && timeDetailList(db, QStringLiteral("the year, every item"), QDate(2024, 1, 1), QDate(2024, 12, 31),
                                  settings->detail, runs, true, &year);
            years.append({lines, year});
            // The cells are compared once every size is timed (the lines asked for come last), on those
            // lines: the rows read for the comparison would otherwise count in the next size's peak.
            if (ok && asked) {
                same = ledgerSameCells(db, QStringLiteral("the year"), QDate(2024, 1, 1), QDate(2024, 12, 31), settings->ledger);
                same = ledgerSameCells(db, QStringLiteral("July to December"), QDate(2024, 7, 1), QDate(2024, 12, 31),
                                       settings->ledger)
                    && same;
                same = detailListSameCells(db, QStringLiteral("March, every item"), QDate(2024, 3, 1), QDate(2024, 3, 31),
                                           settings->detail)
                    && same;
                same = detailListSameCells(db, QStringLiteral("the year, every item"), QDate(2024, 1, 1), QDate(2024, 12, 31),
                                           settings->detail)
                    && same;
            }
            return ok;
        });
    if (status != 0)
        return status;
    if (years.size() == 2) {
        Dovrak::Bench::printGrowth(QStringLiteral("the year's detail list"), years.first().first, years.first().second.medianMs,
                                   years.first().second.peakMiB, years.last().first, years.last().second.medianMs,
                                   years.last().second.peakMiB);
    }
    Dovrak::Bench::printPeakMemory();
    if (!same) {
        std::printf("a ledger's or a detail list's cells differ from its plain reading's\n");
        return 1;
    }
    return 0;
}
