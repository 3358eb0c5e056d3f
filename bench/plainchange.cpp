/*
 * Rewrites lines of one stored bill and carries the difference into the stock table. save() hands
 * saveInTransaction() to the base class's retry loop, so one change may be written twice, and each
 * pass rereads the bill, its stamp and its lines because the pass before was rolled back. Within a
 * pass, every changed line is rewritten before any stock is posted; the clean-up of empty rows
 * follows, and shortages are looked for last, in the stock as it then stands. open() must have
 * succeeded first, as the statements it prepares are used without a check.
 */
#include "bench/plainchange.h"

#include "bench/plainreading.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace Dovrak::Bench {

bool PlainChange::open(const QString &path, const QString &synchronous, QString *error)
{
    if (!PlainConnection::open(path, synchronous, error))
        return false;
    m_bill = prepare("SELECT ftrantype, fstockid1, fstockid2, fstatus, fcancellation, fChangeStamp FROM icstockbill "
                     "WHERE finterid = ?",
                     error);
    m_line = prepare("SELECT fitemid, fqty, famount FROM icstockbillentry WHERE finterid = ? AND fentryid = ?", error);
    m_header = prepare("UPDATE icstockbill SET fChangeStamp = ?, fOperator = ? WHERE finterid = ?", error);
    m_writeLine = prepare("UPDATE icstockbillentry SET fqty = ?, famount = ? WHERE finterid = ? AND fentryid = ?", error);
    // The item id is bound once as ?1 and serves both as the new item and as the key its unit is
    // looked up by; the unit falls to 0 when the item has no row or no unit.
    m_writeLineAndItem = prepare("UPDATE icstockbillentry SET fitemid = ?1, "
                                 "funitid = ifnull((SELECT funitid FROM icitem WHERE fitemid = ?1), 0), fqty = ?2, famount = ?3 "
                                 "WHERE finterid = ?4 AND fentryid = ?5",
                                 error);
    // A NULL quantity or amount counts as zero here; without ifnull the sum would stay NULL and
    // the movement would be lost.
    m_update = prepare("UPDATE tblTimeStock SET fqty = ifnull(fqty, 0) + ?, famount = ifnull(famount, 0) + ? "
                       "WHERE fitemid = ? AND fstockid = ?",
                       error);
    m_insert = prepare("INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (?, ?, ?, ?)", error);
    // One check serves all the prepares above, since each leaves its failure in `error`; the
    // string must therefore be empty when open() is called.
    if (!error->isEmpty())
        return false;

    return readZeroBounds(error);
}

// Two lists count as the same only when every field of every row is equal, in the same order,
// exact stock figures included.
bool PlainChange::save(const BillChange &change, qint64 operatorId, QString *error)
{
    return saveAsAgreed<QList<ShortRow>>(
        [&](QList<ShortRow> *shorts) { return saveInTransaction(change, operatorId, shorts, error); }, std::equal_to<>(), error);
}

bool PlainChange::postStock(qint64 item, qint64 stock, double qty, double amount, QString *error)
{
    sqlite3_bind_double(m_update, 1, qty);
    sqlite3_bind_double(m_update, 2, amount);
    sqlite3_bind_int64(m_update, 3, item);
    sqlite3_bind_int64(m_update, 4, stock);
    if (!runToEnd(m_update, error))
        return false;
    // No row changed means the item has no row yet in this warehouse, so the movement itself
    // becomes its first figures.
    if (sqlite3_changes(m_db) > 0)
        return true;
    sqlite3_bind_int64(m_insert, 1, item);
    sqlite3_bind_int64(m_insert, 2, stock);
    sqlite3_bind_double(m_insert, 3, qty);
    sqlite3_bind_double(m_insert, 4, amount);
    return runToEnd(m_insert, error);
}

