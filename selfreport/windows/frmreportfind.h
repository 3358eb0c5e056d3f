#pragma once

#include "selfreport/core/reportrun.h"

#include <QDialog>

#include <functional>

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

// The run window "自定义报表查询": one row per key that the report's statement holds, with a value
// editor by the key's type; F7 picks a picked key's value; 确定 runs the report and shows its preview,
// after which the window closes; 取消 closes it without running anything.
class frmReportFind : public QDialog
{
    Q_OBJECT
public:
    // Columns of the parameter grid (column 0 is the hidden row header).
    enum Column { ColKey = 1, ColCaption, ColClass, ColValue, ColSource, ColType, ColPart };

    frmReportFind(SelfReportContext &context, int reportId, QWidget *parent = nullptr);

    bool loadReportParameters();
    void pickKeyValue(int row);
    // 确定: true when the preview was shown.
    bool cmdXPOK_Click();
    bool isRunning() const { return m_running; }

    Sheet *grid() const { return m_fps1; }
    QString statement() const;

    // Shows the report; tests look at it instead of a preview window.
    std::function<void(Print::Report &report, QWidget *parent)> showPreview;

private:
    // Runs the statement on a thread of its own while the window waits on its events; the wait
    // window comes after a moment, and its 取消 stops the run.
    Result<QueryResult> runInBackground(const BoundStatement &bound);

    SelfReportContext &m_context;
    int m_reportId;
    Sheet *m_fps1;
    QPlainTextEdit *m_text1;
    QPushButton *m_cmdXPOK;
    QPushButton *m_cmdXPClose;
    bool m_running = false;
};

inline const QString MsgRunning = QStringLiteral("正在查询,请稍候...");

} // namespace Dovrak::SelfReport
