/*
 * Drives the user administration windows through their own controls, found by object name, and
 * checks what they do in the recorded messages and in tblUser and tblUserPrivillenge. A test first
 * puts the users it needs in the account set, then builds a window, triggers an action or clicks a
 * button, and reads the outcome. Answers to questions are queued before the action that asks them.
 * The login is plain session state, so a test changes who is logged in before it builds the
 * window.
 */
#include "main/core/programdb.h"
#include "main/windows/frmchangepassword.h"
#include "main/windows/frminsertuser.h"
#include "main/windows/frmprivillenge.h"
#include "main/windows/frmuser.h"

#include "common/db/query.h"
#include "common/platform/passwordhash.h"
#include "common/session/session.h"
#include "common/ui/listgrid.h"
#include "common/ui/sheet.h"
#include "main/core/users/users.h"

#include "testsupport/accountsetfixture.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// The demonstration set brings one user, 管理员, with id 1; the row counts below are that user plus
// those a test adds.
class UserWindowsTest : public Testing::AccountSetTest
{
protected:
    UserWindowsTest() : AccountSetTest(Testing::AccountSetSource::Demonstration) { }
    void SetUp() override
    {
        AccountSetTest::SetUp();
        session().accountSetFile = m_path;
        session().connectionString = m_path;
        logInAs(1, 1);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: the program's connection to the account set goes before the
        // base fixture is torn down.
        closeDB();
        AccountSetTest::TearDown();
    }

    // Sets only the session; no password is checked and the user need not exist. Type 1 passes as
    // administrator, type 0 is refused the administrator's actions.
    static void logInAs(int userId, int type)
    {
        session().loginUserId = QString::number(userId);
        session().userType = type;
    }
    // Returns the new user's id. A failed insert is recorded as a test failure and gives 0, so the
    // calling test still runs on.
    int addUser(const QString &name, const QString &password, int type = Users::NormalType)
    {
        const Result<qint64> id = Users::insertUser(m_db, {name, password, password, type});
        EXPECT_TRUE(id.ok()) << qPrintable(id.error());
        return id.ok() ? *id : 0;
    }
    static void act(QWidget *window, const QString &name) { window->findChild<QAction *>(name)->trigger(); }
    // Sends the click to the button itself, so it also serves the tests that never show their
    // window.
    static void click(QWidget *window, const QString &name)
    {
        QTest::mouseClick(window->findChild<QPushButton *>(name), Qt::LeftButton);
    }
    // The boxes are named by position: index 0 looks for "txt(0)". In frmInsertUser 0 is the user
    // name and 1 and 2 the password and its repeat; in frmChangePassword 0 is the old password and
    // 1 and 2 the new one and its repeat.
    static QLineEdit *box(QWidget *window, int index) { return window->findChild<QLineEdit *>(u"txt(%1)"_s.arg(index)); }
    // Makes the first row with this name in column 1 current. FAIL returns from this helper only,
    // so when the name is absent the calling test goes on with the row that was current before.
    static void selectRowOf(ListGrid *grid, const QString &name)
    {
        for (int row = 0; row < grid->listModel()->rowCount(); ++row) {
            if (grid->listModel()->text(row, 1) == name) {
                grid->setCurrentRow(row);
                return;
            }
        }
        FAIL() << "no row of " << name.toStdString();
    }
};

} // namespace

TEST_F(UserWindowsTest, ListShowsEveryUserWithItsType)
{
    // Added before the window is built, since nothing here asks the list to reload.
    addUser(u"仓管员"_s, QString());
    frmUser list;
    auto *grid = list.findChild<ListGrid *>(u"vsf1"_s);
    ASSERT_EQ(grid->listModel()->rowCount(), 2);
    EXPECT_EQ(grid->listModel()->text(0, 2), u"系统管理员"_s);
    EXPECT_EQ(grid->listModel()->text(1, 1), u"仓管员"_s);
    EXPECT_EQ(grid->listModel()->text(1, 2), u"普通用户"_s);
    EXPECT_EQ(grid->currentRow(), 1) << "the last user's row is current";
    EXPECT_TRUE(grid->isColumnHidden(3));
}

