/*
 * Joins a tree of code lists with a grid of the chosen list's entries. A click on a node runs
 * tv1_NodeClick, which sets the list id, the label and the grid together; the menu commands then
 * work on that state. Moving through the tree by keyboard does not count as a click, so the tree's
 * current node and the grid can differ until a command brings them together. getListInfo builds
 * the tree and has to run before there is a node to choose.
 */
#include "basicdata/windows/frmjcbasicinfo.h"

#include "basicdata/windows/codelistgrid.h"
#include "basicdata/windows/frmjczltype.h"
#include "basicdata/windows/listexport.h"

#include "basicdata/core/codelists.h"

#include "common/platform/messages.h"
#include "common/ui/windowbars.h"

#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

namespace {

const QString MsgChooseList = QStringLiteral("请选择基础资料");

// Drops the leading letter of the node's key and reads the rest: "D12" gives 12 and the root's
// "D0" gives 0. Text that is no number also gives 0, so such a node counts as the root.
int listIdOf(const QTreeWidgetItem *node)
{
    return node->data(0, Qt::UserRole).toString().mid(1).toInt();
}

QTreeWidgetItem *listNode(QTreeWidgetItem *root, int listId, const QString &text)
{
    // Passing the root to the constructor appends the node as its last child and makes the root
    // its owner.
    auto *node = new QTreeWidgetItem(root, {text});
    node->setData(0, Qt::UserRole, QString(u'D' + QString::number(listId)));
    node->setIcon(0, root->icon(0));
    return node;
}

} // namespace

// The grid is built from m_call, not from the parameter, which has been moved from by then. This
// relies on m_call being declared before m_vsf1. List id 0 stands for no list chosen yet.
frmJCBasicInfo::frmJCBasicInfo(CallContext call, QWidget *parent)
    : QDialog(parent), m_call(std::move(call)), m_tv1(new QTreeWidget(this)),
      m_vsf1(new CodeListGrid({m_call, 0, false}, QString(), this))
{
    setObjectName(QStringLiteral("frmJCBasicInfo"));
    setWindowTitle(QStringLiteral("基础资料"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(800, 560);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildMenus(layout);
    buildToolBar(layout);
    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setHeaderHidden(true);
    // Without this policy on both widgets customContextMenuRequested is not emitted, and the
    // popups connected below would not open.
    m_tv1->setContextMenuPolicy(Qt::CustomContextMenu);
    m_vsf1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tv1);
    splitter->addWidget(m_vsf1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);
    auto *status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stb1"));
    layout->addWidget(status);

    connect(m_tv1, &QTreeWidget::itemClicked, this, &frmJCBasicInfo::tv1_NodeClick);
    // The position arrives in viewport coordinates for a scroll area, so it is mapped through the
    // viewport and not the tree itself.
    connect(m_tv1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuType->popup(m_tv1->viewport()->mapToGlobal(at)); });
    connect(m_vsf1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuEntries->popup(m_vsf1->viewport()->mapToGlobal(at)); });
    connect(m_vsf1, &ListGrid::rowActivated, this, &frmJCBasicInfo::MenuUpdateJCZL_Click);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmJCBasicInfo::buildMenus(QVBoxLayout *layout)
{
    QMenuBar *menuBar = addWindowMenuBar(this, layout);
    addCloseMenuAction(menuBar->addMenu(QStringLiteral("文件(&F)")), this, QStringLiteral("关闭"), QStringLiteral("MenuClose"));
    m_menuType = menuBar->addMenu(QStringLiteral("类别(&J)"));
    m_menuType->addAction(QStringLiteral("新增资料类别"), this, &frmJCBasicInfo::MenuJCZLNew1_Click)
        ->setObjectName(QStringLiteral("MenuJCZLNew1"));
    m_menuType->addAction(QStringLiteral("修改资料类别"), this, &frmJCBasicInfo::MenuJCZLUpdate1_Click)
        ->setObjectName(QStringLiteral("MenuJCZLUpdate1"));
    m_menuEntries = menuBar->addMenu(QStringLiteral("明细编辑(&E)"));
    m_menuEntries->addAction(QStringLiteral("新增明细资料"), this, &frmJCBasicInfo::MenuJCZLNew_Click)
        ->setObjectName(QStringLiteral("MenuJCZLNew"));
    m_menuEntries->addAction(QStringLiteral("修改明细资料"), this, &frmJCBasicInfo::MenuUpdateJCZL_Click)
        ->setObjectName(QStringLiteral("MenuUpdateJCZL"));
    m_menuEntries->addAction(QStringLiteral("删除明细资料"), m_vsf1, &CodeListGrid::removeCurrentEntry)
        ->setObjectName(QStringLiteral("MenuDelJCZL"));
}

