/*
 * Shows the users in a grid and runs the actions on the current row: assigning rights, clearing a
 * password, adding and deleting. The constructor builds the controls first and then reads the
 * list, because getUserList() writes into the grid. Each action checks for itself that the session
 * belongs to an administrator, so menus and buttons stay enabled for everyone and a refusal comes
 * as a message. The database is reached through withProgramDB(), and the id of the chosen user
 * passes to the next step through a member or a hidden field.
 */
#include "main/windows/frmuser.h"

#include "main/core/programdb.h"
#include "main/windows/frminsertuser.h"
#include "main/windows/frmprivillenge.h"

#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"
#include "main/core/users/users.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace Dovrak {

static const QString MsgAdminToAssign = QStringLiteral("请用系统管理员登陆来分配权限！");
static const QString MsgAdminToClear = QStringLiteral("请用系统管理员登陆来清除密码！");
static const QString MsgAdminToAdd = QStringLiteral("请用系统管理员登陆来增加用户！");
static const QString MsgAdminToDelete = QStringLiteral("请用系统管理员登陆来删除用户！");
static const QString MsgChooseUser = QStringLiteral("请选择用户！");
static const QString MsgAdminNeedsNoRights = QStringLiteral("系统管理员无需分配权限！");
static const QString MsgConfirmClear = QStringLiteral("确定要清除吗?");
static const QString MsgPasswordCleared = QStringLiteral("密码清除成功!");
static const QString MsgConfirmDelete = QStringLiteral("确定要删除吗？");
static const QString MsgUserDeleted = QStringLiteral("删除用户成功！");

// The order must match both the column list in buildControls() and the values filled in by
// getUserList(), since cells are read back by these numbers.
enum UserColumn { ColId, ColName, ColTypeName, ColType, ColumnCount };

frmUser::frmUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUser"));
    setWindowTitle(QStringLiteral("用户管理"));
    setWindowState(Qt::WindowMaximized);
    buildControls();
    // Set from this first read only; a later refresh that fails leaves isLoaded() unchanged.
    m_loaded = getUserList();
}

void frmUser::buildControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Must follow the creation of the layout, because buildMenus() attaches the menu bar to
    // layout().
    buildMenus();
    layout->addWidget(buildToolbar());

    auto *banner = new QLabel(QStringLiteral("用户管理"), this);
    banner->setObjectName(QStringLiteral("lblTitle"));
    banner->setStyleSheet(QStringLiteral("font-size: 18pt; font-weight: bold; padding: 6px;"));
    layout->addWidget(banner);

    m_vsf1 = new ListGrid(this);
    m_vsf1->setObjectName(QStringLiteral("vsf1"));
    // The hidden last column keeps the numeric user type beside its readable name, so
    // MenuFP_Click() can test the type without depending on display text.
    ListGridColumn typeColumn{QString()};
    typeColumn.hidden = true;
    m_vsf1->setColumns({{QString()}, {QStringLiteral("用户")}, {QStringLiteral("用户类型")}, typeColumn});
    m_vsf1->setColumnWidth(ColName, 240);
    m_vsf1->setStyleSheet(QStringLiteral("QTableView { gridline-color: rgb(162,162,162); background: rgb(255,255,240); }"));
    connect(m_vsf1, &ListGrid::rowActivated, this, &frmUser::MenuFP_Click);
    // The position arrives in viewport coordinates, so it is mapped through the viewport and not
    // the grid, whose header would shift the menu.
    connect(m_vsf1, &ListGrid::customContextMenuRequested, this,
            [this](const QPoint &at) { m_menuPrivillenge->popup(m_vsf1->viewport()->mapToGlobal(at)); });
    layout->addWidget(m_vsf1, 1);

    // Never shown: it holds the id of the user whose rights are being edited, which fUserId()
    // reads back.
    m_fUserId = new QLineEdit(this);
    m_fUserId->setObjectName(QStringLiteral("fUserId"));
    m_fUserId->hide();

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(m_statusBar);
}

QToolBar *frmUser::buildToolbar()
{
    auto *toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct
    {
        const char16_t *key;
        const char16_t *caption;
        // Pointers to members let one loop connect every button; reject comes from the base class
        // and converts to this type.
        void (frmUser::*run)();
    } buttons[] = {
        {u"New", u"新增", &frmUser::New_Click},
        {u"Delete", u"删除", &frmUser::Delete_Click},
        {u"Exit", u"关闭", &frmUser::reject},
    };
    for (const auto &button : buttons) {
        QAction *action = toolbar->addAction(QString::fromUtf16(button.caption), this, button.run);
        action->setObjectName(QString::fromUtf16(button.key));
    }
    return toolbar;
}

