#pragma once

#include "common/platform/result.h"
#include "common/report/table.h"
#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "reports/core/summaryquery.h"
#include "reports/core/windows/queryrows.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;

namespace Dovrak {
class CodeRangeEdit;
}

namespace Dovrak::Reports {

// What one summary query window shows: its name and caption, its code ranges in order (the boxes are
// numbered txt(0), txt(1), … down the rows), the captions its tip puts before each range text, and the
// result window it fills.
struct SummaryFindSetup
{
    QString objectName; // "frmFind1"
    QString title;      // the caption
    QList<CodeRangeRowSetup> ranges{};
    QStringList tipCaptions{};    // before each range text in the tip label
    int tipRangesOnFirstLine = 0; // summaryTip: the line break after the dates (0) or after n ranges
    QString resultWindow{};       // the Report::Definition the default result window is made from
    QDate from{};                 // the dates the window opens with; invalid: the first of this month, today
    QDate to{};
};

// The one query-window frame of the summaries. On a tab "条件" (SSTab1): the start and end date
// (DTPicker1, DTPicker2), the code ranges with their pickers, the bill-status list PC(1) (审核, 全部;
// 全部 selected), the rows a report adds with addOption; below the buttons 确定(&Q) (cmdXPOK) and
// 取消(&E) (cmdXPClose).
//
// OK, in this order: a start date after the end date says "起始日期应小于或等于截止日期!" and
// stops; the window hides itself with the wait cursor; the report's compute function runs on the
// library's connection; its rows, kind, criteria texts, dates and tip fill the result window, which is
// shown modeless, maximised. A failed run says why and shows this window again with its criteria.
// 取消 hides the window while its result window is open (过滤 shows it again) and closes it
// otherwise; closing the result window closes this window for good.
//
//   class frmFind1 : public Reports::SummaryFind {
//       int reportKind() const override { return 100; }
//       Result<Report::Table> compute(const QSqlDatabase &db, const Reports::SummaryQuery &q) override
//       { return supplierPurchaseSummary(db, q, settings()); }
//   };
//   Reports::showSummaryFind(u"frmFind1"_s, [&] { return new frmFind1(setup, context); });
class SummaryFind : public QDialog
{
    Q_OBJECT
public:
    SummaryFind(SummaryFindSetup setup, Report::Context context, QWidget *parent = nullptr);
    ~SummaryFind() override;

    // The criteria as the controls hold them.
    SummaryQuery query() const;

    void cmdXPOK_Click();
    void cmdXPClose_Click();
    // The computation and the filling of the result window; true when it is filled. A failure has
    // been shown.
    bool find();

    Report::frmReportResult *resultWindow() const { return m_result; }
    const SummaryFindSetup &setup() const { return m_setup; }
    const Report::Context &context() const { return m_context; }

    QDateEdit *DTPicker1() const { return m_DTPicker1; }
    QDateEdit *DTPicker2() const { return m_DTPicker2; }
    CodeRangeEdit *range(int index) const { return m_ranges.value(index); }
    QComboBox *statusList() const { return m_status; }

    void reject() override;

protected:
    // The report kind the run sets (and prints with), read after the criteria are taken.
    virtual int reportKind() const = 0;
    // The rows of the summary for the criteria.
    virtual Result<Report::Table> compute(const QSqlDatabase &db, const SummaryQuery &query) = 0;
    // The rows as the result window keeps them: compute's table, unless the summary keeps its rows in
    // a more compact source of its own and gives that here.
    virtual Result<std::unique_ptr<Report::TableSource>> computeRows(const QSqlDatabase &db, const SummaryQuery &query);
    // The tip label of the result window (summaryTip with the setup's captions).
    virtual QString tipText(const SummaryQuery &query) const;
    // The result window of the first successful run: a frmReportResult of the setup's definition. A
    // report with a window of its own makes it here.
    virtual Report::frmReportResult *makeResultWindow();

    // Adds a row of the report's own under the status list (a check box, a list), across the tab.
    void addOption(QWidget *option);
    // Adds a captioned row of the report's own under the status list.
    void addOption(const QString &caption, QWidget *option);

private:
    void buildWindow();

    SummaryFindSetup m_setup;
    Report::Context m_context;
    QTabWidget *m_SSTab1 = nullptr;
    QGridLayout *m_grid = nullptr;
    QDateEdit *m_DTPicker1 = nullptr;
    QDateEdit *m_DTPicker2 = nullptr;
    QList<CodeRangeEdit *> m_ranges;
    QComboBox *m_status = nullptr; // PC(1)
    QPushButton *m_cmdXPOK = nullptr;
    QPushButton *m_cmdXPClose = nullptr;
    QPointer<Report::frmReportResult> m_result;
    bool m_running = false;
};

// OK of a summary query window: a start date after the end date says "起始日期应小于或等于截止日期!"
// and stops; otherwise `window` hides itself and `find` runs under the wait cursor. The result window
// `find` filled is shown modeless, maximised and active; when it filled none (a failure it has shown)
// the query window comes back with its criteria.
void runSummaryQuery(QWidget *window, const QDate &from, const QDate &to, const std::function<Report::frmReportResult *()> &find);

// The one query window named `name`: made by `make` when there is none, then shown modally; returns
// when it is hidden or closed. While its result window is open the same window comes back with the
// criteria last used.
void showSummaryFind(const QString &name, const std::function<SummaryFind *()> &make);

// The query window named `name` while there is one.
SummaryFind *currentSummaryFind(const QString &name);

} // namespace Dovrak::Reports