TEST_F(UserWindowsTest, NormalUserMayLookButNotChange)
{
    const int id = addUser(u"仓管员"_s, u"pw"_s);
    // The logged-in user is also the list's last row, hence the current one. Delete must still
    // answer with the administrator message, so the check of the user's type wins over the one
    // against deleting oneself.
    logInAs(id, 0);
    frmUser list;
    struct Case
    {
        QString action;
        QString message;
    };
    const QList<Case> cases = {
        {u"New"_s, u"请用系统管理员登陆来增加用户！"_s},
        {u"Delete"_s, u"请用系统管理员登陆来删除用户！"_s},
        {u"MenuResetPassword"_s, u"请用系统管理员登陆来清除密码！"_s},
        {u"MenuFP"_s, u"请用系统管理员登陆来分配权限！"_s},
    };
    for (const Case &c : cases) {
        Testing::messages().clear();
        Testing::messages().answerNext(MessageAnswer::Yes); // the question of 清除当前用户密码 comes first
        act(&list, c.action);
        EXPECT_EQ(Testing::messages().lastText(), c.message) << c.action.toStdString();
        EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Warning);
    }
    EXPECT_EQ(value(u"SELECT count(*) FROM tblUser"_s).toInt(), 2);
}

TEST_F(UserWindowsTest, AdministratorAddsUsersOneAfterTheOther)
{
    frmUser list;
    // The list is the entry window's parent; the count of 2 further down shows that saving brings
    // the new user into the open list.
    frmInsertUser entry(&list);
    auto *group = entry.findChild<QComboBox *>(u"Combo1"_s);
    ASSERT_EQ(group->currentText(), u"系统管理员"_s);
    // Moves off the first group, so that a reset after saving could be told from a group that
    // stays.
    group->setCurrentIndex(1);
    box(&entry, 0)->setText(u"张三"_s);
    box(&entry, 1)->setText(u"abc"_s);
    box(&entry, 2)->setText(u"abd"_s);
    click(&entry, u"cmdXPOK"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"两次输入的密码不一致！"_s);

    // Only the repeat is typed again: the refusal must have left the name and the first password
    // in their boxes.
    box(&entry, 2)->setText(u"abc"_s);
    click(&entry, u"cmdXPOK"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"数据保存成功！"_s);
    EXPECT_TRUE(box(&entry, 0)->text().isEmpty());
    EXPECT_EQ(group->currentIndex(), 1) << "the group stays for the next user";
    EXPECT_EQ(list.findChild<ListGrid *>(u"vsf1"_s)->listModel()->rowCount(), 2);
    // The column holds a hash, so the password is verified against it instead of compared as text.
    EXPECT_TRUE(
        PasswordHash::verifyPassword(u"abc"_s, value(u"SELECT fPassword FROM tblUser WHERE fUserName = '张三'"_s).toString()));

    box(&entry, 0)->setText(u"张三"_s);
    click(&entry, u"cmdXPOK"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"用户名称已经存在！"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Error);
}

TEST_F(UserWindowsTest, EnterMovesThroughTheBoxesAndPressesTheFocusedButton)
{
    frmUser list;
    frmInsertUser entry(&list);
    entry.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&entry));
    box(&entry, 0)->setFocus();
    box(&entry, 0)->setText(u"赵六"_s);
    QTest::keyClick(box(&entry, 0), Qt::Key_Return);
    EXPECT_EQ(entry.focusWidget(), box(&entry, 1));
    auto *ok = entry.findChild<QPushButton *>(u"cmdXPOK"_s);
    // Skips the password boxes, so this also saves a user for whom no password was typed.
    ok->setFocus();
    QTest::keyClick(ok, Qt::Key_Return);
    EXPECT_EQ(Testing::messages().lastText(), u"数据保存成功！"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblUser WHERE fUserName = '赵六'"_s).toInt(), 1);

    auto *close = entry.findChild<QPushButton *>(u"cmdXPClose"_s);
    close->setFocus();
    // Key_Enter is the keypad's key; the presses above use Key_Return, and both have to work.
    QTest::keyClick(close, Qt::Key_Enter);
    EXPECT_FALSE(entry.isVisible());
}

