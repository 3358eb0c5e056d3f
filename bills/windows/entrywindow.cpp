/*
 * Runs the entry window modally on the caller's own context object.
 */
#include "bills/windows/entrywindow.h"

#include "bills/windows/frmmainbill.h"

namespace Dovrak::Bills {

void showEntryWindow(BillContext &context, QWidget *parent)
{
    frmMainBill window(context, parent);
    window.exec();
}

} // namespace Dovrak::Bills
