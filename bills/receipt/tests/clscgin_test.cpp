/*
 * Tests the goods receipt class through its ICGIn interface, on instances that create() makes from
 * the class identity. Creating an instance fills the component state of bill type 1, which is
 * shared, so a test writes names and settings before it calls create(). The return strings and
 * other properties belong to the single instance. Calls that could open a window run under a
 * ModalCloser, whose count tells whether one was shown.
 */
#include "bills/core/billcomponent.h"
#include "common/db/connection.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/icgin.h"
#include "common/platform/settingsstore.h"
#include "common/session/session.h"
#include "common/session/sessionsettings.h"
#include "testsupport/billclasstesting.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"
#include "testsupport/writelockholder.h"

#include <QScopeGuard>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class ReceiptClass : public Testing::BillClassTest<ICGIn>
{
protected:
    ReceiptClass() : BillClassTest(u"DovrakIn.clsCGIn"_s) { }
};

TEST_F(ReceiptClass, IsCreatedByClassIdentityWithTheBillNameOfTheAccountSet)
{
    // The name and the price setting are stored first because the constructor reads them; changed
    // later, they would not reach this instance's component state.
    exec(u"UPDATE tblMaxBillNo SET fNewBillName = '采购单' WHERE ftypeid = 1"_s);
    SettingsStore::save(SessionSettings::App, SessionSettings::SectionSetup, u"gFPrice1"_s, u"1"_s);
    const Component<ICGIn> receipt = create();
    ASSERT_TRUE(receipt);
    EXPECT_EQ(Bills::BillComponent::of(1).billName(), u"采购单"_s);
    EXPECT_EQ(Bills::BillComponent::of(1).settings().fPrice1, 1);
    EXPECT_EQ(Bills::BillComponent::of(1).kind().viewName, u"vGIn"_s);
    EXPECT_EQ(Bills::BillComponent::of(1).kind().rightCode(Bills::RightEntry), u"A01"_s);
    EXPECT_FALSE(Bills::BillComponent::of(1).isOpen()) << "creation closes the connection again";
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
}

TEST_F(ReceiptClass, PropertiesReadBackWhatWasPutAndStartEmpty)
{
    const Component<ICGIn> receipt = create();
    const Component<ICGIn> other = create();
    ASSERT_TRUE(receipt && other);
    using Getter = QString (ICGIn::*)() const;
    using Setter = void (ICGIn::*)(const QString &);
    // Pairs of member pointers let the same checks run over each property.
    const std::pair<Getter, Setter> properties[] = {
        {&ICGIn::billName, &ICGIn::setBillName},         {&ICGIn::strAppPath, &ICGIn::setStrAppPath},
        {&ICGIn::ReturnString, &ICGIn::setReturnString}, {&ICGIn::ReturnString1, &ICGIn::setReturnString1},
        {&ICGIn::UserRight, &ICGIn::setUserRight},
    };
    int n = 0;
    for (const auto &[get, set] : properties) {
        EXPECT_TRUE((receipt.get()->*get)().isEmpty());
        // Each property gets its own value, 值1 to 值5, and is checked for emptiness before its
        // turn, so a setter that also wrote to a later property would be noticed.
        const QString value = u"值%1"_s.arg(++n);
        (receipt.get()->*set)(value);
        EXPECT_EQ((receipt.get()->*get)(), value);
        EXPECT_TRUE((other.get()->*get)().isEmpty()) << "each instance keeps its own";
    }
    // The loop has put 值1 into the instance's billName, yet the shared component still answers
    // with the bill kind's name.
    EXPECT_EQ(Bills::BillComponent::of(1).billName(), u"采购入库单"_s) << "billName is not the component's name";
}

TEST_F(ReceiptClass, AWrongCallerTokenDoesNothing)
{
    const Component<ICGIn> receipt = create();
    ASSERT_TRUE(receipt);
    // Filled beforehand because a selection starts by emptying both strings, so a call that got
    // past the token check would leave a trace.
    receipt->setReturnString(u"12"_s);
    receipt->setReturnString1(u"3"_s);
    const Testing::ModalCloser closer;
    EXPECT_FALSE(receipt->newInfo(u"in.clsCGIn.newInfo/c2e5"_s)) << "letter case counts";
    // Each method accepts only its own token. They return false after a valid call too, so the
    // window count and the kept strings are the real evidence.
    EXPECT_FALSE(receipt->newInfo(CallerToken::Receipt_findInfo));
    EXPECT_FALSE(receipt->findInfo(CallerToken::Receipt_newInfo));
    EXPECT_FALSE(receipt->findInfo1(CallerToken::Receipt_newInfo, QString()));
    EXPECT_TRUE(Testing::messages().messages().isEmpty());
    EXPECT_EQ(closer.closed(), 0) << "no window was shown";
    EXPECT_EQ(receipt->ReturnString(), u"12"_s) << "nothing was set";
    EXPECT_EQ(receipt->ReturnString1(), u"3"_s);
}

// 入库单 as the main window opens it: the class made, then its entry window for a new receipt.
TEST_F(ReceiptClass, OpeningOnASetAnotherProgramKeepsToItselfSaysItIsBusyNotMissing)
{
    // A short wait of 150 ms lets the attempts on the held database fail quickly. The guard below
    // restores the default even when an assertion ends the test early.
    Db::setBusyTimeout(150);
    const auto restore = qScopeGuard([] { Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds); });
    // The fixture's own connection is closed first, so that it does not get in the way of the
    // other program's hold on the file.
    closeDatabase();
    Testing::expectBusyNotMissing(m_path,
                                  {[](const QString &path) { session().connectionString = path; },
                                   [this] {
                                       const Testing::ModalCloser closer;
                                       // Creation must still yield an instance when the database
                                       // cannot be opened, and the entry window must still appear.
                                       const Component<ICGIn> receipt = create();
                                       ASSERT_TRUE(receipt);
                                       receipt->newInfo(CallerToken::Receipt_newInfo);
                                       EXPECT_EQ(closer.closed(), 1) << "the entry window was shown";
                                   },
                                   Db::MsgCannotOpen});
}

} // namespace
