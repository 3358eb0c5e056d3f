#include "main/windows/frmbackuprestore.h"

#include "main/windows/dialogparts.h"

#include "common/platform/apppath.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/filedialogs.h"
#include "common/ui/waitcursor.h"
#include "main/core/accountsets/backuprestore.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace Dovrak {

using namespace AccountSets;

frmBackupRestore::frmBackupRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBackupRestore"));
    setWindowTitle(QStringLiteral("账套备份"));
    auto *grid = new QGridLayout(this);
    QWidget *imgSeek = nullptr;
    m_txt0 = addFileRow(grid, 0, QStringLiteral("账套文件："), QStringLiteral("ImgSeek"), &imgSeek);
    auto *buttons = new QHBoxLayout;
    QPushButton *backup = makeButton(this, QStringLiteral("cmdXPClose"), QStringLiteral("备份"));
    QPushButton *close = makeButton(this, QStringLiteral("PowerButton1"), QStringLiteral("关闭"));
    buttons->addStretch();
    buttons->addWidget(backup);
    buttons->addWidget(close);
    grid->addLayout(buttons, 1, 0, 1, 3);
    connect(static_cast<QAbstractButton *>(imgSeek), &QAbstractButton::clicked, this, &frmBackupRestore::ImgSeek_Click);
    connect(backup, &QPushButton::clicked, this, &frmBackupRestore::cmdXPClose_Click);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void frmBackupRestore::ImgSeek_Click()
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.title = QStringLiteral("Velno仓库管理软件数据库备份");
    request.folder = gAppPath();
    request.fileName = proposedBackupName(Clock::today());
    request.filter = QStringLiteral("(Velno仓库管理软件数据库备份)*.kx (*.kx)");
    // The name may still be typed over: 备份 asks about a file already there.
    request.existingFile = FileDialogs::Request::CallerDecides;
    const QString chosen = FileDialogs::choose(this, request);
    if (!chosen.isEmpty())
        m_txt0->setText(chosen);
}

void frmBackupRestore::cmdXPClose_Click()
{
    if (m_txt0->text().trimmed().isEmpty()) {
        warning(MsgEnterBackupName);
        m_txt0->setFocus();
        return;
    }
    backupAccountSet();
}

void frmBackupRestore::backupAccountSet()
{
    const QString target = m_txt0->text().trimmed();
    m_txt0->setText(target);
    const QString openFile = session().accountSetFile;
    if (isSameFile(target, openFile)) {
        warning(MsgBackupIsOpenFile);
        return;
    }
    if (!FileDialogs::mayReplace(target))
        return;
    FileStatus copied;
    {
        const WaitCursor wait;
        copied = AccountSets::backupAccountSet(openFile, target);
    }
    switch (copied.kind) {
    case FileStatus::Ok:
        information(MsgBackupDone);
        break;
    case FileStatus::OpenFile:
        warning(MsgBackupIsOpenFile);
        break;
    case FileStatus::InUse:
        showMessage(MsgInUseBackup, MessageIcon::Warning, MessageButtons::Ok, copied.error);
        break;
    case FileStatus::Failed:
        showMessage(copied.message, MessageIcon::Warning, MessageButtons::Ok, copied.error);
        break;
    }
}

} // namespace Dovrak

#include "moc_frmbackuprestore.cpp"
