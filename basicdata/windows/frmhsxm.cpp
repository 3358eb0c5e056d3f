/*
 * Shows item classes in a tree and the field definitions of the clicked class in a read-only grid,
 * and opens the dialogs that add a class, add a field or set up the fields. The constructor builds
 * the window without reading data, so getListInfo() has to be called to fill the tree. Each node
 * carries its class id as a key, from which a click fills the grid through findInfo() and the
 * detail commands find their class through selectedClassId(). Dialogs opened here get this window
 * as their designer and can use its call context and findInfo().
 */
#include "basicdata/windows/frmhsxm.h"

#include "basicdata/windows/frmhsxmdetailnew.h"
#include "basicdata/windows/frmhsxmdetailsetup.h"
#include "basicdata/windows/frmhsxmnew.h"

#include "basicdata/core/classschema.h"

#include "common/platform/messages.h"
#include "common/ui/windowbars.h"

#include <QHeaderView>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Dovrak::BasicData {

frmHSXM::frmHSXM(CallContext call, QWidget *parent)
    : QDialog(parent), m_call(std::move(call)), m_tv1(new QTreeWidget(this)), m_vsf1(new QTableWidget(this))
{
    setObjectName(QStringLiteral("frmHSXM"));
    setWindowTitle(QStringLiteral("核算项目管理"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    resize(900, 600);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildMenus(layout);
    buildToolBar(layout);

    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setHeaderHidden(true);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    // GridColumns has to match both the eleven headings below and the cells array in findInfo().
    // The first column has no heading and holds the class id.
    m_vsf1->setColumnCount(GridColumns);
    m_vsf1->setHorizontalHeaderLabels({QString(), QStringLiteral("名称"), QStringLiteral("字段名"), QStringLiteral("数据类型"),
                                       QStringLiteral("核算项目"), QStringLiteral("最大值"), QStringLiteral("最小值"),
                                       QStringLiteral("小数点位数"), QStringLiteral("缺省值"), QStringLiteral("能否为空"),
                                       QStringLiteral("取自核算类别")});
    m_vsf1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_vsf1->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_vsf1->verticalHeader()->hide();
    m_vsf1->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(m_tv1);
    splitter->addWidget(m_vsf1);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    connect(m_tv1, &QTreeWidget::itemClicked, this, &frmHSXM::tv1_NodeClick);
    // The point is relative to the grid's viewport. m_menuDetail was set by buildMenus() above and
    // is the same menu as in the menu bar.
    connect(m_vsf1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuDetail->popup(m_vsf1->viewport()->mapToGlobal(at)); });
    setWindowState(windowState() | Qt::WindowMaximized);
}

void frmHSXM::buildMenus(QVBoxLayout *layout)
{
    QMenuBar *menuBar = addWindowMenuBar(this, layout);
    addCloseMenuAction(menuBar->addMenu(QStringLiteral("文件(&F)")), this, QStringLiteral("退出"), QStringLiteral("MenuExit"));
    QMenu *classes = menuBar->addMenu(QStringLiteral("核算项目类别(&L)"));
    classes->addAction(QStringLiteral("核算项目新增"), QKeySequence(Qt::CTRL | Qt::Key_H), this, &frmHSXM::MenuHSXMNew_Click)
        ->setObjectName(QStringLiteral("MenuHSXMNew"));
    QAction *change = classes->addAction(QStringLiteral("核算项目修改"));
    change->setObjectName(QStringLiteral("MenuHSXMUpdate"));
    change->setVisible(false);
    m_menuDetail = menuBar->addMenu(QStringLiteral("明细管理(&D)"));
    m_menuDetail->setObjectName(QStringLiteral("MenuDetail"));
    m_menuDetail->addAction(QStringLiteral("新增明细"), QKeySequence(Qt::CTRL | Qt::Key_A), this, &frmHSXM::MenuDetailNew_Click)
        ->setObjectName(QStringLiteral("MenuDetailNew"));
    m_menuDetail->addAction(QStringLiteral("明细信息设置"), this, &frmHSXM::MenuDetailSetup_Click)
        ->setObjectName(QStringLiteral("MenuDetailSetup"));
}

void frmHSXM::buildToolBar(QVBoxLayout *layout)
{
    QToolBar *toolbar = addWindowToolBar(this, layout);
    toolbar
        ->addAction(style()->standardIcon(QStyle::SP_FileDialogNewFolder), QStringLiteral("新增"), this,
                    &frmHSXM::MenuHSXMNew_Click)
        ->setObjectName(QStringLiteral("New"));
    addCloseToolAction(toolbar, this, QStringLiteral("退出"));
}

// The classes are read before the tree is cleared, so a failed read keeps the old nodes. A class 3
// named X is shown as "X(3)" with the key "D3"; selectedClassId() and tv1_NodeClick() cut the
// first character off again.
bool frmHSXM::getListInfo()
{
    const Result<QList<TreeClass>> classes = m_call.withDatabase(&readTreeClasses);
    if (!showIfFailed(classes))
        return false;
    m_tv1->clear();
    auto *root = new QTreeWidgetItem(m_tv1, {QStringLiteral("核算项目")});
    root->setData(0, Qt::UserRole, QStringLiteral("D0"));
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    for (const TreeClass &itemClass : classes.value()) {
        auto *node = new QTreeWidgetItem(root, {itemClass.name + u'(' + QString::number(itemClass.id) + u')'});
        node->setData(0, Qt::UserRole, QString(u'D' + QString::number(itemClass.id)));
        node->setIcon(0, root->icon(0));
    }
    root->setExpanded(true);
    return true;
}

bool frmHSXM::findInfo(int classId)
{
    // Emptied before reading, so after a failure the grid does not go on showing the fields of
    // another class.
    m_vsf1->setRowCount(0);
    const Result<QList<DesignerField>> fields = m_call.withDatabase(
        [classId](const QSqlDatabase &db) { return readDesignerFields(db, classId); });
    if (!fields) {
        showFailure(fields.problem(), MessageIcon::Error);
        return false;
    }
    m_vsf1->setRowCount(int(fields->size()));
    for (int row = 0; row < fields->size(); ++row) {
        const DesignerField &field = fields->at(row);
        // The values stand in the order of the headings set in the constructor; a column moved in
        // one place must be moved in the other.
        const QString cells[GridColumns] = {QString::number(classId), field.caption,  field.fieldName, field.typeWord,
                                            field.valueClassName,     field.maximum,  field.minimum,   field.decimals,
                                            field.defaultValue,       field.nullWord, field.valuesWord};
        // The table takes ownership of the items and deletes them when the rows are removed by the
        // next call.
        for (int column = 0; column < GridColumns; ++column)
            m_vsf1->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    return true;
}

// The root's key "D0" gives 0, the same as no selection, so callers need just one test, classId <=
// 0, to rule out both.
int frmHSXM::selectedClassId() const
{
    const QTreeWidgetItem *node = m_tv1->currentItem();
    if (!node)
        return 0;
    return node->data(0, Qt::UserRole).toString().mid(1).toInt();
}

// The root passes the check as well, since its id text is "0", and so a click on it replaces the
// grid with the result for class 0.
void frmHSXM::tv1_NodeClick(QTreeWidgetItem *node)
{
    const QString id = node->data(0, Qt::UserRole).toString().mid(1);
    if (!id.isEmpty())
        findInfo(id.toInt());
}

void frmHSXM::MenuHSXMNew_Click()
{
    frmHSXMNew window(this);
    // The proposal is in the window before it is shown, so the user starts from a suggested table
    // name.
    window.proposeTableName();
    window.exec();
}

// Needs a class node; on the root or without a selection nothing opens. getItemClassInfo() runs
// before exec() because it fills the list of value classes and proposes the field name. After each
// save the dialog calls findInfo() here, so the grid is current while the dialog is still open.
void frmHSXM::MenuDetailNew_Click()
{
    const int classId = selectedClassId();
    if (classId <= 0)
        return;
    frmHSXMDetailNew window(this, classId);
    window.getItemClassInfo();
    window.exec();
}

void frmHSXM::MenuDetailSetup_Click()
{
    const int classId = selectedClassId();
    if (classId <= 0)
        return;
    frmHSXMDetailSetup window(this, classId);
    // Unlike the dialog for a new field, this one is shown only when its fields could be loaded.
    if (window.loadFields())
        window.exec();
}

} // namespace Dovrak::BasicData

#include "moc_frmhsxm.cpp"
