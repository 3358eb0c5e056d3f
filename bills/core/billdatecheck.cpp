#include "bills/core/billdatecheck.h"

#include "bills/core/billdraft.h"
#include "common/db/dates.h"
#include "common/db/statements.h"
#include "common/stock/openingstock.h"

namespace Dovrak::Bills {

Status checkBillDate(Db::Statements &statements, const QDate &date)
{
    const Result<Stock::OpeningStock> opening = Stock::OpeningStock::read([&statements](const Db::SystemInfo::Row &row) {
        return statements.scalar(QStringLiteral("SELECT fvalue FROM tblSystemInfo WHERE ftypeid = ?"), {row.id});
    });
    if (!opening)
        return opening.status();
    if (opening->hasCarryForward() && date < opening->baseStart())
        return Status::refused(BillRefusal::CarriedForward, MsgBeforeCarryForward.arg(Db::isoDate(opening->baseStart())));
    return {};
}

} // namespace Dovrak::Bills
