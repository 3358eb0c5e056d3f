/*
 * Both overloads give OpeningStock::read a callback that supplies each row's value, from the
 * database or from values already read, and one shared comparison judges the result.
 */
#include "bills/core/billdatecheck.h"

#include "bills/core/billdraft.h"
#include "common/db/dates.h"
#include "common/db/statements.h"
#include "common/stock/openingstock.h"

namespace Dovrak::Bills {

namespace {

// The refusal of a bill dated `date` before the base period `opening` names, if it is.
Status refuseBefore(const QDate &date, const Result<Stock::OpeningStock> &opening)
{
    // A failed read is passed on, so the save stops rather than storing an unchecked date.
    if (!opening)
        return opening.status();
    // Strictly before: with a base start of 2024-03-01, 2024-02-29 is refused and 2024-03-01
    // passes.
    if (opening->hasCarryForward() && date < opening->baseStart())
        return Status::refused(BillRefusal::CarriedForward, MsgBeforeCarryForward.arg(Db::isoDate(opening->baseStart())));
    return {};
}

} // namespace

Status checkBillDate(Db::Statements &statements, const QDate &date)
{
    return refuseBefore(date, Stock::OpeningStock::read([&statements](const Db::SystemInfo::Row &row) {
                            return statements.scalar(QStringLiteral("SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?"),
                                                     {row.id});
                        }));
}

Status checkBillDate(const QDate &date, const QVariant &carryForwardYear, const QVariant &carryForwardPeriod)
{
    return refuseBefore(date, Stock::OpeningStock::read([&](const Db::SystemInfo::Row &row) -> Result<QVariant> {
                            // Every row but the year's gets the period, so read must ask for no
                            // third row.
                            return row.id == Db::SystemInfo::CarryForwardYear.id ? carryForwardYear : carryForwardPeriod;
                        }));
}

} // namespace Dovrak::Bills