TEST_F(UserWindowsTest, DeletingAsksAndRefusesTheLoggedInUser)
{
    const int id = addUser(u"临时工"_s, QString());
    frmUser list;
    auto *grid = list.findChild<ListGrid *>(u"vsf1"_s);
    selectRowOf(grid, u"管理员"_s);
    act(&list, u"Delete"_s);
    // Comparing the whole list of texts, not just the last, proves that no question was asked.
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"当前登陆的用户不能删除！"_s}) << "refused before the question";

    Testing::messages().clear();
    selectRowOf(grid, u"临时工"_s);
    Testing::messages().answerNext(MessageAnswer::No);
    act(&list, u"Delete"_s);
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"确定要删除吗？"_s});
    EXPECT_EQ(value(u"SELECT count(*) FROM tblUser WHERE fuserid = ?"_s, {id}).toInt(), 1);

    Testing::messages().clear();
    Testing::messages().answerNext(MessageAnswer::Yes);
    // The row is not selected again: it must still be current after the answer No.
    act(&list, u"Delete"_s);
    EXPECT_EQ(Testing::messages().texts(), (QStringList{u"确定要删除吗？"_s, u"删除用户成功！"_s}));
    EXPECT_EQ(grid->listModel()->rowCount(), 1);
}

TEST_F(UserWindowsTest, ClearingAPasswordAsksFirst)
{
    const int id = addUser(u"会计"_s, u"secret"_s);
    frmUser list;
    selectRowOf(list.findChild<ListGrid *>(u"vsf1"_s), u"会计"_s);
    // No answer is queued here, and the password must survive a question that was not answered
    // with Yes.
    act(&list, u"MenuResetPassword"_s);
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"确定要清除吗?"_s});
    EXPECT_FALSE(value(u"SELECT fPassword FROM tblUser WHERE fuserid = ?"_s, {id}).toString().isEmpty());
    Testing::messages().clear();
    Testing::messages().answerNext(MessageAnswer::Yes);
    act(&list, u"MenuResetPassword"_s);
    EXPECT_EQ(Testing::messages().texts(), (QStringList{u"确定要清除吗?"_s, u"密码清除成功!"_s}));
    // A cleared password is an empty field, not the hash of an empty text.
    EXPECT_TRUE(value(u"SELECT fPassword FROM tblUser WHERE fuserid = ?"_s, {id}).toString().isEmpty());
}

TEST_F(UserWindowsTest, AdministratorsNeedNoRights)
{
    frmUser list;
    selectRowOf(list.findChild<ListGrid *>(u"vsf1"_s), u"管理员"_s);
    act(&list, u"MenuFP"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"系统管理员无需分配权限！"_s);
}

TEST_F(UserWindowsTest, RightsWindowGrantsTheShownGroup)
{
    const int id = addUser(u"仓管员"_s, QString());
    frmPrivillenge rights(id);
    auto *tree = rights.findChild<QTreeWidget *>(u"tv1"_s);
    SheetModel *grid = rights.findChild<Sheet *>(u"fps1"_s)->sheetModel();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), u"系统权限"_s);
    EXPECT_EQ(root->child(0)->text(0), u"(01)入库单"_s);
    // Taken before any group is clicked, when the grid shows every right; clicking the root later
    // must bring back the same number.
    const int allRights = grid->rowCount();

    // Emitting the signal stands in for a mouse click on the tree item. The first group has four
    // rights, so saving them all writes four rows.
    Q_EMIT tree->itemClicked(root->child(0), 0);
    ASSERT_EQ(grid->rowCount(), 4);
    act(&rights, u"SelectAll"_s);
    act(&rights, u"Save"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"权限保存成功！"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblUserPrivillenge WHERE fuserid = ?"_s, {id}).toInt(), 4);

    Q_EMIT tree->itemClicked(root, 0);
    EXPECT_EQ(grid->rowCount(), allRights);
    // Unticks without saving, so that leaving for another group has something to ask about. After
    // No the four saved rows must remain.
    act(&rights, u"UnSelectAll"_s);
    Testing::messages().clear();
    Testing::messages().answerNext(MessageAnswer::No);
    Q_EMIT tree->itemClicked(root->child(1), 0);
    EXPECT_EQ(Testing::messages().texts(), QStringList{u"权限已经修改,是否保存?"_s}) << "unsaved ticks are not dropped silently";
    EXPECT_EQ(value(u"SELECT count(*) FROM tblUserPrivillenge WHERE fuserid = ?"_s, {id}).toInt(), 4);
}

