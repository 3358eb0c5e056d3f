#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "reports/stocksummary/stocksummary.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace Dovrak {
class CodeRangeEdit;
}

namespace Dovrak::StockSummary {

// The query window of the receive–issue–stock summary (收发存汇总表, kind 68): the period, the item,
// warehouse and project ranges, the bill status, the display choice and the options. OK computes the
// summary and fills the result window ItemInOutDateResult, shown modeless; after a failure this
// window comes back with its criteria. One window at a time: it stays, hidden, while its result
// window is open (过滤 shows it again), and closing the result window closes it for good.
class ItemInOutDateFind : public QDialog
{
    Q_OBJECT
public:
    ItemInOutDateFind(Report::Context context, QString animationPath, QWidget *parent = nullptr);
    ~ItemInOutDateFind() override;

    // The criteria as the controls hold them.
    SummaryCriteria criteria() const;

    void cmdXPOK_Click();
    void cmdXPClose_Click();
    // The computation and the filling of the result window; true when it is filled.
    bool find();

    Report::frmReportResult *resultWindow() const { return m_result; }
    bool isRunning() const { return m_running; }

    QDateEdit *DTPicker1() const { return m_DTPicker1; }
    QDateEdit *DTPicker2() const { return m_DTPicker2; }
    CodeRangeEdit *range(int index) const { return m_ranges[index]; } // 0 items, 1 warehouses, 2 projects

    void reject() override;

private:
    void buildWindow();

    Report::Context m_context;
    QString m_animationPath;
    QDateEdit *m_DTPicker1 = nullptr;
    QDateEdit *m_DTPicker2 = nullptr;
    QLabel *m_Label5 = nullptr;
    CodeRangeEdit *m_ranges[3] = {};
    QComboBox *m_status = nullptr;    // PC(1)
    QComboBox *m_display = nullptr;   // PC(0)
    QComboBox *m_levelFrom = nullptr; // PC(3), hidden
    QComboBox *m_levelTo = nullptr;   // PC(4), hidden
    QCheckBox *m_Check1 = nullptr;    // 分级汇总, hidden
    QCheckBox *m_Check2 = nullptr;
    QCheckBox *m_Check4 = nullptr;
    QCheckBox *m_Check5 = nullptr;
    QCheckBox *m_Check6 = nullptr;
    QPushButton *m_cmdXPOK = nullptr;
    QPushButton *m_cmdXPClose = nullptr;
    QPointer<Report::frmReportResult> m_result;
    bool m_running = false;
};

// The window of clsReport.inOutSum and inOutSumDate: the one query window, made when there is none,
// shown modally; it returns when the window is hidden or closed.
void showItemInOutDateFind(const Report::Context &context, const QString &animationPath);

// The query window while there is one (tests).
ItemInOutDateFind *currentItemInOutDateFind();

} // namespace Dovrak::StockSummary
