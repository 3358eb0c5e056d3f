/*
 * Fills in and operates the login window, then checks its messages, the keyboard focus, the
 * remembered file and name, and the resulting session. Tests that reach an account set make a
 * fresh one and change its rows to bring about the wanted outcome. A login passes through the
 * empty-field checks, the storing of file and name, and the checks of the set and the user. Where
 * start information is missing, the login calls an opener from ProgramWindows, which a test
 * installs beforehand and clears afterwards.
 */
#include "main/windows/frmlogin.h"
#include "main/windows/programwindows.h"
#include "testsupport/accountsetfixture.h"

#include "common/platform/profile.h"

#include "testsupport/testenvironment.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::StringLiterals;

namespace {

// Box 0 is the account set file, box 1 the user name and box 2 the password.
QLineEdit *box(frmLogin &login, int index)
{
    return login.findChild<QLineEdit *>(u"txt(%1)"_s.arg(index));
}

void fill(frmLogin &login, const QString &file, const QString &user, const QString &password)
{
    box(login, 0)->setText(file);
    box(login, 1)->setText(user);
    box(login, 2)->setText(password);
}

void clickOK(frmLogin &login)
{
    QTest::mouseClick(login.findChild<QPushButton *>(u"cmdXPOK"_s), Qt::LeftButton);
}

} // namespace

TEST(LoginWindow, FirstStartProposesTheDemonstrationSetAndTheAdministrator)
{
    frmLogin login{Session()};
    EXPECT_EQ(login.windowTitle(), u"系统登陆"_s);
    EXPECT_EQ(box(login, 0)->text(), programFolder() + u"/演示账套.kx"_s);
    EXPECT_EQ(box(login, 1)->text(), u"管理员"_s);
    EXPECT_TRUE(box(login, 2)->text().isEmpty());
    EXPECT_EQ(box(login, 2)->echoMode(), QLineEdit::Password);
    // The default "-" tells a missing entry from a stored one: building the window has already
    // written its proposals, before any button is pressed.
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"StockDBName"_s, u"-"_s), programFolder() + u"/演示账套.kx"_s);
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"LoginUserName"_s, u"-"_s), u"管理员"_s);
}

TEST(LoginWindow, EmptyFieldsAreRefusedBeforeAnythingIsWritten)
{
    frmLogin login{Session()};
    // Two blanks count as empty, just as an untouched box does.
    fill(login, u"  "_s, u"管理员"_s, QString());
    clickOK(login);
    EXPECT_EQ(messages().lastText(), u"请选择账套文件!"_s);
    EXPECT_EQ(messages().messages().last().icon, MessageIcon::Warning);

    fill(login, u"/x.kx"_s, u"   "_s, QString());
    clickOK(login);
    EXPECT_EQ(messages().lastText(), u"请输入用户名!"_s);
    // focusWidget() gives the child that holds the focus within its window, so this works although
    // the window was never shown.
    EXPECT_EQ(login.focusWidget(), box(login, 1));
    // The file box was filled this time, but the blank name stops the login before the path is
    // stored.
    EXPECT_NE(GetIniS(u"Dovrak"_s, u"StockDBName"_s, u"-"_s), u"/x.kx"_s);
    EXPECT_FALSE(login.loginOK());
}

TEST(LoginWindow, FailedAttemptStaysOpenAndRemembersFileAndName)
{
    const QString path = makeAccountSet();
    addUser(path, u"李四"_s, u"pw"_s, {});
    frmLogin login{Session()};
    // Shown so that the visibility check after the refusal means something.
    login.show();
    // The stored password is pw, so PW also proves that upper and lower case are told apart.
    fill(login, path, u"李四"_s, u"PW"_s);
    clickOK(login);
    EXPECT_EQ(messages().lastText(), u"密码不正确！"_s);
    EXPECT_EQ(login.focusWidget(), box(login, 2));
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(login.loginOK());
    // File and name are stored although the login failed, so the next start can propose them.
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"StockDBName"_s, u"-"_s), path);
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"LoginUserName"_s, u"-"_s), u"李四"_s);

    fill(login, path, u"王五"_s, QString());
    clickOK(login);
    EXPECT_EQ(messages().lastText(), u"王五用户名不存在！"_s);
    EXPECT_EQ(login.focusWidget(), box(login, 1));
}

