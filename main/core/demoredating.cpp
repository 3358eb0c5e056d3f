#include "main/core/demoredating.h"

#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Dovrak::Login {

namespace {

struct BillDate
{
    qlonglong interId;
    QDate date;
};

Result<QList<BillDate>> datedBills(const QSqlDatabase &db)
{
    Result<QSqlQuery> rows = Db::select(db, QStringLiteral("SELECT finterid, fdate FROM icstockbill WHERE ftrantype <> 0"));
    if (!rows)
        return Result<QList<BillDate>>::failure(rows.error());
    QList<BillDate> bills;
    while (rows->next())
        bills.append({rows->value(0).toLongLong(), Db::parseDate(rows->value(1).toString())});
    return bills;
}

// A bill dated anew gets its change stamp raised, so that a bill window that loaded it before cannot
// save the old date back; each bill is dated once, so its stamp rises once, and a bill that already
// stands where it would go is left as it is.
Status moveIntoMonth(const QSqlDatabase &db, const QList<BillDate> &bills, const QDate &today)
{
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE icstockbill SET fdate = ?, fYear = ?, fPeriod = ?, "
                                       "fChangeStamp = fChangeStamp + 1 WHERE finterid = ? "
                                       "AND (fdate IS NOT ? OR fYear IS NOT ? OR fPeriod IS NOT ?)")))
        return Status::failure(update.lastError().text());
    for (const BillDate &bill : bills) {
        // A bill without a readable date has no day to keep; it stays as it is.
        if (!bill.date.isValid())
            continue;
        // A day after today is today: no bill is dated in the future.
        const QDate moved = std::min(Db::clampedDate(today.year(), today.month(), bill.date.day()), today);
        const QVariantList dated{Db::isoDate(moved), today.year(), today.month()};
        for (const QVariant &value : dated + QVariantList{bill.interId} + dated)
            update.addBindValue(value);
        if (!update.exec())
            return Status::failure(update.lastError().text());
    }
    return {};
}

} // namespace

Status redateDemonstrationBills(const QSqlDatabase &db, const QDate &today)
{
    return Db::inTransaction(db, [&] {
        // Another program that logged in at the same moment may have re-dated the bills between this
        // login's reading of the row and its taking the write lock: then the row is gone, and the
        // bills stay as that program dated them.
        const Result<QVariant> flag = Db::SystemInfo::value(db, Db::SystemInfo::Demonstration);
        if (!flag)
            return Status(flag.problem());
        if (!flag->isValid())
            return Status();
        const Result<QList<BillDate>> bills = datedBills(db);
        if (!bills)
            return Status(bills.problem());
        if (Status moved = moveIntoMonth(db, *bills, today); !moved)
            return moved;
        // The bills the move passes over (initial data, a date that cannot be read) are not dated
        // after today either.
        if (Status capped = Db::execute(db,
                                        QStringLiteral("UPDATE icstockbill SET fdate = ?, fChangeStamp = fChangeStamp + 1 "
                                                       "WHERE fdate >= ?"),
                                        {Db::isoDate(today), Db::dayAfter(today)});
            !capped)
            return capped;
        return Db::SystemInfo::remove(db, {Db::SystemInfo::Demonstration});
    });
}

} // namespace Dovrak::Login
