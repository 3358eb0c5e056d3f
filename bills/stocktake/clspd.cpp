#include "bills/stocktake/clspd.h"

#include "common/platform/callertokens.h"

namespace Dovrak::Stocktake {

Bills::SelectionMemory &selectionMemory()
{
    static Bills::SelectionMemory memory;
    return memory;
}

clsPD::clsPD()
    : PDBase(StocktakeBill, selectionMemory(),
             {CallerToken::Stocktake_newInfo, CallerToken::Stocktake_findInfo, CallerToken::Stocktake_findInfo1})
{ }

bool clsPD::downFromOrder(const QString &strInterIds)
{
    // What a bill opened from an order should carry over is settled nowhere: the ids are kept only.
    m_orderIds = strInterIds;
    windows().openNewBill();
    return false;
}

QString clsPD::findInfo2(const QString &strSql)
{
    // As findInfo1, without a caller token; the condition is not applied either.
    Q_UNUSED(strSql);
    selectLines();
    return QString();
}

} // namespace Dovrak::Stocktake

#include "moc_clspd.cpp"
