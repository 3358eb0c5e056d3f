#pragma once

#include "bills/core/billselection.h"
#include "bills/windows/billclass.h"
#include "common/platform/interfaces/ipd.h"
#include "common/stock/billtypes.h"

#include <QObject>
#include <QString>

namespace Dovrak::Stocktake {

// The stocktake bill type (盘点单).
inline constexpr int StocktakeBill = Stock::BillTypeId::Stocktake;

using PDBase = Bills::SelectionRememberingClass<Bills::BillClassPropertiesEx<IPD>>;

// clsPD of DovrakPD: the public class of the stocktaking component. Creating it reads the session
// values and the stocktake kind's bill name into the component state (Bills::BillComponent of bill
// type 5) and leaves selection mode; newInfo opens the entry window for a new stocktake, findInfo
// the query window, findInfo1 and findInfo2 the query window in selection mode and hand the chosen
// bill and line ids back in ReturnString and ReturnString1. Selection mode lasts until the class is
// created again or newInfo or downFromOrder runs, so that findInfo after findInfo1 still selects;
// the mode and the lists last chosen are kept for the loaded component in selectionMemory.
//
//   Component<IPD> pd = createObject(ClassIds::DovrakPD::clsPD);
//   pd->setStrAppPath(gAppPath());
//   pd->newInfo(CallerToken::Stocktake_newInfo);
class clsPD : public QObject, public PDBase
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBillComponent Dovrak::IBillComponentEx)

public:
    clsPD();

    bool downFromOrder(const QString &strInterIds) override;
    QString findInfo2(const QString &strSql) override;

    // The argument of the last downFromOrder (kept, as the class keeps it, and not used).
    const QString &orderIds() const { return m_orderIds; }

private:
    QString m_orderIds;
};

// What the stocktaking component's class remembers of its selections while the component is loaded,
// shared by every instance.
Bills::SelectionMemory &selectionMemory();

} // namespace Dovrak::Stocktake
