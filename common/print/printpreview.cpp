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
    Renderer renderer(tmpl, records, std::move(fillRecords));
    PrintPreviewWindow window(renderer, parent);
    // The room a page needs is judged over the records' figures, which are read as the window opens.
    window.setOpeningCheck([&renderer] { return renderer.checkPageRoom(renderer.pageSetup()); });
    window.setWindowTitle(tmpl.title.isEmpty() ? QStringLiteral("打印预览") : tmpl.title);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    // The pages are laid out once the records are there, before the paper can be turned or set up.
    Template shown = tmpl;
    const auto pagesFit = [&shown, &records, pageBound](const PageSetup &page) {
        shown.page = page;
        if (pageBound > 0 && paginate(shown, records.count()).size() > pageBound)
            return Status::failure(MsgPreviewPageBound.arg(pageBound));
        return Status();
    };
    // Across, the room is that of the table's narrowest fit over the records' widest texts, and the bands'.
    window.setTurnCheck([&renderer, &pagesFit](QPageLayout::Orientation orientation) {
        PageSetup page = renderer.pageSetup();
        page.orientation = orientation == QPageLayout::Landscape ? Orientation::Landscape : Orientation::Portrait;
        const Status room = renderer.checkPageRoom(page);
        return room ? pagesFit(page) : room;
    });
    // The paper, orientation and margins of this preview and its prints; the template keeps its own.
    window.setPageSetup([&renderer, &shown, &pagesFit](QWidget *owner) {
        shown.page = renderer.pageSetup();
        PageSetupDialog dialog(shown, owner);
        dialog.setRoomCheck([&renderer](const PageSetup &page) { return renderer.checkPageRoom(page); });
        dialog.setCheck(pagesFit);
        if (dialog.exec() != QDialog::Accepted || dialog.pageSetup() == renderer.pageSetup())
            return false;
        renderer.setPageSetup(dialog.pageSetup());
        return true;
    });
    window.exec();
}

} // namespace Dovrak::Print
