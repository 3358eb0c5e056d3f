/*
 * Takes the name, password, repeated password and group of a new user and passes them to
 * Users::insertUser. cmdXPOK_Click runs insertUser; a success is reported, the boxes are emptied
 * and the opening list is read again. A refusal leaves the entries as typed, and the dialog stays
 * open either way.
 */
#include "main/windows/frminsertuser.h"

#include "main/core/programdb.h"
#include "main/windows/dialogparts.h"
#include "main/windows/frmuser.h"

#include "common/platform/messages.h"
#include "main/core/users/users.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak {

static const QString MsgSaved = QStringLiteral("数据保存成功！");

frmInsertUser::frmInsertUser(frmUser *list) : QDialog(list), m_list(list)
{
    setObjectName(QStringLiteral("frmInsertUser"));
    setWindowTitle(QStringLiteral("新建用户"));
    auto *form = new QFormLayout(this);
    const QString captions[3] = {QStringLiteral("用户名称："), QStringLiteral("密  码："), QStringLiteral("确认密码：")};
    for (int i = 0; i < 3; ++i) {
        // The last argument is true for boxes 1 and 2, the password and its repetition.
        m_txt[i] = makeTextBox(this, i, i > 0);
        form->addRow(captions[i], m_txt[i]);
    }
    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    // The type code travels as item data and insertUser reads it back with currentData, so
    // reordering the entries changes just which group is preselected.
    m_combo1->addItem(Users::AdministratorTypeName, Users::AdministratorType);
    m_combo1->addItem(Users::NormalTypeName, Users::NormalType);
    form->addRow(QStringLiteral("用户组："), m_combo1);

    auto *buttons = new QHBoxLayout;
    QPushButton *ok = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("确定"));
    QPushButton *close = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("关闭"));
    buttons->addWidget(ok);
    buttons->addWidget(close);
    form->addRow(buttons);
    connect(ok, &QPushButton::clicked, this, &frmInsertUser::cmdXPOK_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    m_txt[0]->setFocus();
}

void frmInsertUser::cmdXPOK_Click()
{
    if (!insertUser())
        return;
    information(MsgSaved);
    // The group in the combo box is kept for the next user.
    for (QLineEdit *box : m_txt)
        box->clear();
    m_txt[0]->setFocus();
    m_list->getUserList();
}

bool frmInsertUser::insertUser()
{
    const Users::NewUser user{m_txt[0]->text(), m_txt[1]->text(), m_txt[2]->text(), m_combo1->currentData().toInt()};
    const Result<qint64> inserted = withProgramDB([&](const QSqlDatabase &db) { return Users::insertUser(db, user); });
    if (inserted)
        return true;
    // A name taken carries the error icon, the other refusals a warning.
    showIfFailed(inserted, inserted.is(Users::Refusal::NameExists) ? MessageIcon::Error : MessageIcon::Warning);
    // Differing passwords select the repetition for retyping; a missing or taken name returns to
    // the name box. Other failures leave the focus alone.
    if (inserted.is(Users::Refusal::PasswordsDiffer)) {
        m_txt[1]->setFocus();
        m_txt[1]->selectAll();
    } else if (inserted.is(Users::Refusal::NameExists) || inserted.is(Users::Refusal::EmptyName)) {
        m_txt[0]->setFocus();
    }
    return false;
}

} // namespace Dovrak

#include "moc_frminsertuser.cpp"
