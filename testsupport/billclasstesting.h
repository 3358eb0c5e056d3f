#pragma once

#include "bills/core/billcontext.h"
#include "bills/windows/billlistgrid.h"
#include "bills/windows/frmmainbill.h"
#include "bills/windows/frmmainbillfind.h"
#include "bills/windows/frmmainbillresult.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/ibillcomponent.h"
#include "common/session/session.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"

#include <QString>

#include <gtest/gtest.h>

// The tests of the bill kinds' public classes (dovrak_testsupport_bills): a fixture that creates the
// class by its identity on the test's account set, and the window steps those tests share.
//
//   class IssueClass : public Testing::BillClassTest<ISCOut>
//   {
//   protected:
//       IssueClass() : BillClassTest(u"DovrakOut.clsSCOut"_s) { }
//   };
//   TEST_F(IssueClass, …) { const Component<ISCOut> scout = create(); ASSERT_TRUE(scout); … }
namespace Dovrak::Testing {

// A test of the public class `identity` on a new account set that the session works on.
template<typename Interface> class BillClassTest : public AccountSetTest
{
protected:
    explicit BillClassTest(const QString &identity) : m_identity(identity) { }

    void SetUp() override
    {
        AccountSetTest::SetUp();
        session().connectionString = m_path;
    }
    // A new instance of the class, created through the component registry as the program does; the
    // test fails when the component does not offer it.
    Component<Interface> create()
    {
        Component<Interface> created = createObject<Interface>(m_identity);
        EXPECT_TRUE(created) << "a component offers " << qPrintable(m_identity);
        return created;
    }

private:
    QString m_identity;
};

// The properties of a new instance start empty and read back what is put in them: `rights` in
// UserRight, bill and line ids in ReturnString and ReturnString1.
inline void expectPropertiesReadBack(IBillComponent &instance, const QString &rights)
{
    EXPECT_TRUE(instance.ReturnString().isEmpty());
    EXPECT_TRUE(instance.ReturnString1().isEmpty());
    EXPECT_TRUE(instance.UserRight().isEmpty());
    instance.setUserRight(rights);
    instance.setReturnString(QStringLiteral("12,15"));
    instance.setReturnString1(QStringLiteral("3,1"));
    EXPECT_EQ(instance.UserRight(), rights);
    EXPECT_EQ(instance.ReturnString(), QStringLiteral("12,15"));
    EXPECT_EQ(instance.ReturnString1(), QStringLiteral("3,1"));
}

// Closes the entry window as soon as it is shown, noting its caption and mode.
inline void closeEntryWindowWhenShown(QString *caption, Bills::BillMode *mode)
{
    whenOpen<Bills::frmMainBill>([caption, mode](Bills::frmMainBill *window) {
        *caption = window->windowTitle();
        *mode = window->context().mode;
        window->reject();
    });
}

// In the query window of a selection (下推): OK, and in the list it opens every one of the `lines`
// line rows selected and pushed down.
inline void pushDownEveryLine(Bills::frmMainBillFind *window, int lines)
{
    EXPECT_EQ(window->context().mode, Bills::ListMode::PushDown);
    whenOpen<Bills::frmMainBillResult>([lines](Bills::frmMainBillResult *list) {
        ASSERT_EQ(list->lineRows(), lines);
        list->grid()->selectAll();
        list->MenuEditDown_Click();
    });
    window->cmdXPOK_Click();
}

} // namespace Dovrak::Testing
