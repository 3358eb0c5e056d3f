#include "common/print/printpreview.h"

#include "common/platform/messages.h"
#include "common/print/designer/pagesetupdialog.h"
#include "common/print/pagination.h"
#include "common/print/printpreviewwindow.h"
#include "common/print/renderer.h"

namespace Dovrak::Print {

void showPrintPreview(const Template &tmpl, const RecordSet &records, QWidget *parent,
                      std::function<bool(const StepProgress &)> fillRecords, int pageBound)
{
    if (const Status room = checkPageRoom(tmpl); !room) {
        warning(room.error());
        return;
    }
    Renderer renderer(tmpl, records, std::move(fillRecords));
    PrintPreviewWindow window(renderer, parent);
    window.setWindowTitle(tmpl.title.isEmpty() ? QStringLiteral("打印预览") : tmpl.title);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    if (pageBound > 0)
        window.setPageBound(pageBound, MsgPreviewPageBound.arg(pageBound));
    // The paper, orientation and margins of this preview and its prints; the template keeps its own.
    window.setPageSetup([&renderer, &tmpl, &records, pageBound](QWidget *owner) {
        Template shown = tmpl;
        shown.page = renderer.pageSetup();
        PageSetupDialog dialog(shown, owner);
        if (pageBound > 0) {
            // The pages are laid out once the records are there, before the set-up can be changed.
            dialog.setCheck([&shown, &records, pageBound](const PageSetup &page) {
                shown.page = page;
                return paginate(shown, records.count()).size() > pageBound ? Status::failure(MsgPreviewPageBound.arg(pageBound))
                                                                           : Status();
            });
        }
        if (dialog.exec() != QDialog::Accepted || dialog.pageSetup() == renderer.pageSetup())
            return false;
        renderer.setPageSetup(dialog.pageSetup());
        return true;
    });
    window.exec();
}

} // namespace Dovrak::Print
