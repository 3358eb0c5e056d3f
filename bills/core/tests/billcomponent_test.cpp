/*
 * Drives the per-kind bill component that of() hands out, on a real account set file, mainly for
 * kind 9. A test puts the connection path, the user and the stored settings in place first, then
 * calls initialise() and reads back the name, the settings and the messages shown. Repeated of(9)
 * calls see what an earlier initialise() left, so the component's state outlasts the expression
 * that fetched it. The connection has its own cycle of openDB(), engine() and closeDB().
 */
#include "bills/core/billcomponent.h"
#include "bills/core/billengine.h"
#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class BillComponentTest : public Testing::AccountSetTest
{
protected:
    void TearDown() override
    {
        // Closed before the base class takes the account set down, as the component may still hold
        // a connection to it. A failed ASSERT leaves a test early, past its own closeDB(), so the
        // closing has to be here too.
        Bills::BillComponent::of(9).closeDB();
        Testing::AccountSetTest::TearDown();
    }
    void setup(const QString &key, const QString &value)
    {
        SettingsStore::save(SessionSettings::App, SessionSettings::SectionSetup, key, value);
    }
};

TEST_F(BillComponentTest, CreatingTheClassReadsTheSessionAndTheBillName)
{
    session().connectionString = m_path;
    session().loginUserId = u"4"_s;
    session().loginUserName = u"张三"_s;
    setup(u"gIsUpdateBillNo"_s, u"1"_s);
    setup(u"gYXFKC"_s, u"1"_s);
    setup(u"gCurrentYear"_s, u"2024"_s);
    setup(u"gCurrentPeriod"_s, u"3"_s);
    // Text that is no number must not stop the reading: intPriceNumber is expected as 2 below,
    // while the well-formed settings around it still arrive.
    setup(u"intPriceNumber"_s, u"not a number"_s);
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '调拨' WHERE ftypeid = 9"_s);

    Bills::BillComponent &component = Bills::BillComponent::of(9);
    component.initialise();
    EXPECT_EQ(component.billName(), u"调拨"_s);
    EXPECT_EQ(component.settings().loginUserName, u"张三"_s);
    EXPECT_EQ(component.settings().intPriceNumber, 2) << "a value that is no number reads as the default";
    EXPECT_EQ(component.settings().msgTitle, u"Velno进销存"_s);
    // saveOptions() turns the stored texts into typed values: user id "4" becomes 4, and "2024"
    // and "3" become year and period. The two settings stored as "1" show up as the two true
    // flags; reuseFreedSerials is written nowhere in this test and stays false.
    const Bills::SaveOptions options = component.settings().saveOptions();
    EXPECT_TRUE(options.typedNumbers);
    EXPECT_TRUE(options.negativeStockRefused);
    EXPECT_FALSE(options.reuseFreedSerials);
    EXPECT_EQ(options.operatorId, 4);
    EXPECT_EQ(options.year, 2024);
    EXPECT_EQ(options.period, 3);
    EXPECT_FALSE(component.isOpen()) << "the connection is closed again";
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(BillComponentTest, AnEmptyOrMissingNameKeepsTheKindsName)
{
    session().connectionString = m_path;
    // A NULL name and a deleted row are two separate cases. Both must end at 调拨单, and neither
    // counts as an error, so no message may appear.
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = NULL WHERE ftypeid = 9"_s);
    Bills::BillComponent::of(9).initialise();
    EXPECT_EQ(Bills::BillComponent::of(9).billName(), u"调拨单"_s);
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 9"_s);
    Bills::BillComponent::of(9).initialise();
    EXPECT_EQ(Bills::BillComponent::of(9).billName(), u"调拨单"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(BillComponentTest, AnAccountSetThatCannotBeOpenedIsReported)
{
    // The suffix makes a path at which the fixture has put no file. The failure is shown as a
    // message, yet the component stays usable with the kind's own name.
    session().connectionString = m_path + u".missing"_s;
    Bills::BillComponent::of(9).initialise();
    EXPECT_EQ(Bills::BillComponent::of(9).billName(), u"调拨单"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"数据库文件不存在或读取错误!"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Error);
}

TEST_F(BillComponentTest, WithoutAnAccountSetNothingIsReadOrShown)
{
    // The new name is a probe: this test sets no connectionString, so if the account set were read
    // all the same, billName() would give 调拨 instead of 调拨单.
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '调拨' WHERE ftypeid = 9"_s);
    Bills::BillComponent::of(9).initialise();
    EXPECT_EQ(Bills::BillComponent::of(9).billName(), u"调拨单"_s);
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(BillComponentTest, TheEngineBelongsToTheOpenConnection)
{
    session().connectionString = m_path;
    Bills::BillComponent &component = Bills::BillComponent::of(9);
    component.initialise();
    ASSERT_TRUE(component.openDB().ok());
    EXPECT_TRUE(component.openDB().ok()) << "an open connection is kept";
    // The address is kept to prove that the next initialise() neither closes the connection nor
    // replaces the engine. In the first test initialise() leaves the connection closed; here it
    // finds one open and must leave it so.
    Bills::BillEngine *engine = &component.engine();
    component.initialise();
    EXPECT_TRUE(component.isOpen()) << "creating another instance leaves a window's connection open";
    EXPECT_EQ(&component.engine(), engine);
    // The test saves no bill, so cancelling id 1 has to come back with an error.
    EXPECT_EQ(engine->cancelBill({1}).error(), u"数据读取错误！"_s);
    component.closeDB();
    EXPECT_FALSE(component.isOpen());
}

TEST_F(BillComponentTest, RightsAreTheKindsLetterAndTwoDigits)
{
    // Kind 9 has the letter D, so right "01" is looked up as D01 and found in "d01" whatever the
    // case. D02 is not listed and is refused with a message. Kind 3 would need B01.
    session().rights = u",d01,D011,"_s;
    const Bills::BillComponent &component = Bills::BillComponent::of(9);
    EXPECT_TRUE(component.isHaveRight(u"01"_s));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_FALSE(component.isHaveRight(u"02"_s));
    EXPECT_EQ(Testing::messages().lastText(), u"您无此权限！请与系统管理员联系"_s);
    EXPECT_FALSE(Bills::BillComponent::of(3).isHaveRight(u"01"_s)) << "B01 is another kind's";
    // With userType 1 the list no longer decides: B03 is granted though the rights text has no
    // entry with B.
    session().userType = 1;
    EXPECT_TRUE(Bills::BillComponent::of(3).isHaveRight(u"03"_s));
}

} // namespace
