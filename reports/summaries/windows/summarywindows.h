#pragma once

#include "common/report/windows/frmreportresult.h"
#include "common/report/windows/reportcontext.h"
#include "reports/core/windows/summaryfind.h"

#include <QDate>

class QCheckBox;

// The summaries' windows: the query windows of the receipt summary (frmFind3 → frmResult3) and of the
// product sales summary (frmFind9 → frmResult9), on the summary query frame, and the result windows
// frmResult9 and frmResult7 (客户产品销售汇总表, which frmFind7 fills).
//
//   Summaries::showReceiptSummary(context);               // clsReport.report3
//   Summaries::showProductSales(context, year, period);   // clsReport.report9
//   Report::frmReportResult *result = Summaries::newCustomerSalesResult(context);   // frmFind7's window
namespace Dovrak::Summaries {

// 入库汇总表: items, suppliers, warehouses and projects; "按工程汇总" (Check1, ticked) gives kind 102,
// else 110.
class frmFind3 : public Reports::SummaryFind
{
    Q_OBJECT
public:
    explicit frmFind3(Report::Context context, QWidget *parent = nullptr);
    QCheckBox *Check1() const { return m_Check1; }

protected:
    int reportKind() const override;
    Result<Report::Table> compute(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
    Result<std::unique_ptr<Report::TableSource>> computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;

private:
    QCheckBox *m_Check1 = nullptr;
};

// 产品销售汇总表: products and customers; "按客户汇总" (Check1, not ticked) gives kind 108, else 111.
// It opens on the month of the current period: its first and last day, or those of this calendar month
// when no period is current (year or period 0).
class frmFind9 : public Reports::SummaryFind
{
    Q_OBJECT
public:
    frmFind9(Report::Context context, int currentYear, int currentPeriod, QWidget *parent = nullptr);
    QCheckBox *Check1() const { return m_Check1; }

protected:
    int reportKind() const override;
    Result<Report::Table> compute(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
    Result<std::unique_ptr<Report::TableSource>> computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
    Report::frmReportResult *makeResultWindow() override;

private:
    QCheckBox *m_Check1 = nullptr;
};

// The first and last day of the month of the current period; of `today`'s month without one.
std::pair<QDate, QDate> currentPeriodMonth(int currentYear, int currentPeriod, const QDate &today);

// The result windows of the sales summaries (hidden until shown; they delete themselves when closed
// only if the caller connects that).
Report::frmReportResult *newProductSalesResult(const Report::Context &context);
Report::frmReportResult *newCustomerSalesResult(const Report::Context &context);

// clsReport.report3 and report9: the one query window, shown modally.
void showReceiptSummary(const Report::Context &context);
void showProductSales(const Report::Context &context, int currentYear, int currentPeriod);

} // namespace Dovrak::Summaries
