#include "timestock/windows/timestockwindows.h"

#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/frmtimestockresult.h"

#include <QPointer>

namespace Dovrak::TimeStock {

namespace {

QPointer<frmTimeStockFind> &findSlot()
{
    static QPointer<frmTimeStockFind> dialog;
    return dialog;
}

} // namespace

frmTimeStockFind *findDialog()
{
    if (!findSlot()) {
        findSlot() = new frmTimeStockFind(TimeStockCall{});
        // A dialog whose fields could not be read is not kept: the next call reads them again.
        if (!findSlot()->load()) {
            unloadFindDialog();
            return nullptr;
        }
    }
    return findSlot();
}

frmTimeStockFind *loadedFindDialog()
{
    return findSlot();
}

void unloadFindDialog()
{
    unloadFindDialog(findSlot());
}

void unloadFindDialog(frmTimeStockFind *dialog)
{
    if (!dialog)
        return;
    const bool components = dialog == findSlot();
    if (components)
        findSlot() = nullptr;
    dialog->unload();
    dialog->hide();
    // The dialog may be closing from its result window's unload: it goes once control is back in the
    // event loop, and takes its result window with it.
    if (components)
        dialog->deleteLater();
}

frmTimeStockResult *loadedResultWindow()
{
    frmTimeStockFind *dialog = findSlot();
    return dialog ? dialog->loadedResultWindow() : nullptr;
}

void unloadResultWindow()
{
    if (frmTimeStockFind *dialog = findSlot())
        dialog->unloadResultWindow();
}

} // namespace Dovrak::TimeStock
