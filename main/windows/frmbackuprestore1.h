#pragma once

#include <QDialog>

class QLineEdit;

namespace Dovrak {

// "账套恢复": copies a backup to an account-set file the user chooses. After a successful restore
// the window closes accepted and restoredFile() names the file for the new login.
class frmBackupRestore1 : public QDialog
{
    Q_OBJECT

public:
    explicit frmBackupRestore1(QWidget *parent = nullptr);

    bool restoreAccountSet();
    QString restoredFile() const;

    void ImgSeek_Click();
    void Image1_Click();
    void cmdXPClose_Click();

private:
    QString chooseFile(bool save) const;

    QLineEdit *m_txt[2] = {};
};

} // namespace Dovrak
