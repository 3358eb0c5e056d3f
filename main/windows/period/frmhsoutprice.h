#pragma once

#include "main/core/costing/fifoengine.h"

#include <QDialog>

namespace Dovrak {

class Sheet;

// "核算出库单价": the weighted-average cost run. The date sheet shows the last run's date (locked),
// the start (the last run's date, empty without one) and the end (today); 核算(&H) takes the date
// being typed and checks the range (checkAverageRange), then asks "确定要核算吗？" and runs
// calcAverageOutPrice over the range in one transaction.
class frmHSOutPrice : public QDialog
{
    Q_OBJECT

public:
    explicit frmHSOutPrice(QWidget *parent = nullptr);

    // Fills the date sheet from the account set; false when it could not be read (the message was shown).
    bool loadLastCalcDate();
    // Runs the cost run on `range`; true when it was committed.
    bool calcAverageOutPrice(const Costing::DateRange &range);
    void cmdXPOK_Click();

private:
    // The start and end as the sheet holds them (an empty cell an invalid date).
    Costing::DateRange runRange() const;

    Sheet *m_fps1 = nullptr;
};

} // namespace Dovrak
