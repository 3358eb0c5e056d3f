#pragma once

#include "main/core/admin/billnorules.h"

#include <QDialog>

namespace Dovrak {

class Sheet;

// "单据编号管理": the number pattern, last serial, serial length and shown name of the goods
// receipt, material issue and stocktaking bills (grid fps1, one row per bill type). 保存(&S)
// saves every row in one transaction and the window stays open.
class frmBillNoManage : public QDialog
{
    Q_OBJECT

public:
    explicit frmBillNoManage(QWidget *parent = nullptr);

    enum Column { ColTypeName = 1, ColPattern, ColLastSerial, ColLength, ColBillName, ColumnCount };

    bool loadBillNoRules();
    // 保存(&S): true when the rules were saved.
    bool cmdXPOK_Click();
    void reject() override;

private:
    QList<Admin::BillNoRule> shownRules() const;
    // The first row with an empty number cell, its message shown and its cell made active; false when none.
    bool refuseEmptyNumber();
    bool isChanged() const;

    Sheet *m_fps1 = nullptr;
    QList<Admin::BillNoRule> m_saved;
};

inline const QString MsgEnterLastSerial = QStringLiteral("请输入最大编号");
inline const QString MsgEnterSerialLength = QStringLiteral("请输入序号长度");

} // namespace Dovrak
