/*
 * Takes the start month and the name of an account set from the user and hands both to the
 * account-set core, which does the writing. The 启用 button checks the name, then calls
 * startStock(), and the dialog is accepted only when that call succeeds. After a failure the
 * dialog stays open with the input intact for another try. m_started turns true on success alone,
 * so a caller can tell a started set from a cancelled dialog.
 */
#include "main/windows/frmstockstartinfo.h"

#include "main/windows/dialogparts.h"
#include "main/windows/enterastab.h"

#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/ui/datebox.h"
#include "main/core/accountsets/startinfo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak {

frmStockStartInfo::frmStockStartInfo(QString accountSetPath, QWidget *parent)
    : QDialog(parent), m_accountSetPath(std::move(accountSetPath))
{
    setObjectName(QStringLiteral("frmStockStartInfo"));
    setWindowTitle(QStringLiteral("账套属性设置"));
    auto *form = new QFormLayout(this);
    m_dtPicker1 = new DateBox(Clock::today(), this);
    m_dtPicker1->setObjectName(QStringLiteral("DTPicker1"));
    // Only year and month are shown, but date() still returns a full date, and startStock() passes
    // that on as it is.
    m_dtPicker1->setDisplayFormat(QStringLiteral("yyyy-MM"));
    form->addRow(QStringLiteral("账套启用期间："), m_dtPicker1);
    m_txtName = new QLineEdit(this);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    EnterAsTab::installOn(m_txtName);
    form->addRow(QStringLiteral("账套名称："), m_txtName);

    auto *buttons = new QHBoxLayout;
    QPushButton *start = makeButton(this, QStringLiteral("cmdXPOK"), QStringLiteral("启用"));
    QPushButton *cancel = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("取消"));
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    form->addRow(buttons);
    connect(start, &QPushButton::clicked, this, &frmStockStartInfo::cmdXPOK_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void frmStockStartInfo::cmdXPOK_Click()
{
    // The trim serves this test only: a name of blanks is refused, while an accepted name is
    // passed on as typed.
    if (m_txtName->text().trimmed().isEmpty()) {
        warning(AccountSets::MsgEnterName);
        m_txtName->setFocus();
        return;
    }
    if (!startStock())
        return;
    information(AccountSets::MsgStarted);
    accept();
}

// Neither checks the name nor closes the dialog; cmdXPOK_Click() does both around it.
bool frmStockStartInfo::startStock()
{
    const Status written = AccountSets::startStock(m_accountSetPath, m_dtPicker1->date(), m_txtName->text());
    if (!written) {
        warning(written.error());
        return false;
    }
    m_started = true;
    return true;
}

} // namespace Dovrak

#include "moc_frmstockstartinfo.cpp"
