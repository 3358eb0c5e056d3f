#include "stockposting.h"

#include "db/numbers.h"
#include "db/query.h"

namespace Dovrak::Stock {

Status removeZeroStockRows(const QSqlDatabase &db)
{
    return Db::execute(db, QStringLiteral("DELETE FROM tblTimeStock WHERE abs(ifnull(fqty, 0)) < ? AND abs(ifnull(famount, 0)) < ?"),
                       {ZeroTolerance, ZeroTolerance});
}

} // namespace Dovrak::Stock
