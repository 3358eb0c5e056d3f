#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "reports/stocksummary/inoutdaily.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QDateEdit;
class QPushButton;

namespace Dovrak {
class CodeRangeEdit;
}

namespace Dovrak::StockSummary {

// The result window of the daily report (frmInOutDailyReportResult) or of the date-range report
// (frmInOutDateReportResult): the one result window with these reports' menus — 关闭 MenuExit Ctrl+Q
// or 退出 MenuFileExit Ctrl+X, 设置锁定列 Ctrl+L and 关联报表查看 Ctrl+R on the daily window only — no
// right-click menu, 过滤 showing the query window modally, and the drill-down into the lines of the
// row's item over the run's day or range.
class InOutDailyResult : public Report::frmReportResult
{
    Q_OBJECT
public:
    InOutDailyResult(DailyReport report, Report::Context context, QWidget *parent = nullptr);

    DailyReport reportType() const { return m_report; }

    void Toolbar1_ButtonClick(const QString &key) override;
    // Nothing on an empty grid or on a row whose column 0 is empty or "合计"; else the detail list of
    // the row's item (its whole code) over the run's dates, shown modeless as a drill-down.
    void MenuRelationReport_Click() override;

private:
    DailyReport m_report;
    Report::Context m_context;
};

// The query window of the daily report (frmInOutDailyReportFind, "收发存日报表": one date) or of the
// date-range report (frmInOUtDateReportFind, "收发存时间段报表": two dates, in no order checked): the
// item and warehouse code ranges (Te(0)–Te(1), Te(3)–Te(2)) and the five boxes. OK computes the report,
// fills the result window (made at the first OK, refilled by later ones) and shows it modeless, hiding
// this window; after a failure this window stays with its entries. 取消 hides it while the result
// window is open and closes it otherwise; closing the result window closes it for good.
class InOutDailyFind : public QDialog
{
    Q_OBJECT
public:
    InOutDailyFind(DailyReport report, Report::Context context, QWidget *parent = nullptr);
    ~InOutDailyFind() override;

    DailyReport reportType() const { return m_report; }
    // The criteria as the controls hold them.
    DailyCriteria criteria() const;

    void cmdXPOK_Click();
    void cmdXPClose_Click();
    // The computation and the filling of the result window; true when it is filled.
    bool find();

    InOutDailyResult *resultWindow() const { return m_result; }

    void reject() override;

private:
    void buildWindow();

    DailyReport m_report;
    Report::Context m_context;
    QDateEdit *m_DTPicker1 = nullptr;
    QDateEdit *m_DTPicker2 = nullptr; // the date-range window only
    CodeRangeEdit *m_items = nullptr;
    CodeRangeEdit *m_warehouses = nullptr;
    QCheckBox *m_checks[5] = {}; // Check1 … Check5
    QPushButton *m_cmdXPOK = nullptr;
    QPushButton *m_cmdXPClose = nullptr;
    QPointer<InOutDailyResult> m_result;
    bool m_running = false;
};

// The window of clsReport.inOutDaily or inOutDateReport: the report's one query window, made when
// there is none, shown modally; it returns when the window is hidden or closed.
void showInOutDailyFind(DailyReport report, const Report::Context &context);

// The report's query window while there is one (tests).
InOutDailyFind *currentInOutDailyFind(DailyReport report);

} // namespace Dovrak::StockSummary