// A false return may leave the header and some lines already written; undoing them is left to the
// caller's rollback.
bool PlainChange::saveInTransaction(const BillChange &change, qint64 operatorId, QList<ShortRow> *shorts, QString *error)
{
    sqlite3_bind_int64(m_bill, 1, change.bill);
    if (sqlite3_step(m_bill) != SQLITE_ROW) {
        *error = QStringLiteral("no bill %1").arg(change.bill);
        sqlite3_reset(m_bill);
        return false;
    }
    const int type = sqlite3_column_int(m_bill, 0);
    const qint64 stocks[2] = {sqlite3_column_int64(m_bill, 1), sqlite3_column_int64(m_bill, 2)};
    // A NULL status or cancellation mark reads as 0, so it counts as open.
    const bool open = sqlite3_column_int(m_bill, 3) == 0 && sqlite3_column_int(m_bill, 4) == 0;
    const qint64 stamp = sqlite3_column_int64(m_bill, 5);
    // The columns are copied out before this reset, as their values cannot be read after it.
    sqlite3_reset(m_bill);
    if (!open) {
        *error = QStringLiteral("bill %1 is checked or cancelled").arg(change.bill);
        return false;
    }
    sqlite3_bind_int64(m_header, 1, stamp + 1);
    sqlite3_bind_int64(m_header, 2, operatorId);
    sqlite3_bind_int64(m_header, 3, change.bill);
    if (!runToEnd(m_header, error))
        return false;

    // What each changed line moved and moves now, at each warehouse its kind moves.
    const Plain::StockSigns signs = Plain::stockSigns(type);
    const int bySide[2] = {signs.stock1, signs.stock2};
    struct Moved
    {
        qint64 item;
        qint64 stock;
        double qty;
        double amount;
    };
    // Movements are signed: above zero adds to the warehouse's stock, below zero takes from it.
    QList<Moved> moved;
    for (const LineChange &line : change.lines) {
        sqlite3_bind_int64(m_line, 1, change.bill);
        sqlite3_bind_int(m_line, 2, line.entryId);
        if (sqlite3_step(m_line) != SQLITE_ROW) {
            *error = QStringLiteral("no line %1 of bill %2").arg(line.entryId).arg(change.bill);
            sqlite3_reset(m_line);
            return false;
        }
        const qint64 oldItem = sqlite3_column_int64(m_line, 0);
        const double oldQty = sqlite3_column_double(m_line, 1);
        const double oldAmount = sqlite3_column_double(m_line, 2);
        sqlite3_reset(m_line);

        // The statement that also changes the item takes it as its first parameter, so quantity is
        // bound at 2 there and at 1 in the other; `place` carries that shift through the rest.
        sqlite3_stmt *write = line.item == oldItem ? m_writeLine : m_writeLineAndItem;
        int place = 1;
        if (write == m_writeLineAndItem)
            sqlite3_bind_int64(write, place++, line.item);
        sqlite3_bind_double(write, place++, line.qty);
        sqlite3_bind_double(write, place++, line.amount);
        sqlite3_bind_int64(write, place++, change.bill);
        sqlite3_bind_int(write, place++, line.entryId);
        if (!runToEnd(write, error))
            return false;

        for (int side = 0; side < 2; ++side) {
            const int sign = bySide[side];
            if (sign == 0)
                continue;
            if (line.item == oldItem) {
                // With sign -1, a line going from 5 to 8 moves -1 * (8 - 5) = -3, so only the
                // difference is posted.
                moved.append({oldItem, stocks[side], sign * (line.qty - oldQty), sign * (line.amount - oldAmount)});
            } else {
                // With another item, the old line is undone in full and the new one applied in
                // full: with sign -1, an old quantity of 5 gives +5 to the old item and a new
                // quantity of 8 gives -8 to the new one.
                moved.append({oldItem, stocks[side], -sign * oldQty, -sign * oldAmount});
                moved.append({line.item, stocks[side], sign * line.qty, sign * line.amount});
            }
        }
    }
    // A line saved with unchanged figures posts nothing; otherwise it could insert a row of zeros
    // where the item had none.
    for (const Moved &m : std::as_const(moved)) {
        if ((m.qty != 0 || m.amount != 0) && !postStock(m.item, m.stock, m.qty, m.amount, error))
            return false;
    }

    // The rows left empty at the decimals kept, and the rows posted to that may still hold nothing, as
    // their places' figures decide.
    std::vector<std::pair<qint64, qint64>> posted;
    for (const Moved &m : std::as_const(moved)) {
        if (m.qty != 0 || m.amount != 0)
            posted.emplace_back(m.item, m.stock);
    }
    // Several lines may move the same item and warehouse, and unique() drops only neighbours, so
    // the sort must come first.
    std::sort(posted.begin(), posted.end());
    posted.erase(std::unique(posted.begin(), posted.end()), posted.end());
    if (!removeEmptyRows(posted, error))
        return false;

    // Below zero wherever the change lowers a warehouse's stock, for every kind (a receipt cut or its
    // item changed lowers its warehouse as an issue does); the list names each item as the user sees it.
    for (const Moved &m : std::as_const(moved))
        listIfBelowZero(m.item, m.stock, m.qty, shorts);
    // A shortage is no failure: the filled list, returned with true, is what makes saveAsAgreed()
    // roll back and try again.
    return true;
}

} // namespace Dovrak::Bench
