/*
 * Shows the rights of one user, group by group, and saves the ticks changed in the grid. The tree
 * on the left holds the groups; a click loads that group's rights through loadRightItems into the
 * grid and into m_loaded. m_loaded is the last state read or saved, and shownRights lays the
 * current ticks over a copy of it. Before another group is loaded or the dialog closes,
 * settleUnsavedTicks compares the two and asks about differences.
 */
#include "main/windows/frmprivillenge.h"

#include "main/core/programdb.h"

#include "common/platform/messages.h"
#include "common/ui/sheet.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Dovrak {

static const QString MsgRightsSaved = QStringLiteral("权限保存成功！");
static const QString MsgSaveChanges = QStringLiteral("权限已经修改,是否保存?");
// Tree keys are "D" followed by the group id, so the root stands for group 0, the one the
// constructor loads.
static const QString RootKey = QStringLiteral("D0");

// The order must match the column list given to setColumns in buildControls.
enum RightColumn { ColId, ColTick, ColCaption, ColumnCount };

frmPrivillenge::frmPrivillenge(qint64 userId, QWidget *parent) : QDialog(parent), m_userId(userId)
{
    setObjectName(QStringLiteral("frmPrivillenge"));
    setWindowTitle(QStringLiteral("权限设置"));
    setWindowState(Qt::WindowMaximized);
    buildControls();
    // A set that cannot be read is told by the first read that fails; the second is not tried.
    m_isLoaded = getPrivillengeInfo() && loadRightItems(0, m_userId);
}

void frmPrivillenge::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolbarAndMenu(layout);

    auto *splitter = new QSplitter(this);
    m_tv1 = new QTreeWidget(splitter);
    m_tv1->setObjectName(QStringLiteral("tv1"));
    m_tv1->setHeaderHidden(true);
    connect(m_tv1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { tv1_Click(node); });

    m_fps1 = new Sheet(splitter);
    m_fps1->setObjectName(QStringLiteral("fps1"));
    m_fps1->setColumns({{QString(), CellType::text(), true, true},
                        {QStringLiteral("授权"), CellType::checkBox(), false, false},
                        {QStringLiteral("权限"), CellType::text(), true, false}});
    m_fps1->setColumnWidth(ColCaption, 420);
    splitter->setStretchFactor(1, 3);
    layout->addWidget(splitter, 1);

    m_txtItemId = new QLineEdit(this);
    m_txtItemId->setObjectName(QStringLiteral("txtItemId"));
    // The hidden box takes the comma-joined ids of the rights being saved; loadRightItems empties
    // it.
    m_txtItemId->hide();
}

void frmPrivillenge::buildToolbarAndMenu(QVBoxLayout *layout)
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    // reject is virtual, so this pointer to QDialog::reject still runs the override below, and
    // closing from the menu asks about unsaved ticks too.
    QAction *close = file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &QDialog::reject);
    close->setObjectName(QStringLiteral("MenuFileClose"));
    layout->setMenuBar(menuBar);

    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct
    {
        const char16_t *key;
        const char16_t *caption;
        std::function<void()> run;
    } buttons[] = {
        {u"SelectAll", u"全选", [this] { selectItem(1); }},
        {u"UnSelectAll", u"全撤", [this] { selectItem(0); }},
        {u"Save", u"授权", [this] { Save_Click(); }},
        {u"Exit", u"关闭", [this] { reject(); }},
    };
    for (const auto &button : buttons) {
        // The connection keeps its own copy of the function, so the local table may end with this
        // method.
        QAction *action = toolbar->addAction(QString::fromUtf16(button.caption), this, button.run);
        action->setObjectName(QString::fromUtf16(button.key));
    }
    layout->addWidget(toolbar);
}

bool frmPrivillenge::getPrivillengeInfo()
{
    // Cleared before the read, so a failure leaves an empty tree and not old groups.
    m_tv1->clear();
    const Result<QList<Rights::RightEntry>> groups = withProgramDB(&Rights::getPrivillengeInfo);
    if (!showIfFailed(groups))
        return false;
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    auto *root = new QTreeWidgetItem(m_tv1, {QStringLiteral("系统权限")});
    root->setData(0, Qt::UserRole, RootKey);
    root->setIcon(0, folder);
    for (const Rights::RightEntry &group : groups.value()) {
        auto *node = new QTreeWidgetItem(root, {group.caption()});
        node->setData(0, Qt::UserRole, QStringLiteral("D%1").arg(group.id));
        node->setIcon(0, folder);
    }
    root->setExpanded(true);
    // Making the root current in code does not emit itemClicked, so no rights are loaded by it;
    // the constructor does that itself.
    m_tv1->setCurrentItem(root);
    return true;
}

