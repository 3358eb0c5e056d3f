#include "bills/receipt/clscgin.h"

#include "bills/core/billcomponent.h"
#include "bills/core/windows/entrywindow.h"
#include "bills/core/windows/querywindow.h"
#include "common/platform/callertokens.h"

#include <QApplication>
#include <QTimer>

namespace Dovrak::Receipt {

namespace {

constexpr int ReceiptBill = 1;

// The selection modes of the component state: a normal query, 追加 (each chosen bill once) and 下推
// (each chosen line with its bill).
constexpr int NormalQuery = 0;
constexpr int AppendSelection = 1;
constexpr int PushDownSelection = 2;

Bills::BillComponent &component()
{
    return Bills::BillComponent::of(ReceiptBill);
}

// The entry window with a new receipt, not from a list: it returns when the user closes it.
void showEntry()
{
    Bills::BillContext context(ReceiptBill, Bills::BillMode::New);
    Bills::showEntryWindow(context, QApplication::activeWindow());
}

// What a selection may list: checked receipts that are not cancelled. The query window fixes its
// state lists to 审核 and 正常 in a selection as well; this bound condition holds whatever they show.
Query::Condition selectableBills()
{
    return Query::equals(QStringLiteral("fstatus"), 1) && Query::equals(QStringLiteral("fcancellation"), 0);
}

// The query window, and the list its OK opens, in the component's selection mode.
void showQuery()
{
    const int selectMode = component().selectMode;
    if (selectMode == AppendSelection)
        Bills::showQueryWindow(Bills::QueryContext(ReceiptBill, Bills::ListMode::Append, selectableBills()));
    else if (selectMode == PushDownSelection)
        Bills::showQueryWindow(Bills::QueryContext(ReceiptBill, Bills::ListMode::PushDown, selectableBills()));
    else
        Bills::showQueryWindow(Bills::QueryContext(ReceiptBill, Bills::ListMode::Normal));
}

} // namespace

clsCGIn::clsCGIn()
{
    component().initialise();
}

bool clsCGIn::newInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Receipt_newInfo)
        return false;
    component().selectMode = NormalQuery;
    showEntry();
    return false;
}

bool clsCGIn::downFromOrder(const QString &strInterIds)
{
    Q_UNUSED(strInterIds);
    component().selectMode = NormalQuery;
    // The call returns at once; the window opens when control is back in the event loop.
    QTimer::singleShot(0, [] { showEntry(); });
    return false;
}

bool clsCGIn::findInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Receipt_findInfo)
        return false;
    // A selection of an earlier call on this instance does not carry over into a normal query.
    component().selectMode = NormalQuery;
    showQuery();
    return false;
}

bool clsCGIn::findInfo1(QStringView strSerialNo, const QString &strSql)
{
    Q_UNUSED(strSql);
    if (strSerialNo != CallerToken::Receipt_findInfo1)
        return false;
    select(AppendSelection);
    return false;
}

QString clsCGIn::findInfo2(const QString &strSql)
{
    Q_UNUSED(strSql);
    select(PushDownSelection);
    return QString();
}

void clsCGIn::select(int selectMode)
{
    Bills::BillComponent &state = component();
    state.selectMode = selectMode;
    // Emptied before the windows open, so that closing them without a choice hands back nothing,
    // not what an earlier selection or list command left.
    state.selBillIds.clear();
    state.selEntryIds.clear();
    showQuery();
    m_returnString = state.selBillIds;
    m_returnString1 = state.selEntryIds;
}

} // namespace Dovrak::Receipt
