#pragma once

#include "main/core/stockwarning.h"

#include <QDialog>

class QCheckBox;
class QTableView;

namespace Dovrak {

// The stock-level warning list "库存预警", shown after login. 确定(&O) stores the box "启动时显示" as
// the INI switch "IsNoticeAA"; closing the window otherwise leaves the switch as it was.
class frmNotice : public QDialog
{
    Q_OBJECT

public:
    explicit frmNotice(QList<StockWarning> rows, QWidget *parent = nullptr);

    int rowCount() const;

    // The INI switch: whether the list is shown after login.
    static bool showAtStart();

private:
    void Form_Load();
    void cmdOK_Click();

    QTableView *m_fps1 = nullptr;
    QCheckBox *m_check1 = nullptr;
};

} // namespace Dovrak
