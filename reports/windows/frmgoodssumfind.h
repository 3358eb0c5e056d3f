#pragma once

#include <QDialog>

namespace Dovrak::Reports {

// 收发汇总表: an empty fixed dialog of 4740 by 3240 twips, centred on the screen, that goodsInOutSum
// shows modally. It has no controls and does nothing.
class frmGoodsSumFind : public QDialog
{
    Q_OBJECT
public:
    explicit frmGoodsSumFind(QWidget *parent = nullptr);
};

} // namespace Dovrak::Reports
