/*
 * Lists the freed bill numbers in a read-only grid and lets the user reorder or delete them.
 * m_rows mirrors the grid row for row, so an index into one is valid for the other;
 * loadFreedNumbers fills both. The menu handlers take the grid's current row, turn it into an
 * order key and hand that to swapFreedNumbers or deleteFreedNumber, which look the row up again. A
 * change goes to the database first and reaches m_rows and the grid after it succeeded; when it
 * fails, the whole list is read again.
 */
#include "main/windows/admin/frmlossbillno.h"

#include "main/core/programdb.h"
#include "main/windows/dialogparts.h"

#include "common/platform/messages.h"
#include "common/ui/sheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Dovrak {

frmLossBillNo::frmLossBillNo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLossBillNo"));
    setWindowTitle(QStringLiteral("断号设置"));
    auto *layout = new QVBoxLayout(this);
    auto *tab = new QTabWidget(this);
    tab->setObjectName(QStringLiteral("SSTab1"));
    auto *page = new QWidget(tab);
    auto *pageLayout = new QVBoxLayout(page);
    m_fps1 = new Sheet(page);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setReadOnly(true);
    // The columns follow the Column enum, which starts at 1 because column 0 is an unnamed hidden
    // column. Inserting a column here shifts the cells that showRow writes.
    m_fps1->setColumns({
        {QString(), CellType::text(), true, true},
        {QStringLiteral("单据类型"), CellType::text(), true, false},
        {QStringLiteral("号码"), CellType::text(), true, false},
        {QStringLiteral("内部ID"), CellType::text(), true, true},
        {QStringLiteral("内部ID二"), CellType::text(), true, true},
    });
    m_fps1->verticalHeader()->hide();
    m_fps1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_fps1->setContextMenuPolicy(Qt::CustomContextMenu);
    pageLayout->addWidget(m_fps1);
    tab->addTab(page, QStringLiteral("断号"));
    layout->addWidget(tab);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton *close = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("关闭(&C)"));
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, &frmLossBillNo::reject);
    // Needs the QVBoxLayout already installed on the dialog, because buildMenus casts layout() to
    // attach the menu bar.
    buildMenus();
    // The position arrives in viewport coordinates, so it is mapped through the viewport rather
    // than the grid.
    connect(m_fps1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuEdit->popup(m_fps1->viewport()->mapToGlobal(at)); });
    setFixedSize(420, 380);

    loadFreedNumbers();
}

void frmLossBillNo::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction *exit = file->addAction(QStringLiteral("退出"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &frmLossBillNo::reject);
    exit->setObjectName(QStringLiteral("MenuFileExit"));
    m_menuEdit = menuBar->addMenu(QStringLiteral("编辑(&E)"));
    m_menuEdit->setObjectName(QStringLiteral("MenuEdit"));
    // One table drives the three edit actions; the name becomes the object name by which an action
    // can be found.
    const struct
    {
        const char16_t *name;
        const char16_t *caption;
        Qt::Key key;
        void (frmLossBillNo::*run)();
    } entries[] = {
        {u"MenuUp", u"上移", Qt::Key_U, &frmLossBillNo::MenuUp_Click},
        {u"MenuDown", u"下移", Qt::Key_N, &frmLossBillNo::MenuDown_Click},
        {u"MenuEditDel", u"删除", Qt::Key_D, &frmLossBillNo::MenuEditDel_Click},
    };
    for (const auto &entry : entries) {
        QAction *action = m_menuEdit->addAction(QString::fromUtf16(entry.caption), QKeySequence(Qt::CTRL | entry.key), this,
                                                entry.run);
        action->setObjectName(QString::fromUtf16(entry.name));
    }
    static_cast<QVBoxLayout *>(layout())->setMenuBar(menuBar);
}

