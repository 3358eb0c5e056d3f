#include "main/core/period/periodwork.h"

#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/sqlitestatement.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"
#include "common/stock/stockrebuild.h"
#include "common/stock/stocksum.h"

#include <QHash>
#include <QPair>

#include <sqlite3.h>

#include <cmath>
#include <map>
#include <optional>

namespace Dovrak::Period {

namespace {

Result<int> periodRow(const QSqlDatabase &db, const Db::SystemInfo::Row &row, int low, int high)
{
    const Result<QVariant> value = Db::SystemInfo::value(db, row);
    if (!value)
        return Result<int>(value.problem());
    bool ok = false;
    const int number = value->isValid() ? value->toString().trimmed().toInt(&ok) : 0;
    if (!ok || number < low || number > high)
        return Result<int>::refused(MsgBadPeriodRow.arg(row.nameText()).arg(row.id));
    return number;
}

Result<YearPeriod> periodOf(const QSqlDatabase &db, const Db::SystemInfo::Row &yearRow, const Db::SystemInfo::Row &periodRowId)
{
    const Result<int> year = periodRow(db, yearRow, 1900, 9998);
    if (!year)
        return Result<YearPeriod>(year.problem());
    const Result<int> period = periodRow(db, periodRowId, 1, 12);
    if (!period)
        return Result<YearPeriod>(period.problem());
    return YearPeriod{*year, *period};
}

Status writeCurrentPeriod(const QSqlDatabase &db, const YearPeriod &period)
{
    if (const Status year = Db::SystemInfo::write(db, Db::SystemInfo::CurrentYear, QString::number(period.year)); !year)
        return year;
    return Db::SystemInfo::write(db, Db::SystemInfo::CurrentPeriod, QString::number(period.period));
}

// The dates of a period as bound values: on or after its first day, before the first day of the next.
QVariantList dateRange(const YearPeriod &period)
{
    return {Db::isoDate(period.firstDay()), Db::isoDate(period.next().firstDay())};
}

// How the close counts a bill line at fstockid1: receipts and stocktakes as stored, issues taken away
// (a red bill's lines, stored negative, added back by their absolute value), transfers received.
QString stock1Value(const QString &column)
{
    return QStringLiteral("CASE WHEN a.ftrantype IN (3, 4, 8) THEN"
                          " (CASE WHEN a.frob = 1 THEN abs(ifnull(b.%1, 0)) ELSE -ifnull(b.%1, 0) END)"
                          " ELSE ifnull(b.%1, 0) END")
        .arg(column);
}

// The contributions to the closing stock of `period`: its opening rows, the lines of its bills at
// fstockid1 and the sending side of its transfers at fstockid2. Binds the period (year, period) and
// twice its date range.
QString closingContributions()
{
    return QStringLiteral(
               "SELECT s.fstockid AS fstockid, s.fitemid AS fitemid, s.funitid AS funitid, ifnull(s.fqty, 0) AS fqty,"
               "       ifnull(s.famount, 0) AS famount, ifnull(s.famounttax, 0) AS famounttax"
               "  FROM tblStockbal AS s WHERE s.ftypeid = 1 AND s.fyear = ? AND s.fperiod = ?"
               " UNION ALL "
               "SELECT a.fstockid1, b.fitemid, b.funitid, %1, %2, %3"
               "  FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid"
               " WHERE a.fdate >= ? AND a.fdate < ? AND a.fcancellation = 0 AND a.ftrantype IN (1, 2, 3, 4, 5, 6, 7, 8, 9)"
               " UNION ALL "
               "SELECT a.fstockid2, b.fitemid, b.funitid, -ifnull(b.fqty, 0), -ifnull(b.famount, 0), -ifnull(b.famountTax, 0)"
               "  FROM icstockbill AS a INNER JOIN icstockbillentry AS b ON b.finterid = a.finterid"
               " WHERE a.fdate >= ? AND a.fdate < ? AND a.fcancellation = 0 AND a.ftrantype = 9")
        .arg(stock1Value(QStringLiteral("fqty")), stock1Value(QStringLiteral("famount")),
             stock1Value(QStringLiteral("famountTax")));
}

// A closing row's group: item, warehouse and unit, each of them possibly empty (which sorts first, as
// SQL sorts an empty value).
struct ClosingKey
{
    qint64 itemId = 0;
    std::optional<qint64> stockId;
    std::optional<qint64> unitId;

