#include "bills/receipt/clscgin.h"

#include "bills/core/billcomponent.h"
#include "bills/windows/entrywindow.h"
#include "bills/windows/querywindow.h"
#include "common/platform/callertokens.h"
#include "common/stock/billtypes.h"
#include "common/ui/dialogowner.h"

#include <QTimer>

namespace Dovrak::Receipt {

namespace {

constexpr int ReceiptBill = Stock::BillTypeId::Receipt;

Bills::BillComponent &component()
{
    return Bills::BillComponent::of(ReceiptBill);
}

// The entry window with a new receipt, not from a list: it returns when the user closes it.
void showEntry()
{
    Bills::BillContext context(ReceiptBill, Bills::BillMode::New);
    Bills::showEntryWindow(context, dialogOwner());
}

// What a selection may list: checked receipts that are not cancelled. The query window fixes its
// state lists to 审核 and 正常 in a selection as well; this bound condition holds whatever they show.
Query::Condition selectableBills()
{
    return Query::equals(QStringLiteral("fstatus"), 1) && Query::equals(QStringLiteral("fcancellation"), 0);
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
    showEntry();
    return false;
}

bool clsCGIn::downFromOrder(const QString &strInterIds)
{
    Q_UNUSED(strInterIds);
    // The call returns at once; the window opens when control is back in the event loop.
    QTimer::singleShot(0, [] { showEntry(); });
    return false;
}

bool clsCGIn::findInfo(QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::Receipt_findInfo)
        return false;
    // Always a normal query: a selection of an earlier call does not carry over.
    Bills::showQueryWindow(Bills::QueryContext(ReceiptBill, Bills::ListMode::Normal));
    return false;
}

bool clsCGIn::findInfo1(QStringView strSerialNo, const QString &strSql)
{
    Q_UNUSED(strSql);
    if (strSerialNo != CallerToken::Receipt_findInfo1)
        return false;
    select(Bills::ListMode::Append);
    return false;
}

QString clsCGIn::findInfo2(const QString &strSql)
{
    Q_UNUSED(strSql);
    select(Bills::ListMode::PushDown);
    return QString();
}

void clsCGIn::select(Bills::ListMode mode)
{
    // The lists start empty, so that closing the windows without a choice hands back nothing, not
    // what an earlier call left.
    setReturnLists(Bills::Selection());
    const std::optional<Bills::Selection> chosen = Bills::showQueryWindow(
        Bills::QueryContext(ReceiptBill, mode, selectableBills()));
    if (chosen)
        setReturnLists(*chosen);
}

} // namespace Dovrak::Receipt

#include "moc_clscgin.cpp"
