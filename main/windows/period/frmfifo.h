#pragma once

#include "main/core/costing/fifoengine.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace Dovrak {

class Sheet;

// "先进先出法计算出库成本": the items issued in the range, ticked by the user, and the run that prices
// their issue lines. The list, ticks and "完成" marks stay until the window closes; during a run the
// buttons are disabled and the window cannot be closed.
class frmFIFO : public QDialog
{
    Q_OBJECT

public:
    frmFIFO(const Costing::DateRange &range, QWidget *parent = nullptr);

    void loadIssuedItems();
    void Command2_Click(); // 全选
    void Command3_Click(); // 全撤
    void Command4_Click(); // 反选
    void cmdHS_Click();    // 开始核算

    bool isRunning() const { return m_running; }

protected:
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Each column as wide as its texts; the name and the model share the room the list leaves.
    void shareRoom();
    bool isTicked(int row) const;
    void setTicks(const std::function<bool(bool ticked)> &tick);
    QString progressText(int ticked, int done, int row) const;
    void setRunning(bool running);

    Costing::DateRange m_range;
    Sheet *m_fps1 = nullptr;
    QLabel *m_label1 = nullptr;
    QProgressBar *m_pb = nullptr;
    QList<QPushButton *> m_buttons;
    bool m_running = false;
};

} // namespace Dovrak
