#pragma once

#include "main/core/login.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Dovrak {

class LinkLabel;

// What the login window tells a refused user.
inline const QString MsgUnknownUserSuffix = QStringLiteral("用户名不存在！");
inline const QString MsgWrongPassword = QStringLiteral("密码不正确！");
inline const QString MsgWrongKind = QStringLiteral("软件版本不一致，登陆不成功！");
QString wrongVersionMessage(const QString &dataVersion);

// The login window "系统登陆": the account-set file, the user name and the password. It checks them
// (Login::checkLogin) and, on success, closes with loginOK() true and the session to start in
// session(); the start-up routine starts it. It stays open through failed attempts.
class frmLogin : public QDialog
{
    Q_OBJECT

public:
    // `defaults` is the session a login starts from (the start-up routine's defaults).
    explicit frmLogin(Session defaults, QWidget *parent = nullptr);

    bool loginOK() const { return m_loginOK; }
    const Session &session() const { return m_session; }

    QString accountSetPath() const;
    void setAccountSetPath(const QString &path);
    // A change of operator from the main window offers no new account set.
    void hideNewStock();

private:
    void Form_Load();
    void buildControls();
    QLineEdit *addTextBox(int index, const QString &caption, const QRect &labelPlace, const QRect &boxPlace);
    void ImgSeek_Click();
    void cmdXPOK_Click();
    void cmdXPClose_Click();
    void cmdNewStock_Click();
    bool eventFilter(QObject *watched, QEvent *event) override;

    Result<Session> check();
    void showRefusal(const Result<Session> &outcome);

    Session m_defaults;
    Session m_session;
    bool m_loginOK = false;
    QLineEdit *m_txt[3] = {};
    LinkLabel *m_imgSeek = nullptr;
    QPushButton *m_cmdXPOK = nullptr;
    QPushButton *m_cmdXPClose = nullptr;
    QPushButton *m_cmdNewStock = nullptr;
};

} // namespace Dovrak
