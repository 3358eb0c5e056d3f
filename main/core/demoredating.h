#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QSqlDatabase>

namespace Dovrak::Login {

// The first login to the demonstration account set moves its bills into the current month so that
// the demonstration data looks current: every bill but the initial-data bills (type 0) keeps its day
// of the month in `today`'s month (a day the month lacks becomes its last day), with the year and
// month as its year and period; bills then dated after today are dated today; row 100 of
// tblSystemInfo is deleted so that this happens once. All in one transaction.
Status redateDemonstrationBills(const QSqlDatabase &db, const QDate &today);

} // namespace Dovrak::Login
