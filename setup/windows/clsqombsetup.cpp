#include "setup/windows/clsqombsetup.h"

#include "setup/core/mdlmain.h"
#include "setup/windows/frmbillresult.h"
#include "setup/windows/frminoutport.h"
#include "setup/windows/frmmainbillself.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/dialogowner.h"

namespace Dovrak::Setup {

namespace {

DesignTarget &storedSelfBill()
{
    static DesignTarget values;
    return values;
}

} // namespace

const DesignTarget &selfBillValues()
{
    return storedSelfBill();
}

bool clsQOMBSetup::selfBill(int intTypeId, const QString &strBillName, const QString &strViewName, const QString &strPre,
                            QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Setup_selfBill)
        return false;
    storedSelfBill() = {intTypeId, strBillName, strViewName, strPre};
    // The designer changes the schema of the account set: administrators only, whatever the menu shows.
    if (!session().isAdmin()) {
        warning(MsgNoRight);
        return false;
    }
    {
        frmMainBillSelf designer(storedSelfBill(), session().connectionString, dialogOwner());
        designer.exec();
    }
    mdlMain::closeDB();
    return false;
}

namespace {

// The chooser of one family of lists, for an administrator only (the set-up changes what every user's
// lists and query windows show).
void showListChooser(ListFamily family)
{
    if (!session().isAdmin()) {
        warning(MsgNoRight);
        return;
    }
    {
        frmBillResult chooser(family, session().connectionString, dialogOwner());
        chooser.exec();
    }
    mdlMain::closeDB();
}

} // namespace

bool clsQOMBSetup::selfResult(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Setup_selfResult)
        return false;
    showListChooser(ListFamily::Bills);
    return false;
}

bool clsQOMBSetup::selfResult1(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Setup_selfResult1)
        return false;
    showListChooser(ListFamily::Classes);
    return false;
}

bool clsQOMBSetup::imExportData(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Setup_imExportData)
        return false;
    // The import writes basic data and opening stock: administrators only, whatever the menu shows.
    if (!session().isAdmin()) {
        warning(MsgNoRight);
        return false;
    }
    {
        frmInOutport wizard(session().connectionString, dialogOwner());
        wizard.exec();
    }
    mdlMain::closeDB();
    return false;
}

} // namespace Dovrak::Setup

#include "moc_clsqombsetup.cpp"
