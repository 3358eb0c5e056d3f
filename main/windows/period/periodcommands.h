#pragma once

#include "main/windows/period/frmuncheckbill.h"

#include <QString>

class QWidget;

namespace Dovrak::PeriodCommands {

inline const QString MsgAskAdjust = QStringLiteral("确定要调整即时库存吗？");
inline const QString MsgAdjusted = QStringLiteral("调整成功！");
inline const QString MsgNotInitialisedClose = QStringLiteral("系统尚未结束初始化！不能结账");
inline const QString MsgNotInitialisedUnClose = QStringLiteral("系统尚未结束初始化！不能反结账");
inline const QString MsgAskClose = QStringLiteral("确定要结账吗？");
inline const QString MsgAskUnClose = QStringLiteral("确定要反结账吗？");
inline const QString MsgClosed = QStringLiteral("结账成功！");
inline const QString MsgUnClosed = QStringLiteral("反结账成功！");
inline const QString MsgAskCarryForward = QStringLiteral("确定要结转当前账套吗？\n建议：在每年年底进行账套结转！");
inline const QString MsgOpenSetChosen = QStringLiteral("选定的文件是当前登陆的账套文件,不能备份!");
inline const QString MsgConnectFailed = QStringLiteral("数据库连接失败！");
inline const QString MsgCarriedForward = QStringLiteral("账套结转成功！");
inline const QString MsgCarryingForward = QStringLiteral("正在进行账套结转...");
inline const QString RightClose = QStringLiteral("W04");
inline const QString RightUnClose = QStringLiteral("W05");
inline const QString RightUnCheckBill = QStringLiteral("W06");

// The commands of the period work, each run with the main window (frmMain) as `caller`.
void adjustTimeStock(QWidget *caller); // 调整即时库存
void closeStock(QWidget *caller);      // 期末结账
void unCloseStock(QWidget *caller);    // 期末反结账
void exportData(QWidget *caller);      // 账套结转
void unCheckBill(QWidget *caller);     // 本月未审核的单据

// The list window that 本月未审核的单据 shows, while it is open.
frmUnCheckBill *openUnCheckBillWindow();

// How the list opens a bill: by default the read-only bill viewer (frmMainBill1) on the program's
// connection; tests put a recorder in its place. An empty function restores the viewer.
void setBillViewer(frmUnCheckBill::BillViewer viewer);

} // namespace Dovrak::PeriodCommands
