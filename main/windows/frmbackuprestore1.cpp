#include "main/windows/frmbackuprestore1.h"

#include "main/windows/dialogparts.h"

#include "common/platform/apppath.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/filedialogs.h"
#include "common/ui/waitcursor.h"
#include "main/core/accountsets/backuprestore.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak {

using namespace AccountSets;

frmBackupRestore1::frmBackupRestore1(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackupRestore1"));
    setWindowTitle(QStringLiteral("账套恢复"));
    auto *grid = new QGridLayout(this);
    QWidget *imgSeek = nullptr;
    QWidget *image1 = nullptr;
    m_txt[0] = addFileRow(grid, 0, QStringLiteral("备份文件："), QStringLiteral("ImgSeek"), &imgSeek);
    m_txt[1] = addFileRow(grid, 1, QStringLiteral("恢复后账套文件："), QStringLiteral("Image1"), &image1);
    auto *buttons = new QHBoxLayout;
    QPushButton *restore = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("恢复"));
    QPushButton *close = makeButton(this, QStringLiteral("PowerButton1"), QStringLiteral("关闭"));
    buttons->addStretch();
    buttons->addWidget(restore);
    buttons->addWidget(close);
    grid->addLayout(buttons, 2, 0, 1, 3);
    connect(static_cast<QAbstractButton *>(imgSeek), &QAbstractButton::clicked, this, &frmBackupRestore1::ImgSeek_Click);
    connect(static_cast<QAbstractButton *>(image1), &QAbstractButton::clicked, this, &frmBackupRestore1::Image1_Click);
    connect(restore, &QPushButton::clicked, this, &frmBackupRestore1::cmdXPClose_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmBackupRestore1::restoredFile() const
{
    return m_txt[1]->text().trimmed();
}

QString frmBackupRestore1::chooseFile(bool save) const
{
    FileDialogs::Request request;
    request.kind = save ? FileDialogs::Request::Save : FileDialogs::Request::Open;
    request.title = QStringLiteral("Velno仓库管理软件数据恢复");
    request.folder = gAppPath();
    request.filter = save ? QStringLiteral("(数据库)*.kx (*.kx)") : QStringLiteral("(数据库)*.kxb (*.kxb)");
    // The name may still be typed over: 恢复 asks about an account set already there.
    request.existingFile = FileDialogs::Request::CallerDecides;
    return FileDialogs::choose(const_cast<frmBackupRestore1 *>(this), request);
}

void frmBackupRestore1::ImgSeek_Click()
{
    if (const QString chosen = chooseFile(false); !chosen.isEmpty())
        m_txt[0]->setText(chosen);
}

void frmBackupRestore1::Image1_Click()
{
    if (const QString chosen = chooseFile(true); !chosen.isEmpty())
        m_txt[1]->setText(chosen);
}

void frmBackupRestore1::cmdXPClose_Click()
{
    if (m_txt[0]->text().trimmed().isEmpty()) {
        warning(MsgChooseBackup);
        m_txt[0]->setFocus();
        return;
    }
    if (m_txt[1]->text().trimmed().isEmpty()) {
        warning(MsgEnterAccountSetName);
        m_txt[1]->setFocus();
        return;
    }
    if (restoreAccountSet())
        accept();
}

bool frmBackupRestore1::restoreAccountSet()
{
    const QString backup = m_txt[0]->text().trimmed();
    const QString target = restoredFile();
    if (QFileInfo::exists(target) && !ask(MsgRestoreExists))
        return false;
    FileStatus copied;
    {
        const WaitCursor wait;
        copied = AccountSets::restoreAccountSet(backup, target, session().accountSetFile);
    }
    switch (copied.kind) {
    case FileStatus::Ok:
        information(MsgRestoreDone);
        return true;
    case FileStatus::OpenFile:
        warning(MsgRestoreIsOpenFile);
        return false;
    case FileStatus::InUse:
        showMessage(MsgInUseRestore, MessageIcon::Warning, MessageButtons::Ok, copied.error);
        return false;
    case FileStatus::Failed:
        break;
    }
    error(copied.message, copied.error);
    return false;
}

} // namespace Dovrak

#include "moc_frmbackuprestore1.cpp"
