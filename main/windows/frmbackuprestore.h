#pragma once

#include <QDialog>

class QLineEdit;

namespace Dovrak {

// "账套备份": copies the open account set to a file the user chooses.
class frmBackupRestore : public QDialog
{
    Q_OBJECT

public:
    explicit frmBackupRestore(QWidget *parent = nullptr);

    void backupAccountSet();
    void ImgSeek_Click();
    void cmdXPClose_Click();

private:
    QLineEdit *m_txt0 = nullptr;
};

} // namespace Dovrak
