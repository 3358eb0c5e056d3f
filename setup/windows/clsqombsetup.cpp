#include "setup/windows/clsqombsetup.h"

#include "setup/core/mdlmain.h"
#include "setup/windows/frminoutport.h"
#include "setup/windows/frmmainbillself.h"

#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/platform/messages.h"
#include "common/session/session.h"

#include <QApplication>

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
        frmMainBillSelf designer(storedSelfBill(), session().connectionString, QApplication::activeWindow());
        designer.exec();
    }
    mdlMain::closeDB();
    return false;
}

bool clsQOMBSetup::selfResult(QStringView strSerialNo)
{
    return notInstalledCall(strSerialNo, CallerToken::Setup_selfResult);
}

bool clsQOMBSetup::selfResult1(QStringView strSerialNo)
{
    return notInstalledCall(strSerialNo, CallerToken::Setup_selfResult1);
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
        frmInOutport wizard(session().connectionString, QApplication::activeWindow());
        wizard.exec();
    }
    mdlMain::closeDB();
    return false;
}

} // namespace Dovrak::Setup
