#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "reports/levels/stocklevels.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPushButton;

namespace Dovrak {
class CodeRangeEdit;
}

namespace Dovrak::Levels {

class frmNoticeFind;

// 存货存量比较表: the stock-level comparison window (存量比较表, kinds 64 and 65), the one result window
// with a criteria bar of its own: an item-code range with pickers, 缺少, 超出 and 正常 (all ticked), 查询
// and 关闭. 查询 runs the comparison of the ticked states into the 11-column grid (批次 hidden); 过滤
// opens the query window frmNoticeFind as a modal dialog over it, whose queries fill this grid too.
// Printing uses the template of the last query's kind (64 before the first), the criteria text after
// header control 2 and the user after footer control 2; widths are kept under "frmNoticeResult", the
// frozen-column count under LockCols/ReportA6. Closing it closes frmNoticeFind.
class frmNoticeResult : public Report::frmReportResult
{
    Q_OBJECT
public:
    explicit frmNoticeResult(Report::Context context, QWidget *parent = nullptr);
    ~frmNoticeResult() override;

    // The criteria of the bar.
    NoticeCriteria criteria() const;

    void cmdXPOK_Click();
    // The comparison of the bar into the grid: true when filled; false after a failure it has shown.
    bool findInfo();
    // What a query of frmNoticeFind (or goodsNotice2) leaves here: the rows, the kind, and the criteria
    // text after the label the querying window gives it, which the tip shows and the print repeats.
    void showComparison(NoticeRows rows, int kind, const QString &label, const QString &criteriaText);
    // A query that failed still leaves its tip and kind.
    void showFailedQuery(int kind, const QString &tip);

    void Toolbar1_ButtonClick(const QString &key) override;
    frmNoticeFind *findWindow(bool create);

    CodeRangeEdit *codeRange() const { return m_range; }
    QCheckBox *Check2() const { return m_Check2; }
    QCheckBox *Check3() const { return m_Check3; }
    QCheckBox *Check4() const { return m_Check4; }

    void done(int result) override;

private:
    void buildCriteriaBar();

    Report::Context m_context;
    CodeRangeEdit *m_range = nullptr;
    QCheckBox *m_Check2 = nullptr;
    QCheckBox *m_Check3 = nullptr;
    QCheckBox *m_Check4 = nullptr;
    QPushButton *m_cmdXPOK = nullptr;
    QPushButton *m_cmdXPClose = nullptr;
    QPointer<frmNoticeFind> m_find;
};

// 物料存量比较表: the query window of the comparison. OK runs the comparison per item (10 columns) or,
// with 按批次查询, per item and batch (11 columns) into its comparison window and hides itself after a
// query that worked; 只显示不足与超出物料 keeps only the items out of their levels. The two options are
// kept in setupInfo.ini, section ReportA02, keys R03 and R04 ("1" ticked, anything else clear).
class frmNoticeFind : public QDialog
{
    Q_OBJECT
public:
    frmNoticeFind(Report::Context context, frmNoticeResult *result);
    ~frmNoticeFind() override;

    NoticeCriteria criteria() const;

    void cmdXPOK_Click();
    void cmdXPClose_Click();
    // The comparison per item (findInfo) or per item and batch (findInfo1) into the comparison window:
    // true when shown; false after a failure this has shown.
    bool findInfo();
    bool findInfo1();

    CodeRangeEdit *codeRange() const { return m_range; }
    QCheckBox *Check1() const { return m_Check1; }
    QCheckBox *Check2() const { return m_Check2; }

    void reject() override;

private:
    bool runComparison(NoticeLayout layout, int kind);

    Report::Context m_context;
    QPointer<frmNoticeResult> m_result;
    CodeRangeEdit *m_range = nullptr;
    QCheckBox *m_Check1 = nullptr;
    QCheckBox *m_Check2 = nullptr;
    QPushButton *m_cmdXPOK = nullptr;
    QPushButton *m_cmdXPClose = nullptr;
};

// The Definition the comparison window prints and keeps its widths with.
const Report::Definition &noticeDefinition();

// clsReport.goodsNotice: the comparison window, shown modally; returns when it closes.
void openGoodsNotice(const Report::Context &context);
// clsReport.goodsNotice2: the comparison per item and batch of the query window's range, into the
// comparison window (made when there is none), shown modeless.
void openGoodsNotice2(const Report::Context &context);
// The comparison window while there is one (tests).
frmNoticeResult *currentNoticeResult();

} // namespace Dovrak::Levels
