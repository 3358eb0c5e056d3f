/*
 * Checks how right codes are matched and under which keys the login's data reaches the settings
 * store. Both tests build their own Session objects, so the process-wide one plays no part. The
 * second reads back by literal names, so a changed constant or key shows up as a failure.
 */
#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"

#include "testsupport/testenvironment.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(Rights, CodesCountOnlyBetweenCommasWithoutRegardToCase)
{
    struct Case
    {
        const char *rights;
        const char *code;
        bool granted;
    };
    // A longer code on either side must not match, and a list without outer commas grants nothing.
    // An empty code is refused even for ",,", which contains the needle built from it.
    const Case cases[] = {
        {",a01,", "A01", true}, {",B01,A01,", "A01", true}, {",A011,", "A01", false}, {",XA01,", "A01", false},
        {"A01", "A01", false},  {"", "A01", false},         {",A01,", "", false},     {",,", "", false},
    };
    for (const Case &c : cases) {
        Session s;
        s.userType = 0;
        s.rights = QString::fromLatin1(c.rights);
        EXPECT_EQ(s.hasRight(QString::fromLatin1(c.code)), c.granted) << c.rights << " / " << c.code;
    }
}

TEST(SessionSettings, LoginPublishesUserAndParametersUnderTheirKeys)
{
    Session s;
    s.loginUserId = u"7"_s;
    s.loginUserName = u"张三"_s;
    s.userType = 0;
    // Differs from the default of 2, so a publisher that ignored the session would fail.
    s.intZeroNumber = 3;
    s.intPriceNumber = 4;
    s.gYXFKC = 1;
    s.gItemAllName = u"物料"_s;
    SessionSettings::publishUser(s);
    SessionSettings::publishSystemSetup(s, u"/opt/dovrak"_s);
    const auto setup = [](const char *key) {
        return SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, QString::fromLatin1(key), u"<missing>"_s);
    };
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemLogin"_s, u"gLoginUserName"_s), u"张三"_s);
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemLogin"_s, u"IsAdmin"_s), u"0"_s);
    EXPECT_EQ(setup("intZeroNumber"), u"3"_s);
    EXPECT_EQ(setup("intPriceNumber"), u"4"_s);
    EXPECT_EQ(setup("gYXFKC"), u"1"_s);
    EXPECT_EQ(setup("gItemAllName"), u"物料"_s);
    EXPECT_EQ(setup("gAppPath"), u"/opt/dovrak"_s);
    EXPECT_EQ(setup("fTax1"), u"17"_s);
    EXPECT_EQ(setup("gSeekItem"), u"fNumber"_s);
    EXPECT_EQ(setup("gIsCloseStock"), u"0"_s);
    EXPECT_EQ(setup("gCurrentYear"), u"<missing>"_s); // only the period work writes the period
}
