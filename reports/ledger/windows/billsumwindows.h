#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "common/ui/coderangeedit.h"
#include "reports/core/windows/queryrows.h"
#include "reports/ledger/billsum.h"

#include <QDialog>
#include <QPointer>

class QDateEdit;

namespace Dovrak::Ledger {

class frmGoodsBillSumFind;

// The result member of 收发单据汇总表 (kind 62).
Report::Definition billSumDefinition();

// 收发单据汇总表: a filter bar (bill dates from the first of the month to today, item, warehouse and
// project code ranges with their pickers, 查询(&F), 关闭(&C)) over the summary grid. It opens with an
// empty grid and queries nothing until 查询; each query replaces the rows and leaves the total row
// current. 过滤 opens the older query window modally over it; a double click, Enter or 关联报表查看 on
// a summary row fills the detail list with the lines of that item over the dates of the query that
// filled the grid and shows the list modally. Printing, export, widths and frozen columns are the
// result window's.
class frmGoodsBillSumResult : public Report::frmReportResult
{
    Q_OBJECT
public:
    explicit frmGoodsBillSumResult(Report::Context context, QWidget *parent = nullptr);
    ~frmGoodsBillSumResult() override;

    // The criteria the filter bar holds.
    BillSumCriteria criteria() const;

    // 查询: the filter bar's query, without any check of its entries.
    void cmdXPOK_Click();
    void cmdXPClose_Click();
    // Runs `criteria` into the grid (the filter bar's or the older window's); false when the
    // connection could not be opened (silently) or the query failed (said). The grid keeps its rows then.
    bool findInfo(const BillSumCriteria &criteria);

    void Toolbar1_ButtonClick(const QString &key) override;
    void MenuRelationReport_Click() override;

    // The older query window while it is loaded.
    frmGoodsBillSumFind *findWindow() const;
    // The picker the code boxes open (the basic-data list by default).
    void setPickerIdentity(const QString &identity);
    QString pickerIdentity() const { return m_pickerIdentity; }
    const Report::Context &context() const { return m_billSumContext; }

private:
    Report::Context m_billSumContext;
    Reports::DateAndRanges m_controls;
    QString m_pickerIdentity;
};

// The older query window of 收发单据汇总表: bill dates (today, today) and the item range. 确定 fills the
// summary's grid with one row per item and hides this window, which keeps its entries; 取消 unloads it.
class frmGoodsBillSumFind : public QDialog
{
    Q_OBJECT
public:
    explicit frmGoodsBillSumFind(frmGoodsBillSumResult *summary);

    BillSumCriteria criteria() const;
    void cmdXPOK_Click();
    void cmdXPClose_Click();

private:
    QPointer<frmGoodsBillSumResult> m_summary;
    QDateEdit *m_from = nullptr;
    QDateEdit *m_to = nullptr;
    CodeRangeEdit *m_items = nullptr;
};

} // namespace Dovrak::Ledger
