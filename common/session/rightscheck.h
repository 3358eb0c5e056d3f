#pragma once

#include <QString>

namespace Dovrak {

// The rights check of a command as the user meets it, for the program's windows and the module
// services of the components: the session's rights list (Session::hasRight), administrators always;
// false after showing "您无此权限！请与系统管理员联系" (warning icon). Rules ask Session::hasRight.
bool isHaveRight(const QString &code);

inline const QString MsgNoRight = QStringLiteral("您无此权限！请与系统管理员联系");

// The right to design print templates: the main window's 单据打印格式设计 and every other window's
// own command that opens the template designer, so that a user without it reaches the designer by
// no path.
inline const QString PrintTemplateRight = QStringLiteral("W02");

} // namespace Dovrak
