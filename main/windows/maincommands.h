#pragma once

#include <QString>

#include <functional>

namespace Dovrak {

class frmMain;

// What a menu entry of the main window runs: the right it checks first (none when empty) and then
// its window or component call.
struct MainCommand
{
    QString right;
    std::function<void(frmMain &)> run;
};

// The command of the entry `name`; nullptr for entries without an action.
const MainCommand *mainCommand(const QString &name);

// The basic-data list of class `classId` for maintenance (the entries of 基础资料(&B)).
void openBasicInfo(int classId);

// The right that guards every basic-data entry.
inline const QString BasicDataRight = QStringLiteral("Y20");

} // namespace Dovrak
