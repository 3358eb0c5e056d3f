#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QString>

// The start information of an account set: the start year and period, the number of periods, the
// current year and period and the account set's name (tblSystemInfo rows 1 to 5 and 15).
namespace Dovrak::AccountSets {

inline const QString MsgEnterName = QStringLiteral("请输入账套名称!");
inline const QString MsgStarted = QStringLiteral("账套启用成功!");

// Writes the six rows for the month of `startMonth` and the trimmed `name` in one transaction,
// replacing rows of the same ids that exist already.
Status startStock(const QString &accountSetPath, const QDate &startMonth, const QString &name);

} // namespace Dovrak::AccountSets
