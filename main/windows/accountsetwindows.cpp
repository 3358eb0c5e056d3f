#include "main/windows/accountsetwindows.h"

#include "main/core/programdb.h"
#include "main/windows/frmbackuprestore.h"
#include "main/windows/frmbackuprestore1.h"
#include "main/windows/frmchangepassword.h"
#include "main/windows/frmlogin.h"
#include "main/windows/frmmain.h"
#include "main/windows/frmstockstartinfo.h"
#include "main/windows/frmuser.h"
#include "main/windows/mdlmain.h"
#include "main/windows/newstock.h"
#include "main/windows/programwindows.h"

#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/waitcursor.h"
#include "main/core/accountsets/compaction.h"

#include <QApplication>

namespace Dovrak {

namespace {

template<typename Window> void showModal(QWidget *caller)
{
    Window window(caller);
    window.exec();
}

// The user list opens only on the users it read: after a set that could not be read has been told
// (another program holds it), no empty list follows.
void showUsers(QWidget *caller)
{
    frmUser window(caller);
    if (window.isLoaded())
        window.exec();
}

// A successful restore hands over to a new login on the restored file; cancelling that login keeps
// the running session.
void restore(QWidget *caller)
{
    frmBackupRestore1 window(caller);
    if (window.exec() != QDialog::Accepted)
        return;
    const QString restored = window.restoredFile();
    Program::reLogin({false, restored});
}

// 账套整理压缩: the open account set is compacted in place with a safety copy, while the first
// status panel says so. Refused while another program has the set open.
void compact(QWidget *caller)
{
    auto *main = qobject_cast<frmMain *>(caller);
    const QString panelText = main ? main->statusPanel(1) : QString();
    if (main)
        main->setStatusPanel(1, AccountSets::MsgCompacting);
    AccountSets::FileStatus compacted;
    {
        const WaitCursor wait;
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        closeDB();
        compacted = AccountSets::compactAccountSet(session().accountSetFile, true);
    }
    if (compacted.ok())
        information(AccountSets::MsgCompacted);
    else if (compacted.kind == AccountSets::FileStatus::InUse)
        showMessage(AccountSets::MsgInUseCompact, MessageIcon::Warning, MessageButtons::Ok, compacted.error);
    else
        showMessage(compacted.message, MessageIcon::Warning, MessageButtons::Ok, compacted.error);
    if (main)
        main->setStatusPanel(1, panelText);
}

void newStock(QWidget *caller)
{
    const QString made = cmdNewStock_Click(caller);
    if (auto *login = qobject_cast<frmLogin *>(caller); login && !made.isEmpty())
        login->setAccountSetPath(made);
}

void startInformation(QWidget *caller)
{
    auto *login = qobject_cast<frmLogin *>(caller);
    if (!login)
        return;
    frmStockStartInfo window(login->accountSetPath(), login);
    window.exec();
}

} // namespace

void installAccountSetWindows()
{
    using namespace ProgramWindows;
    install(User, showUsers);
    install(ChangePassword, showModal<frmChangePassword>);
    install(BackupRestore, showModal<frmBackupRestore>);
    install(BackupRestore1, restore);
    install(DBZip, compact);
    install(NewStock, newStock);
    install(StockStartInfo, startInformation);
}

} // namespace Dovrak
