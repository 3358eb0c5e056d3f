#include "bills/core/billcomponent.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/iscout.h"
#include "common/session/session.h"
#include "common/testsupport/accountsetfixture.h"
#include "common/testsupport/testenvironment.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString NotInstalled = u"此功能模块尚未安装！"_s;

class TransferClass : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        Testing::AccountSetTest::SetUp();
        session().connectionString = m_path;
    }
    Component<ISCOut> create()
    {
        Component<ISCOut> created = createObject<ISCOut>(u"DovrakDB.clsSCOut"_s);
        EXPECT_TRUE(created) << "DovrakDB offers clsSCOut";
        return created;
    }
};

TEST_F(TransferClass, IsCreatedByClassIdentityWithTheBillNameOfTheAccountSet)
{
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '仓库调拨' WHERE ftypeid = 9"_s);
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    EXPECT_EQ(Bills::BillComponent::of(9).billName(), u"仓库调拨"_s);
    EXPECT_TRUE(scout->ReturnString().isEmpty());
    EXPECT_TRUE(scout->ReturnString1().isEmpty());
    EXPECT_TRUE(scout->UserRight().isEmpty());
    scout->setUserRight(u",D01,"_s);
    scout->setReturnString(u"12,15"_s);
    scout->setReturnString1(u"3,1"_s);
    EXPECT_EQ(scout->UserRight(), u",D01,"_s);
    EXPECT_EQ(scout->ReturnString(), u"12,15"_s);
    EXPECT_EQ(scout->ReturnString1(), u"3,1"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(TransferClass, AWrongCallerTokenDoesNothing)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    EXPECT_FALSE(scout->newInfo(u"DB.clsSCOut.newinfo/41c8"));
    EXPECT_FALSE(scout->findInfo(CallerToken::Transfer_newInfo));
    EXPECT_FALSE(scout->findInfo1(CallerToken::Transfer_findInfo, QString()));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(TransferClass, TheWindowsSayTheyAreNotInstalledYet)
{
    const Component<ISCOut> scout = create();
    ASSERT_TRUE(scout);
    EXPECT_FALSE(scout->newInfo(CallerToken::Transfer_newInfo));
    EXPECT_EQ(Testing::messages().lastText(), NotInstalled);
    EXPECT_FALSE(scout->findInfo(CallerToken::Transfer_findInfo));
    EXPECT_EQ(Testing::messages().texts(), QStringList({NotInstalled, NotInstalled}));
}

TEST_F(TransferClass, FindInfo1HandsBackTheSelectionAndLeavesSelectionModeOn)
{
    const Component<ISCOut> first = create();
    const Component<ISCOut> second = create();
    ASSERT_TRUE(first && second);
    Bills::BillComponent &component = Bills::BillComponent::of(9);
    component.selBillIds = u"12,12,15"_s;
    component.selEntryIds = u"3,4,1"_s;
    EXPECT_FALSE(second->findInfo1(CallerToken::Transfer_findInfo1, u" and fstatus=1"_s));
    EXPECT_EQ(second->ReturnString(), u"12,12,15"_s);
    EXPECT_EQ(second->ReturnString1(), u"3,4,1"_s);
    EXPECT_TRUE(first->ReturnString().isEmpty()) << "the lists are the instance's own";
    EXPECT_EQ(component.selectMode, 1);
    first->findInfo(CallerToken::Transfer_findInfo);
    EXPECT_EQ(component.selectMode, 1) << "only creating the class and newInfo leave selection mode";
    first->newInfo(CallerToken::Transfer_newInfo);
    EXPECT_EQ(component.selectMode, 0);
}

TEST_F(TransferClass, TheIssueComponentTakesTheSameCallerTokens)
{
    const Component<ISCOut> issue = createObject<ISCOut>(u"DovrakOut.clsSCOut"_s);
    ASSERT_TRUE(issue);
    EXPECT_FALSE(issue->findInfo1(CallerToken::Transfer_findInfo1, QString()));
    EXPECT_EQ(Testing::messages().lastText(), NotInstalled);
}

} // namespace
