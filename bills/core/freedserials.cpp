/*
 * Keeps the queue of serials to be reused in tblBillNoAdd, ordered by fOrder. Freeing a serial
 * first finds its place, moving later rows down, and then inserts it; reuse is a read of the first
 * serial and a separate removal. These steps are single statements and no transaction is opened
 * here, so the caller's transaction is what holds them together.
 */
#include "bills/core/freedserials.h"

#include "common/db/query.h"

namespace Dovrak::Bills {

namespace {

// The order key a newly freed serial takes: the place of the first serial of its type that is
// numerically greater (the rows from there on move down one place), or the end of the list.
Result<qint64> orderForNewSerial(const QSqlDatabase &db, int billType, const QString &serial)
{
    // The casts compare by value: as text, "9" would sort after "10". With 0003 at 1 and 0007 at
    // 2, freeing 0005 finds 2, moves 0007 to 3 and takes 2.
    const Result<QVariant> before = Db::scalar(
        db,
        QStringLiteral(
            "SELECT min(fOrder) FROM tblBillNoAdd WHERE ftypeid = ? AND CAST(finterid AS INTEGER) > CAST(? AS INTEGER)"),
        {billType, serial});
    if (!before)
        return Result<qint64>::failure(before.error());
    if (!before->isNull()) {
        // The shift has no type filter because fOrder runs through the whole table: swapping and
        // deleting find their row by that key alone.
        const Status moved = Db::execute(db, QStringLiteral("UPDATE tblBillNoAdd SET fOrder = fOrder + 1 WHERE fOrder >= ?"),
                                         {before->toLongLong()});
        if (!moved)
            return Result<qint64>::failure(moved.error());
        return before->toLongLong();
    }
    const Result<QVariant> last = Db::scalar(db, QStringLiteral("SELECT ifnull(max(fOrder), 0) FROM tblBillNoAdd"));
    if (!last)
        return Result<qint64>::failure(last.error());
    return last->toLongLong() + 1;
}

} // namespace

Status freeBillSerial(const QSqlDatabase &db, int billType, const QString &serial, const QString &billNo)
{
    if (serial.trimmed().isEmpty())
        return {};
    const Result<qint64> order = orderForNewSerial(db, billType, serial);
    if (!order)
        return Status::failure(order.error());
    return Db::execute(db,
                       QStringLiteral("INSERT INTO tblBillNoAdd (finterid, ftypeid, fbillnumber, fOrder) VALUES (?, ?, ?, ?)"),
                       {serial, billType, billNo, *order});
}

Result<std::optional<QString>> firstFreedSerial(const QSqlDatabase &db, int billType)
{
    const Result<QVariant> serial = Db::scalar(
        db, QStringLiteral("SELECT finterid FROM tblBillNoAdd WHERE ftypeid = ? ORDER BY fOrder, rowid LIMIT 1"), {billType});
    if (!serial)
        return Result<std::optional<QString>>::failure(serial.error());
    if (!serial->isValid())
        return std::optional<QString>();
    return std::optional<QString>(serial->toString());
}

Result<int> removeFreedSerial(const QSqlDatabase &db, int billType, const QString &serial)
{
    return Db::executeCounted(db, QStringLiteral("DELETE FROM tblBillNoAdd WHERE ftypeid = ? AND finterid = ?"),
                              {billType, serial});
}

Status swapFreedNumbers(const QSqlDatabase &db, qint64 firstOrder, qint64 secondOrder)
{
    // The key -1 parks one row during the exchange. For 2 and 5: 5 becomes -1, 2 becomes 5, -1
    // becomes 2. Without it both rows would share a key after the first update and move together.
    const std::pair<qint64, qint64> moves[] = {{secondOrder, -1}, {firstOrder, secondOrder}, {-1, firstOrder}};
    for (const auto &[from, to] : moves) {
        const Status moved = Db::execute(db, QStringLiteral("UPDATE tblBillNoAdd SET fOrder = ? WHERE fOrder = ?"), {to, from});
        if (!moved)
            return moved;
    }
    return {};
}

Status deleteFreedNumber(const QSqlDatabase &db, qint64 order)
{
    return Db::execute(db, QStringLiteral("DELETE FROM tblBillNoAdd WHERE fOrder = ?"), {order});
}

} // namespace Dovrak::Bills
