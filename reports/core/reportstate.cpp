#include "reports/core/reportstate.h"

#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"

#include <limits>

namespace Dovrak::Reports {

namespace {

// An integer setting kept as a 16-bit value: text that is no number, or a number out of that range,
// reads as the default.
int shortSetting(const QString &section, const QString &key, int defaultValue)
{
    const int value = SettingsStore::getInt(SessionSettings::App, section, key, defaultValue);
    return value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max() ? defaultValue : value;
}

QString textSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return SettingsStore::get(SessionSettings::App, section, key, defaultValue);
}

} // namespace

ModuleState &moduleState()
{
    static ModuleState state;
    return state;
}

void resetModuleState()
{
    moduleState() = ModuleState();
}

void loadSettings()
{
    using namespace SessionSettings;
    ModuleState &state = moduleState();
    const ModuleState defaults;
    const Session &s = session();
    state.msgTitle = textSetting(SectionSetup, QStringLiteral("msgTitle"), defaults.msgTitle);
    // The account set and the user are the session's: the settings store is a file the user can edit.
    state.DBConnectionString = s.connectionString.isEmpty()
        ? textSetting(SectionDB, QStringLiteral("DBConnectionString"), QString())
        : s.connectionString;
    state.gLoginUserName = s.loginUserName.isEmpty() ? textSetting(SectionLogin, QStringLiteral("gLoginUserName"), QString())
                                                     : s.loginUserName;
    state.gCurrentYear = shortSetting(SectionSetup, QStringLiteral("gCurrentYear"), 0);
    state.gCurrentPeriod = shortSetting(SectionSetup, QStringLiteral("gCurrentPeriod"), 0);
    state.intZeroNumber = shortSetting(SectionSetup, QStringLiteral("intZeroNumber"), 0);
    state.intPriceNumber = shortSetting(SectionSetup, QStringLiteral("intPriceNumber"), defaults.intPriceNumber);
    state.gAppPath = textSetting(SectionSetup, QStringLiteral("gAppPath"), QString());
    state.gItemAllName = textSetting(SectionSetup, QStringLiteral("gItemAllName"), defaults.gItemAllName);
}

} // namespace Dovrak::Reports
