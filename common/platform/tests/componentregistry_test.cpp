/*
 * Creates component classes through the registry from real plugins and checks what comes back.
 * Identities go in either as plain text with the interface as template argument, or as declared
 * constants that carry their interface themselves. A creation that fails returns an empty pointer
 * and records one error message, so the tests read the message recorder alongside the pointers: an
 * empty recorder shows that nothing failed on the way, and a count shows that each refusal was
 * reported.
 */
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibasicinfo.h"
#include "common/platform/interfaces/ibillcomponent.h"
#include "common/platform/interfaces/icgin.h"
#include "common/platform/interfaces/ihsxmmanage.h"
#include "common/platform/interfaces/ijczl.h"
#include "common/platform/interfaces/ipd.h"
#include "common/platform/interfaces/iqombsetup.h"
#include "common/platform/interfaces/ireport.h"
#include "common/platform/interfaces/iscout.h"
#include "common/platform/interfaces/iselfreport.h"
#include "common/platform/interfaces/itimestock.h"

#include "testsupport/testenvironment.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// Adds the folder of test plugins to the search for the length of one test. The registry is
// reached through instance() and keeps its folders between tests, so TearDown puts back the
// ordinary folder alone; otherwise later tests in the same program could also find the fixture
// classes.
class ComponentRegistryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString bin = QCoreApplication::applicationDirPath();
        ComponentRegistry::instance().setSearchFolders({bin + u"/components"_s, bin + u"/test-components"_s});
    }
    void TearDown() override
    {
        ComponentRegistry::instance().setSearchFolders({QCoreApplication::applicationDirPath() + u"/components"_s});
    }
};

// Only whether an object came back is kept; the object itself is dropped at the end of the
// statement.
template<typename T> bool offers(const char *identity)
{
    return bool(createObject<T>(QString::fromLatin1(identity)));
}

} // namespace

