#pragma once

#include "common/session/session.h"

#include <QString>

#include <functional>

namespace Dovrak {

class SingleInstance;

// The program's start-up: the single-instance check, the message title, the login, the frame with
// the main window and the stock-level warning list; and the same routine again to change the operator.
namespace Program {

inline const QString MsgTitle = QStringLiteral("Velno工程仓库管理软件");
inline const QString MsgAlreadyRunning = QStringLiteral("系统已经运行!");

// 0 before the first successful login, 1 after it, 2 while a re-login runs (and after a refused or
// cancelled one).
int &gRunMode();

// The session a login starts from: decimals 2, the item word 货品, the search field fNumber, tax 17.
Session sessionDefaults();

// The start-up routine. Returns false when the program must end (a second copy, or the login
// cancelled at the first start).
bool Main(SingleInstance &instance);

// Runs the login again while the program runs (a change of operator, or after a restore, which
// names the restored file). A successful login replaces the frame and the main window; a refused or
// cancelled one leaves the running session, its account set and its settings exactly as they were.
struct ReLogin
{
    bool hideNewStock = false;
    QString accountSetPath;
};
void reLogin(const ReLogin &options);

// Ends the program at once.
void endProgram();
// What ending the program does (tests record it instead of leaving the event loop).
void setProgramEnd(std::function<void()> end);

} // namespace Program
} // namespace Dovrak