void frmUser::buildMenus()
{
    auto *menuBar = new QMenuBar(this);
    QMenu *file = menuBar->addMenu(QStringLiteral("文件(&F)"));
    file->setObjectName(QStringLiteral("MenuFile"));
    QAction *reset = file->addAction(QStringLiteral("清除当前用户密码"), this, &frmUser::MenuResetPassword_Click);
    reset->setObjectName(QStringLiteral("MenuResetPassword"));
    file->addSeparator();
    QAction *exit = file->addAction(QStringLiteral("关闭"), QKeySequence(Qt::CTRL | Qt::Key_X), this, &frmUser::reject);
    exit->setObjectName(QStringLiteral("menuexit"));

    m_menuPrivillenge = menuBar->addMenu(QStringLiteral("权限管理(&R)"));
    m_menuPrivillenge->setObjectName(QStringLiteral("MenuPrivillenge"));
    QAction *assign = m_menuPrivillenge->addAction(QStringLiteral("分配权限"), QKeySequence(Qt::CTRL | Qt::Key_R), this,
                                                   &frmUser::MenuFP_Click);
    assign->setObjectName(QStringLiteral("MenuFP"));
    // The cast relies on buildControls() having installed a QVBoxLayout on this dialog.
    static_cast<QVBoxLayout *>(layout())->setMenuBar(menuBar);
}

// Reads first and replaces the rows only on success, so a failed refresh keeps the old list on
// screen. The last row then becomes current: with five users that is row 4, and with none the
// index passed is -1.
bool frmUser::getUserList()
{
    const Result<QList<Users::UserRow>> users = withProgramDB(&Users::getUserList);
    if (!showIfFailed(users))
        return false;
    std::vector<ListGridRow> rows;
    for (const Users::UserRow &user : users.value()) {
        ListGridRow row;
        row.values = {user.id, user.name, Users::userTypeName(user.type), QString::number(user.type)};
        row.id = user.id;
        rows.push_back(std::move(row));
    }
    m_vsf1->listModel()->setRows(std::move(rows));
    m_vsf1->setCurrentRow(m_vsf1->listModel()->rowCount() - 1);
    return true;
}

QString frmUser::fUserId() const
{
    return m_fUserId->text();
}

// Gives an empty string when no row is current, so callers that must tell this from an empty cell
// check currentRow() themselves.
QString frmUser::currentCell(int column) const
{
    const int row = m_vsf1->currentRow();
    return row < 0 ? QString() : m_vsf1->listModel()->text(row, column);
}

qint64 frmUser::currentUserId() const
{
    return m_vsf1->currentRow() < 0 ? 0 : currentCell(ColId).toLongLong();
}

// Reached from the menu and from activating a row. The checks run from the session to the row to
// its type, so the type cell is read only when a row is current.
void frmUser::MenuFP_Click()
{
    if (!session().isAdmin()) {
        warning(MsgAdminToAssign);
        return;
    }
    if (m_vsf1->currentRow() < 0) {
        warning(MsgChooseUser);
        return;
    }
    // The model holds the type as text, hence the comparison with a string.
    if (currentCell(ColType) == QLatin1String("1")) {
        warning(MsgAdminNeedsNoRights);
        return;
    }
    m_fUserId->setText(currentCell(ColId));
    // The rights window opens only on what it read: after a set that could not be read has been told
    // (another program holds it), no empty window follows, whose 授权 would save nothing.
    frmPrivillenge rights(fUserId().toLongLong(), this);
    if (rights.isLoaded())
        rights.exec();
}

// The question comes before the checks of administrator and selection. The id is stored in
// m_heldUserId because clearPassword() takes no argument.
void frmUser::MenuResetPassword_Click()
{
    if (!ask(MsgConfirmClear))
        return;
    if (!session().isAdmin()) {
        warning(MsgAdminToClear);
        return;
    }
    if (m_vsf1->currentRow() < 0) {
        warning(MsgChooseUser);
        return;
    }
    m_heldUserId = currentUserId();
    if (clearPassword())
        information(MsgPasswordCleared);
}

// Works on m_heldUserId, not on the current row, so the caller has to set that field first; it
// starts as 0.
bool frmUser::clearPassword()
{
    const Status cleared = withProgramDB([&](const QSqlDatabase &db) { return Users::clearPassword(db, m_heldUserId); });
    // Here a database error carries the warning icon.
    if (!cleared)
        showMessage(cleared.error(), MessageIcon::Warning, MessageButtons::Ok, cleared.details());
    return cleared.ok();
}

void frmUser::New_Click()
{
    if (!session().isAdmin()) {
        warning(MsgAdminToAdd);
        return;
    }
    frmInsertUser entry(this);
    entry.exec();
}

// The list is read again only after a successful deletion; a refusal or a failure leaves the grid
// and its current row alone.
void frmUser::Delete_Click()
{
    if (deleteUser()) {
        information(MsgUserDeleted);
        getUserList();
    }
}

bool frmUser::deleteUser()
{
    if (!session().isAdmin()) {
        warning(MsgAdminToDelete);
        return false;
    }
    // Without a current row the deletion ends silently, unlike the rights and password actions,
    // which ask for a user.
    if (m_vsf1->currentRow() < 0)
        return false;
    const qint64 userId = currentUserId();
    // Keeps the logged-in administrator from deleting the account in use. The test precedes the
    // question, so nobody confirms a deletion that is then refused.
    if (QString::number(userId) == session().loginUserId) {
        warning(Users::MsgLoggedInUser);
        return false;
    }
    if (!ask(MsgConfirmDelete))
        return false;
    return showIfFailed(withProgramDB([&](const QSqlDatabase &db) { return Users::deleteUser(db, userId); }));
}

} // namespace Dovrak

#include "moc_frmuser.cpp"