// Fills the grid with the rights of one group and the user's ticks. A failed read returns before
// anything is replaced, so m_loaded and the grid still belong together.
bool frmPrivillenge::loadRightItems(int groupId, qint64 userId)
{
    const Result<QList<Rights::RightEntry>> rights = withProgramDB(
        [&](const QSqlDatabase &db) { return Rights::loadRightItems(db, groupId, userId); });
    if (!showIfFailed(rights))
        return false;
    m_loaded = rights.value();
    SheetModel *grid = m_fps1->sheetModel();
    // Row n of the grid shows m_loaded[n]; shownRights and the comparison of ticks rely on that
    // match.
    grid->setRowCount(int(m_loaded.size()));
    m_txtItemId->clear();
    for (int row = 0; row < m_loaded.size(); ++row) {
        const Rights::RightEntry &right = m_loaded[row];
        grid->setValue(row, ColId, QString::number(right.id));
        grid->setValue(row, ColTick, right.granted);
        grid->setValue(row, ColCaption, right.caption());
    }
    return true;
}

QList<Rights::RightEntry> frmPrivillenge::shownRights() const
{
    // Writing to this copy leaves m_loaded unchanged, which keeps the stored state available for
    // comparison.
    QList<Rights::RightEntry> shown = m_loaded;
    const SheetModel *grid = m_fps1->sheetModel();
    for (int row = 0; row < shown.size() && row < grid->rowCount(); ++row)
        shown[row].granted = grid->value(row, ColTick).toBool();
    return shown;
}

void frmPrivillenge::selectItem(int value)
{
    SheetModel *grid = m_fps1->sheetModel();
    // Only the grid changes here. The ticks reach the database through saveUserRight, so this
    // counts as an unsaved change.
    for (int row = 0; row < grid->rowCount(); ++row)
        grid->setValue(row, ColTick, value == 1);
}

bool frmPrivillenge::saveUserRight()
{
    const QList<Rights::RightEntry> shown = shownRights();
    QStringList ids;
    for (const Rights::RightEntry &right : shown)
        ids.append(QString::number(right.id));
    m_txtItemId->setText(ids.join(u','));
    // A group without rights has nothing to save; false also keeps Save_Click from reporting a
    // success.
    if (shown.isEmpty())
        return false;
    const bool saved = showIfFailed(
        withProgramDB([&](const QSqlDatabase &db) { return Rights::saveUserRight(db, m_userId, shown); }));
    // The saved ticks become the new basis for comparison, otherwise the next click in the tree
    // would ask about them again.
    if (saved)
        m_loaded = shown;
    return saved;
}

void frmPrivillenge::Save_Click()
{
    if (saveUserRight())
        information(MsgRightsSaved);
}

// Returns true when the caller may go on: nothing was changed, the user declined to save, or the
// save succeeded. Cancel and a failed save return false.
bool frmPrivillenge::settleUnsavedTicks()
{
    const QList<Rights::RightEntry> shown = shownRights();
    bool changed = false;
    // Both lists have the same length and order, since shownRights starts from a copy of m_loaded.
    // A tick set and taken back again is therefore no change.
    for (qsizetype i = 0; i < shown.size(); ++i)
        changed = changed || shown[i].granted != m_loaded[i].granted;
    if (!changed)
        return true;
    const MessageAnswer answer = showMessage(MsgSaveChanges, MessageIcon::Question, MessageButtons::YesNoCancel);
    if (answer == MessageAnswer::Cancel)
        return false;
    // With No, the right-hand side is not evaluated and nothing is written. With Yes, the result
    // of the save decides.
    return answer == MessageAnswer::No || saveUserRight();
}

void frmPrivillenge::tv1_Click(QTreeWidgetItem *node)
{
    if (!settleUnsavedTicks())
        return;
    // Dropping the first letter leaves the id: "D12" gives 12, and the root's "D0" gives 0.
    const int groupId = node->data(0, Qt::UserRole).toString().mid(1).toInt();
    loadRightItems(groupId, m_userId);
}

void frmPrivillenge::reject()
{
    // QDialog also sends Escape and the window's close button through reject, so they pass this
    // question as well. A false answer keeps the dialog open.
    if (settleUnsavedTicks())
        QDialog::reject();
}

} // namespace Dovrak

#include "moc_frmprivillenge.cpp"
