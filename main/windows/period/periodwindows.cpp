/*
 * Ties the period commands to functions that take the calling widget; the two cost runs open modal
 * dialogs from here, while the others go straight to PeriodCommands.
 */
#include "main/windows/period/periodwindows.h"

#include "main/windows/period/frmfifo.h"
#include "main/windows/period/frmhsdate.h"
#include "main/windows/period/frmhsoutprice.h"
#include "main/windows/period/periodcommands.h"
#include "main/windows/programwindows.h"

namespace Dovrak {

namespace {

void showAverageRun(QWidget *caller)
{
    frmHSOutPrice window(caller);
    window.exec();
}

// The date dialog, then the run's window on the range it chose.
void showFifoRun(QWidget *caller)
{
    frmHSDate dates(caller);
    if (dates.exec() != QDialog::Accepted)
        return;
    // Reached only with accepted dates; the closed dialog is still in scope, so its range can be
    // read.
    frmFIFO window(dates.range(), caller);
    window.exec();
}

} // namespace

void installPeriodWindows()
{
    // Only function pointers are handed over, so no window is built until its command is shown.
    ProgramWindows::install(ProgramWindows::HSOutPrice, showAverageRun);
    ProgramWindows::install(ProgramWindows::HSDate, showFifoRun);
    ProgramWindows::install(ProgramWindows::AdjustTimeStock, PeriodCommands::adjustTimeStock);
    ProgramWindows::install(ProgramWindows::CloseStock, PeriodCommands::closeStock);
    ProgramWindows::install(ProgramWindows::UnCloseStock, PeriodCommands::unCloseStock);
    ProgramWindows::install(ProgramWindows::ExportData, PeriodCommands::exportData);
    ProgramWindows::install(ProgramWindows::UnCheckBill, PeriodCommands::unCheckBill);
}

} // namespace Dovrak
