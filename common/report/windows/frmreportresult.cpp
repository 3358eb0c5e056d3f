/*
 * Runs the window that shows a finished report: a grid under a title and criteria line, with
 * printing, template design, Excel export, column widths, frozen columns and drill-down. fill or
 * fillSource puts the rows in the grid and keeps the run they came from, and the later actions
 * read both as they stand at that moment. Saved widths and the frozen-column count are applied
 * once, at the first show, and written back once, when the window first closes through done.
 * Actions that read or write the database open a connection scope of their own, and most of them
 * give up silently when it fails.
 */
#include "common/report/windows/frmreportresult.h"

#include "common/report/windows/detaillist.h"
#include "common/report/windows/lockcols.h"
#include "common/report/windows/resultexport.h"
#include "common/report/windows/resultgrid.h"

#include "common/platform/messages.h"
#include "common/platform/profile.h"
#include "common/print/designer/frmuserdesign.h"
#include "common/print/reportwindows.h"
#include "common/print/templateformat.h"
#include "common/print/templatestore.h"
#include "common/session/rightscheck.h"
#include "common/ui/columnwidthstore.h"
#include "common/ui/filedialogs.h"
#include "common/ui/gridexport.h"
#include "common/ui/twips.h"
#include "common/ui/waitcursor.h"

#include <QAction>
#include <QInputDialog>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Report {

frmReportResult::frmReportResult(const Definition &definition, Context context, QWidget *parent)
    : QDialog(parent), m_definition(definition), m_context(std::move(context))
{
    setObjectName(m_definition.name);
    setWindowTitle(m_definition.title);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setModal(false);
    resize(11415 / TwipsPerPixel, 8295 / TwipsPerPixel);
    // The size set before this is what the window returns to when it is no longer maximized.
    setWindowState(Qt::WindowMaximized);
    buildWindow();
}

frmReportResult::~frmReportResult() = default;