TEST(LoginWindow, EachRefusalIsWordedWithItsIcon)
{
    struct Case
    {
        const char *what;
        // Changes the fresh account set into the state that provokes the refusal. Without a row 18
        // the version reads as 0, and a removed file counts as missing.
        std::function<void(const QString &)> prepare;
        QString message;
        MessageIcon icon;
    };
    const Case cases[] = {
        {"other data version", [](const QString &p) { setSystemInfo(p, 18, u"5.1"_s); },
         u"当前软件程序为5.0版,而账套文件为5.1版，请联系Velno软件进行数据升级！"_s, MessageIcon::Warning},
        {"no data version", [](const QString &p) { run(p, u"DELETE FROM tblSystemInfo WHERE ftypeid = 18"_s); },
         u"当前软件程序为5.0版,而账套文件为0版，请联系Velno软件进行数据升级！"_s, MessageIcon::Warning},
        {"other kind", [](const QString &p) { setSystemInfo(p, 21, u"A2"_s); }, u"软件版本不一致，登陆不成功！"_s,
         MessageIcon::Warning},
        {"text in a number row", [](const QString &p) { setSystemInfo(p, 8, u"两位"_s); }, u"系统参数第8行的值“两位”不是整数！"_s,
         MessageIcon::Error},
        {"missing file", [](const QString &p) { QFile::remove(p); }, u"数据库文件不存在或读取错误!"_s, MessageIcon::Error},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new set for each case, because prepare damages the one it is given.
        const QString path = makeAccountSet();
        c.prepare(path);
        frmLogin login{Session()};
        fill(login, path, u"管理员"_s, QString());
        clickOK(login);
        EXPECT_FALSE(login.loginOK());
        ASSERT_FALSE(messages().messages().isEmpty());
        EXPECT_EQ(messages().lastText(), c.message);
        EXPECT_EQ(messages().messages().last().icon, c.icon);
    }
}

TEST(LoginWindow, BlanksAroundNameAndPasswordAreIgnored)
{
    const QString path = makeAccountSet();
    addUser(path, u"李四"_s, u"pw"_s, {});
    frmLogin login{Session()};
    login.show();
    fill(login, path, u"  李四 "_s, u" pw  "_s);
    clickOK(login);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(login.loginOK());
    EXPECT_EQ(login.session().loginUserName, u"李四"_s);
    // A successful login closes the window, while a refused one leaves it open.
    EXPECT_FALSE(login.isVisible());
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"LoginUserName"_s, u"-"_s), u"李四"_s);
}

TEST(LoginWindow, EnterMovesToTheNextBox)
{
    frmLogin login{Session()};
    login.show();
    box(login, 0)->setFocus();
    QTest::keyClick(box(login, 0), Qt::Key_Return);
    EXPECT_EQ(login.focusWidget(), box(login, 1));
    QTest::keyClick(box(login, 1), Qt::Key_Enter);
    EXPECT_EQ(login.focusWidget(), box(login, 2));
    // Enter in the password box moves on to the OK button without pressing it, so logging in takes
    // a second Enter.
    QTest::keyClick(box(login, 2), Qt::Key_Return);
    EXPECT_EQ(login.focusWidget()->objectName(), u"cmdXPOK"_s);
    EXPECT_FALSE(login.loginOK());
}

