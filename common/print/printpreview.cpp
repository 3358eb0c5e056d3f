#include "common/print/printpreview.h"

#include "common/print/renderer.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace Dovrak::Print {

void showPrintPreview(const Template &tmpl, const RecordSet &records, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutOf(tmpl.page));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("frmPrintPreview"));
    dialog.setWindowTitle(tmpl.title.isEmpty() ? QStringLiteral("打印预览") : tmpl.title);
    dialog.setWindowState(dialog.windowState() | Qt::WindowMaximized);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *target) {
        Renderer renderer(tmpl, records);
        renderer.setPdfFonts(target->outputFormat() == QPrinter::PdfFormat);
        renderer.render(*target);
    });
    dialog.exec();
}

} // namespace Dovrak::Print
