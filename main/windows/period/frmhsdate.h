#pragma once

#include "main/core/costing/fifoengine.h"

#include <QDialog>

class QDateEdit;

namespace Dovrak {

// "请选择核算日期": the range of a first-in-first-out cost run. It proposes the last run's date (or the
// earliest bill's, or today) as the start and today as the end; 确定(&O) refuses a start after the
// end and otherwise closes with range() set.
class frmHSDate : public QDialog
{
    Q_OBJECT

public:
    explicit frmHSDate(QWidget *parent = nullptr);

    void loadCalcDates();
    void cmdOK_Click();
    Costing::DateRange range() const;

private:
    QDateEdit *m_dtp1 = nullptr;
    QDateEdit *m_dtp2 = nullptr;
};

} // namespace Dovrak
