#pragma once

#include "common/platform/result.h"

#include <QList>
#include <QSqlDatabase>

namespace Dovrak::Stock {

// The state changes of a set of bills. Each reads every bill of the set first and refuses the whole
// set, changing nothing, when one bill is in the wrong state: the failure text is the message to
// show ("编号为:" + the bill's number + why, or "数据读取错误！" when none of the ids exists). An open
// bill (unchecked, not cancelled) can be checked, deleted or cancelled; a checked bill only
// unchecked; a cancelled bill only uncancelled. Delete and cancel take the bills out of current
// stock, uncancel posts them again; delete also frees each bill's serial for reuse. Run inside the
// caller's transaction; ids that no longer exist are passed over.
Status checkBill(const QSqlDatabase &db, const QList<int> &interIds, int checkerId);
Status unCheckBill(const QSqlDatabase &db, const QList<int> &interIds);
Status deleteBill(const QSqlDatabase &db, const QList<int> &interIds);
Status cancelBill(const QSqlDatabase &db, const QList<int> &interIds);
Status unCancelBill(const QSqlDatabase &db, const QList<int> &interIds);

} // namespace Dovrak::Stock
