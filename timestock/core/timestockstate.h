#pragma once

#include <QString>

namespace Dovrak::TimeStock {

// The module state of DovrakTimeStock: the session's settings, one set per loaded component, read by
// clsTimeStock and all its windows and refreshed whenever an instance of clsTimeStock is created
// (loadSettings). What one call works on (its mode, the report kind of the next print, the push-down
// result, the page set-up) is not kept here but in the TimeStockCall its windows are given
// (timestockcall.h).
struct ModuleState
{
    // Settings of the session
    QString msgTitle;
    QString DBConnectionString;
    QString gLoginUserId = QStringLiteral("0");
    QString gLoginUserName;
    int gCurrentYear = 0;
    int gCurrentPeriod = 0;
    int gIsCloseStock = 0;
    int intZeroNumber = 0;
    int intPriceNumber = 2;
    QString gAppPath;
    QString gItemAllName = QStringLiteral("货品");

    // The INI file of the windows' options in the program folder, set by the methods (setIniPath)
    QString iniPath;
};

ModuleState &moduleState();

// Back to the state of a freshly loaded component (tests).
void resetModuleState();

// The class start-up: the settings part of the state from the running session. Identity, decimals
// and options come from the in-process session that the login filled; the message title and the
// program folder from the platform layer.
void loadSettings();

// The INI path the methods set before they open a window: the program folder's setup file.
void setIniPath();

} // namespace Dovrak::TimeStock
