// The main window's commands open the administration windows after their rights check.

#include "main/windows/admin/adminwindows.h"
#include "main/windows/admin/tests/admintesting.h"
#include "main/windows/frmmain.h"
#include "main/windows/programwindows.h"
#include "testsupport/modal.h"

#include "common/session/session.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QDialog>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

class AdminCommands : public AdminWindowTest
{
protected:
    void SetUp() override
    {
        AdminWindowTest::SetUp();
        installAdminWindows();
    }
    void TearDown() override
    {
        ProgramWindows::clear();
        AdminWindowTest::TearDown();
    }
    // Runs the entry and returns the name of the modal window it opened (closed at once), if any.
    static QString run(frmMain &main, const QString &entry)
    {
        QString opened;
        whenOpen<QDialog>([&opened](QDialog *window) {
            opened = window->objectName();
            window->reject();
        });
        messages().clear();
        main.action(entry)->trigger();
        // A refused command opened nothing: the waiting check is dropped with the next one's.
        return opened;
    }
};

} // namespace

TEST_F(AdminCommands, EachEntryOpensItsWindow)
{
    frmMain main;
    const std::pair<const char16_t *, const char16_t *> entries[] = {
        {u"MenuStockInfo", u"frmStockInfo"},
        {u"MenuBillNoManage", u"frmBillNoManage"},
        {u"MenuLossBillNoSetup", u"frmLossBillNo"},
        {u"MenuBillModule", u"frmBillPrint"},
        {u"MenuInitItem", u"frmInit"},
    };
    for (const auto &[entry, window] : entries) {
        EXPECT_EQ(run(main, QString::fromUtf16(entry)), QString::fromUtf16(window)) << QString::fromUtf16(entry).toStdString();
        EXPECT_TRUE(messages().texts().isEmpty());
    }
}

TEST_F(AdminCommands, ANormalUserNeedsTheRight)
{
    addUser(m_path, u"李四"_s, QString(), {u"W01"_s});
    logIn(u"李四"_s);
    frmMain main;
    EXPECT_EQ(run(main, u"MenuLossBillNoSetup"_s), u"frmLossBillNo"_s);
    for (const QString &entry : {u"MenuBillModule"_s, u"MenuInitItem"_s}) {
        main.action(entry)->trigger();
        EXPECT_EQ(messages().texts(), QStringList{MsgNoRight}) << entry.toStdString();
        messages().clear();
    }
    flushDeletes();
}
