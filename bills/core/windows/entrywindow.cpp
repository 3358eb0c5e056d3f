#include "bills/core/windows/entrywindow.h"

#include "common/platform/componentregistry.h"

namespace Dovrak::Bills {

void showEntryWindow(BillContext &context, QWidget *parent)
{
    Q_UNUSED(context);
    Q_UNUSED(parent);
    showNotInstalled();
}

} // namespace Dovrak::Bills
