/*
 * Gathers the options of a bill component into one plain value, then narrows them to what a save
 * needs. read() takes the options from the settings store with fallbacks, and the user and
 * administrator flag from the session. saveOptions() works only on the values held, so a later
 * change in the store or session shows up after another read().
 */
#include "bills/core/billsettings.h"

#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"

#include <limits>

namespace Dovrak::Bills {

namespace {

// An integer setting as a 16-bit value: a text that is no number, or one out of range, reads as
// the default.
int shortSetting(const QString &section, const QString &key, int defaultValue)
{
    // The bounds are -32768 and 32767, both allowed: a stored 40000 gives the default, not a
    // wrapped or clipped number. The default itself is not range-checked.
    const int value = SettingsStore::getInt(SessionSettings::App, section, key, defaultValue);
    return value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max() ? defaultValue : value;
}

QString textSetting(const QString &section, const QString &key, const QString &defaultValue)
{
    return SettingsStore::get(SessionSettings::App, section, key, defaultValue);
}

} // namespace

BillSettings BillSettings::read()
{
    using namespace SessionSettings;
    BillSettings settings;
    settings.msgTitle = textSetting(SectionSetup, QStringLiteral("msgTitle"), settings.msgTitle);
    settings.connectionString = session().connectionString;
    if (settings.connectionString.isEmpty())
        settings.connectionString = textSetting(SectionDB, QStringLiteral("DBConnectionString"), QString());
    // An empty user id becomes "0", so saveOptions gets a number to convert.
    settings.loginUserId = session().loginUserId.isEmpty() ? QStringLiteral("0") : session().loginUserId;
    settings.loginUserName = session().loginUserName;
    settings.isAdmin = session().isAdmin();
    // The options fall back on the session's copy of them when the store has no value: the login
    // publishes both together, so they differ only where nothing was published.
    const Session &s = session();
    settings.currentYear = shortSetting(SectionSetup, QStringLiteral("gCurrentYear"), s.gCurrentYear);
    settings.currentPeriod = shortSetting(SectionSetup, QStringLiteral("gCurrentPeriod"), s.gCurrentPeriod);
    settings.billLength = shortSetting(SectionSetup, QStringLiteral("gBillLength"), 6);
    settings.isUpdateBillNo = shortSetting(SectionSetup, QStringLiteral("gIsUpdateBillNo"), s.gIsUpdateBillNo);
    settings.seekItem = textSetting(SectionSetup, QStringLiteral("gSeekItem"), settings.seekItem);
    // Only the word "false", in any letter case and with blanks around it ignored, turns tips off.
    // Other texts, "0" included, leave them on.
    settings.isShowTip = textSetting(SectionSetup, QStringLiteral("gIsShowTip"), QStringLiteral("true"))
                             .trimmed()
                             .compare(QStringLiteral("false"), Qt::CaseInsensitive)
        != 0;
    settings.appPath = textSetting(SectionSetup, QStringLiteral("gAppPath"), QString());
    settings.isAddDelNumber = shortSetting(SectionSetup, QStringLiteral("gIsAddDelNumber"), s.gIsAddDelNumber);
    settings.intZeroNumber = shortSetting(SectionSetup, QStringLiteral("intZeroNumber"), 0);
    settings.yxfkc = shortSetting(SectionSetup, QStringLiteral("gYXFKC"), s.gYXFKC);
    settings.intPriceNumber = shortSetting(SectionSetup, QStringLiteral("intPriceNumber"), 2);
    settings.fPrice1 = shortSetting(SectionSetup, QStringLiteral("gFPrice1"), s.gFPrice1);
    return settings;
}

SaveOptions BillSettings::saveOptions() const
{
    // The three switches are on for exactly 1; values such as 2 or -1 count as off. An operator id
    // that is not a number converts to 0, as QString::toLongLong does.
    SaveOptions options;
    options.typedNumbers = isUpdateBillNo == 1;
    options.reuseFreedSerials = isAddDelNumber == 1;
    options.negativeStockRefused = yxfkc == 1;
    options.operatorId = loginUserId.toLongLong();
    options.year = currentYear;
    options.period = currentPeriod;
    return options;
}

} // namespace Dovrak::Bills
