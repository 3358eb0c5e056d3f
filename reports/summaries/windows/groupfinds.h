#pragma once

#include "common/report/windows/reportcontext.h"
#include "reports/core/windows/summaryfind.h"
#include "reports/summaries/groupsummaries.h"

#include <memory>

class QRadioButton;

// The query windows of the supplier purchase, material issue and customer product sales summaries,
// on the summary query frame:
//   frmFind1 供应商采购汇总表 → frmResult1 (kind 100): items and suppliers;
//   frmFind5 领料汇总表 → frmResult5 (kinds 200–202 by 汇总依据): items, departments, warehouses, projects;
//   frmFind7 客户产品销售汇总表 → frmResult7 (kind 106): products and customers, dates the month of the
//            current period.
//
//   Summaries::showSupplierPurchase(context);                  // clsReport.report1
namespace Dovrak::Summaries {

class frmFind1 : public Reports::SummaryFind
{
    Q_OBJECT
public:
    explicit frmFind1(Report::Context context, QWidget *parent = nullptr);

protected:
    int reportKind() const override { return KindSupplierPurchase; }
    Result<Report::Table> compute(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
    // The result window keeps the compact rows.
    Result<std::unique_ptr<Report::TableSource>> computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
};

// 汇总依据: 按工程 (opt(0), selected at first), 按部门 (opt(1)), 按工程+部门 (opt(2)).
class frmFind5 : public Reports::SummaryFind
{
    Q_OBJECT
public:
    explicit frmFind5(Report::Context context, QWidget *parent = nullptr);
    QRadioButton *opt(int index) const { return m_opt[index]; }
    IssueGrouping grouping() const;

protected:
    int reportKind() const override { return int(grouping()); }
    Result<Report::Table> compute(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
    // The result window keeps the compact rows.
    Result<std::unique_ptr<Report::TableSource>> computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;

private:
    MaterialIssueCriteria criteriaOf(const Reports::SummaryQuery &query) const;

    QRadioButton *m_opt[3] = {};
};

class frmFind7 : public Reports::SummaryFind
{
    Q_OBJECT
public:
    // Opens on the first and last day of the current period's month; with no current period (year or
    // period 0) on the first day of this month and today.
    frmFind7(Report::Context context, int currentYear, int currentPeriod, QWidget *parent = nullptr);

protected:
    int reportKind() const override { return KindCustomerSales; }
    Result<Report::Table> compute(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
    // The result window keeps the compact rows.
    Result<std::unique_ptr<Report::TableSource>> computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query) override;
    Report::frmReportResult *makeResultWindow() override;
};

// clsReport.report1, report5 and report7: the one query window of each, shown modally.
void showSupplierPurchase(const Report::Context &context);
void showMaterialIssue(const Report::Context &context);
void showCustomerSales(const Report::Context &context, int currentYear, int currentPeriod);

} // namespace Dovrak::Summaries
