#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Dovrak::ProgramWindows {

// The windows and commands of the program that other parts of it supply: users and rights,
// account-set files, system administration and the period work. Each part installs its opener once
// under the name below, in main() before the start-up routine runs (tests install their own); the
// main window and the login window run them through show().
// A name without an opener tells the user that the function is not installed.
using Opener = std::function<void(QWidget *caller)>;

void install(const QString &name, Opener opener);
bool isInstalled(const QString &name);
// Runs the opener of `name` (a window shown modally returns when the user closes it).
void show(const QString &name, QWidget *caller);
// Forgets every opener (tests).
void clear();

// Windows of the program, by class name.
inline const QString StockInfo = QStringLiteral("frmStockInfo");
inline const QString BillNoManage = QStringLiteral("frmBillNoManage");
inline const QString LossBillNo = QStringLiteral("frmLossBillNo");
inline const QString BillPrint = QStringLiteral("frmBillPrint");
inline const QString Init = QStringLiteral("frmInit");
inline const QString BackupRestore = QStringLiteral("frmBackupRestore");
inline const QString BackupRestore1 = QStringLiteral("frmBackupRestore1");
inline const QString User = QStringLiteral("frmUser");
inline const QString ChangePassword = QStringLiteral("frmChangePassword");
inline const QString HSOutPrice = QStringLiteral("frmHSOutPrice");
inline const QString HSDate = QStringLiteral("frmHSDate");
// The start information of an account set that has none; the caller is the login window, which
// checks the login again when the window has closed.
inline const QString StockStartInfo = QStringLiteral("frmStockStartInfo");

// Commands of the period work, by the main window's entry; the caller is frmMain.
inline const QString DBZip = QStringLiteral("MenuDBZip");
inline const QString ExportData = QStringLiteral("MenuExportData");
inline const QString CloseStock = QStringLiteral("MenuCloseStock");
inline const QString UnCloseStock = QStringLiteral("MenuUnCloseStock");
inline const QString UnCheckBill = QStringLiteral("MenuUnCheckBill");
inline const QString AdjustTimeStock = QStringLiteral("MenuAdjustTimeStock");

// The login window's 新建账套(&N); the caller is frmLogin (setAccountSetPath takes the new file).
inline const QString NewStock = QStringLiteral("cmdNewStock");

} // namespace Dovrak::ProgramWindows
