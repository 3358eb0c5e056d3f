/*
 * Defines three find windows, for supplier purchases, material issues and customer sales, and the
 * functions that show them. A setup function describes each window's captions, code ranges and
 * result window. When a summary is calculated, the query's ranges are read back by index, so the
 * order of the ranges in the setup decides which criterion each one becomes. Each window can
 * deliver its result as a finished table through compute or as a row source through computeRows,
 * both from the same criteria and settings.
 */
#include "reports/summaries/windows/groupfinds.h"

#include "reports/core/querypieces.h"
#include "reports/summaries/windows/summarywindows.h"

#include "common/platform/clock.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace Dovrak::Summaries {

namespace {

// Both compute and computeRows take their settings from here, so the two results use the same
// decimals and item word.
SummarySettings groupSettingsOf(const Report::Context &context)
{
    return {.quantityDecimals = context.intZeroNumber, .priceDecimals = context.intPriceNumber, .itemWord = context.itemAllName};
}

const QString GroupJoin = QStringLiteral("至:");

// The item range is the first row in all three windows, which is why range(0) is the items
// everywhere below; only the caption differs.
Reports::CodeRangeRowSetup groupItemRow(const QString &caption)
{
    return {
        .caption = caption, .classId = Reports::CodeClass::Items, .joinText = GroupJoin, .captionName = QStringLiteral("Label5")};
}

// Range 0 is the items and range 1 the suppliers; frmFind1 reads them back by these positions.
Reports::SummaryFindSetup supplierFindSpec(const Report::Context &context)
{
    Reports::SummaryFindSetup setup;
    setup.objectName = QStringLiteral("frmFind1");
    setup.title = QStringLiteral("供应商采购汇总表");
    setup.ranges = {
        groupItemRow(Reports::itemCodeCaption(context.itemAllName)),
        {.caption = QStringLiteral("供应商代码:"), .classId = Reports::SummaryCodeClass::Suppliers, .joinText = GroupJoin}};
    setup.tipCaptions = {context.itemAllName + QStringLiteral("代码:"), QStringLiteral("  供应商代码:")};
    setup.resultWindow = QStringLiteral("frmResult1");
    return setup;
}

// The warehouse and project ranges narrow the issues but are named in neither the tip nor the print.
Reports::SummaryFindSetup issueFindSpec(const Report::Context &context)
{
    // The order items, departments, warehouses, projects must match the indexes 0 to 3 in
    // criteriaOf.
    Reports::SummaryFindSetup setup;
    setup.objectName = QStringLiteral("frmFind5");
    setup.title = QStringLiteral("领料汇总表");
    setup.ranges = {
        groupItemRow(Reports::itemCodeCaption(context.itemAllName)),
        {.caption = QStringLiteral("部门代码:"), .classId = Reports::SummaryCodeClass::Departments, .joinText = GroupJoin},
        {.caption = QStringLiteral("仓库代码:"), .classId = Reports::CodeClass::Warehouses, .joinText = GroupJoin},
        {.caption = QStringLiteral("工程代码:"), .classId = Reports::CodeClass::Projects, .joinText = GroupJoin}};
    setup.tipCaptions = {context.itemAllName + QStringLiteral("代码:"), QStringLiteral("  部门代码:")};
    setup.resultWindow = QStringLiteral("frmResult5");
    return setup;
}

// A period outside 1 to 12, or a year of 0 or less, leaves the dates of the setup untouched.
// Otherwise both dates come from currentPeriodMonth, which is also given today's date.
Reports::SummaryFindSetup customerSalesFindSpec(int currentYear, int currentPeriod)
{
    Reports::SummaryFindSetup setup;
    setup.objectName = QStringLiteral("frmFind7");
    setup.title = QStringLiteral("客户产品销售汇总表");
    // The product label keeps its caption; the tip names the range "物料代码:".
    setup.ranges = {
        groupItemRow(QStringLiteral("产品代码:")),
        {.caption = QStringLiteral("客户代码:"), .classId = Reports::SummaryCodeClass::Customers, .joinText = GroupJoin}};
    setup.tipCaptions = {QStringLiteral("物料代码:"), QStringLiteral("  客户代码:")};
    setup.resultWindow = QStringLiteral("frmResult7");
    // Without a current period the frame's own dates: the first of this month and today.
    if (currentYear > 0 && currentPeriod >= 1 && currentPeriod <= 12)
        std::tie(setup.from, setup.to) = currentPeriodMonth(currentYear, currentPeriod, Clock::today());
    return setup;
}

} // namespace

frmFind1::frmFind1(Report::Context context, QWidget *parent) : SummaryFind(supplierFindSpec(context), context, parent) { }

// The criteria are filled by position: first date, last date, items, suppliers, status.
Result<Report::Table> frmFind1::compute(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return supplierPurchase(db, {query.dates.from, query.dates.to, query.range(0), query.range(1), query.status},
                            groupSettingsOf(context()));
}