void frmJCBasicInfo::buildToolBar(QVBoxLayout *layout)
{
    QToolBar *toolbar = addWindowToolBar(this, layout);
    toolbar->addAction(QStringLiteral("Excel"), this, &frmJCBasicInfo::exportToExcel)->setObjectName(QStringLiteral("Excel"));
    addCloseToolAction(toolbar, this, QStringLiteral("关闭"));
}

bool frmJCBasicInfo::getListInfo()
{
    // Read before the tree is cleared, so a failure keeps the old nodes on screen.
    const Result<QList<CodeList>> lists = m_call.withDatabase(&readCodeLists);
    if (!lists) {
        warning(lists.error());
        return false;
    }
    m_tv1->clear();
    auto *root = new QTreeWidgetItem(m_tv1, {QStringLiteral("基础资料")});
    root->setData(0, Qt::UserRole, QStringLiteral("D0"));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // The id is part of the node text, so a list X with id 12 appears as "X(12)".
    for (const CodeList &list : lists.value())
        listNode(root, list.id, list.name + u'(' + QString::number(list.id) + u')');
    root->setExpanded(true);
    return true;
}

void frmJCBasicInfo::addListNode(int listId, const QString &name)
{
    // Without a root the tree has not been loaded, and the new node is left out.
    QTreeWidgetItem *root = m_tv1->topLevelItem(0);
    if (root)
        m_tv1->scrollToItem(listNode(root, listId, name));
}

// getListInfo deletes the tree items, so the node is remembered by its place in tree order and not
// by pointer. With the root at 0, the third list is 3. When no item is current, selected stays -1
// and matches nothing. Restoring the current item is not a click, so the grid is not reloaded by
// it.
void frmJCBasicInfo::rebuildTreeKeepingNode()
{
    int index = 0;
    int selected = -1;
    for (QTreeWidgetItemIterator it(m_tv1); *it; ++it, ++index) {
        if (*it == m_tv1->currentItem())
            selected = index;
    }
    getListInfo();
    index = 0;
    for (QTreeWidgetItemIterator it(m_tv1); *it; ++it, ++index) {
        if (index == selected)
            m_tv1->setCurrentItem(*it);
    }
}

void frmJCBasicInfo::tv1_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // Id, label and grid change together here, so the label passed to the entry windows belongs to
    // the entries shown.
    m_selectedListId = listIdOf(node);
    m_listLabel = node->text(0);
    m_vsf1->showEntries(listIdOf(node));
}

std::optional<int> frmJCBasicInfo::selectedListId(const QString &rootMessage)
{
    const QTreeWidgetItem *node = m_tv1->currentItem();
    // An item can be current without being selected, so both are checked before a command acts on
    // it.
    if (!node || !node->isSelected()) {
        error(MsgChooseList);
        return std::nullopt;
    }
    m_selectedListId = listIdOf(node);
    // Id 0 is the root, which is no list itself; the caller's message says what to choose instead.
    if (listIdOf(node) == 0) {
        warning(rootMessage);
        return std::nullopt;
    }
    return listIdOf(node);
}

// If the arrow keys moved the tree from list 3 to list 5, the grid still shows 3 while
// selectedListId has just stored 5. The node is then handled as if clicked, which loads list 5 and
// its label before the entry window opens.
void frmJCBasicInfo::MenuJCZLNew_Click()
{
    if (!selectedListId(QStringLiteral("请选择基础资料类别进行新增")))
        return;
    // The entry goes into the list whose entries the grid shows.
    if (m_vsf1->classId() != m_selectedListId)
        tv1_NodeClick(m_tv1->currentItem());
    m_vsf1->newEntry(m_listLabel);
}

void frmJCBasicInfo::MenuUpdateJCZL_Click()
{
    // Works on the grid's current entry and not on the tree's node, so it needs no selectedListId
    // check. Activating a grid row leads here too.
    m_vsf1->editCurrentEntry(m_listLabel);
}

void frmJCBasicInfo::MenuJCZLNew1_Click()
{
    // Id 0 opens the window for a new list, so load is not called as it is for a rename.
    frmJCZLType type(this, 0);
    type.exec();
}

void frmJCBasicInfo::MenuJCZLUpdate1_Click()
{
    const std::optional<int> listId = selectedListId(QStringLiteral("请选择基础资料类别进行修改"));
    if (!listId)
        return;
    frmJCZLType type(this, *listId);
    type.load();
    type.exec();
}

void frmJCBasicInfo::exportToExcel()
{
    // Qualified because this method hides the free function of the same name.
    BasicData::exportToExcel(this, *m_vsf1, m_lastExportFile);
}

} // namespace Dovrak::BasicData

#include "moc_frmjcbasicinfo.cpp"
