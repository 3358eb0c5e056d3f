/*
 * Holds the find dialog and the result window in one guarded pointer each, created on first
 * request and released on unload. A QPointer turns null when its window is destroyed elsewhere, so
 * the next request builds a new one.
 */
#include "stock/windows/timestockwindows.h"

#include "stock/windows/frmtimestockfind.h"
#include "stock/windows/frmtimestockresult.h"

#include <QPointer>

namespace Dovrak::TimeStock {

namespace {

QPointer<frmTimeStockFind> &findSlot()
{
    static QPointer<frmTimeStockFind> dialog;
    return dialog;
}

QPointer<frmTimeStockResult> &resultSlot()
{
    static QPointer<frmTimeStockResult> window;
    return window;
}

} // namespace

frmTimeStockFind *findDialog()
{
    if (!findSlot()) {
        // The slot is filled before load runs, so code reached from load that asks for the dialog
        // gets this one, not a second.
        findSlot() = new frmTimeStockFind;
        findSlot()->load();
    }
    return findSlot();
}

frmTimeStockFind *loadedFindDialog()
{
    return findSlot();
}

void unloadFindDialog()
{
    frmTimeStockFind *dialog = findSlot();
    if (!dialog)
        return;
    // Emptied first: a nested unload during the steps below finds null and returns.
    findSlot() = nullptr;
    dialog->unload();
    dialog->hide();
    dialog->deleteLater();
}

frmTimeStockResult *resultWindow()
{
    if (!resultSlot()) {
        resultSlot() = new frmTimeStockResult;
        resultSlot()->load();
    }
    return resultSlot();
}

frmTimeStockResult *loadedResultWindow()
{
    return resultSlot();
}

void unloadResultWindow()
{
    frmTimeStockResult *window = resultSlot();
    if (!window)
        return;
    resultSlot() = nullptr;
    window->hide();
    window->deleteLater();
}

} // namespace Dovrak::TimeStock
