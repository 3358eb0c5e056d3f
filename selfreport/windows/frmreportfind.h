#pragma once

#include "selfreport/core/reportrun.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace Dovrak {
class Sheet;
namespace Print {
class Report;
}
} // namespace Dovrak

namespace Dovrak::SelfReport {

class SelfReportContext;
class BackgroundReportRun;

// The run window "自定义报表查询": one row per key that the report's statement holds, with a value
// editor by the key's type; F7 picks a picked key's value; 确定 runs the report and shows its preview,
// after which the window closes; 取消 closes it without running anything. While a run goes, 取消, Esc
// and the close box stop it and close the window, before the wait window shows and while it shows;
// the wait window's 取消 stops it and the window says so on its status line; no preview follows a
// stopped run. A template whose margins leave no room for a page is refused with a message naming the
// room left, before anything runs. A result of more pages than a preview holds (MaxPreviewPages) is
// refused with a message naming the bound, before it is laid out, and the preview keeps that bound
// whatever page set-up is chosen in it. The records are made as the preview opens, off the window's
// thread, with its "正在分页" and 取消.
class frmReportFind : public QDialog
{
    Q_OBJECT
public:
    // Columns of the parameter grid (column 0 is the hidden row header).
    enum Column { ColKey = 1, ColCaption, ColClass, ColValue, ColSource, ColType, ColPart };

    frmReportFind(SelfReportContext &context, int reportId, QWidget *parent = nullptr);

    bool loadReportParameters();
    // Whether the report's keys were read as the window was made; when not, the window said why, and
    // exec() shows nothing and returns Rejected.
    bool isLoaded() const { return m_loaded; }
    int exec() override;
    void pickKeyValue(int row);
    // 确定: true when the preview was shown.
    bool cmdXPOK_Click();
    bool isRunning() const { return m_running; }
    // Whether the run's statement was checked and runs.
    bool isStatementRunning() const;
    // The status line: "查询已取消" after a stopped run.
    QString statusText() const;

    Sheet *grid() const { return m_fps1; }
    QString statement() const;

    // Shows the report; tests look at it instead of a preview window.
    std::function<void(Print::Report &report, QWidget *parent)> showPreview;
    // How long a run goes before the wait window shows: long enough that a quick run shows none.
    int waitWindowDelayMs = 300;

    // 取消, Esc and the close box: while a run goes they stop it, and the window closes once it has.
    void reject() override;

protected:
    // Keeps a press on 取消 while a run goes (see the constructor).
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs the statement on a thread of its own while the window waits on its events; the wait
    // window comes after a moment, and its 取消 stops the run.
    Result<QueryResult> runInBackground(const BoundStatement &bound, const ResultLimits &limits);
    // The values typed, with the statement: the run's statement.
    Result<BoundStatement> boundStatement();
    // Fills the report with the result and previews it, unless it is more pages than a preview holds.
    bool previewResult(Print::Report report, QueryResult result);

    SelfReportContext &m_context;
    int m_reportId;
    Sheet *m_fps1;
    QPlainTextEdit *m_text1;
    QPushButton *m_cmdXPOK;
    QPushButton *m_cmdXPClose;
    QLabel *m_status;
    bool m_loaded = false;
    bool m_running = false;
    bool m_leaving = false; // the window was asked to close while a run went
    BackgroundReportRun *m_run = nullptr;
};

inline const QString MsgRunning = QStringLiteral("正在查询,请稍候...");
inline const QString MsgRunCancelled = QStringLiteral("查询已取消");
// The result makes more pages than a preview lays out (the bound is filled in).
inline const QString MsgTooManyPages = QStringLiteral("报表超过%1页,不能预览,请加上条件缩小查询范围后再试!");
// The pages a preview of a user report lays out at most.
inline constexpr int MaxPreviewPages = 500;

} // namespace Dovrak::SelfReport
