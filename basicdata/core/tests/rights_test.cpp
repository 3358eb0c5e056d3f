// The component's rights check reads the grants of the logged-in user from the database.

#include "basicdata/core/basicdatastate.h"
#include "basicdata/core/mdlmain.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/session/session.h"
#include "common/testsupport/testenvironment.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

using Rights = BasicData::Testing::BasicDataTest;

TEST_F(Rights, AnAdministratorPassesWithoutTheDatabase)
{
    mdlMain::closeDB();
    moduleState().gDBConnectionString = u"/no/such/account set.kx"_s;
    EXPECT_TRUE(mdlMain::checkUserRight(u"Y04"_s));
    EXPECT_TRUE(Dovrak::Testing::messages().messages().isEmpty());
}

TEST_F(Rights, AUserNeedsAGrantInTheDatabase)
{
    session().userType = 0;
    session().loginUserId = u"77"_s;
    session().rights = u",Y04,Y05,"_s; // the session's list does not count here
    EXPECT_FALSE(mdlMain::checkUserRight(u"Y04"_s));
    EXPECT_EQ(Dovrak::Testing::messages().lastText(), MsgNoRight);

    exec(u"INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) "
         "SELECT 77, fitemid FROM tblSystemPrivillenge WHERE fnumber = 'Y04'"_s);
    Dovrak::Testing::messages().clear();
    EXPECT_TRUE(mdlMain::checkUserRight(u"Y04"_s));
    EXPECT_FALSE(mdlMain::checkUserRight(u"Y05"_s));
    EXPECT_EQ(Dovrak::Testing::messages().texts(), QStringList{MsgNoRight});
}

TEST_F(Rights, ANestedScopeLeavesTheOuterConnectionOpen)
{
    mdlMain::closeDB();
    DbScope outer;
    ASSERT_TRUE(outer.ok());
    {
        DbScope inner;
        EXPECT_TRUE(inner.ok());
    }
    EXPECT_TRUE(outer.db().isOpen());
}
