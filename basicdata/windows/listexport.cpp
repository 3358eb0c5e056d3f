#include "basicdata/windows/listexport.h"

#include "common/platform/messages.h"
#include "common/print/gridprint.h"
#include "common/print/gridprintpreview.h"
#include "common/ui/gridexport.h"
#include "common/ui/waitcursor.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTableView>

namespace Dovrak::BasicData {

namespace {

QString withExcelSuffix(const QString &fileName)
{
    return QFileInfo(fileName).suffix().isEmpty() ? fileName + QStringLiteral(".xlsx") : fileName;
}

} // namespace

SaveFileChooser defaultSaveFileChooser()
{
    return [](QWidget *owner, const QString &lastFile) {
        return QFileDialog::getSaveFileName(owner, QStringLiteral("另存为"), lastFile, ExcelFileFilter);
    };
}

bool exportToExcel(QWidget *owner, const QTableView &grid, QString &lastFile, const SaveFileChooser &choose)
{
    const QString chosen = choose(owner, lastFile);
    if (chosen.trimmed().isEmpty())
        return false;
    lastFile = withExcelSuffix(chosen);
    Status written;
    {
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
