#pragma once

#include "bills/core/billdraft.h"

#include <QDialog>

class QPushButton;

namespace Dovrak {
class ListGrid;
}

namespace Dovrak::Bills {

// The negative-stock list "负库存提示" of a save: the items whose stock the bill drives below zero,
// one row each in item-code order (grid fps1: 货品代码, 货品名称, 规格型号, 计量单位, 出库数, 出库后库存,
// 出库前库存; the three numbers with the quantity decimals, and up to the decimals stock is held and
// judged at where a figure has more). 继续(&J) cmdContinue keeps the bill;
// 关闭(&C) cmdClose and the close box leave everything as it was. When negative stock is refused
// (gYXFKC 1) there is no 继续. The engine asks it with no transaction open (see NegativeStockWarning).
//
//   engine.insertBill(draft, options, [&](const NegativeStockWarning &warning) {
//       return frmTip::ask(warning, settings.intZeroNumber, window);
//   });
class frmTip : public QDialog
{
    Q_OBJECT

public:
    frmTip(const NegativeStockWarning &warning, int qtyDecimals, QWidget *parent = nullptr);

    // Shows the list modally; true when the user chose 继续.
    static bool ask(const NegativeStockWarning &warning, int qtyDecimals, QWidget *parent = nullptr);

    bool continued() const { return m_continued; }
    ListGrid *grid() const { return m_fps1; }

    void cmdContinue_Click();
    void cmdClose_Click();

private:
    ListGrid *m_fps1 = nullptr;
    QPushButton *m_cmdContinue = nullptr;
    QPushButton *m_cmdClose = nullptr;
    bool m_continued = false;
};

} // namespace Dovrak::Bills
