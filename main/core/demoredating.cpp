#include "main/core/demoredating.h"

#include "common/db/dates.h"
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "common/db/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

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

Status moveIntoMonth(const QSqlDatabase &db, const QList<BillDate> &bills, const QDate &today)
{
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE icstockbill SET fdate = ?, fYear = ?, fPeriod = ? WHERE finterid = ?")))
        return Status::failure(update.lastError().text());
    for (const BillDate &bill : bills) {
        // A bill without a readable date has no day to keep; it stays as it is.
        if (!bill.date.isValid())
            continue;
        const QDate moved = Db::clampedDate(today.year(), today.month(), bill.date.day());
        update.addBindValue(Db::isoDate(moved));
        update.addBindValue(today.year());
        update.addBindValue(today.month());
        update.addBindValue(bill.interId);
        if (!update.exec())
            return Status::failure(update.lastError().text());
    }
    return {};
}

} // namespace

Status redateDemonstrationBills(const QSqlDatabase &db, const QDate &today)
{
    return Db::inTransaction(db, [&] {
        const Result<QList<BillDate>> bills = datedBills(db);
        if (!bills)
            return Status(bills.problem());
        if (Status moved = moveIntoMonth(db, *bills, today); !moved)
            return moved;
        if (Status capped = Db::execute(db, QStringLiteral("UPDATE icstockbill SET fdate = ? WHERE fdate >= ?"),
                                        {Db::isoDate(today), Db::dayAfter(today)});
            !capped)
            return capped;
        return Db::SystemInfo::remove(db, {Db::SystemInfo::Demonstration});
    });
}

} // namespace Dovrak::Login
