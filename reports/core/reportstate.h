#pragma once

#include <QString>

namespace Dovrak::Reports {

// The settings of the report library DovrakReport, one set per loaded library: clsReport refreshes
// them from the session's settings at every creation (loadSettings), and the report windows read
// them. What one report run works on (its kind, criteria texts, dates) is not kept here but in the
// run its result window holds (common/report/windows/reportrun.h).
struct ModuleState
{
    QString msgTitle = QStringLiteral("Velno进销存");
    QString DBConnectionString;
    QString gLoginUserName;
    int gCurrentYear = 0;
    int gCurrentPeriod = 0;
    int intZeroNumber = 0;
    int intPriceNumber = 2;
    QString gAppPath;
    QString gItemAllName = QStringLiteral("货品");

    // The animation the wait window plays: set by inOutSumDate only, kept across creations.
    QString animationPath;
};

ModuleState &moduleState();

// Back to the state of a freshly loaded library (tests).
void resetModuleState();

// The creation of clsReport: the nine settings from the settings store, each with its default when it
// is missing; identity and connection from the in-process session that the login filled. The
// animation path keeps its value.
void loadSettings();

} // namespace Dovrak::Reports
