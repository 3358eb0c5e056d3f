/*
 * Lists the freed bill numbers and swaps or deletes them, leaving the change itself to the Stock
 * functions. Those are given order keys alone, and a key may hold another number by the time the
 * user acts. Both changes therefore first ask isStillListed, in the same transaction as the write,
 * whether key, type and serial still belong together.
 */
#include "main/core/admin/freednumbers.h"

#include "bills/core/freedserials.h"
#include "common/db/query.h"
#include "common/db/transaction.h"

#include <QSqlQuery>

namespace Dovrak::Admin {

namespace {

// Whether the row with the number's order key still holds that number's serial and type.
Result<bool> isStillListed(const QSqlDatabase &db, const FreedNumber &n)
{
    const Result<QVariant> count = Db::scalar(
        db, QStringLiteral("SELECT count(*) FROM tblBillNoAdd WHERE fOrder = ? AND ftypeid = ? AND finterid = ?"),
        {n.order, n.typeId, n.serial});
    if (!count)
        return Result<bool>::failure(count.error());
    // A count of 0 means the number has gone or moved to another key; above 1 the key would not
    // single out one row.
    return count->toInt() == 1;
}

} // namespace

Result<QList<FreedNumber>> loadFreedNumbers(const QSqlDatabase &db)
{
    Result<QSqlQuery> query = Db::select(
        db,
        QStringLiteral("SELECT a.ftypeid, ifnull(b.fBillName, ''), ifnull(a.fbillnumber, ''), a.finterid, a.fOrder "
                       "FROM tblBillNoAdd AS a LEFT JOIN tblFindInfo AS b ON a.ftypeid = b.ftypeid "
                       "ORDER BY a.ftypeid, a.fOrder, a.rowid"));
    if (!query)
        return Result<QList<FreedNumber>>::failure(query.error());
    QList<FreedNumber> numbers;
    while (query->next()) {
        FreedNumber n{query->value(0).toInt(), query->value(1).toString(), query->value(2).toString(), query->value(3).toString(),
                      query->value(4).toLongLong()};
        // The fallback is for display only: isStillListed compares the serial, not this text.
        if (n.number.isEmpty())
            n.number = n.serial;
        numbers.append(n);
    }
    return numbers;
}

Status swapFreedNumbers(const QSqlDatabase &db, const FreedNumber &first, const FreedNumber &second)
{
    if (first.typeId != second.typeId)
        return Status::failure(MsgNotSameType);
    return Db::inTransaction(db, [&]() -> Status {
        // Both rows are checked before either moves. If the list showed serial 7 at key 1 and
        // serial 9 at key 2 and another user has already swapped them, key 1 with serial 7 counts
        // 0 and the swap is refused, where going by keys would undo that user's move.
        for (const FreedNumber *n : {&first, &second}) {
            const Result<bool> listed = isStillListed(db, *n);
            if (!listed)
                return Status::failure(listed.error());
            if (!*listed)
                return Status::failure(MsgFreedNumbersChanged);
        }
        if (Status swapped = Stock::swapFreedNumbers(db, first.order, second.order); !swapped)
            return swapped;
        return {};
    });
}

Status deleteFreedNumber(const QSqlDatabase &db, const FreedNumber &number)
{
    return Db::inTransaction(db, [&]() -> Status {
        const Result<bool> listed = isStillListed(db, number);
        if (!listed)
            return Status::failure(listed.error());
        // Without this check, deleting by key could remove a different number that has since taken
        // this place.
        if (!*listed)
            return Status::failure(MsgFreedNumbersChanged);
        if (Status deleted = Stock::deleteFreedNumber(db, number.order); !deleted)
            return deleted;
        return {};
    });
}

} // namespace Dovrak::Admin
