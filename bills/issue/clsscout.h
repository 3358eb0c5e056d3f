#pragma once

#include "bills/core/billselection.h"
#include "bills/windows/billclass.h"
#include "common/platform/interfaces/iscout.h"

#include <QObject>

namespace Dovrak::Issue {

using SCOutBase = Bills::SelectionRememberingClass<Bills::BillClassProperties<ISCOut>>;

// clsSCOut of DovrakOut: the public class of the material issue component (生产领料单, bill type 3).
// Creating it reads the session values and the issue kind's bill name (tblMaxBillNo.fNewBillName of
// type 3, "生产领料单" when there is none) into the component state (Bills::BillComponent of bill
// type 3) and leaves selection mode (kept in selectionMemory, as the transfer class keeps it);
// newInfo opens the entry window for a new bill, findInfo the query window, findInfo1 the query
// window in selection mode and hands the chosen bill and line ids back in ReturnString and
// ReturnString1. Each method compares its caller token first (the tokens of
// the transfer component's like-named methods) and does nothing on a mismatch. The main window
// checks the rights B01 and B20 before it calls newInfo and findInfo; the windows check B01, B02 and
// B03 for their own commands.
class clsSCOut : public QObject, public SCOutBase
{
    Q_OBJECT
    Q_INTERFACES(Dovrak::IBillComponent)

public:
    clsSCOut();
};

// What the issue component's class remembers of its selections while the component is loaded,
// shared by every instance.
Bills::SelectionMemory &selectionMemory();

} // namespace Dovrak::Issue
