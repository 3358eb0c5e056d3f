#include "bills/transfer/clsscout.h"

#include "bills/core/billcomponent.h"
#include "bills/windows/entrywindow.h"
#include "bills/windows/querywindow.h"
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

// The query and list windows in the mode the class remembers: selection mode lasts until the class
// is created again or newInfo runs, so that findInfo after findInfo1 also selects. What a selection
// list hands back is remembered as well.
void showQuery()
{
    Bills::SelectionMemory &memory = selectionMemory();
    memory.take(Bills::showQueryWindow(Bills::QueryContext(TransferBill, memory.mode)));
}

} // namespace

Bills::SelectionMemory &selectionMemory()
{
    static Bills::SelectionMemory memory;
    return memory;
}

clsSCOut::clsSCOut()
{
    component().initialise();
    selectionMemory().mode = Bills::ListMode::Normal;
}

bool clsSCOut::newInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Transfer_newInfo)
        return false;
    selectionMemory().mode = Bills::ListMode::Normal;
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
    selectionMemory().mode = Bills::ListMode::PushDown;
    showQuery();
    // What the list window chose, or what the lists held before when no list was opened.
    const Bills::Selection &lists = selectionMemory().lists;
    m_returnString = lists.billIdList();
    m_returnString1 = lists.entryIdList();
    return false;
}

} // namespace Dovrak::Transfer

#include "moc_clsscout.cpp"