    auto operator<=>(const ClosingKey &) const = default;
};

// What a closing row sums: quantity, amount and amount with tax.
struct ClosingSums
{
    Stock::StockSum qty;
    Stock::StockSum amount;
    Stock::StockSum amountTax;
};

// A closing row's figure: nothing where its figures are a residue, else what they come to.
double closingFigure(const Stock::StockSum &sum)
{
    return sum.isResidue() ? 0 : sum.decimal();
}

std::optional<qint64> optionalId(const Db::SqliteStatement &row, int column)
{
    return row.isNull(column) ? std::nullopt : std::optional<qint64>(row.integer(column));
}

QVariant idValue(const std::optional<qint64> &id)
{
    return id ? QVariant(*id) : QVariant();
}

// Sums the contributions to the closing stock (closingContributions, bound to `values`) per item,
// warehouse and unit into temp.dovrak_closing_stock, in the order of item, warehouse and unit. The
// figures are added as stock sums, and each sum is written as the decimal its figures come to
// (StockSum::decimal), as a stock row holds it: a residue of its figures (19,127,803.16 + 603.92 −
// 19,128,407.08) as 0, the nothing it is, never as the 3.7e-9 its doubles leave, and receipts of
// 38,424,956.33 and 2,550.69 as 38,427,507.02.
Status writeClosingStock(const QSqlDatabase &db, const QVariantList &values)
{
    std::map<ClosingKey, ClosingSums> groups;
    Db::SqliteStatement contributions(db);
    Status done = contributions.prepare(closingContributions());
    if (done)
        done = contributions.bind(0, values);
    if (!done)
        return done;
    int stepped = SQLITE_ROW;
    while ((stepped = contributions.step()) == SQLITE_ROW) {
        ClosingSums &sums =
            groups[ClosingKey{contributions.integer(1), optionalId(contributions, 0), optionalId(contributions, 2)}];
        sums.qty.add(contributions.number(3));
        sums.amount.add(contributions.number(4));
        sums.amountTax.add(contributions.number(5));
    }
    if (stepped != SQLITE_DONE)
        return contributions.failure();

    done = Db::execute(db,
                       QStringLiteral("CREATE TEMP TABLE dovrak_closing_stock (fstockid INTEGER, fitemid INTEGER, "
                                      "funitid INTEGER, fqty REAL, famount REAL, famounttax REAL)"));
    Db::SqliteStatement insert(db);
    if (done)
        done = insert.prepare(
            QStringLiteral("INSERT INTO temp.dovrak_closing_stock "
                           "(fstockid, fitemid, funitid, fqty, famount, famounttax) VALUES (?, ?, ?, ?, ?, ?)"));
    for (auto group = groups.cbegin(); done && group != groups.cend(); ++group) {
        const auto &[key, sums] = *group;
        insert.reset();
        done = insert.bind(0,
                           QVariantList{idValue(key.stockId), key.itemId, idValue(key.unitId), closingFigure(sums.qty),
                                        closingFigure(sums.amount), closingFigure(sums.amountTax)});
        if (done && insert.step() != SQLITE_DONE)
            done = insert.failure();
    }
    return done;
}

Result<YearPeriod> closeInTransaction(const QSqlDatabase &db)
{
    const Result<YearPeriod> current = currentPeriod(db);
    if (!current)
        return current;
    const QVariantList range = dateRange(*current);
    const Result<QVariant> unchecked = Db::scalar(
        db,
        QStringLiteral("SELECT count(*) FROM icstockbill WHERE ftrantype <> 0 AND "
                       "fstatus = 0 AND fcancellation = 0 AND fdate >= ? AND fdate < ?"),
        range);
    if (!unchecked)
        return Result<YearPeriod>(unchecked.problem());
    if (unchecked->toLongLong() > 0)
        return Result<YearPeriod>::refused(MsgUncheckedBills);

    // The closing stock is computed once into a temporary table of this connection (never a work
    // table of the account set, which other users share) and written twice. It is grouped by item
    // first, the order of tblStockbal's item index, so that both writes add to that index in order:
    // measured on a month of 83,000 lines, the two writes then cost about what one write in warehouse
    // order does.
    const QString drop = QStringLiteral("DROP TABLE IF EXISTS temp.dovrak_closing_stock");
    if (const Status dropped = Db::execute(db, drop); !dropped)
        return Result<YearPeriod>(dropped.problem());
    if (const Status computed = writeClosingStock(db, QVariantList{current->year, current->period} + range + range); !computed)
        return Result<YearPeriod>(computed.problem());
    const YearPeriod next = current->next();
    const QString insert = QStringLiteral(
        "INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, funitid, fqty, famount, famounttax) "
        "SELECT ?, ?, ?, fstockid, fitemid, funitid, fqty, famount, famounttax FROM temp.dovrak_closing_stock");
    if (const Status closing = Db::execute(db, insert, {current->year, current->period, 2}); !closing)
        return Result<YearPeriod>(closing.problem());
    if (const Status opening = Db::execute(db, insert, {next.year, next.period, 1}); !opening)
        return Result<YearPeriod>(opening.problem());
    if (const Status dropped = Db::execute(db, drop); !dropped)
        return Result<YearPeriod>(dropped.problem());
    if (const Status moved = writeCurrentPeriod(db, next); !moved)
        return Result<YearPeriod>(moved.problem());
    return next;
}

Result<YearPeriod> carryForwardBase(const QSqlDatabase &db)
{
    const Result<QVariant> year = Db::SystemInfo::value(db, Db::SystemInfo::CarryForwardYear);
    if (!year)
        return Result<YearPeriod>(year.problem());
    if (!year->isValid() || year->toString().trimmed().isEmpty())
        return YearPeriod{};
    return periodOf(db, Db::SystemInfo::CarryForwardYear, Db::SystemInfo::CarryForwardPeriod);
}

Result<YearPeriod> unCloseInTransaction(const QSqlDatabase &db)
{
    const Result<YearPeriod> current = currentPeriod(db);
    if (!current)
        return current;
    const Result<YearPeriod> start = startPeriod(db);
    if (!start)
        return start;
    if (*current <= *start)
        return Result<YearPeriod>::refused(MsgStartPeriod);
    const Result<YearPeriod> base = carryForwardBase(db);
    if (!base)
        return base;
    if (base->year != 0 && *current <= *base)
        return Result<YearPeriod>::refused(MsgCarryForwardPeriod);

    const YearPeriod previous = current->previous();
    const QString remove = QStringLiteral("DELETE FROM tblStockbal WHERE ftypeid = ? AND fyear = ? AND fperiod = ?");
    if (const Status opening = Db::execute(db, remove, {1, current->year, current->period}); !opening)
        return Result<YearPeriod>(opening.problem());
    if (const Status closing = Db::execute(db, remove, {2, previous.year, previous.period}); !closing)
        return Result<YearPeriod>(closing.problem());
    if (const Status moved = writeCurrentPeriod(db, previous); !moved)
        return Result<YearPeriod>(moved.problem());
    return previous;
}

using StockKey = QPair<int, QString>;
using StockSums = QHash<StockKey, QPair<double, double>>;

Result<StockSums> stockSums(const QSqlDatabase &db)
{
    const Result<QList<Stock::StockRow>> rows = Stock::computeCurrentStock(db);
    if (!rows)
        return Result<StockSums>(rows.problem());
    StockSums sums;
    for (const Stock::StockRow &row : *rows) {
        const StockKey key{row.itemId, row.stockId.isNull() ? QString() : row.stockId.toString()};
        sums[key].first += row.qty;
        sums[key].second += row.amount;
    }
    return sums;
}

bool sameStock(const StockSums &a, const StockSums &b)
{
    constexpr double Tolerance = 1e-6;
    const auto covered = [&](const StockSums &one, const StockSums &other) {
        for (auto it = one.cbegin(); it != one.cend(); ++it) {
            const QPair<double, double> there = other.value(it.key(), {0.0, 0.0});
            if (std::abs(it->first - there.first) > Tolerance || std::abs(it->second - there.second) > Tolerance)
                return false;
        }
        return true;
    };
    return covered(a, b) && covered(b, a);
}

// Calls `tick` every few thousand virtual-machine steps of the statements that run on the connection
// while it lives (SQLite's progress handler), and once more whenever step() is called.
class PeriodStatementTicks
{
public:
    PeriodStatementTicks(const QSqlDatabase &db, const std::function<void()> &tick) : m_tick(tick)
    {
        if (!m_tick)
            return;
        m_handle = Db::sqliteHandle(db);
        if (m_handle)
            Db::setProgressHandler(m_handle, TicksEvery, &PeriodStatementTicks::onProgress, this);
    }
    ~PeriodStatementTicks()
    {
        if (m_handle)
            Db::setProgressHandler(m_handle, 0, nullptr, nullptr);
    }
    PeriodStatementTicks(const PeriodStatementTicks &) = delete;
    PeriodStatementTicks &operator=(const PeriodStatementTicks &) = delete;

