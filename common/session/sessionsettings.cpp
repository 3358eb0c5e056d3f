/*
 * Copies session values into the settings store under fixed application, section and key names.
 * Values move one way: nothing here reads the store back or changes the session. Numbers pass
 * through the int overload of setup, which turns them into decimal text and hands them to the
 * string overload.
 */
#include "common/session/sessionsettings.h"

#include "common/platform/settingsstore.h"

namespace Dovrak::SessionSettings {

static void setup(const QString &key, const QString &value)
{
    SettingsStore::save(App, SectionSetup, key, value);
}

static void setup(const QString &key, int value)
{
    setup(key, QString::number(value));
}

void publishMsgTitle(const QString &title)
{
    setup(QStringLiteral("msgTitle"), title);
}

void publishConnectionString(const QString &connectionString)
{
    SettingsStore::save(App, SectionDB, QStringLiteral("DBConnectionString"), connectionString);
}

void publishUser(const Session &s)
{
    SettingsStore::save(App, SectionLogin, QStringLiteral("gLoginUserId"), s.loginUserId);
    SettingsStore::save(App, SectionLogin, QStringLiteral("gLoginUserName"), s.loginUserName);
    // Stores the user type itself as text: "1" for an administrator, "0" for a normal user.
    SettingsStore::save(App, SectionLogin, QStringLiteral("IsAdmin"), QString::number(s.userType));
}

void publishParameters(const Session &s)
{
    setup(QStringLiteral("gIsUpdateBillNo"), s.gIsUpdateBillNo);
    setup(QStringLiteral("intZeroNumber"), s.intZeroNumber);
    setup(QStringLiteral("intPriceNumber"), s.intPriceNumber);
    setup(QStringLiteral("gIsAddDelNumber"), s.gIsAddDelNumber);
    setup(QStringLiteral("gFPrice1"), s.gFPrice1);
    setup(QStringLiteral("gFPrice4"), s.gFPrice4);
    setup(QStringLiteral("gYXFKC"), s.gYXFKC);
    setup(QStringLiteral("gItemAllName"), s.gItemAllName);
}

void publishSystemSetup(const Session &s, const QString &appPath)
{
    publishParameters(s);
    // This value, gIsCloseStock, gSeekItem and fTax1 are written as constants, so the session's
    // fields of the same names have no effect on what is stored.
    setup(QStringLiteral("gIsUpdateInPrice"), 0);
    setup(QStringLiteral("gIsCloseStock"), 0);
    setup(QStringLiteral("gSeekItem"), QStringLiteral("fNumber"));
    setup(QStringLiteral("gIsInit"), s.gIsInit);
    setup(QStringLiteral("fTax1"), QStringLiteral("17"));
    setup(QStringLiteral("gColor1"), s.gColor1);
    setup(QStringLiteral("gColor2"), s.gColor2);
    setup(QStringLiteral("gAppPath"), appPath);
}

void publishCurrentPeriod(const Session &s)
{
    setup(QStringLiteral("gCurrentYear"), s.gCurrentYear);
    setup(QStringLiteral("gCurrentPeriod"), s.gCurrentPeriod);
}

void publishRights(const QString &rights)
{
    // Stored under RightsApp, unlike the other values here, so a lookup under App does not find
    // it.
    SettingsStore::save(RightsApp, SectionSetup, QStringLiteral("Right"), rights);
}

} // namespace Dovrak::SessionSettings
