#pragma once

#include <QString>

namespace Dovrak {

class SingleInstance;

// The program's start-up: session defaults, the single-instance check, the message title, the login
// and the frame.
namespace Program {

inline const QString MsgTitle = QStringLiteral("Velno工程仓库管理软件");
inline const QString MsgAlreadyRunning = QStringLiteral("系统已经运行!");

// 0 before the first successful login, 1 after it, 2 while a re-login runs.
int &gRunMode();

// Step 1 of the start-up: the session defaults (also at a re-login).
void setSessionDefaults();

// The start-up routine. Returns false when the program must end (second copy, login cancelled at
// the first start).
bool Main(SingleInstance &instance);

} // namespace Program
} // namespace Dovrak
