/*
 * Takes the list grid out of the window, either into an Excel file or onto paper. Preview and
 * direct printing build the same document through listDocument(), so both follow the same page
 * set-up. The caller owns the last file name and the page set-up and passes them by reference
 * where a choice is to be remembered.
 */
#include "basicdata/windows/listexport.h"

#include "common/platform/messages.h"
#include "common/print/gridprint.h"
#include "common/print/gridprintpreview.h"
#include "common/ui/filedialogs.h"
#include "common/ui/gridexport.h"
#include "common/ui/waitcursor.h"

#include <QTableView>

namespace Dovrak::BasicData {

bool exportToExcel(QWidget *owner, const QTableView &grid, QString &lastFile)
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.title = QStringLiteral("另存为");
    request.fileName = lastFile;
    request.filter = ExcelFileFilter;
    request.suffix = QStringLiteral("xlsx");
    const QString chosen = FileDialogs::choose(owner, request);
    if (chosen.isEmpty())
        return false;
    // Remembered before the writing, so a failed export also offers this name next time.
    lastFile = chosen;
    Status written;
    {
        // The inner block ends the wait cursor before a message box opens.
        const WaitCursor wait;
        written = exportGrid(grid, lastFile);
    }
    if (!written) {
        error(written.error(), written.details());
        return false;
    }
    information(MsgExported);
    return true;
}

GridPrinter listDocument(const QTableView &grid, const QString &className, const PageSetup &setup)
{
    return GridPrinter(gridPrintData(grid), className, setup);
}

void previewList(QWidget *owner, const QTableView &grid, const QString &className, PageSetup &setup)
{
    GridPrintPreview preview(owner);
    preview.setObjectName(QStringLiteral("frmPrint"));
    preview.setPageSetupVisible(true);
    // The lambda writes straight to the caller's set-up; the reference stays valid because the
    // preview is modal and is destroyed before this function returns.
    QObject::connect(&preview, &GridPrintPreview::pageSetupChanged, &preview,
                     [&setup](const PageSetup &chosen) { setup = chosen; });
    preview.setDocument(listDocument(grid, className, setup));
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void printListNow(QWidget *owner, const QTableView &grid, const QString &className, const PageSetup &setup)
{
    GridPrintPreview printing(owner);
    printing.setDocument(listDocument(grid, className, setup));
    printing.printWithDialog();
}

} // namespace Dovrak::BasicData
