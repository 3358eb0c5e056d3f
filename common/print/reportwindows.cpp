// The report's outputs that need a window: the print preview and printing through the print dialog.
// They live in dovrak_print, apart from the rest of the report (dovrak_print_core), so that a report
// renders without the windows.

#include "common/print/report.h"

#include "common/print/printpreview.h"

#include <QPrintDialog>
#include <QPrinter>

namespace Dovrak::Print {

void Report::printPreview(QWidget *parent)
{
    prepare();
    showPrintPreview(m_template, m_records, parent);
}

bool Report::print(bool showDialog, QWidget *parent)
{
    prepare();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer);
    if (showDialog) {
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    return renderTo(printer).ok();
}

} // namespace Dovrak::Print