TEST(LoginWindow, NamePasswordEnterEnterLogsIn)
{
    const QString path = makeAccountSet();
    addUser(path, u"李四"_s, u"pw"_s, {});
    frmLogin login{Session()};
    login.show();
    // The Tab key below moves the focus only in a window that is really on the screen, so the test
    // waits for it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&login));
    box(login, 0)->setText(path);
    box(login, 1)->setFocus();
    box(login, 1)->setText(u"李四"_s);
    QTest::keyClick(box(login, 1), Qt::Key_Tab);
    ASSERT_EQ(login.focusWidget(), box(login, 2));
    QTest::keyClicks(box(login, 2), u"pw"_s);
    // Sent to whichever widget has the focus, as a real key press would be, so a wrong focus order
    // makes the test fail.
    QTest::keyClick(login.focusWidget(), Qt::Key_Return);
    ASSERT_EQ(login.focusWidget()->objectName(), u"cmdXPOK"_s);
    EXPECT_FALSE(login.loginOK());
    QTest::keyClick(login.focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(messages().texts().isEmpty()) << messages().lastText().toStdString();
    EXPECT_TRUE(login.loginOK());
    EXPECT_EQ(login.session().loginUserName, u"李四"_s);
}

TEST(LoginWindow, EnterOnAFocusedButtonPressesIt)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        frmLogin login{Session()};
        login.show();
        // A blank name makes a press of OK visible as a message without logging in. The file box
        // keeps the path proposed when the window was built, so the check of the file does not get
        // in first.
        box(login, 1)->setText(u"   "_s);
        auto *ok = login.findChild<QPushButton *>(u"cmdXPOK"_s);
        ok->setFocus();
        messages().clear();
        QTest::keyClick(ok, key);
        EXPECT_EQ(messages().lastText(), u"请输入用户名!"_s) << key;

        auto *cancel = login.findChild<QPushButton *>(u"cmdXPClose"_s);
        cancel->setFocus();
        QTest::keyClick(cancel, key);
        EXPECT_FALSE(login.isVisible()) << key;
        EXPECT_FALSE(login.loginOK());
    }
}

TEST(LoginWindow, AccountSetWithoutStartInformationOpensItsWindowThenLogsIn)
{
    const QString path = makeAccountSet();
    // Rows 1 and 2 hold the start information; the session takes its start year from row 1.
    run(path, u"DELETE FROM tblSystemInfo WHERE ftypeid IN (1, 2)"_s);
    frmLogin login{Session()};
    fill(login, path, u"管理员"_s, QString());

    // Without the window installed the login stays unfinished.
    clickOK(login);
    EXPECT_EQ(messages().lastText(), u"此功能模块尚未安装！"_s);
    EXPECT_FALSE(login.loginOK());

    QWidget *caller = nullptr;
    // The opener runs inside the click on OK. It writes 2025 and 7 as the start window would, and
    // the login then reads the set again and finishes in the same click.
    ProgramWindows::install(ProgramWindows::StockStartInfo, [&](QWidget *w) {
        caller = w;
        setSystemInfo(path, 1, u"2025"_s);
        setSystemInfo(path, 2, u"7"_s);
    });
    clickOK(login);
    // The opener refers to local variables of this test, so it must not outlive them.
    ProgramWindows::clear();
    EXPECT_EQ(caller, &login);
    EXPECT_TRUE(login.loginOK());
    EXPECT_EQ(login.session().startYear, 2025);
}

TEST(LoginWindow, NewAccountSetButtonRunsItsCommand)
{
    frmLogin login{Session()};
    // The login window passes itself as the caller, which is what makes the cast valid; the opener
    // hands the new path back through setAccountSetPath.
    ProgramWindows::install(ProgramWindows::NewStock,
                            [](QWidget *w) { static_cast<frmLogin *>(w)->setAccountSetPath(u"/新账套.kx"_s); });
    QTest::mouseClick(login.findChild<QPushButton *>(u"cmdNewStock"_s), Qt::LeftButton);
    ProgramWindows::clear();
    EXPECT_EQ(login.accountSetPath(), u"/新账套.kx"_s);
}
