#pragma once

#include <QString>

namespace Dovrak::Stock {

// The stock movements of bill lines as one SELECT of (fitemid, fstockid, fqty, famount), signed by
// the posting signs of the bill-type table (billtypes.h): one branch for the fstockid1 side and one for the fstockid2
// side of every bill type that moves stock. `billCondition` selects the bills (on alias a) and is
// used twice, so its bound values must be given twice, in order.
QString billMovementsSql(const QString &billCondition);

} // namespace Dovrak::Stock