TEST_F(ComponentRegistryTest, EveryPublicClassIsServedWithItsInterface)
{
    EXPECT_TRUE(offers<IBasicInfo>("DovrakJCZL.clsBasicInfo"));
    EXPECT_TRUE(offers<IJCZL>("DovrakJCZL.clsJCZL"));
    EXPECT_TRUE(offers<IHSXMManage>("DovrakJCZL.clsHSXMManage"));
    // DovrakDB and DovrakOut both serve a clsSCOut with the same interface, so the part before the
    // dot decides which one is created.
    EXPECT_TRUE(offers<ISCOut>("DovrakDB.clsSCOut"));
    EXPECT_TRUE(offers<ISCOut>("DovrakOut.clsSCOut"));
    EXPECT_TRUE(offers<ICGIn>("DovrakIn.clsCGIn"));
    EXPECT_TRUE(offers<IPD>("DovrakPD.clsPD"));
    EXPECT_TRUE(offers<ITimeStock>("DovrakTimeStock.clsTimeStock"));
    EXPECT_TRUE(offers<IReport>("DovrakReport.clsReport"));
    EXPECT_TRUE(offers<IQOMBSetup>("DovrakSetup.clsQOMBSetup"));
    EXPECT_TRUE(offers<ISelfReport>("DovrakSelfReport.clsSelfReport"));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(ComponentRegistryTest, EachCreateGivesANewInstance)
{
    auto first = createObject<ICGIn>(u"DovrakIn.clsCGIn"_s);
    auto second = createObject<ICGIn>(u"DovrakIn.clsCGIn"_s);
    ASSERT_TRUE(first && second);
    first->setStrAppPath(u"/opt/dovrak"_s);
    EXPECT_NE(first.get(), second.get());
    // The path was set on the first object only; a shared instance would show it here as well.
    EXPECT_EQ(second->strAppPath(), QString());
}

// Four ways to fail: a class its component does not know, one that is refused, one with a
// different interface and one from a foreign plugin. Each must leave exactly one error message,
// hence the count of 4.
TEST_F(ComponentRegistryTest, UnknownRefusedOrMismatchedClassesGiveAMessageNotACrash)
{
    EXPECT_FALSE(createObject<ICGIn>(u"DovrakIn.clsNoSuchClass"_s));
    EXPECT_FALSE(createObject<ICGIn>(u"Fixture.clsRefused"_s));
    EXPECT_FALSE(createObject<ICGIn>(u"Fixture.clsGood"_s));    // serves ITimeStock, not ICGIn
    EXPECT_FALSE(createObject<ICGIn>(u"Fixture.clsForeign"_s)); // not one of our plugins
    EXPECT_EQ(Testing::messages().messages().size(), 4);
    for (const Message &m : Testing::messages().messages())
        EXPECT_EQ(m.icon, MessageIcon::Error);
    // The same class is created once the right interface is asked for, so its failure above came
    // from the interface and not from the plugin.
    EXPECT_TRUE(createObject<ITimeStock>(u"Fixture.clsGood"_s));
}

TEST_F(ComponentRegistryTest, MethodsCheckTheirCallerToken)
{
    auto receipt = createObject<ICGIn>(u"DovrakIn.clsCGIn"_s);
    ASSERT_TRUE(receipt);
    EXPECT_FALSE(receipt->newInfo(u"wrong token"));
    EXPECT_FALSE(receipt->newInfo(CallerToken::Receipt_findInfo)); // another method's token
    // A wrong token is turned away silently with false, unlike a failed creation, which records an
    // error.
    EXPECT_TRUE(Testing::messages().messages().isEmpty());

    auto report = createObject<IReport>(u"DovrakReport.clsReport"_s);
    ASSERT_TRUE(report);
    // Another method's token opens nothing and says nothing.
    EXPECT_FALSE(report->inOutDaily(CallerToken::Report_inOutDateReport));
    EXPECT_FALSE(report->goodsBillInOutSum(u"wrong token"));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

// The declared identities are the published texts, and each creates its class through the
// interface it names.
TEST_F(ComponentRegistryTest, DeclaredIdentitiesCreateTheirClassesByTheirTexts)
{
    using namespace ClassIds;
    // The right-hand texts are spelled out on purpose rather than derived from the constants, so
    // that a changed constant shows up as a difference.
    const std::pair<QStringView, const char *> texts[] = {
        {DovrakJCZL::clsBasicInfo.text, "DovrakJCZL.clsBasicInfo"},
        {DovrakJCZL::clsJCZL.text, "DovrakJCZL.clsJCZL"},
        {DovrakJCZL::clsHSXMManage.text, "DovrakJCZL.clsHSXMManage"},
        {DovrakDB::clsSCOut.text, "DovrakDB.clsSCOut"},
        {DovrakOut::clsSCOut.text, "DovrakOut.clsSCOut"},
        {DovrakIn::clsCGIn.text, "DovrakIn.clsCGIn"},
        {DovrakPD::clsPD.text, "DovrakPD.clsPD"},
        {DovrakTimeStock::clsTimeStock.text, "DovrakTimeStock.clsTimeStock"},
        {DovrakReport::clsReport.text, "DovrakReport.clsReport"},
        {DovrakSetup::clsQOMBSetup.text, "DovrakSetup.clsQOMBSetup"},
        {DovrakSelfReport::clsSelfReport.text, "DovrakSelfReport.clsSelfReport"},
    };
    for (const auto &[declared, text] : texts)
        EXPECT_EQ(declared.toString(), QString::fromLatin1(text));

    // No interface is given here: it comes from the type of the constant. A constant tied to an
    // interface its class does not serve would give an empty pointer.
    EXPECT_TRUE(createObject(DovrakJCZL::clsBasicInfo));
    EXPECT_TRUE(createObject(DovrakJCZL::clsJCZL));
    EXPECT_TRUE(createObject(DovrakJCZL::clsHSXMManage));
    EXPECT_TRUE(createObject(DovrakDB::clsSCOut));
    EXPECT_TRUE(createObject(DovrakOut::clsSCOut));
    EXPECT_TRUE(createObject(DovrakIn::clsCGIn));
    EXPECT_TRUE(createObject(DovrakPD::clsPD));
    EXPECT_TRUE(createObject(DovrakTimeStock::clsTimeStock));
    EXPECT_TRUE(createObject(DovrakReport::clsReport));
    EXPECT_TRUE(createObject(DovrakSetup::clsQOMBSetup));
    EXPECT_TRUE(createObject(DovrakSelfReport::clsSelfReport));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_TRUE(u"DovrakIn.clsCGIn"_s == DovrakIn::clsCGIn);
    // The whole text is compared, so the same class name under another component is not equal.
    EXPECT_FALSE(u"DovrakPD.clsCGIn"_s == DovrakIn::clsCGIn);
}

// The four bill classes share one interface; the receipt and stocktake classes have the wider one
// besides, and the transfer and issue classes do not claim it.
TEST_F(ComponentRegistryTest, EveryBillClassIsABillComponent)
{
    using namespace ClassIds;
    for (const QStringView identity :
         {DovrakDB::clsSCOut.text, DovrakOut::clsSCOut.text, DovrakIn::clsCGIn.text, DovrakPD::clsPD.text})
        EXPECT_TRUE(createObject<IBillComponent>(identity.toString())) << qPrintable(identity.toString());
    EXPECT_TRUE(createObject<IBillComponentEx>(DovrakIn::clsCGIn.toString()));
    EXPECT_TRUE(createObject<IBillComponentEx>(DovrakPD::clsPD.toString()));
    // This check has to come before the two requests below, which are meant to fail and leave
    // messages of their own.
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_FALSE(createObject<IBillComponentEx>(DovrakDB::clsSCOut.toString()));
    EXPECT_FALSE(createObject<IBillComponentEx>(DovrakOut::clsSCOut.toString()));
    // One message for each of the two refused requests; the successful ones above added nothing.
    EXPECT_EQ(Testing::messages().messages().size(), 2);
}
