#include "bills/transfer/clsscout.h"

#include "bills/core/billcomponent.h"
#include "bills/core/windows/entrywindow.h"
#include "bills/core/windows/querywindow.h"
#include "common/platform/callertokens.h"
#include "common/platform/componentregistry.h"
#include "common/stock/billtypes.h"

#include <QApplication>

namespace Dovrak::Transfer {

namespace {

constexpr int TransferBill = Stock::BillTypeId::Transfer;

Bills::BillComponent &component()
{
    return Bills::BillComponent::of(TransferBill);
}

// The query and list windows in the mode the component is in: selection mode lasts until the class
// is created again or newInfo runs, so that findInfo after findInfo1 also selects.
void showQuery()
{
    Bills::QueryContext context;
    context.billType = TransferBill;
    context.mode = component().selectMode == 1 ? Bills::ListMode::PushDown : Bills::ListMode::Normal;
    Bills::showQueryWindow(context);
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
    // A new bill, not from a list: the window returns when the user closes it.
    Bills::BillContext context(TransferBill, Bills::BillMode::New);
    Bills::showEntryWindow(context, QApplication::activeWindow());
    return false;
}

bool clsSCOut::findInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Transfer_findInfo)
        return false;
    showQuery();
    return false;
}

bool clsSCOut::findInfo1(QStringView strSerialNo, const QString &strSql)
{
    // The condition is accepted and not applied: the selection comes from the query window's criteria.
    Q_UNUSED(strSql);
    if (strSerialNo != CallerToken::Transfer_findInfo1)
        return false;
    component().selectMode = 1;
    showQuery();
    // What the list window chose, or what the lists held before when nothing was chosen.
    m_returnString = component().selBillIds;
    m_returnString1 = component().selEntryIds;
    return false;
}

} // namespace Dovrak::Transfer
