/*
 * Opens the modal list window for an administrator whose caller token matches, on the connection
 * set beforehand through setDBConnection, and closes the database once the window has been left.
 */
#include "basicdata/windows/clshsxmmanage.h"

#include "basicdata/windows/frmhsxm.h"

#include "basicdata/core/mdlmain.h"

#include "common/platform/callertokens.h"
#include "common/platform/messages.h"
#include "common/session/rightscheck.h"
#include "common/session/session.h"
#include "common/ui/dialogowner.h"

namespace Dovrak::BasicData {

bool clsHSXMManage::mainInterface(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::HSXMManage_mainInterface)
        return false;
    if (!session().isAdmin()) {
        warning(MsgNoRight);
        return false;
    }
    CallContext call;
    call.connectionString = m_DBConnection;
    frmHSXM window(call, dialogOwner());
    if (window.getListInfo())
        window.exec();
    mdlMain::closeDB();
    // Every path returns false, so the result does not tell callers whether the window opened.
    return false;
}

} // namespace Dovrak::BasicData

#include "moc_clshsxmmanage.cpp"
