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

GridPrinter listDocument(const QTableView &grid, const QString &className)
{
    return GridPrinter(gridPrintData(grid), className, PageSetup{});
}

void previewList(QWidget *owner, const QTableView &grid, const QString &className)
{
    GridPrintPreview preview(owner);
    preview.setObjectName(QStringLiteral("frmPrint"));
    preview.setDocument(listDocument(grid, className));
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

void printListNow(QWidget *owner, const QTableView &grid, const QString &className)
{
    GridPrintPreview printing(owner);
    printing.setDocument(listDocument(grid, className));
    printing.printWithDialog();
}

} // namespace Dovrak::BasicData
