#pragma once

#include "common/report/detail.h"
#include "common/report/windows/detaillist.h"
#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "common/ui/coderangeedit.h"
#include "reports/core/windows/queryrows.h"
#include "reports/ledger/windows/ledgerwindows.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QDateEdit;

namespace Dovrak::Ledger {

// The result member of the receive–issue detail list (printed as "收发存明细表").
Report::Definition detailListDefinition();

// 收发明细表's list: bill lines with their receipts left and issues right and a total row. It has no
// query of its own: its query window or a drill-down fills it and shows it. A list prepared for a
// drill-down has no print commands for the rest of its life; a drill-down also hides 过滤. A line opens
// its bill read-only.
//
//   list->setRows(std::move(table), run);       // kind, criteria texts, dates, tip
//   list->showList(false);                      // modeless (true: modal)
class frmGoodsInOutDetailResult : public Report::frmReportResult
{
    Q_OBJECT
public:
    explicit frmGoodsInOutDetailResult(Report::Context context, QWidget *parent = nullptr);

    // Takes away 打印预览, 打印, 打印模板设计 and 预览, 打印 until the list is closed.
    void prepareForDrillDown();
    bool isPreparedForDrillDown() const { return m_drillDown; }
    // Hides 过滤 and the separator after it (a drill-down has no query to return to).
    void hideFilter();
    // Replaces every row, the run and the tip.
    void setRows(Report::Table rows, Report::Run run);
    // The same for rows kept compactly (the detail query's, which can run to a million lines).
    void setRows(Report::DetailRows rows, Report::Run run);
    void setTip(const QString &tip);
    // Shows the list modeless, or modally until it is closed (a list already open modeless is made
    // modal).
    void showList(bool modal);

    void MenuRelationReport_Click() override;
    void setBillViewer(BillViewer viewer) { m_viewer = std::move(viewer); }

private:
    BillViewer m_viewer;
    bool m_drillDown = false;
};

// The one detail list of the report library: every drill-down and the detail query fill it.
frmGoodsInOutDetailResult *detailList(const Report::Context &context);
// The open detail list, if any.
frmGoodsInOutDetailResult *openDetailList();

// Fills the one detail list with a drill-down's rows, tip, dates and code: a list the drill-down
// loads is prepared for it (no print commands for its life); 过滤 is hidden either way. The list is
// returned, not shown.
frmGoodsInOutDetailResult *fillDetailListForDrillDown(const Report::Context &context, Report::Table rows, const QString &tip,
                                                      const Report::DetailQuery &query);

// What the result windows' drill-downs fill: the one detail list, prepared for a drill-down, filter
// hidden, the tip copied, shown modeless; it prints kind 63 with the drill-down's dates and code.
class DetailListDrillDown : public Report::DetailListFiller
{
public:
    explicit DetailListDrillDown(Report::Context context) : m_context(std::move(context)) { }
    void setContext(Report::Context context) { m_context = std::move(context); }
    void showDrillDown(Report::Table rows, const QString &tip) override;
    void showDrillDownOf(Report::Table rows, const QString &tip, const Report::DetailQuery &query) override;

private:
    Report::Context m_context;
};

// 收发明细表's query window: dates (a month back, today), item, warehouse and project ranges
// (prefix-inclusive), the four bill kinds named from the numbering rules, 审核/全部. OK fills the
// detail list and shows it; the window stays hidden while the list is open.
class frmGoodsInOutDetailFind : public QDialog
{
    Q_OBJECT
public:
    explicit frmGoodsInOutDetailFind(Report::Context context, QWidget *parent = nullptr);

    Report::DetailCriteria criteria() const;
    // The five criteria texts: start, end, item, warehouse and project range.
    QStringList criteriaTexts() const;
    QString tipText() const;

    void cmdXPOK_Click();
    void cmdXPClose_Click();
    // Runs the query into the detail list; false when the connection failed or the query did (said).
    bool findInfo();

    void setBillViewer(BillViewer viewer) { m_viewer = std::move(viewer); }
    void setPickerIdentity(const QString &identity);

private:
    void loadBillTypeNames();

    Report::Context m_context;
    Reports::DateAndRanges m_controls;
    QCheckBox *m_chk[9] = {};
    QComboBox *m_status = nullptr;
    BillViewer m_viewer;
};

} // namespace Dovrak::Ledger
