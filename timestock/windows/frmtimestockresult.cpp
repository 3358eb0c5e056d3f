#include "timestock/windows/frmtimestockresult.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/pushrows.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/timestockprint.h"
#include "timestock/windows/timestockwindows.h"

#include "common/io/spreadsheetwriter.h"
#include "common/platform/messages.h"
#include "common/print/reportwindows.h"
#include "common/ui/columnwidthstore.h"
#include "common/ui/filedialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::TimeStock {

namespace {

constexpr int ResultTwipsPerPixel = 15;
const QString ResultWindowName = QStringLiteral("frmTimeStockResult");
const QString ExcelFilter = QStringLiteral("Excel文件(*.xlsx)");

class ResultWaitCursor
{
public:
    ResultWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~ResultWaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmTimeStockResult::frmTimeStockResult(frmTimeStockFind &find, QWidget *parent)
    : QDialog(parent), m_find(&find), m_call(find.call())
{
    setObjectName(ResultWindowName);
    setWindowTitle(QStringLiteral("即时库存"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(12000 / ResultTwipsPerPixel, 8000 / ResultTwipsPerPixel);
    buildWindow();
}

frmTimeStockResult::~frmTimeStockResult() = default;

void frmTimeStockResult::buildWindow()
{
    auto *menuBar = new QMenuBar(this);
    menuBar->setNativeMenuBar(false);
    QMenu *menuFile = menuBar->addMenu(QStringLiteral("文件(&F)"));
    menuFile->setObjectName(QStringLiteral("MenuFile"));
    menuFile->addAction(QStringLiteral("打印预览"), this, &frmTimeStockResult::MenuPreview_Click)
        ->setObjectName(QStringLiteral("MenuPreview"));
    menuFile->addAction(QStringLiteral("打印"), this, &frmTimeStockResult::MenuPrint_Click)
        ->setObjectName(QStringLiteral("MenuPrint"));
    menuFile->addAction(QStringLiteral("打印模板设计"), this, &frmTimeStockResult::MenuPrintModle_Click)
        ->setObjectName(QStringLiteral("MenuPrintModle"));
    menuFile->addSeparator();
    menuFile->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_Q), this, &QDialog::reject)
        ->setObjectName(QStringLiteral("MenuExit"));
    m_menuEdit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    m_menuEdit->setObjectName(QStringLiteral("MenuEdit"));
    m_menuEdit->addAction(QStringLiteral("恢复预设列宽"), this, &frmTimeStockResult::MenuRestoreColWidth_Click)
        ->setObjectName(QStringLiteral("MenuRestoreColWidth"));
    m_menuEdit->addAction(QStringLiteral("导出到Excel"), this, &frmTimeStockResult::MenuEditExcel_Click)
        ->setObjectName(QStringLiteral("MenuEditExcel"));
    m_menuEditDown = m_menuEdit->addAction(QStringLiteral("下推"), QKeySequence(Qt::CTRL | Qt::Key_D), this,
                                           &frmTimeStockResult::MenuEditDown_Click);
    m_menuEditDown->setObjectName(QStringLiteral("MenuEditDown"));
    m_menuEditDown->setVisible(false);

    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const auto button = [this](const QString &key, const QString &caption) {
        QAction *action = m_toolbar->addAction(caption, this, [this, key] { Toolbar1_ButtonClick(key); });
        action->setObjectName(key);
    };
    button(QStringLiteral("Refresh"), QStringLiteral("刷新"));
    button(QStringLiteral("Filter"), QStringLiteral("过滤"));
    m_toolbar->addSeparator();
    button(QStringLiteral("Preview"), QStringLiteral("预览"));
    button(QStringLiteral("Print"), QStringLiteral("打印"));
    m_toolbar->addSeparator()->setObjectName(QStringLiteral("PrintSeparator"));
    button(QStringLiteral("Exit"), QStringLiteral("关闭"));

    auto *banner = new QLabel(QStringLiteral("即时库存"), this);
    banner->setObjectName(QStringLiteral("Label1"));
    QFont bannerFont(QStringLiteral("宋体"));
    bannerFont.setPointSizeF(15.75);
    bannerFont.setBold(true);
    banner->setFont(bannerFont);
    banner->setAlignment(Qt::AlignCenter);

    m_vsf1 = new StockGridView(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(162, 162, 162); }"
                                         "QHeaderView::section { background-color: rgb(174, 198, 230); }"));
    m_vsf1->horizontalHeader()->setMinimumHeight(410 / ResultTwipsPerPixel);
    connect(m_vsf1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuEdit->popup(m_vsf1->viewport()->mapToGlobal(at)); });

    m_stb1 = new QStatusBar(this);
    m_stb1->setObjectName(QStringLiteral("stb1"));
    m_stb1->setSizeGripEnabled(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_toolbar);
    layout->addWidget(banner);
    layout->addWidget(m_vsf1, 1);
    layout->addWidget(m_stb1);
}