// Keep the criteria here equal to those in compute, or the row source and the table would show
// different figures.
Result<std::unique_ptr<Report::TableSource>> frmFind1::computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return Report::sourceOf(supplierPurchaseRows(
        db, {query.dates.from, query.dates.to, query.range(0), query.range(1), query.status}, groupSettingsOf(context())));
}

// Adds the choice of grouping to the common find window. The layout, button group and radio
// buttons all have the frame as parent, so they are deleted together with it.
frmFind5::frmFind5(Report::Context context, QWidget *parent) : SummaryFind(issueFindSpec(context), context, parent)
{
    auto *frame = new QGroupBox(QStringLiteral("汇总依据"));
    frame->setObjectName(QStringLiteral("Frame3"));
    auto *row = new QHBoxLayout(frame);
    auto *group = new QButtonGroup(frame);
    const QString captions[3] = {QStringLiteral("按工程"), QStringLiteral("按部门"), QStringLiteral("按工程+部门")};
    for (int i = 0; i < 3; ++i) {
        // The index carries the meaning: 0 is by project, 1 by department, 2 by both. grouping()
        // relies on it, so captions and indexes have to move together.
        m_opt[i] = new QRadioButton(captions[i], frame);
        m_opt[i]->setObjectName(QStringLiteral("opt(%1)").arg(i));
        group->addButton(m_opt[i], i);
        row->addWidget(m_opt[i]);
    }
    // One button is checked from the start, so a grouping is chosen even if the user never touches
    // the frame.
    m_opt[0]->setChecked(true);
    addOption(frame);
}

IssueGrouping frmFind5::grouping() const
{
    if (m_opt[1]->isChecked())
        return IssueGrouping::ByDepartment;
    if (m_opt[2]->isChecked())
        return IssueGrouping::ByProjectAndDepartment;
    // Button 0 needs no test of its own: whatever is not 1 or 2 falls through to the grouping by
    // project.
    return IssueGrouping::ByProject;
}

// The grouping is not part of the query but is read from the radio buttons at the time of the
// call, so the same query can give another summary after the user picks another button.
MaterialIssueCriteria frmFind5::criteriaOf(const Reports::SummaryQuery &query) const
{
    MaterialIssueCriteria criteria;
    criteria.from = query.dates.from;
    criteria.to = query.dates.to;
    // These indexes follow the order of the ranges in issueFindSpec; swapping two there would
    // filter by the wrong kind of code without any error.
    criteria.items = query.range(0);
    criteria.departments = query.range(1);
    criteria.warehouses = query.range(2);
    criteria.projects = query.range(3);
    criteria.status = query.status;
    criteria.grouping = grouping();
    return criteria;
}

Result<Report::Table> frmFind5::compute(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return materialIssue(db, criteriaOf(query), groupSettingsOf(context()));
}

Result<std::unique_ptr<Report::TableSource>> frmFind5::computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return Report::sourceOf(materialIssueRows(db, criteriaOf(query), groupSettingsOf(context())));
}

// The year and period serve only to work out the starting dates and are not kept in the window
// here.
frmFind7::frmFind7(Report::Context context, int currentYear, int currentPeriod, QWidget *parent)
    : SummaryFind(customerSalesFindSpec(currentYear, currentPeriod), context, parent)
{ }

Result<Report::Table> frmFind7::compute(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return customerSales(db, {query.dates.from, query.dates.to, query.range(0), query.range(1), query.status},
                         groupSettingsOf(context()));
}

Result<std::unique_ptr<Report::TableSource>> frmFind7::computeRows(const QSqlDatabase &db, const Reports::SummaryQuery &query)
{
    return Report::sourceOf(customerSalesRows(
        db, {query.dates.from, query.dates.to, query.range(0), query.range(1), query.status}, groupSettingsOf(context())));
}

// Customer sales get their result window from newCustomerSalesResult, built with this window's
// context.
Report::frmReportResult *frmFind7::makeResultWindow()
{
    return newCustomerSalesResult(context());
}

// The name is the one supplierFindSpec sets as the object name, so change both together. The
// lambda holds the context by reference and is valid only while the caller's context lives.
void showSupplierPurchase(const Report::Context &context)
{
    Reports::showSummaryFind(QStringLiteral("frmFind1"), [&] { return new frmFind1(context); });
}

void showMaterialIssue(const Report::Context &context)
{
    Reports::showSummaryFind(QStringLiteral("frmFind5"), [&] { return new frmFind5(context); });
}

// Year and period are passed on unchecked; customerSalesFindSpec decides whether they name a
// usable period.
void showCustomerSales(const Report::Context &context, int currentYear, int currentPeriod)
{
    Reports::showSummaryFind(QStringLiteral("frmFind7"), [&] { return new frmFind7(context, currentYear, currentPeriod); });
}

} // namespace Dovrak::Summaries

#include "moc_groupfinds.cpp"
