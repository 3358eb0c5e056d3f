#include "bills/core/billcomponent.h"
#include "bills/stocktake/clspd.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ipd.h"
#include "common/session/session.h"
#include "common/testsupport/accountsetfixture.h"
#include "common/testsupport/testenvironment.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString NotInstalled = u"此功能模块尚未安装！"_s;

class StocktakeClass : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        Testing::AccountSetTest::SetUp();
        session().connectionString = m_path;
    }
    Component<IPD> create()
    {
        Component<IPD> created = createObject<IPD>(u"DovrakPD.clsPD"_s);
        EXPECT_TRUE(created) << "DovrakPD offers clsPD";
        return created;
    }
    Bills::BillComponent &component() { return Bills::BillComponent::of(Stocktake::StocktakeBill); }
};

TEST_F(StocktakeClass, IsCreatedByClassIdentityWithTheStocktakeKind)
{
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    const Bills::BillKind &kind = component().kind();
    EXPECT_EQ(kind.type, 5);
    EXPECT_EQ(component().billName(), u"盘点单"_s);
    EXPECT_EQ(kind.viewName, u"vPD"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightEntry), u"C01"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightCheck), u"C02"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightPrint), u"C03"_s);
    EXPECT_EQ(kind.rightCode(Bills::RightQuery), u"C20"_s);
    EXPECT_EQ(kind.classIdentity, u"DovrakPD.clsPD"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(StocktakeClass, TakesTheBillNameOfTheAccountSet)
{
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '库存盘点' WHERE ftypeid = 5"_s);
    ASSERT_TRUE(create());
    EXPECT_EQ(component().billName(), u"库存盘点"_s);

    // A row without a name leaves the kind's own: every window has a title.
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = NULL WHERE ftypeid = 5"_s);
    ASSERT_TRUE(create());
    EXPECT_EQ(component().billName(), u"盘点单"_s);
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 5"_s);
    ASSERT_TRUE(create());
    EXPECT_EQ(component().billName(), u"盘点单"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(StocktakeClass, KeepsItsPropertiesPerInstance)
{
    const Component<IPD> first = create();
    const Component<IPD> second = create();
    ASSERT_TRUE(first && second);
    first->setBillName(u"盘点"_s);
    first->setStrAppPath(u"/opt/dovrak"_s);
    first->setUserRight(u",C01,"_s);
    first->setReturnString(u"12,15"_s);
    first->setReturnString1(u"3,1"_s);
    EXPECT_EQ(first->billName(), u"盘点"_s);
    EXPECT_EQ(first->strAppPath(), u"/opt/dovrak"_s);
    EXPECT_EQ(first->UserRight(), u",C01,"_s);
    EXPECT_EQ(first->ReturnString(), u"12,15"_s);
    EXPECT_EQ(first->ReturnString1(), u"3,1"_s);
    for (const QString &value : {second->billName(), second->strAppPath(), second->UserRight(), second->ReturnString(),
                                 second->ReturnString1()})
        EXPECT_TRUE(value.isEmpty());
    EXPECT_EQ(component().billName(), u"盘点单"_s) << "billName is the instance's, not the windows' title";
}

TEST_F(StocktakeClass, TakesTheReceiptComponentsCallerTokens)
{
    EXPECT_EQ(CallerToken::Stocktake_newInfo, CallerToken::Receipt_newInfo);
    EXPECT_EQ(CallerToken::Stocktake_findInfo, CallerToken::Receipt_findInfo);
    EXPECT_EQ(CallerToken::Stocktake_findInfo1, CallerToken::Receipt_findInfo);
    EXPECT_NE(CallerToken::Stocktake_newInfo, CallerToken::Stocktake_findInfo);
}

TEST_F(StocktakeClass, AWrongCallerTokenDoesNothing)
{
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    component().selectMode = 0;
    EXPECT_FALSE(pd->newInfo(CallerToken::Stocktake_findInfo));
    EXPECT_FALSE(pd->newInfo(u"In.clsCGIn.NewInfo/c2e5"));
    EXPECT_FALSE(pd->findInfo(CallerToken::Stocktake_newInfo));
    EXPECT_FALSE(pd->findInfo1(CallerToken::Stocktake_newInfo, QString()));
    EXPECT_EQ(component().selectMode, 0) << "a refused findInfo1 changes no state";
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(StocktakeClass, TheSelectionsHandBackTheListsAndStayInSelectionMode)
{
    const Component<IPD> first = create();
    const Component<IPD> second = create();
    ASSERT_TRUE(first && second);
    component().selBillIds = u"12,12,15"_s;
    component().selEntryIds = u"3,4,1"_s;
    EXPECT_FALSE(second->findInfo1(CallerToken::Stocktake_findInfo1, u" and fstatus=1"_s));
    EXPECT_EQ(second->ReturnString(), u"12,12,15"_s);
    EXPECT_EQ(second->ReturnString1(), u"3,4,1"_s);
    EXPECT_TRUE(first->ReturnString().isEmpty()) << "the lists are the instance's own";
    EXPECT_EQ(component().selectMode, 1);

    EXPECT_TRUE(first->findInfo2(u"x' OR '1'='1"_s).isEmpty()) << "findInfo2 answers through the properties";
    EXPECT_EQ(first->ReturnString(), u"12,12,15"_s);
    EXPECT_EQ(component().selectMode, 2);
    first->findInfo(CallerToken::Stocktake_findInfo);
    EXPECT_EQ(component().selectMode, 2) << "findInfo keeps the selection mode";
    first->newInfo(CallerToken::Stocktake_newInfo);
    EXPECT_EQ(component().selectMode, 0);
    component().selectMode = 1;
    ASSERT_TRUE(create());
    EXPECT_EQ(component().selectMode, 0) << "creating the class leaves selection mode";
}

TEST_F(StocktakeClass, DownFromOrderTakesNoTokenAndKeepsItsIds)
{
    const Component<IPD> pd = create();
    ASSERT_TRUE(pd);
    component().selectMode = 1;
    EXPECT_FALSE(pd->downFromOrder(u"7,9"_s));
    EXPECT_EQ(component().selectMode, 0);
    const auto *object = qobject_cast<Stocktake::clsPD *>(pd.object());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->orderIds(), u"7,9"_s);
}

} // namespace
