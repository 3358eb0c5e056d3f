#include "bills/issue/clsscout.h"

#include "bills/core/billcomponent.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"

namespace Dovrak::Issue {

namespace {

constexpr int IssueBill = 3;

Bills::BillComponent &component()
{
    return Bills::BillComponent::of(IssueBill);
}

} // namespace

clsSCOut::clsSCOut()
{
    component().initialise();
}

bool clsSCOut::newInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Issue_newInfo)
        return false;
    component().selectMode = 0;
    showNotInstalled();
    return false;
}

bool clsSCOut::findInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Issue_findInfo)
        return false;
    showNotInstalled();
    return false;
}

bool clsSCOut::findInfo1(QStringView strSerialNo, const QString &strSql)
{
    // The condition is accepted and not applied, as the transfer component's.
    Q_UNUSED(strSql);
    if (strSerialNo != CallerToken::Issue_findInfo1)
        return false;
    component().selectMode = 1;
    showNotInstalled();
    // What the list window chose, or what the lists held before when nothing was chosen.
    m_returnString = component().selBillIds;
    m_returnString1 = component().selEntryIds;
    return false;
}

} // namespace Dovrak::Issue
