// Printing the bill on screen through its kind's template, designing that template, and pulling
// lines of goods receipts into the bill.

#include "bills/windows/frmmainbill.h"

#include "bills/core/billcomponent.h"
#include "bills/core/receiptpull.h"
#include "bills/windows/billprint.h"
#include "bills/windows/lookupwidgets.h"
#include "common/db/connection.h"
#include "common/platform/componentregistry.h"
#include "common/platform/interfaces/icgin.h"
#include "common/platform/messages.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/report.h"
#include "common/print/reportwindows.h"
#include "common/session/rightscheck.h"
#include "common/ui/sheet.h"

namespace Dovrak::Bills {

namespace {

const QString DesignerCaption = QStringLiteral("单据打印格式设计器");

} // namespace

// initReport: a new report for every output, so that a template saved in the designer shows at once.
Print::Report *frmMainBill::initReport()
{
    m_report.reset();
    const bool wasOpen = m_component.isOpen();
    if (const Status opened = m_component.openDB(); !opened) {
        Print::warnConnectionFailed(opened.problem());
        return nullptr;
    }
    const BillPrintRequest request{m_context.billType, m_component.billName(), m_model->kind().viewName, m_context.billId};
    Result<BillReport> made = makeBillReport(m_component.database(), request, m_model->layout());
    if (!wasOpen)
        m_component.closeDB();
    if (!made) {
        error(made.error());
        return nullptr;
    }
    // A stored template that cannot be read is named; the bill prints in the plain layout.
    if (!made->problem.isEmpty())
        warning(made->problem);
    m_report = std::move(made->report);
    return m_report.get();
}

void frmMainBill::previewBill()
{
    if (Print::Report *report = initReport())
        Print::printPreview(*report, this);
}

void frmMainBill::printBill()
{
    if (Print::Report *report = initReport())
        Print::print(*report, true, this);
}

void frmMainBill::MenuDesignModle_Click()
{
    if (!isHaveRight(PrintTemplateRight))
        return;
    // The designer works on its own connection, opened for each read and save.
    Db::Connection connection(m_model->kind().component() + QStringLiteral("Design"));
    connection.setConnectionString(m_component.settings().connectionString);
    if (const Status opened = connection.open(); !opened) {
        Print::warnConnectionFailed(Db::openProblem(opened.error()));
        return;
    }
    connection.close();
    frmUserDesign designer(std::make_unique<Print::BillPrintTarget>(
                               connection, m_context.billType, DesignerCaption, std::nullopt,
                               billPrinting(m_component.billName(), m_model->kind().viewName, m_model->layout())),
                           this);
    designer.exec();
}

void frmMainBill::MenuCGIn_Click()
{
    // A checked bill takes no lines.
    if (m_commandsBlocked || m_fps1->isReadOnly())
        return;
    if (!m_fps1->commitEditing())
        return;
    hideEntryList();
    QString billIds;
    QString entryIds;
    {
        Component<ICGIn> receipt = createObject(ClassIds::DovrakIn::clsCGIn);
        if (!receipt)
            return;
        // Nothing left from an earlier choice may come back when the list is closed without one.
        receipt->setReturnString(QString());
        receipt->setReturnString1(QString());
        receipt->findInfo2(QString());
        billIds = receipt->ReturnString();
        entryIds = receipt->ReturnString1();
    }
    if (billIds.trimmed().isEmpty())
        return;
    downInfo1(billIds, entryIds);
    setSumCell(m_fps1->currentColumn());
}

bool frmMainBill::downInfo1(const QString &billIds, const QString &entryIds)
{
    const Result<QList<ReceiptLine>> chosen = receiptSelection(billIds, entryIds);
    if (!chosen) {
        warning(chosen.error());
        return false;
    }
    Result<ViewRows> lines = Result<ViewRows>::failure(QString());
    if (!withConnection([&](const QSqlDatabase &db) { lines = readReceiptLines(db, *chosen); }))
        return false;
    if (!lines) {
        warning(lines.error());
        return false;
    }
    PullOutcome pulled;
    if (!withConnection([&](const QSqlDatabase &db) { pulled = pullReceiptLines(db, *m_model, *lines); }))
        return false;
    setGridRowCount(std::max(m_fps1->sheetModel()->rowCount(), m_model->rowCount()));
    showHeader();
    // The header takes the pulled lines' warehouse: lines typed before follow it.
    retakeBookCosts();
    // The rows written, and the one the pull stopped in.
    const int last = std::min(m_model->rowCount() - 1, pulled.firstRow + pulled.rowsWritten);
    for (int row = pulled.firstRow; row <= last; ++row)
        showRow(row);
    if (pulled.rowsWritten > 0 || !pulled.ok())
        markChanged();
    refreshTotals();
    if (!pulled.ok()) {
        warning(pulled.error);
        return false;
    }
    return true;
}

} // namespace Dovrak::Bills