void frmReportResult::buildWindow()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    // Returns the action so that a caller can go on setting it up. The object name matters beyond
    // display: renameActions finds the actions by it.
    const auto entry = [this](QMenu *menu, const QString &name, const QString &caption, auto handler,
                              const QKeySequence &keys = {}) {
        QAction *action = menu->addAction(caption, this, handler);
        action->setObjectName(name);
        action->setShortcut(keys);
        return action;
    };
    QMenu *menuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    menuFile->setObjectName(QStringLiteral("MenuFile"));
    entry(menuFile, QStringLiteral("MenuPreview"), QStringLiteral("打印预览"), &frmReportResult::MenuPreview_Click);
    entry(menuFile, QStringLiteral("MenuPrint"), QStringLiteral("打印"), &frmReportResult::MenuPrint_Click);
    entry(menuFile, QStringLiteral("MenuPrintModle"), QStringLiteral("打印模板设计"), &frmReportResult::MenuPrintModle_Click);
    menuFile->addSeparator();
    // reject() ends in done(), so closing from the menu saves the widths and the frozen-column
    // count like any other way of closing.
    entry(menuFile, QStringLiteral("MenuFileClose"), QStringLiteral("关闭"), &QDialog::reject,
          QKeySequence(Qt::CTRL | Qt::Key_X));
    m_menuEdit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    m_menuEdit->setObjectName(QStringLiteral("MenuEdit"));
    entry(m_menuEdit, QStringLiteral("MenuRestoreColWidth"), QStringLiteral("恢复预设列宽"),
          &frmReportResult::MenuRestoreColWidth_Click);
    entry(m_menuEdit, QStringLiteral("MenuExportExcel"), QStringLiteral("导出到Excel"), &frmReportResult::MenuExportExcel_Click);
    // Only a member that keeps a frozen-column count offers to set it.
    entry(m_menuEdit, QStringLiteral("MenuLockCols"), QStringLiteral("设置锁定列"), &frmReportResult::MenuLockCols_Click,
          QKeySequence(Qt::CTRL | Qt::Key_L))
        ->setVisible(!m_definition.lockColsKey.isEmpty());
    m_menuReport = menuBar->addMenu(QStringLiteral("关联报表(&V)"));
    m_menuReport->setObjectName(QStringLiteral("MenuReport"));
    entry(m_menuReport, QStringLiteral("MenuRelationReport"), QStringLiteral("关联报表查看"),
          &frmReportResult::MenuRelationReport_Click, QKeySequence(Qt::CTRL | Qt::Key_R));

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    setToolbarEntries({{QStringLiteral("Refresh"), QStringLiteral("刷新")},
                       {QStringLiteral("Filter"), QStringLiteral("过滤")},
                       {},
                       {QStringLiteral("Check"), QStringLiteral("审核")},
                       {QStringLiteral("CheckSeparator")},
                       {QStringLiteral("Preview"), QStringLiteral("预览")},
                       {QStringLiteral("Print"), QStringLiteral("打印")},
                       {QStringLiteral("PrintSeparator")},
                       {QStringLiteral("Exit"), QStringLiteral("关闭")}});

    m_label1 = new QLabel(m_definition.title, this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont(QStringLiteral("宋体"));
    titleFont.setPointSizeF(15.75);
    titleFont.setBold(true);
    m_label1->setFont(titleFont);
    m_lblTip = new QLabel(this);
    m_lblTip->setObjectName(QStringLiteral("lblTip"));
    m_lblTip->setWordWrap(true);
    QFont tipFont(QStringLiteral("宋体"));
    tipFont.setPointSizeF(10.5);
    m_lblTip->setFont(tipFont);
    auto *banner = new QHBoxLayout;
    banner->setContentsMargins(16, 4, 16, 4);
    banner->addWidget(m_label1);
    banner->addSpacing(24);
    banner->addWidget(m_lblTip, 1);

    m_vsf1 = new ResultGridView(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->setFirstHeaderRowHeight(m_definition.firstHeaderRowHeight / TwipsPerPixel);
    // Activating a row takes the same path as the menu entry, so the checks for a drill-down stand
    // in one place.
    connect(m_vsf1, &ResultGridView::rowActivated, this, [this] { MenuRelationReport_Click(); });
    m_contextMenu = m_menuReport;
    // The menu is looked up at each click, so m_contextMenu can be pointed at another menu later,
    // or at null for none. The position comes in the viewport's coordinates, not the grid's, hence
    // the mapping through the viewport.
    connect(m_vsf1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (m_contextMenu)
            m_contextMenu->popup(m_vsf1->viewport()->mapToGlobal(at));
    });

    m_stb1 = new QStatusBar(this);
    m_stb1->setObjectName(QStringLiteral("stb1"));
    m_stb1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_toolbar);
    layout->addLayout(banner);
    layout->addWidget(m_vsf1, 1);
    layout->addWidget(m_stb1);
}

// Replaces all the toolbar's entries. A caption makes a button, a key without a caption makes a
// separator that can be found by that name, and an entry with neither makes a plain separator.
// Without a click handler the keys go to Toolbar1_ButtonClick. It must not be called from a click
// on one of these buttons, because the action still sending the signal would be deleted.
void frmReportResult::setToolbarEntries(const QList<ToolbarEntry> &entries, std::function<void(const QString &)> click)
{
    // clear() only takes the actions off the toolbar, which still owns them. They are listed first
    // and deleted by hand, or a search by name could still find an old one.
    const QList<QAction *> previous = m_toolbar->actions();
    m_toolbar->clear();
    qDeleteAll(previous);
    if (!click)
        click = [this](const QString &key) { Toolbar1_ButtonClick(key); };
    for (const ToolbarEntry &entry : entries) {
        if (entry.caption.isEmpty()) {
            QAction *separator = m_toolbar->addSeparator();
            if (!entry.key.isEmpty())
                separator->setObjectName(entry.key);
            continue;
        }
        // Each button holds its own copy of the handler and key, so neither the entries nor the
        // caller's function need to outlive this call.
        m_toolbar->addAction(entry.caption, this, [click, key = entry.key] { click(key); })->setObjectName(entry.key);
    }
}

