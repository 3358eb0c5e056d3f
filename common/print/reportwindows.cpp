#include "common/print/reportwindows.h"

#include "common/print/printpreview.h"

#include <QPrintDialog>
#include <QPrinter>

namespace Dovrak::Print {

void printPreview(Report &report, QWidget *parent)
{
    report.prepare();
    showPrintPreview(report.layout(), report.records(), parent);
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
    return printOnPrinter(report.layout(), report.records(), printer).ok();
}

} // namespace Dovrak::Print
