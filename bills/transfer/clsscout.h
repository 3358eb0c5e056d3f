#pragma once

#include "bills/core/billselection.h"
#include "bills/windows/billclass.h"
#include "common/platform/interfaces/iscout.h"

#include <QObject>

namespace Dovrak::Transfer {

using SCOutBase = Bills::SelectionRememberingClass<Bills::BillClassProperties<ISCOut>>;

// clsSCOut of DovrakDB: the public class of the warehouse transfer component. Creating it reads the
// session values and the transfer kind's bill name into the component state (Bills::BillComponent
// of bill type 9); newInfo opens the entry window for a new bill, findInfo the query window,
// findInfo1 the query window in selection mode and hands the chosen bill and line ids back in
// ReturnString and ReturnString1. Each method compares its caller token first and does nothing on
// a mismatch. newInfo shows the entry window modally, findInfo and findInfo1 the query window.
// Selection mode and the lists last chosen are kept for the loaded component (selectionMemory):
// creating the class or newInfo leave selection mode, so that findInfo after findInfo1 still selects,
// and findInfo1 closed before any list opened hands back the lists as they were.
class clsSCOut : public QObject, public SCOutBase
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBillComponent)

public:
    clsSCOut();
};

// What the transfer component's class remembers of its selections while the component is loaded,
// shared by every instance.
Bills::SelectionMemory &selectionMemory();

} // namespace Dovrak::Transfer
