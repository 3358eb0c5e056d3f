#include "common/print/printpreview.h"

#include "common/print/designer/pagesetupdialog.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/renderer.h"

namespace Dovrak::Print {

void showPrintPreview(const Template &tmpl, const RecordSet &records, QWidget *parent,
                      std::function<bool(const StepProgress &)> fillRecords)
{
    Renderer renderer(tmpl, records, std::move(fillRecords));
    PrintPreviewWindow window(renderer, parent);
    window.setWindowTitle(tmpl.title.isEmpty() ? QStringLiteral("打印预览") : tmpl.title);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // The paper, orientation and margins of this preview and its prints; the template keeps its own.
    window.setPageSetup([&renderer](QWidget *owner) {
        PageSetupDialog dialog(renderer.pageSetup(), owner);
        if (dialog.exec() != QDialog::Accepted || dialog.pageSetup() == renderer.pageSetup())
            return false;
        renderer.setPageSetup(dialog.pageSetup());
        return true;
    });
    window.exec();
}

} // namespace Dovrak::Print
