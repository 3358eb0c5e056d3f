/*
 * Lists the types of one family in a grid and opens the format or the find set-up for the selected
 * one. The constructor builds the window and fills the grid through getListInfo, which reads the
 * types and closes the connection before it shows them. Both commands first call handOver, which
 * copies the type and view of the current row into two hidden boxes, and then take the type number
 * from there. The menu bar, the right-click menu and a double click all lead to these commands.
 */
#include "setup/windows/frmbillresult.h"

#include "setup/core/mdlmain.h"
#include "setup/windows/frmresultinfosetup.h"

#include "common/db/connectionscope.h"
#include "common/platform/messages.h"
#include "common/ui/twips.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak::Setup {

QMenuBar *listSetupMenuBar(QDialog *window, const QString &closeName)
{
    // The bar belongs to `window` but is not placed in it: the caller adds its own menus and then
    // gives the bar to its layout.
    auto *menuBar = new QMenuBar(window);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), window, &QDialog::reject)
        ->setObjectName(closeName);
    return menuBar;
}

frmBillResult::frmBillResult(ListFamily family, QString connectionString, QWidget *parent)
    : QDialog(parent), m_family(family), m_connectionString(std::move(connectionString))
{
    // One class serves both families; the object name, the title, the heading and the last column
    // caption follow from this flag, the rows from m_family.
    const bool bills = family == ListFamily::Bills;
    setObjectName(bills ? QStringLiteral("frmBillResult") : QStringLiteral("frmBillResult1"));
    setWindowTitle(bills ? QStringLiteral("单据窗体信息设置") : QStringLiteral("基础资料结果窗体设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setModal(true);
    resize(twipsSize(9600, 7200));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QMenuBar *menuBar = listSetupMenuBar(this, QStringLiteral("MenuFileClose"));
    m_formatMenu = menuBar->addMenu(QStringLiteral("格式(&F)"));
    m_formatMenu->setObjectName(QStringLiteral("MenuFormat"));
    m_formatMenu->addAction(QStringLiteral("设置格式"), this, &frmBillResult::MenuSetupFormat_Click)
        ->setObjectName(QStringLiteral("MenuSetupFormat"));
    m_formatMenu->addAction(QStringLiteral("设置查找条件"), this, &frmBillResult::MenuSetupFind_Click)
        ->setObjectName(QStringLiteral("MenuSetupFind"));
    layout->setMenuBar(menuBar);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->addAction(QStringLiteral("关闭"), this, &QDialog::reject)->setObjectName(QStringLiteral("Exit"));
    layout->addWidget(toolbar);

    auto *heading = new QLabel(bills ? QStringLiteral("单据结果窗体设置") : QStringLiteral("基础资料结果窗体设置"), this);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont headingFont(QStringLiteral("宋体"));
    headingFont.setPointSizeF(15.75);
    headingFont.setBold(true);
    heading->setFont(headingFont);
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);

    m_vsf1 = new QTableWidget(0, 3, this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    m_vsf1->setHorizontalHeaderLabels(
        {QStringLiteral("类别ID"), QStringLiteral("视图"), bills ? QStringLiteral("单据名称") : QStringLiteral("基础资料")});
    // The hidden columns carry the type id and the view of each row, which handOver reads; the
    // user sees the name alone.
    m_vsf1->setColumnHidden(0, true);
    m_vsf1->setColumnHidden(1, true);
    m_vsf1->setColumnWidth(2, twipsToPixels(4950));
    m_vsf1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_vsf1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vsf1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_vsf1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vsf1->verticalHeader()->hide();
    m_vsf1->setStyleSheet(QStringLiteral("QTableWidget { selection-background-color: rgb(174,198,230); "
                                         "selection-color: black; gridline-color: rgb(162,162,162); }"));
    m_vsf1->setContextMenuPolicy(Qt::CustomContextMenu);
    // The point of the signal is relative to the viewport, not to the table with its header, so
    // the viewport must do the mapping to the screen.
    connect(m_vsf1, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_formatMenu->popup(m_vsf1->viewport()->mapToGlobal(at)); });
    // The lambda drops the clicked row and column, since the command goes by the current row.
    connect(m_vsf1, &QTableWidget::cellDoubleClicked, this, [this] { MenuSetupFormat_Click(); });
    layout->addWidget(m_vsf1, 1);

    // The hand-over boxes the set-up windows were given their type through; never shown.
    m_txtTypeId = new QLineEdit(this);
    m_txtTypeId->setObjectName(QStringLiteral("txtTypeId"));
    m_txtTypeId->hide();
    m_txtView = new QLineEdit(this);
    m_txtView->setObjectName(QStringLiteral("txtView"));
    m_txtView->hide();

    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stb1"));
    status->setProperty("tag", QStringLiteral("lrt"));
    status->showMessage(QStringLiteral("提示："));
    layout->addWidget(status);

    setWindowState(Qt::WindowMaximized);
    // This must come after the grid is built, because it clears and fills it.
    getListInfo();
}

// Stays empty until a command has handed a row over, and afterwards keeps the last one even if the
// selection moves.
QString frmBillResult::handedTypeId() const
{
    return m_txtTypeId->text();
}

// The rows are cleared before the result is checked, so a failed read leaves an empty grid, not an
// outdated one, and a second call adds no duplicates.
void frmBillResult::getListInfo()
{
    const Result<QList<ListType>> types = Db::withConnection(
        mdlMain::connection(), m_connectionString, [this](const QSqlDatabase &db) {
            return m_family == ListFamily::Bills ? readBillListTypes(db) : readClassListTypes(db);
        });
    mdlMain::closeDB();
    m_vsf1->setRowCount(0);
    if (!showIfFailed(types))
        return;
    for (const ListType &type : *types) {
        const int row = m_vsf1->rowCount();
        m_vsf1->insertRow(row);
        // The id is kept as text here and turned back into a number by the commands.
        m_vsf1->setItem(row, 0, new QTableWidgetItem(QString::number(type.typeId)));
        m_vsf1->setItem(row, 1, new QTableWidgetItem(type.view));
        m_vsf1->setItem(row, 2, new QTableWidgetItem(type.name));
    }
    // The last type listed is the selected row.
    if (m_vsf1->rowCount() > 0)
        m_vsf1->selectRow(m_vsf1->rowCount() - 1);
}

// Without a current row the boxes keep their former values, so a caller must stop on false. The
// items can be used without a null check because getListInfo sets all three cells of each row it
// inserts.
bool frmBillResult::handOver()
{
    const int row = m_vsf1->currentRow();
    if (m_vsf1->rowCount() == 0 || row < 0)
        return false;
    m_txtTypeId->setText(m_vsf1->item(row, 0)->text());
    m_txtView->setText(m_vsf1->item(row, 1)->text());
    return true;
}

void frmBillResult::MenuSetupFormat_Click()
{
    if (!handOver())
        return;
    // The set-up window lives for this call only: exec blocks until it is closed. The grid is not
    // read again afterwards.
    frmResultInfoSetup setup(m_family, m_txtTypeId->text().toInt(), m_connectionString, this);
    setup.exec();
}

void frmBillResult::MenuSetupFind_Click()
{
    if (!handOver())
        return;
    frmSetupFind setup(m_family, m_txtTypeId->text().toInt(), m_connectionString, this);
    setup.exec();
}

} // namespace Dovrak::Setup

#include "moc_frmbillresult.cpp"
