/*
 * Runs the entry window modally on the caller's context until the user closes it.
 */
#include "bills/core/windows/entrywindow.h"

#include "bills/core/windows/frmmainbill.h"

namespace Dovrak::Bills {

void showEntryWindow(BillContext &context, QWidget *parent)
{
    frmMainBill window(context, parent);
    window.exec();
}

} // namespace Dovrak::Bills
