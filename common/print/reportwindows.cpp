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

// The records read first, off the window's thread: the room a page needs is judged over their figures,
// a set-up without it refused with its message (given as cancelled, the message shown). Then the print
// dialog, where asked for, and the pages on the printer.
Status printChecked(Renderer &renderer, const QPageLayout &layout, bool showDialog, QWidget *parent)
{
    if (!prepareWithProgress(renderer, parent))
        return Status::cancelled();
    if (const Status room = renderer.checkPageRoom(renderer.pageSetup()); !room) {
        warning(room.error());
        return Status::cancelled();
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layout);
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return Status::cancelled();
    }
    return printDocument(renderer, printer, parent);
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
    Status printed;
    {
        Renderer renderer(report.layout(), report.records(), recordsInSteps(report));
        printed = printChecked(renderer, report.pageLayout(), showDialog, parent);
    }
    releaseRecordsFilledInSteps(report);
    if (!printed.ok() && !printed.wasCancelled())
        error(printed.error(), printed.details());
    return printed.ok();
}

} // namespace Dovrak::Print
