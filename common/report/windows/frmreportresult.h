#pragma once

#include "common/platform/result.h"
#include "common/print/report.h"
#include "common/report/definition.h"
#include "common/report/table.h"
#include "common/report/windows/reportcontext.h"
#include "common/report/windows/resultprint.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class QLabel;
class QMenu;
class QStatusBar;
class QToolBar;

namespace Dovrak::Report {

class ResultGridView;

// One entry of a result window's toolbar: a button, whose key is its objectName and what its click hands
// on, or, with an empty caption, a separator (named by the key when there is one).
struct ToolbarEntry
{
    QString key;
    QString caption{};
};

// The one result window of the standard reports: a member (Definition) shows the Report::Table its
// query window computed, with the run that query left (kind, criteria texts, dates, by-warehouse
// choice, tip). Each window prints, designs and drills down with its own run, whatever other report
// windows have run since.
//
//   frmReportResult *result = new frmReportResult(*definition(u"frmResult1"_s), context);
//   result->setQueryWindow(find);
//   result->fill(std::move(table), run);
//   result->show();
//
// Column widths are kept in t_QV_tableInfo under the member's width key: the widths the user dragged
// are saved on closing and put back at the first activation, every other column is fitted to the rows
// shown; 恢复预设列宽 puts the preset back. The frozen-column count is kept
// in setupInfo.ini, section "LockCols", under the member's key: read at the first activation, applied
// when it is a whole number n with 0 < n < columns, written back on closing as it was read unless the
// user set another with 设置锁定列 (0 to columns − 1).
class frmReportResult : public QDialog
{
    Q_OBJECT
public:
    frmReportResult(const Definition &definition, Context context, QWidget *parent = nullptr);
    ~frmReportResult() override;

    // The query window that 过滤 shows modeless and that closing this window closes for good.
    void setQueryWindow(QWidget *query) { m_query = query; }
    QWidget *queryWindow() const { return m_query; }

    // What the query window does after its query: the rows, its run, the criteria label. A refill keeps
    // the widths and frozen columns the window has.
    void fill(Table table, Run run);
    // The same for rows kept in a source of their own.
    void fillSource(std::unique_ptr<TableSource> rows, Run run);
    const Run &run() const { return m_run; }
    const Definition &definition() const { return m_definition; }

    ResultGridView *grid() const { return m_vsf1; }
    QToolBar *toolbar() const { return m_toolbar; }
    QLabel *tipLabel() const { return m_lblTip; }
    // The report of the preview or print under way; none once it is done.
    Print::Report *report() const { return m_report.get(); }
    const QString &lockColumns() const { return m_lockCols; }

    // The toolbar by its button's key: "Exit", "Filter", "Preview", "Print"; "Refresh" and "Check" do nothing.
    virtual void Toolbar1_ButtonClick(const QString &key);
    void MenuPreview_Click();
    void MenuPrint_Click();
    // 打印模板设计: the designer over the kind's template, for a user with the right to design them.
    void MenuPrintModle_Click();
    void MenuRestoreColWidth_Click();
    void MenuExportExcel_Click();
    void MenuLockCols_Click();
    // The drill-down of the current row; a member that opens something else (a bill) overrides it.
    virtual void MenuRelationReport_Click();

    // Writes the grid to the file the user chooses (.xlsx; the dialog starts at the last one chosen,
    // and a file already there is replaced only when the user says so): true when written, false when
    // the user cancelled or kept the file; a failure says why.
    Result<bool> exportGridToExcel();
    // A new report object for a print or preview, over the run's template, or over `design` (a
    // template's bytes) in its place.
    std::unique_ptr<Print::Report> newReport(const std::optional<QByteArray> &design = std::nullopt);
    GridSnapshot snapshot() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    // The menu a right click on the grid pops up (关联报表(&V) here).
    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }
    QMenu *relationMenu() const { return m_menuReport; }
    QMenu *editMenu() const { return m_menuEdit; }
    // The run the next print uses (a member that changes its kind between queries).
    void setRunKind(int kind) { m_run.kind = kind; }
    // Puts `entries` in place of the toolbar's buttons; a click hands its key to `click`, or to
    // Toolbar1_ButtonClick without one.
    void setToolbarEntries(const QList<ToolbarEntry> &entries, std::function<void(const QString &)> click = {});
    // Gives the window's actions the names a member knows them by: {name, new name} pairs; a name the
    // window lacks is passed over.
    void renameActions(std::initializer_list<std::pair<const char *, const char *>> names);

private:
    void buildWindow();
    void firstActivation();
    std::optional<QByteArray> storedTemplate();

    Definition m_definition;
    Context m_context;
    Run m_run;
    QPointer<QWidget> m_query;
    std::unique_ptr<Print::Report> m_report;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_menuReport = nullptr;
    QMenu *m_menuEdit = nullptr;
    QMenu *m_contextMenu = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_lblTip = nullptr;
    ResultGridView *m_vsf1 = nullptr;
    QStatusBar *m_stb1 = nullptr;
    QString m_lockCols;
    QString m_lastExportFile;
    bool m_activated = false;
    bool m_unloaded = false;
};

inline const QString MsgExported = QStringLiteral("导出成功!");
inline const QString LockColsPrompt = QStringLiteral("请输入锁定列数(整型)");
inline const QString LockColsSection = QStringLiteral("LockCols");

} // namespace Dovrak::Report
