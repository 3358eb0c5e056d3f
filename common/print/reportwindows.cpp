#include "common/print/reportwindows.h"

#include "common/platform/messages.h"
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

} // namespace

void printPreview(Report &report, QWidget *parent)
{
    report.prepare();
    showPrintPreview(report.layout(), report.records(), parent, recordsInSteps(report));
}

bool print(Report &report, bool showDialog, QWidget *parent)
{
    report.prepare();
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.pageLayout());
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    Renderer renderer(report.layout(), report.records(), recordsInSteps(report));
    const Status printed = printDocument(renderer, printer, parent);
    if (!printed.ok() && !printed.wasCancelled())
        error(printed.error());
    return printed.ok();
}

} // namespace Dovrak::Print
