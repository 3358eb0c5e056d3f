#include "bills/transfer/clsscout.h"

#include "bills/core/billcomponent.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"

namespace Dovrak::Transfer {

namespace {

constexpr int TransferBill = 9;

Bills::BillComponent &component()
{
    return Bills::BillComponent::of(TransferBill);
}

} // namespace

clsSCOut::clsSCOut()
{
    component().initialise();
}

bool clsSCOut::newInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Transfer_newInfo)
        return false;
    component().selectMode = 0;
    showNotInstalled();
    return false;
}

bool clsSCOut::findInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Transfer_findInfo)
        return false;
    showNotInstalled();
    return false;
}

bool clsSCOut::findInfo1(QStringView strSerialNo, const QString &strSql)
{
    Q_UNUSED(strSql);
    if (strSerialNo != CallerToken::Transfer_findInfo1)
        return false;
    component().selectMode = 1;
    showNotInstalled();
    // What the list window chose, or what the lists held before when nothing was chosen.
    m_returnString = component().selBillIds;
    m_returnString1 = component().selEntryIds;
    return false;
}

} // namespace Dovrak::Transfer
