#pragma once

#include <QString>

namespace Dovrak::TimeStock {

// Report kinds of the current stock: the template row in tblReportPrint and the page set-up row in
// tblPrintInfo that a print uses.
inline constexpr int ReportKindByItem = 60;
inline constexpr int ReportKindByBatch = 61;
// The kind under which the grid print window re-renders the result window's grid.
inline constexpr int ReportKindResultGrid = 103;

// Margins in twips and the orientation (0 portrait, 1 landscape) of a printed grid.
struct PrintInfo
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int orientation = 0;
    bool isUnset() const { return left == 0 && right == 0 && top == 0 && bottom == 0 && orientation == 0; }
    friend bool operator==(const PrintInfo &, const PrintInfo &) = default;
};

// The module state of DovrakTimeStock: one set per loaded component, shared by clsTimeStock and all
// its windows, kept from one call to the next. The settings part is refreshed whenever an instance of
// clsTimeStock is created (loadSettings); the rest is set by the methods and the windows.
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

    // The call
    QString iniPath;          // the INI file of the windows' options
    int intCallMode = 0;      // 0 through timeStock or timeStock3, 2 through timeStock2 (pick mode)
    int intReportKind = 0;    // report kind of the next print: 60 by item, 61 by batch
    int intPushResult = 0;    // -1 after the result window handed rows to a bill (下推), else 0

    // Page set-up of grid printing, as last set in the grid print window
    PrintInfo pageSetup;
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
