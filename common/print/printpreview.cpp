#include "common/print/printpreview.h"

#include "common/print/renderer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace Dovrak::Print {

Status printOnPrinter(const Template &tmpl, const RecordSet &records, QPrinter &printer)
{
    printer.setFullPage(true);
    Renderer renderer(tmpl, records);
    renderer.setPdfFonts(printer.outputFormat() == QPrinter::PdfFormat);
    return renderer.render(printer);
}

void showPrintPreview(const Template &tmpl, const RecordSet &records, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutOf(tmpl.page));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("frmPrintPreview"));
    dialog.setWindowTitle(tmpl.title.isEmpty() ? QStringLiteral("打印预览") : tmpl.title);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&](QPrinter *target) { printOnPrinter(tmpl, records, *target); });
    dialog.exec();
}

} // namespace Dovrak::Print