// Renames in the order given, so a later pair can pick up a name set by an earlier one. A name
// that no action carries is skipped.
void frmReportResult::renameActions(std::initializer_list<std::pair<const char *, const char *>> names)
{
    for (const auto &[from, to] : names) {
        if (auto *action = findChild<QAction *>(QLatin1StringView(from)))
            action->setObjectName(QLatin1StringView(to));
    }
}

// Column 0 is hidden in the table itself, before the move hands it to the grid. m_activated is
// false for a fill before the first show and true for a refill of a window already shown.
void frmReportResult::fill(Table table, Run run)
{
    // Column 0 carries the report's own keys: never shown.
    if (table.columnCount() > 0)
        table.column(0).hidden = true;
    m_vsf1->showTable(std::move(table), m_activated);
    m_run = std::move(run);
    m_lblTip->setText(m_run.tip);
}

// The counterpart of fill for rows that come as a source. There is no table to mark beforehand, so
// column 0 is hidden in the grid, and only after the source is in place.
void frmReportResult::fillSource(std::unique_ptr<TableSource> rows, Run run)
{
    m_vsf1->showSource(std::move(rows), m_activated);
    // Column 0 carries the rows' own keys: never shown.
    if (m_vsf1->source().columnCount() > 0)
        m_vsf1->setColumnHidden(0, true);
    m_run = std::move(run);
    m_lblTip->setText(m_run.tip);
}

void frmReportResult::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events come again whenever the window is hidden and shown. The flag keeps the stored
    // widths from overwriting what the user has changed since.
    if (!m_activated) {
        firstActivation();
        m_activated = true;
    }
}

// The window should be filled before its first show, because the stored frozen count is judged
// against the columns the grid has now. Without a connection the widths stay as they are, while
// the frozen count still loads, since it comes from the profile.
void frmReportResult::firstActivation()
{
    if (m_context.connection) {
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        if (scope.ok())
            getWidth(scope.db(), m_definition.widthKey, *m_vsf1, ColumnWidths::User, m_vsf1->hiddenTwips());
    }
    if (m_definition.lockColsKey.isEmpty())
        return;
    // The text is kept as read even when it gives no usable count, and done() writes it back
    // unless the user sets a new one.
    m_lockCols = GetIniS(LockColsSection, m_definition.lockColsKey, QStringLiteral("0"));
    if (const std::optional<int> frozen = storedFrozenColumns(m_lockCols, m_vsf1->source().columnCount()))
        m_vsf1->setFrozenColumns(*frozen);
}

// A key without a branch here does nothing, and Filter does nothing once the query window is gone.
void frmReportResult::Toolbar1_ButtonClick(const QString &key)
{
    if (key == QStringLiteral("Exit")) {
        reject();
    } else if (key == QStringLiteral("Filter")) {
        if (m_query) {
            m_query->show();
            m_query->raise();
            m_query->activateWindow();
        }
    } else if (key == QStringLiteral("Preview")) {
        MenuPreview_Click();
    } else if (key == QStringLiteral("Print")) {
        MenuPrint_Click();
    }
}

GridSnapshot frmReportResult::snapshot() const
{
    GridSnapshot grid;
    // Borrowed, not copied: the snapshot holds good only while the grid keeps these rows.
    grid.table = &m_vsf1->source();
    grid.widthsTwips = m_vsf1->columnWidthsTwipsAll();
    for (int c = 0; c < grid.table->columnCount(); ++c)
        grid.hiddenColumns.append(m_vsf1->isColumnHidden(c));
    return grid;
}

std::optional<QByteArray> frmReportResult::storedTemplate()
{
    if (!m_context.connection)
        return std::nullopt;
    Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
    // Without a connection the report prints with its default layout, silently.
    if (!scope.ok())
        return std::nullopt;
    const Result<std::optional<Print::StoredReportTemplate>> stored = Print::loadReportPrint(scope.db(),
                                                                                             templateKind(m_run.kind));
    // Two layers are told apart: a failed read is shown to the user, while an empty optional just
    // means that no template has been saved. Both return nothing, so the caller goes on without a
    // stored template.
    if (!stored) {
        error(stored.error());
        return std::nullopt;
    }
    if (!stored->has_value())
        return std::nullopt;
    return (*stored)->content;
}

