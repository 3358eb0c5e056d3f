#pragma once

#include <QString>

namespace Dovrak {

// The rights check of a command as the user meets it, for the program's windows and the module
// services of the components: the session's rights list (Session::hasRight), administrators always;
// false after showing "您无此权限！请与系统管理员联系" (warning icon). Rules ask Session::hasRight.
bool isHaveRight(const QString &code);

inline const QString MsgNoRight = QStringLiteral("您无此权限！请与系统管理员联系");

// The right to design print templates: the main window's 单据打印格式设计, and the commands of the bill
// windows and the report result windows that open the designer on their kind's template, so that a
// user without it reaches those templates by no path. (A user-defined report's template belongs to
// its definition, which the user-defined reports' own right guards.)
inline const QString PrintTemplateRight = QStringLiteral("W02");

} // namespace Dovrak
