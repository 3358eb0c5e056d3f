/*
 * Registers functions that open the administration windows modally over the caller, and offers the
 * question about unsaved changes.
 */
#include "main/windows/admin/adminwindows.h"

#include "main/windows/admin/frmbillnomanage.h"
#include "main/windows/admin/frmbillprint.h"
#include "main/windows/admin/frminit.h"
#include "main/windows/admin/frmlossbillno.h"
#include "main/windows/admin/frmstockinfo.h"
#include "main/windows/programwindows.h"

#include "common/platform/messages.h"

namespace Dovrak {

namespace {

// The window lives on the stack, so it is destroyed as soon as its dialog ends.
template<typename Window> void showModal(QWidget *caller)
{
    Window window(caller);
    window.exec();
}

} // namespace

void installAdminWindows()
{
    using namespace ProgramWindows;
    install(StockInfo, showModal<frmStockInfo>);
    install(BillNoManage, showModal<frmBillNoManage>);
    install(LossBillNo, showModal<frmLossBillNo>);
    install(BillPrint, [](QWidget *caller) {
        frmBillPrint window(caller);
        // A list that could not be read has said why: no empty window follows.
        if (window.isLoaded())
            window.exec();
    });
    install(Init, showModal<frmInit>);
}

// True means the caller may go on. Yes gives the result of save, so a failed save holds the caller
// back like Cancel; No goes on without saving.
bool settleChanges(const std::function<bool()> &save)
{
    switch (showMessage(MsgSaveChanges, MessageIcon::Question, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        return save();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

} // namespace Dovrak