// Users whose ids lie beyond 32 bits (and beyond a double's 53) get the rights ticked for them from
// the list's 分配权限, and have their passwords cleared, under their own ids: nothing is written
// under an id that no user has, and no other user is touched.
TEST_F(UserWindowsTest, RightsAndPasswordsGoUnderAUsersWholeId)
{
    // Joins every other user's id and stored password into one text, so a single comparison shows
    // whether any of them changed.
    const QString others = u"SELECT group_concat(fuserid || ':' || fPassword) FROM tblUser WHERE fuserid <> ?"_s;
    // Each id goes wrong in its own way if narrowed: 2147483653 turns negative in a signed 32-bit
    // integer, 4294967297 becomes 1, the administrator's id, and 9007199254740993 becomes
    // 9007199254740992 as a double.
    for (const qint64 id : {(qint64(1) << 31) + 5, (qint64(1) << 32) + 1, (qint64(1) << 53) + 1}) {
        SCOPED_TRACE(id);
        const QString name = u"仓管员"_s + QString::number(id);
        // Inserted by SQL because the test has to choose the id itself.
        exec(u"INSERT INTO tblUser (fuserid, fUserName, fPassword, fusertype) VALUES (?, ?, ?, 0)"_s,
             {id, name, PasswordHash::hashPassword(u"secret"_s)});
        const QString othersBefore = value(others, {id}).toString();
        frmUser list;
        selectRowOf(list.findChild<ListGrid *>(u"vsf1"_s), name);
        bool opened = false;
        // Registered before the action that opens the window. The callback works in the open
        // window and ends it with reject(); `opened` shows that it ran at all, without which the
        // checks below would mean little.
        Testing::whenOpen<frmPrivillenge>(
            [&](frmPrivillenge *rights) {
                opened = true;
                auto *tree = rights->findChild<QTreeWidget *>(u"tv1"_s);
                Q_EMIT tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
                act(rights, u"SelectAll"_s);
                act(rights, u"Save"_s);
                rights->reject();
            },
            u"frmPrivillenge"_s);
        act(&list, u"MenuFP"_s);
        ASSERT_TRUE(opened);
        EXPECT_EQ(Testing::messages().lastText(), u"权限保存成功！"_s);
        // Catches rights that went to an existing user, such as id 1 for 4294967297; the next
        // check catches those under an id without a user.
        EXPECT_EQ(value(u"SELECT count(*) FROM tblUserPrivillenge WHERE fuserid = ?"_s, {id}).toInt(), 4);
        EXPECT_EQ(value(u"SELECT count(*) FROM tblUserPrivillenge WHERE fuserid NOT IN (SELECT fuserid FROM tblUser)"_s).toInt(),
                  0)
            << "no rights under an id that no user has";

        Testing::messages().answerNext(MessageAnswer::Yes);
        act(&list, u"MenuResetPassword"_s);
        EXPECT_EQ(Testing::messages().lastText(), u"密码清除成功!"_s);
        EXPECT_TRUE(value(u"SELECT fPassword FROM tblUser WHERE fuserid = ?"_s, {id}).toString().isEmpty());
        EXPECT_EQ(value(others, {id}).toString(), othersBefore) << "no other user's password is cleared";
        Testing::messages().clear();
    }
}

TEST_F(UserWindowsTest, PasswordChangeChecksTheOldOne)
{
    const int id = addUser(u"会计"_s, u"old"_s);
    logInAs(id, 0);
    frmChangePassword change;
    box(&change, 0)->setText(u"wrong"_s);
    box(&change, 1)->setText(u"new"_s);
    box(&change, 2)->setText(u"new"_s);
    click(&change, u"cmdXPOK"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"旧密码输入错误！"_s);
    // Rejected is also a QDialog's result before it finishes, so this says that the change was not
    // accepted, not that the window closed.
    EXPECT_EQ(change.result(), QDialog::Rejected);

    // Only the old password is corrected; the new one and its repeat must have outlived the
    // refusal.
    box(&change, 0)->setText(u"old"_s);
    click(&change, u"cmdXPOK"_s);
    EXPECT_EQ(Testing::messages().lastText(), u"密码修改成功！"_s);
    EXPECT_EQ(change.result(), QDialog::Accepted);
    EXPECT_TRUE(
        PasswordHash::verifyPassword(u"new"_s, value(u"SELECT fPassword FROM tblUser WHERE fuserid = ?"_s, {id}).toString()));
}
