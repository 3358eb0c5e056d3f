#pragma once

#include <QString>

#include <functional>

namespace Dovrak {

// Installs the openers of the administration windows (frmStockInfo, frmBillNoManage,
// frmLossBillNo, frmInit, frmBillPrint) with ProgramWindows, through which the main window's
// commands run them.
void installAdminWindows();

// The question of an administration window that is closed or reloaded with changes not saved.
inline const QString MsgSaveChanges = QStringLiteral("数据已经修改,是否保存?");

// Asks MsgSaveChanges: Yes runs `save` and goes on when it succeeded, No goes on without saving,
// Cancel stays. True when the caller may go on.
bool settleChanges(const std::function<bool()> &save);

} // namespace Dovrak
