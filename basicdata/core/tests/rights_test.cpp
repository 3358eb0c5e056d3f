// The component's rights check reads the grants of the logged-in user from the database.

#include "basicdata/core/mdlmain.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/db/connectionscope.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

using Rights = BasicData::Testing::BasicDataTest;

// The user id is handed in as an argument, so the check concerns user 77, whoever is logged in.
TEST_F(Rights, AUserNeedsAGrantInTheDatabase)
{
    const auto holds = [this](const QString &code) {
        const Result<bool> held = mdlMain::userHasRight(db(), u"77"_s, code);
        EXPECT_TRUE(held.ok()) << qPrintable(held.error());
        return held.ok() && *held;
    };
    EXPECT_FALSE(holds(u"Y04"_s));

    // The grant row refers to the right by the fitemid of tblSystemPrivillenge, which is looked up
    // from the code Y04.
    exec(u"INSERT INTO tblUserPrivillenge (fuserid, fPrivillengeid) "
         "SELECT 77, fitemid FROM tblSystemPrivillenge WHERE fnumber = 'Y04'"_s);
    EXPECT_TRUE(holds(u"Y04"_s));
    EXPECT_FALSE(holds(u"Y05"_s));
    // Y0 is the start of the granted Y04, so a match by prefix would wrongly hold here.
    EXPECT_FALSE(holds(u"Y0"_s)) << "a code counts only as a whole";
}

TEST_F(Rights, ANestedScopeLeavesTheOuterConnectionOpen)
{
    Db::ConnectionScope outer(mdlMain::connection(), accountSetPath());
    ASSERT_TRUE(outer.ok());
    {
        Db::ConnectionScope inner(mdlMain::connection(), accountSetPath());
        EXPECT_TRUE(inner.ok());
    }
    // The inner scope has ended by now while outer still lives, and both used the same connection
    // and path.
    EXPECT_TRUE(mdlMain::connection().isOpen());
    EXPECT_TRUE(outer.db().isOpen());
}
