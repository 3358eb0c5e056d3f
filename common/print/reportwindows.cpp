#include "common/print/reportwindows.h"

#include "common/platform/messages.h"
#include "common/platform/processstate.h"
#include "common/print/pagination.h"
#include "common/print/printpreview.h"
#include "common/print/printrun.h"
#include "common/print/renderer.h"

#include <QPrintDialog>
#include <QPrinter>

namespace Dovrak::Print {

namespace {

// The report's records filled in steps off the window's thread, where it fills them so.
std::function<bool(const StepProgress &)> recordsInSteps(Report &report)
{
    if (!report.fetchesRecordsInSteps())
        return {};
    return [&report](const StepProgress &progress) { return report.fetchRecordsInSteps(progress); };
}

// Once an output is done, records filled in steps go, with the memory they held: the next output fills
// them again from the rows.
void releaseRecordsFilledInSteps(Report &report)
{
    if (!report.fetchesRecordsInSteps())
        return;
    report.records() = RecordSet(report.records().fields());
    releaseFreedMemory();
}

} // namespace

void printPreview(Report &report, QWidget *parent, int pageBound)
{
    report.prepare();
    showPrintPreview(report.layout(), report.records(), parent, recordsInSteps(report), pageBound);
    releaseRecordsFilledInSteps(report);
}

bool print(Report &report, bool showDialog, QWidget *parent)
{
    report.prepare();
    if (const Status room = checkPageRoom(report.layout()); !room) {
        warning(room.error());
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    Status printed;
    {
        Renderer renderer(report.layout(), report.records(), recordsInSteps(report));
        printed = printDocument(renderer, printer, parent);
    }
    releaseRecordsFilledInSteps(report);
    if (!printed.ok() && !printed.wasCancelled())
        error(printed.error());
    return printed.ok();
}

} // namespace Dovrak::Print
