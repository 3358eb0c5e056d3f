#include "main/windows/frmchangepassword.h"

#include "main/core/programdb.h"
#include "main/windows/dialogparts.h"

#include "common/platform/messages.h"
#include "common/session/session.h"
#include "main/core/users/users.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak {

static const QString MsgChanged = QStringLiteral("密码修改成功！");

frmChangePassword::frmChangePassword(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePassword"));
    setWindowTitle(QStringLiteral("修改用户密码"));
    auto *form = new QFormLayout(this);
    const QString captions[3] = {QStringLiteral("旧密码："), QStringLiteral("新密码："), QStringLiteral("密码确认：")};
    for (int i = 0; i < 3; ++i) {
        m_txt[i] = makeTextBox(this, i, true);
        form->addRow(captions[i], m_txt[i]);
    }
    auto *buttons = new QHBoxLayout;
    QPushButton *ok = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("确定"));
    QPushButton *cancel = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("取消"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &frmChangePassword::cmdXPOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmChangePassword::cmdXPOK_Click()
{
    if (!changePassword())
        return;
    information(MsgChanged);
    accept();
}

bool frmChangePassword::changePassword()
{
    const Status changed = withProgramDB([&](const QSqlDatabase &db) {
        return Users::changePassword(db, session().loginUserId.toLongLong(), m_txt[0]->text(), m_txt[1]->text(),
                                     m_txt[2]->text());
    });
    if (changed)
        return true;
    // Every refusal here carries the error icon.
    showIfFailed(changed, MessageIcon::Error);
    if (changed.wasRefused())
        (changed.is(Users::Refusal::PasswordsDiffer) ? m_txt[1] : m_txt[0])->setFocus();
    return false;
}

} // namespace Dovrak

#include "moc_frmchangepassword.cpp"
