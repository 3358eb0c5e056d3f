#pragma once

#include <QDialog>

class QDateEdit;
class QLineEdit;

namespace Dovrak {

// "账套属性设置": the start period and name of an account set that has none yet, written before the
// login goes on. started() tells whether 启用 wrote them; 取消 writes nothing.
class frmStockStartInfo : public QDialog
{
    Q_OBJECT

public:
    explicit frmStockStartInfo(QString accountSetPath, QWidget *parent = nullptr);

    bool startStock();
    bool started() const { return m_started; }

    void cmdXPOK_Click();

private:
    QString m_accountSetPath;
    QDateEdit *m_dtPicker1 = nullptr;
    QLineEdit *m_txtName = nullptr;
    bool m_started = false;
};

} // namespace Dovrak