void frmTimeStockResult::load()
{
    const bool picking = m_call.mode == CallMode::Pick;
    for (const QString &name : {QStringLiteral("Preview"), QStringLiteral("Print"), QStringLiteral("PrintSeparator")}) {
        if (QAction *action = m_toolbar->findChild<QAction *>(name))
            action->setVisible(!picking);
    }
    m_menuEditDown->setVisible(picking);
    m_call.pushResult = PushedNothing;
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmTimeStockResult::fill(StockGrid result)
{
    const bool byItem = result.member == Member::Find;
    m_vsf1->fill(std::move(result));
    const QString item = moduleState().gItemAllName;
    StockGridModel *model = m_vsf1->stockModel();
    model->setColumnTitle(byItem ? int(RItemNumber) : int(BItemNumber), item + QStringLiteral("代码"));
    model->setColumnTitle(byItem ? int(RItemName) : int(BItemName), item + QStringLiteral("名称"));
}

void frmTimeStockResult::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_activated)
        return;
    m_activated = true;
    DbScope scope;
    if (scope.ok())
        getWidth(scope.db(), ResultWindowName, *m_vsf1, ColumnWidths::User, m_vsf1->layoutWidths());
}

void frmTimeStockResult::Toolbar1_ButtonClick(const QString &key)
{
    frmTimeStockFind *find = m_find;
    if (!find)
        return;
    const Result<Query::Condition> condition = find->addMainSql();
    if (key == QStringLiteral("Exit")) {
        reject();
    } else if (key == QStringLiteral("Filter")) {
        find->exec();
    } else if (key == QStringLiteral("Refresh")) {
        if (!condition) {
            error(condition.error());
            return;
        }
        ResultWaitCursor wait;
        find->cFind(*condition, find->IntType);
    } else if (key == QStringLiteral("Preview")) {
        MenuPreview_Click();
    } else if (key == QStringLiteral("Print")) {
        MenuPrint_Click();
    }
}

void frmTimeStockResult::MenuPreview_Click()
{
    m_report = newGridReport(*m_vsf1, PrintSource::ResultWindow, m_call.reportKind);
    Print::printPreview(*m_report, this);
}

void frmTimeStockResult::MenuPrint_Click()
{
    m_report = newGridReport(*m_vsf1, PrintSource::ResultWindow, m_call.reportKind);
    Print::print(*m_report, true, this);
}

void frmTimeStockResult::MenuPrintModle_Click()
{
    designTemplate(this, *m_vsf1, m_call.reportKind);
}

void frmTimeStockResult::MenuRestoreColWidth_Click()
{
    DbScope scope;
    if (!scope.ok()) {
        plainMessage(scope.error());
        return;
    }
    getWidth(scope.db(), ResultWindowName, *m_vsf1, ColumnWidths::Preset, m_vsf1->layoutWidths());
}

Result<bool> frmTimeStockResult::exportToExcel()
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.title = QStringLiteral("导出到Excel");
    request.fileName = m_lastExportFile;
    request.filter = ExcelFilter;
    QString path = FileDialogs::choose(this, request).trimmed();
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".xlsx");
    m_lastExportFile = path;

    // The caption row and every row, from grid column 1 on (column 0 has no sheet column), all as text.
    const StockGridModel *model = m_vsf1->stockModel();
    QList<QVariantList> rows;
    QVariantList header;
    for (int column = 1; column < model->columnCount(); ++column)
        header.append(model->column(column).title);
    rows.append(header);
    for (int row = 0; row < model->rowCount(); ++row) {
        QVariantList cells;
        for (int column = 1; column < model->columnCount(); ++column)
            cells.append(model->storedText(row, column));
        rows.append(cells);
    }
    const Status written = writeSpreadsheet(path, rows);
    if (!written)
        return Result<bool>::failure(written.error());
    return true;
}

void frmTimeStockResult::MenuEditExcel_Click()
{
    Result<bool> exported = false;
    {
        ResultWaitCursor wait;
        exported = exportToExcel();
    }
    if (!exported)
        error(exported.error());
    else if (*exported)
        information(MsgExported);
}

Status frmTimeStockResult::pushStockRows()
{
    QList<qint64> items;
    const StockGridModel *model = m_vsf1->stockModel();
    for (int row : m_vsf1->selectedRows()) {
        if (!model->isTotalRow(row))
            items.append(model->grid().itemId(row));
    }
    DbScope scope;
    if (!scope.ok())
        return Status::failure(scope.error());
    return TimeStock::pushStockRows(scope.db(), moduleState().gLoginUserId, items);
}

void frmTimeStockResult::MenuEditDown_Click()
{
    if (!m_menuEditDown->isVisible())
        return;
    const Status pushed = pushStockRows();
    if (!pushed) {
        // Nothing was handed over: the window stays, so that the user can try again or close it.
        error(pushed.error());
        return;
    }
    m_call.pushResult = PushedRows;
    accept();
}

void frmTimeStockResult::done(int result)
{
    if (!m_unloaded) {
        m_unloaded = true;
        // Closing the result window closes its find dialog for good; the dialog releases this window.
        unloadFindDialog(m_find);
        m_report.reset();
        DbScope scope;
        if (scope.ok())
            saveWidth(scope.db(), ResultWindowName, *m_vsf1, ColumnWidths::User, m_vsf1->layoutWidths());
    }
    QDialog::done(result);
}

} // namespace Dovrak::TimeStock