    void step() const
    {
        if (m_tick)
            m_tick();
    }

private:
    // About a millisecond of work between two calls: often enough for a window to stay painted, rare
    // enough to cost nothing measurable.
    static constexpr int TicksEvery = 20000;

    static int onProgress(void *self)
    {
        static_cast<PeriodStatementTicks *>(self)->m_tick();
        return 0; // never interrupts the statement
    }

    std::function<void()> m_tick;
    sqlite3 *m_handle = nullptr;
};

Status carryForwardInTransaction(const QSqlDatabase &db, const PeriodStatementTicks &ticks)
{
    const Result<YearPeriod> current = currentPeriod(db);
    if (!current)
        return current.status();
    ticks.step();
    const Result<StockSums> before = stockSums(db);
    if (!before)
        return before.status();
    const QString firstDay = Db::isoDate(current->firstDay());
    const QList<QPair<QString, QVariantList>> deletes = {
        {QStringLiteral("DELETE FROM icstockbillentry WHERE finterid IN (SELECT finterid FROM icstockbill WHERE fdate < ?)"),
         {firstDay}},
        {QStringLiteral("DELETE FROM icstockbill WHERE fdate < ?"), {firstDay}},
        {QStringLiteral("DELETE FROM tblStockbal WHERE fyear < ? OR (fyear = ? AND fperiod < ?)"),
         {current->year, current->year, current->period}},
    };
    for (const auto &[sql, values] : deletes) {
        ticks.step();
        if (const Status done = Db::execute(db, sql, values); !done)
            return done;
    }
    if (const Status year = Db::SystemInfo::write(db, Db::SystemInfo::CarryForwardYear, QString::number(current->year)); !year)
        return year;
    if (const Status period = Db::SystemInfo::write(db, Db::SystemInfo::CarryForwardPeriod, QString::number(current->period));
        !period)
        return period;
    ticks.step();
    const Result<StockSums> after = stockSums(db);
    if (!after)
        return after.status();
    if (!sameStock(*before, *after))
        return Status::refused(MsgStockWouldChange);
    return {};
}

} // namespace

Result<YearPeriod> currentPeriod(const QSqlDatabase &db)
{
    return periodOf(db, Db::SystemInfo::CurrentYear, Db::SystemInfo::CurrentPeriod);
}

Result<YearPeriod> startPeriod(const QSqlDatabase &db)
{
    return periodOf(db, Db::SystemInfo::StartYear, Db::SystemInfo::StartPeriod);
}

Result<YearPeriod> closeStock(const QSqlDatabase &db)
{
    return Db::inTransaction(db, [&] { return closeInTransaction(db); });
}

Result<YearPeriod> unCloseStock(const QSqlDatabase &db)
{
    return Db::inTransaction(db, [&] { return unCloseInTransaction(db); });
}

Status carryForward(const QSqlDatabase &db)
{
    return carryForwardKeepingAlive(db, {});
}

Status carryForwardKeepingAlive(const QSqlDatabase &db, const std::function<void()> &keepAlive)
{
    const PeriodStatementTicks ticks(db, keepAlive);
    return Db::inTransaction(db, [&] { return carryForwardInTransaction(db, ticks); });
}

Result<QList<UnCheckedBill>> unCheckedBills(const QSqlDatabase &db, const QDate &today)
{
    const YearPeriod month{today.year(), today.month()};
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.finterid, a.ftrantype, b.fNewBillName, a.fbillno, a.fdate"
                       "  FROM icstockbill AS a LEFT JOIN tblMaxBillNo AS b ON b.ftypeid = a.ftrantype"
                       " WHERE a.fdate >= ? AND a.fdate < ? AND a.fcancellation = 0 AND a.fstatus = 0 AND a.ftrantype <> 0"
                       " ORDER BY a.fdate, a.fbillno, a.finterid"),
        dateRange(month));
    if (!query)
        return Result<QList<UnCheckedBill>>(query.problem());
    QList<UnCheckedBill> bills;
    while (query->next()) {
        bills.append({.interId = query->value(0).toLongLong(),
                      .tranType = query->value(1).toInt(),
                      .billName = query->value(2).toString(),
                      .billNo = query->value(3).toString(),
                      .date = query->value(4).toString()});
    }
    return bills;
}

} // namespace Dovrak::Period
