#include "bills/issue/clsscout.h"

#include "bills/core/billcomponent.h"
#include "bills/core/windows/entrywindow.h"
#include "bills/core/windows/querywindow.h"
#include "common/platform/callertokens.h"
#include "common/stock/billtypes.h"

#include <QApplication>

namespace Dovrak::Issue {

namespace {

constexpr int IssueBill = Stock::BillTypeId::Issue;

Bills::BillComponent &component()
{
    return Bills::BillComponent::of(IssueBill);
}

// The query and list windows in the mode the component is in: selection mode lasts until the class
// is created again or newInfo runs, so that findInfo after findInfo1 also selects.
void showQuery()
{
    Bills::QueryContext context(IssueBill, component().selectMode == 1 ? Bills::ListMode::PushDown : Bills::ListMode::Normal);
    Bills::showQueryWindow(context, QApplication::activeWindow());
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
    // A new bill, not from a list: the window returns when the user closes it.
    Bills::BillContext context(IssueBill, Bills::BillMode::New);
    Bills::showEntryWindow(context, QApplication::activeWindow());
    return false;
}

bool clsSCOut::findInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Issue_findInfo)
        return false;
    showQuery();
    return false;
}

bool clsSCOut::findInfo1(QStringView strSerialNo, const QString &strSql)
{
    // The condition is accepted and not applied, as the transfer component's.
    Q_UNUSED(strSql);
    if (strSerialNo != CallerToken::Issue_findInfo1)
        return false;
    component().selectMode = 1;
    showQuery();
    // What the list window chose, or what the lists held before when nothing was chosen.
    m_returnString = component().selBillIds;
    m_returnString1 = component().selEntryIds;
    return false;
}

} // namespace Dovrak::Issue
