#include "bills/stocktake/clspd.h"

#include "bills/core/billcomponent.h"
#include "bills/windows/entrywindow.h"
#include "bills/windows/querywindow.h"
#include "common/platform/callertokens.h"

#include <QApplication>

namespace Dovrak::Stocktake {

namespace {

Bills::BillComponent &component()
{
    return Bills::BillComponent::of(StocktakeBill);
}

// A new stocktake, not from a list: the window returns when the user closes it.
void showEntry()
{
    selectionMemory().mode = Bills::ListMode::Normal;
    Bills::BillContext context(StocktakeBill, Bills::BillMode::New);
    Bills::showEntryWindow(context, QApplication::activeWindow());
}

// The query and list windows in the mode the class remembers: findInfo1 and findInfo2 select (下推)
// and the mode lasts until the class is created again or a new bill is opened. What a selection
// list hands back is remembered as well.
void showQuery()
{
    Bills::SelectionMemory &memory = selectionMemory();
    memory.take(Bills::showQueryWindow(Bills::QueryContext(StocktakeBill, memory.mode), QApplication::activeWindow()));
}

} // namespace

Bills::SelectionMemory &selectionMemory()
{
    static Bills::SelectionMemory memory;
    return memory;
}

clsPD::clsPD()
{
    component().initialise();
    selectionMemory().mode = Bills::ListMode::Normal;
}

bool clsPD::newInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Stocktake_newInfo)
        return false;
    showEntry();
    return false;
}

bool clsPD::downFromOrder(const QString &strInterIds)
{
    // What a bill opened from an order should carry over is settled nowhere: the ids are kept only.
    m_orderIds = strInterIds;
    showEntry();
    return false;
}

bool clsPD::findInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Stocktake_findInfo)
        return false;
    showQuery();
    return false;
}

bool clsPD::findInfo1(QStringView strSerialNo, const QString &strSql)
{
    // The condition is accepted and not applied: a caller's SQL text never enters a query.
    Q_UNUSED(strSql);
    if (strSerialNo != CallerToken::Stocktake_findInfo1)
        return false;
    select();
    return false;
}

QString clsPD::findInfo2(const QString &strSql)
{
    Q_UNUSED(strSql);
    select();
    return QString();
}

void clsPD::select()
{
    selectionMemory().mode = Bills::ListMode::PushDown;
    showQuery();
    // What the list window chose, or what the lists held before when no list was opened.
    const Bills::Selection &lists = selectionMemory().lists;
    m_returnString = lists.billIdList();
    m_returnString1 = lists.entryIdList();
}

} // namespace Dovrak::Stocktake

#include "moc_clspd.cpp"