void frmLossBillNo::loadFreedNumbers()
{
    // Both lists are emptied before the read, so a failed read leaves an empty window instead of
    // outdated rows.
    m_rows.clear();
    m_fps1->sheetModel()->setRowCount(0);
    const Result<QList<Admin::FreedNumber>> numbers = withProgramDB(&Admin::loadFreedNumbers);
    if (showIfFailed(numbers))
        m_rows = *numbers;
    m_fps1->sheetModel()->setRowCount(int(m_rows.size()));
    for (int row = 0; row < m_rows.size(); ++row)
        showRow(row);
}

// Row must exist in m_rows and in the grid model already; both key columns receive the same order
// value.
void frmLossBillNo::showRow(int row)
{
    SheetModel *model = m_fps1->sheetModel();
    const Admin::FreedNumber &n = m_rows.at(row);
    model->setValue(row, ColTypeName, n.billName);
    model->setValue(row, ColNumber, n.number);
    model->setValue(row, ColKey, QString::number(n.order));
    model->setValue(row, ColKey2, QString::number(n.order));
}

int frmLossBillNo::rowOfKey(qint64 key) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).order == key)
            return row;
    }
    // Callers treat -1 as "no such key" and give up without touching the database.
    return -1;
}

bool frmLossBillNo::swapFreedNumbers(qint64 first, qint64 second)
{
    const int a = rowOfKey(first);
    const int b = rowOfKey(second);
    if (a < 0 || b < 0)
        return false;
    // The database gets both records as they stand before the exchange.
    const Status swapped = withProgramDB(
        [&](const QSqlDatabase &db) { return Admin::swapFreedNumbers(db, m_rows.at(a), m_rows.at(b)); });
    if (!showIfFailed(swapped)) {
        loadFreedNumbers();
        return false;
    }
    // The numbers change places; each position keeps its key.
    std::swap(m_rows[a], m_rows[b]);
    // The first swap moves whole records, keys included, so the keys are swapped back. With A at
    // key 5 and B at key 6, the first step gives B/6, A/5 and this one gives B/5, A/6.
    std::swap(m_rows[a].order, m_rows[b].order);
    showRow(a);
    showRow(b);
    return true;
}

void frmLossBillNo::move(int offset)
{
    // Without a current row this is -1, and an offset of 1 would give the valid-looking target 0;
    // that is why row is tested as well as target.
    const int row = m_fps1->currentRow();
    const int target = row + offset;
    if (row < 0 || row >= m_rows.size() || target < 0 || target >= m_rows.size())
        return;
    // The order of reuse is kept within a bill type: the first and last number of a type stay.
    if (m_rows.at(row).typeId != m_rows.at(target).typeId)
        return;
    // Keeps the cursor out of hidden column 0 and off -1 when no column is current.
    const int column = qMax(m_fps1->currentColumn(), int(ColTypeName));
    // The cursor follows the moved number, so repeating the command carries the same number
    // further.
    if (swapFreedNumbers(m_rows.at(row).order, m_rows.at(target).order))
        m_fps1->setCurrentCell(target, column);
}

void frmLossBillNo::MenuUp_Click()
{
    move(-1);
}

void frmLossBillNo::MenuDown_Click()
{
    move(1);
}

bool frmLossBillNo::deleteFreedNumber(qint64 key)
{
    const int row = rowOfKey(key);
    if (row < 0)
        return false;
    const Status deleted = withProgramDB([&](const QSqlDatabase &db) { return Admin::deleteFreedNumber(db, m_rows.at(row)); });
    if (!showIfFailed(deleted)) {
        loadFreedNumbers();
        return false;
    }
    // Removed from both lists together, otherwise the rows below would no longer match their
    // records.
    m_rows.removeAt(row);
    m_fps1->sheetModel()->removeRowAt(row);
    return true;
}

void frmLossBillNo::MenuEditDel_Click()
{
    const int row = m_fps1->currentRow();
    if (m_rows.isEmpty() || row < 0 || row >= m_rows.size())
        return;
    if (!ask(MsgConfirmDelete))
        return;
    // The key is passed by value, so it stays usable while the record it came from is removed.
    deleteFreedNumber(m_rows.at(row).order);
}

} // namespace Dovrak

#include "moc_frmlossbillno.cpp"
