/*
 * Shows a list of unchecked bills and opens the selected one through a callback given by the
 * creator. The window does no loading of its own: setBills() supplies the rows, each tagged with
 * its bill's id. The menu entry, its shortcut, the activation of a row and the grid's context menu
 * all end in MenuSeekBill_Click, which takes the id from the current row and hands it to the
 * viewer.
 */
#include "main/windows/period/frmuncheckbill.h"

#include "common/db/dates.h"
#include "common/ui/listgrid.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak {

namespace {

// Twips of the designed window, at 15 twips per pixel.
constexpr int px(int twips)
{
    // Integer division drops the remainder: px(1710) is 114, while px(8500) is 566.
    return twips / 15;
}

} // namespace

frmUnCheckBill::frmUnCheckBill(BillViewer viewer, QWidget *parent) : QMainWindow(parent), m_viewer(std::move(viewer))
{
    setObjectName(QStringLiteral("frmUnCheckBill"));
    setWindowTitle(QStringLiteral("本月未审核的单据"));
    // The window deletes itself when closed, so it must be created with new, and a pointer kept
    // elsewhere dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);

    QMenu *file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction *close = file->addAction(QStringLiteral("关闭"));
    close->setObjectName(QStringLiteral("MenuFileClose"));
    close->setShortcut(QKeySequence(QStringLiteral("Ctrl+X")));
    connect(close, &QAction::triggered, this, &QWidget::close);

    // Kept as a member because the grid's context menu pops up this same menu; an entry added here
    // appears in both places.
    m_billMenu = menuBar()->addMenu(QStringLiteral("单据信息(&B)"));
    m_billMenu->setObjectName(QStringLiteral("MenuBill"));
    QAction *seek = m_billMenu->addAction(QStringLiteral("单据信息查看"));
    seek->setObjectName(QStringLiteral("MenuSeekBill"));
    seek->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    connect(seek, &QAction::triggered, this, &frmUnCheckBill::MenuSeekBill_Click);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setMovable(false);
    toolbar->setMinimumHeight(px(555));
    QAction *exit = toolbar->addAction(QStringLiteral("关闭"));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
    addToolBar(Qt::TopToolBarArea, toolbar);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(px(30), px(150), px(30), 0);
    auto *heading = new QLabel(QStringLiteral("本月未审核的单据"), central);
    heading->setObjectName(QStringLiteral("Label1"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(15.75);
    font.setBold(true);
    heading->setFont(font);
    layout->addWidget(heading);

    m_vsf1 = new ListGrid(central);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    // setBills fills its cells in exactly this order, and the widths below address the last three
    // columns by position, so a column added or moved here has to be followed in both.
    m_vsf1->setColumns({
        {QStringLiteral("finterid"), {}, Qt::AlignLeft | Qt::AlignVCenter, true},
        {QStringLiteral("ftype"), {}, Qt::AlignLeft | Qt::AlignVCenter, true},
        {QStringLiteral("ftrantype"), {}, Qt::AlignLeft | Qt::AlignVCenter, true},
        {QStringLiteral("单据类型")},
        {QStringLiteral("编号")},
        {QStringLiteral("日期"), QStringLiteral("yyyy-mm-dd"), Qt::AlignCenter},
    });
    m_vsf1->setColumnWidth(3, px(1710));
    m_vsf1->setColumnWidth(4, px(2055));
    m_vsf1->setColumnWidth(5, px(1710));
    m_vsf1->horizontalHeader()->setFixedHeight(px(410));
    m_vsf1->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_vsf1->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: rgb(174,198,230); }"));
    QPalette palette = m_vsf1->palette();
    palette.setColor(QPalette::Base, QColor(255, 255, 240));
    m_vsf1->setPalette(palette);
    m_vsf1->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(162,162,162); }"));
    // Without this policy the grid would not emit customContextMenuRequested, and the handler
    // connected below would never run.
    m_vsf1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Activating a row does the same as the menu entry; the slot takes no arguments and looks up
    // the current row itself.
    connect(m_vsf1, &ListGrid::rowActivated, this, &frmUnCheckBill::MenuSeekBill_Click);
    // A scroll area reports the point in its viewport's coordinates, so it is mapped through the
    // viewport; mapping through the grid would shift the menu by the height of the header.
    connect(m_vsf1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_billMenu->popup(m_vsf1->viewport()->mapToGlobal(at)); });
    // The grid takes the height the window leaves it, never less than nothing.
    layout->addWidget(m_vsf1, 1);
    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("stb1"));
    resize(px(11475), px(8500));
}

// Replaces the whole list. The bill's id goes in twice: as the first cell and as the row's id, and
// the latter is what selectUnCheckBill reads.
void frmUnCheckBill::setBills(const QList<Period::UnCheckedBill> &bills)
{
    std::vector<ListGridRow> rows;
    rows.reserve(size_t(bills.size()));
    for (const Period::UnCheckedBill &bill : bills) {
        // A date that cannot be parsed is shown as the text it came in, so the bill stays in the
        // list with what was stored.
        const QDate date = Db::parseDate(bill.date);
        rows.push_back(
            {{bill.interId, 1, bill.tranType, bill.billName, bill.billNo, date.isValid() ? QVariant(date) : QVariant(bill.date)},
             bill.interId});
    }
    m_vsf1->listModel()->setRows(std::move(rows));
    // The last bill becomes the current row: with 5 bills that is row 4. An empty list is skipped,
    // since the index would be -1.
    if (!bills.isEmpty())
        m_vsf1->setCurrentRow(int(bills.size()) - 1);
}

// Gives the id of the current row's bill, or 0 when no row is current or the row number lies
// outside the list. Callers take 0 as "nothing selected", so it cannot stand for a real bill.
qint64 frmUnCheckBill::selectUnCheckBill() const
{
    const int row = m_vsf1->currentRow();
    if (row < 0 || row >= m_vsf1->listModel()->rowCount())
        return 0;
    return m_vsf1->listModel()->rowId(row).toLongLong();
}

// Does nothing without a selected bill or when the window was given an empty viewer, so the
// command is harmless on an empty list. The viewer receives this window as its first argument.
void frmUnCheckBill::MenuSeekBill_Click()
{
    const qint64 billId = selectUnCheckBill();
    if (billId == 0 || !m_viewer)
        return;
    m_viewer(this, billId);
}

} // namespace Dovrak

#include "moc_frmuncheckbill.cpp"
