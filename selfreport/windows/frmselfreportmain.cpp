/*
 * Lists the user-defined reports and starts the work on them: running, defining, changing,
 * deleting, and keeping the keys. Each command reads the selected report's id from its grid row
 * and opens a modal window on the shared context. After the definition window closes the list is
 * reloaded with the same row position selected, while a delete removes its row directly. If the
 * list cannot be read during construction, exec() refuses to show the window.
 */
#include "selfreport/windows/frmselfreportmain.h"

#include "selfreport/core/reportdefinitions.h"
#include "selfreport/windows/frmreportfind.h"
#include "selfreport/windows/frmreportkey.h"
#include "selfreport/windows/frmreportpro.h"
#include "selfreport/windows/selfreportcontext.h"

#include "common/ui/listgrid.h"
#include "common/ui/twips.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak::SelfReport {

frmSelfReportMain::frmSelfReportMain(SelfReportContext &context, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_context(context)
{
    setObjectName(QStringLiteral("frmSelfReportMain"));
    setWindowTitle(QStringLiteral("自定义报表"));
    auto *layout = new QHBoxLayout(this);
    auto *tabs = new QTabWidget(this);
    // Made without a parent, because addTab() hands the grid over to the tab widget, which then
    // owns it.
    m_vsf1 = new ListGrid;
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->setColumns({{QStringLiteral("noid"), {}, Qt::AlignLeft | Qt::AlignVCenter, true}, {QStringLiteral("报表名称")}});
    m_vsf1->setMinimumSize(twipsSize(5400, 4800));
    tabs->addTab(m_vsf1, QStringLiteral("自定义报表"));
    layout->addWidget(tabs, 1);

    auto *buttons = new QVBoxLayout;
    // Adds one button to the column and returns it, so that each call can be connected on the
    // spot; the buttons stand in the order of the calls. With auto-default off, Enter does not
    // press whichever button comes first.
    auto addButton = [&](const QString &name, const QString &caption) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    connect(addButton(QStringLiteral("cmdXPOK"), QStringLiteral("打开(&O)")), &QPushButton::clicked, this,
            &frmSelfReportMain::cmdXPOK_Click);
    connect(addButton(QStringLiteral("cmdXPClose"), QStringLiteral("关闭(&E)")), &QPushButton::clicked, this, &QDialog::reject);
    connect(addButton(QStringLiteral("cmd(0)"), QStringLiteral("新增(&N)")), &QPushButton::clicked, this,
            &frmSelfReportMain::cmdNew_Click);
    connect(addButton(QStringLiteral("cmd(1)"), QStringLiteral("修改(&U)")), &QPushButton::clicked, this,
            &frmSelfReportMain::cmdUpdate_Click);
    connect(addButton(QStringLiteral("cmd(2)"), QStringLiteral("删除(&D)")), &QPushButton::clicked, this,
            &frmSelfReportMain::deleteSelectedReport);
    connect(addButton(QStringLiteral("cmd(3)"), QStringLiteral("关键字(&K)")), &QPushButton::clicked, this,
            &frmSelfReportMain::cmdKey_Click);
    buttons->addStretch();
    layout->addLayout(buttons);

    // Activating a row does the same as 打开; the row passed is ignored, because cmdXPOK_Click()
    // reads the current row itself.
    connect(m_vsf1, &ListGrid::rowActivated, this, [this](int) { cmdXPOK_Click(); });
    m_loaded = getReport();
}

// Returns Rejected at once when the first read failed; showIfFailed() has already handled the
// error by then.
int frmSelfReportMain::exec()
{
    if (!m_loaded)
        return Rejected;
    return QDialog::exec();
}

// Replaces all rows after a successful read. A failure returns false and leaves the rows shown,
// which refreshKeepingRow() relies on.
bool frmSelfReportMain::getReport()
{
    const Result<QList<ReportListRow>> rows = m_context.withDatabase(&getReportList);
    if (!m_context.showIfFailed(rows))
        return false;
    std::vector<ListGridRow> gridRows;
    for (const ReportListRow &row : *rows)
        gridRows.push_back({{row.noid, row.name}, row.noid});
    m_vsf1->listModel()->setRows(std::move(gridRows));
    return true;
}

// Returns 0 when no row is current. The commands must stop on it, because frmReportPro takes id 0
// as a new report.
int frmSelfReportMain::selectedReportId() const
{
    const int row = m_vsf1->currentRow();
    if (row < 0 || row >= m_vsf1->listModel()->rowCount())
        return 0;
    return m_vsf1->listModel()->rowId(row).toInt();
}

void frmSelfReportMain::cmdXPOK_Click()
{
    const int reportId = selectedReportId();
    if (reportId == 0)
        return;
    frmReportFind run(m_context, reportId, this);
    run.exec();
}

void frmSelfReportMain::cmdNew_Click()
{
    frmReportPro definition(m_context, 0, this);
    definition.exec();
    // The list is reloaded however the window was closed, since a save leaves it open and its
    // close commands go through reject().
    refreshKeepingRow();
}

void frmSelfReportMain::cmdUpdate_Click()
{
    const int reportId = selectedReportId();
    if (reportId == 0)
        return;
    frmReportPro definition(m_context, reportId, this);
    definition.exec();
    refreshKeepingRow();
}

// Keeps the position, not the report: if the reloaded list has other rows before it, another
// report is selected. The row is noted first because loading replaces the rows. If row 4 was
// current and 3 rows come back, no row is set.
void frmSelfReportMain::refreshKeepingRow()
{
    const int row = m_vsf1->currentRow();
    if (!getReport())
        return;
    if (row >= 0 && row < m_vsf1->listModel()->rowCount())
        m_vsf1->setCurrentRow(row);
}

void frmSelfReportMain::deleteSelectedReport()
{
    const int reportId = selectedReportId();
    if (reportId == 0)
        return;
    // Anything but Yes ends here, before the database is touched.
    if (m_context.message(MsgConfirmDelete, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    const Status deleted = m_context.withDatabase([reportId](const QSqlDatabase &db) { return deleteReport(db, reportId); });
    if (!m_context.showIfFailed(deleted))
        return;
    m_context.message(MsgDeleted, MessageIcon::Information);
    // Reached after the delete succeeded, so a report that could not be deleted stays in the list.
    m_vsf1->listModel()->removeRows(m_vsf1->currentRow(), 1);
}

// No reload follows, because the report list shows nothing taken from the keys.
void frmSelfReportMain::cmdKey_Click()
{
    frmReportKey keys(m_context, this);
    keys.exec();
}

} // namespace Dovrak::SelfReport

#include "moc_frmselfreportmain.cpp"
