#pragma once

#include <QDialog>

class QLineEdit;

namespace Dovrak {

// "修改用户密码": the logged-in user changes the own password; it counts from the next login.
class frmChangePassword : public QDialog
{
    Q_OBJECT

public:
    explicit frmChangePassword(QWidget *parent = nullptr);

    bool changePassword();
    void cmdXPOK_Click();

private:
    QLineEdit *m_txt[3] = {};
};

} // namespace Dovrak
