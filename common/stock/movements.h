#pragma once

#include <QString>

namespace Dovrak::Stock {

// The stock movements of bill lines as one SELECT of (fitemid, fstockid, fqty, famount), signed by
// the posting rule: receipts (1), stocktakes (5, signed) and the receiving side of transfers (9) add
// at fstockid1; issues (3) take from fstockid1; transfers take from fstockid2. Other bill types move
// nothing. `billCondition` selects the bills (on alias a) and is used twice, so its bound values
// must be given twice, in order.
QString billMovementsSql(const QString &billCondition);

} // namespace Dovrak::Stock
