// The rights check of the commands: the session's list, and the warning when refused.

#include "common/session/rightscheck.h"
#include "common/session/session.h"
#include "testsupport/testenvironment.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(Rights, AdministratorsPassWithoutAList)
{
    session().userType = 1;
    // With the list empty, only the user type can grant the right.
    session().rights.clear();
    EXPECT_TRUE(isHaveRight(u"W04"_s));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST(Rights, RefusalShowsTheWarning)
{
    // The session is shared by the whole process, so the user type an earlier test left must be
    // replaced here.
    session().userType = 0;
    session().rights = rightsListOf({u"A01"_s, u"B01"_s});
    EXPECT_EQ(session().rights, u",A01,B01,"_s);
    EXPECT_TRUE(isHaveRight(u"b01"_s));
    EXPECT_FALSE(isHaveRight(u"W01"_s));
    // One message for two checks: the granted b01 adds none.
    ASSERT_EQ(Testing::messages().messages().size(), 1);
    EXPECT_EQ(Testing::messages().lastText(), u"您无此权限！请与系统管理员联系"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Warning);
}