// Builds a report that reads the window late: the template, run and grid are fetched when the
// report calls back, not here. The callbacks use this window, so the report must not outlive it. A
// given design is used as it is, and the stored one is then not read at all.
std::unique_ptr<Print::Report> frmReportResult::newReport(const std::optional<QByteArray> &design)
{
    auto report = std::make_unique<Print::Report>();
    Print::Report *raw = report.get();
    // The report owns this callback, so the plain pointer to it stays valid for as long as the
    // callback exists.
    report->onInitialize = [this, raw, design] {
        initializeResultReport(*raw, m_definition, m_run, snapshot(), m_context.loginUserName,
                               design ? design : storedTemplate());
    };
    fetchRecordsFromGrid(*report, m_definition, [this] { return std::make_shared<const GridSnapshot>(snapshot()); });
    return report;
}

// A new report for each output, gone with its records once the output is done.
void frmReportResult::MenuPreview_Click()
{
    m_report = newReport();
    Print::printPreview(*m_report, this);
    m_report.reset();
}

void frmReportResult::MenuPrint_Click()
{
    m_report = newReport();
    Print::print(*m_report, true, this);
    m_report.reset();
}

void frmReportResult::MenuPrintModle_Click()
{
    if (!m_context.connection || !isHaveRight(PrintTemplateRight))
        return;
    {
        // Tries the connection first, so that a failure is told here and no designer opens. The
        // inner block ends the scope before the designer's modal run.
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        if (!scope.ok()) {
            Print::warnConnectionFailed(scope.status().problem());
            return;
        }
    }
    // The designer's target is given the connection but not the string, so the string is set here
    // unless the connection is already open.
    if (!m_context.connection->isOpen())
        m_context.connection->setConnectionString(m_context.connectionString);
    // A page set-up in the designer is judged as the window would print the design.
    const auto printed = [this](const Print::Template &design) { return newReport(Print::serializeTemplate(design)); };
    frmUserDesign designer(std::make_unique<ResultPrintTarget>(*m_context.connection, templateKind(m_run.kind),
                                                               defaultResultTemplate(m_definition, snapshot(), m_run), printed),
                           this);
    designer.exec();
}

// Loads the preset widths in place of the user's own. done() later passes the grid's widths to
// saveWidth as the user's, so a restore is meant to last beyond this window.
void frmReportResult::MenuRestoreColWidth_Click()
{
    if (!m_context.connection)
        return;
    Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
    if (scope.ok())
        getWidth(scope.db(), m_definition.widthKey, *m_vsf1, ColumnWidths::Preset, m_vsf1->hiddenTwips());
}

void frmReportResult::MenuLockCols_Click()
{
    if (m_definition.lockColsKey.isEmpty())
        return;
    // A stored text that is no whole number leaves the box empty.
    const std::optional<int> present = wholeNumber(m_lockCols);
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("InputBox"));
    box.setWindowTitle(msgTitle());
    box.setLabelText(LockColsPrompt);
    box.setTextValue(present ? QString::number(*present) : QString());
    // A cancelled box answers nothing, which changes nothing.
    const QString answer = box.exec() == QDialog::Accepted ? box.textValue() : QString();
    const std::optional<int> frozen = answeredFrozenColumns(answer, m_vsf1->source().columnCount());
    if (!frozen)
        return;
    m_vsf1->setFrozenColumns(*frozen);
    // Kept only in memory here; done() writes it to the profile.
    m_lockCols = QString::number(*frozen);
}

