#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "common/ui/coderangeedit.h"
#include "reports/core/windows/queryrows.h"
#include "reports/ledger/ledger.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;

namespace Dovrak::Ledger {

// Opens a bill read-only, modally over `parent` (the report library's bill viewer); tests put a
// recorder in its place.
using BillViewer = std::function<void(QWidget *parent, qint64 billId)>;
BillViewer reportBillViewer(const Report::Context &context);

class frmGoodsDetailByItemResult;

// 库存台账's query window: the dates (first of the month, today), the item, warehouse and project
// ranges with their pickers, 本期未发生不显示, 确定(&Q) and 取消(&E). OK selects the items in code
// order, computes the first one's ledger and shows the ledger window; the query window stays, hidden,
// while the ledger window is open (its dates serve every later page; 过滤 shows it again).
class frmGoodsDetailByItemFind : public QDialog
{
    Q_OBJECT
public:
    explicit frmGoodsDetailByItemFind(Report::Context context, QWidget *parent = nullptr);
    ~frmGoodsDetailByItemFind() override;

    LedgerCriteria criteria() const;
    LedgerSettings settings() const;
    const Report::Context &context() const { return m_context; }

    void cmdXPOK_Click();
    void cmdXPClose_Click();

    // The ledger window of the last successful OK, while it is open.
    frmGoodsDetailByItemResult *resultWindow() const { return m_result; }
    void setBillViewer(BillViewer viewer) { m_viewer = std::move(viewer); }
    // The picker 跳转 opens (the basic-data list by default).
    void setPickerIdentity(const QString &identity);
    QString pickerIdentity() const { return m_pickerIdentity; }

private:
    Report::Context m_context;
    Reports::DateAndRanges m_controls;
    QCheckBox *m_check3 = nullptr;
    QPointer<frmGoodsDetailByItemResult> m_result;
    BillViewer m_viewer;
    QString m_pickerIdentity;
};

// The result member of 库存台账.
Report::Definition ledgerDefinition();

// 库存台账's window: one item's ledger at a time out of the query's list, paged with 首页, 后退, 前进,
// 末页, or 跳转 to a picked item; a movement line opens its bill. Printing, export, widths and frozen
// columns are the result window's.
class frmGoodsDetailByItemResult : public Report::frmReportResult
{
    Q_OBJECT
public:
    frmGoodsDetailByItemResult(frmGoodsDetailByItemFind *find, Report::Context context, QWidget *parent = nullptr);

    // A new list from the query window's OK: its items and run; the item shown goes back to the first.
    // The names its pages show are read anew, once for all its pages.
    void setList(QList<qint64> ids, Report::Run run);
    const QList<qint64> &listIds() const { return m_ids; }
    int listIndex() const { return m_index; }

    // Computes the ledger of the item at the list index with the query window's dates into the
    // window. False (after a message) when it could not; the grid keeps what it had.
    bool find();

    void Toolbar2_ButtonClick(const QString &key);
    void skipToItem();
    void MenuRelationReport_Click() override;

    void setBillViewer(BillViewer viewer) { m_viewer = std::move(viewer); }
    void setPickerIdentity(const QString &identity) { m_pickerIdentity = identity; }

private:
    void setNavigation(const LedgerNavigation &navigation);

    QPointer<frmGoodsDetailByItemFind> m_find;
    Report::Context m_ledgerContext;
    QList<qint64> m_ids;
    int m_index = 0;
    Report::Run m_baseRun;
    // What the pages of the list share (their columns, the names they show), made for each new list.
    std::optional<LedgerPages> m_pages;
    BillViewer m_viewer;
    QString m_pickerIdentity;
};

} // namespace Dovrak::Ledger