// Has three outcomes: true when the file is written, false when the user cancels the file dialog,
// and a problem when writing fails. The menu handler stays silent on false.
Result<bool> frmReportResult::exportGridToExcel()
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.title = QStringLiteral("导出到Excel");
    request.fileName = m_lastExportFile;
    request.filter = QStringLiteral("Excel文件(*.xlsx)");
    request.suffix = QStringLiteral("xlsx");
    const QString path = FileDialogs::choose(this, request);
    if (path.isEmpty())
        return false;
    // Remembered before writing, so the next export proposes this path even if this one fails.
    m_lastExportFile = path;
    // The sheet holds every column but 0, hidden ones too, at the widths the grid shows them.
    QList<int> sheetColumns;
    // With four columns in the source the list is 1, 2, 3.
    for (int column = 1; column < m_vsf1->source().columnCount(); ++column)
        sheetColumns.append(column);
    // Made after the file dialog has closed, so the user does not choose a file under the wait
    // cursor.
    const WaitCursor wait;
    const Status written = exportTable(m_vsf1->source(), path,
                                       m_definition.exportCellsAsText ? ExportCells::AsText : ExportCells::Typed,
                                       columnWidthsInCharacters(*m_vsf1, sheetColumns));
    if (!written)
        return written.problem();
    return true;
}

void frmReportResult::MenuExportExcel_Click()
{
    const Result<bool> exported = exportGridToExcel();
    if (!exported)
        error(exported.error(), exported.details());
    else if (*exported)
        information(MsgExported);
}

// Looks up the current row's drill-down keys, computes the detail rows and hands them to the
// filler. It does nothing when the report has no drill-down, the grid has no current row or the
// row's code is blank, as on a total row added without keys.
void frmReportResult::MenuRelationReport_Click()
{
    const TableSource &table = m_vsf1->source();
    const int row = m_vsf1->currentDataRow();
    if (m_definition.drillDown == DrillDown::None || table.rowCount() < 1 || row < 0 || row >= table.rowCount())
        return;
    const DrillKeys keys = table.drillKeys(row);
    DetailQuery query;
    query.code = keys.code.trimmed();
    if (query.code.isEmpty())
        return;
    // For example, in a run from January to March, a row keyed 2024-01-01 to 2024-01-31 asks for
    // January alone under RowDates, and for all three months otherwise.
    const bool ownDates = m_definition.drillDown == DrillDown::RowDates;
    query.from = ownDates ? keys.from : m_run.from;
    query.to = ownDates ? keys.to : m_run.to;
    query.intZeroNumber = m_context.intZeroNumber;
    query.intPriceNumber = m_context.intPriceNumber;
    query.itemAllName = m_context.itemAllName;
    const DetailCompute &compute = detailCompute();
    if (!compute || !m_context.connection)
        return;
    // Declared outside the block so that the rows outlast the connection scope, which ends before
    // the list is shown.
    Result<Table> rows = Table();
    {
        Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
        // A connection that cannot be opened ends the drill-down without a word.
        if (!scope.ok())
            return;
        rows = compute(scope.db(), query);
    }
    if (!rows) {
        error(rows.error());
        return;
    }
    detailListFiller().showDrillDownOf(std::move(*rows), m_lblTip->text(), query);
}

// QDialog's accept, reject and close all arrive here, so this is the one place for saving. The
// saving runs once: a window shown again after closing stores nothing more.
void frmReportResult::done(int result)
{
    if (!m_unloaded) {
        // Set before the work, so that a call arriving during it goes straight to the base class.
        m_unloaded = true;
        // Closing the result window closes its query window for good: the next report starts afresh.
        if (QWidget *query = m_query) {
            // Cleared first, so the Filter button can no longer bring the window back.
            m_query = nullptr;
            query->hide();
            // A query window that is an ancestor of this one is only hidden, because deleting it
            // would delete this window too.
            if (!query->isAncestorOf(this))
                query->deleteLater();
        }
        if (m_context.connection) {
            Db::ConnectionScope scope(*m_context.connection, m_context.connectionString);
            if (scope.ok())
                saveWidth(scope.db(), m_definition.widthKey, *m_vsf1, ColumnWidths::User, m_vsf1->hiddenTwips());
        }
        // m_lockCols is read from the profile at the first show. A window closed without ever
        // being shown has not read it, and writing here would replace the stored count with a text
        // that never came from it.
        if (m_activated && !m_definition.lockColsKey.isEmpty())
            SetIniS(LockColsSection, m_definition.lockColsKey, m_lockCols);
    }
    // Comes last, so the widths are read before the dialog is hidden.
    QDialog::done(result);
}

} // namespace Dovrak::Report

#include "moc_frmreportresult.cpp"
