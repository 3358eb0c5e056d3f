// The supplier purchase, material issue and customer product sales query windows, driven through
// their controls on the summaries' small account set.

#include "reports/summaries/tests/summaryfixture.h"
#include "reports/summaries/windows/groupfinds.h"
#include "reports/summaries/windows/tests/summarywindowset.h"

#include "common/db/connection.h"
#include "common/platform/clock.h"
#include "common/report/windows/resultgrid.h"
#include "common/ui/coderangeedit.h"
#include "testsupport/modal.h"
#include "testsupport/testenvironment.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

namespace S = Dovrak::Summaries;

// Seeds one set of bills for three different summaries. The tests stay independent because each
// summary reads its own bill type: 1 for receipts, 3 for issues, 4 for sales.
class GroupFindsTest : public S::Testing::SummaryWindowSet
{
protected:
    GroupFindsTest() : SummaryWindowSet(QStringLiteral("group-finds-test")) { }

    void SetUp() override
    {
        SummaryWindowSet::SetUp();
        exec(QStringLiteral(
            "INSERT INTO tblDepartment (fitemid, fnumber, fname) VALUES (70, 'D1', '一车间'), (71, 'D2', '二车间')"));
        // A line holds the item, the quantity, the cost and, for a sale, the sales amount. The
        // amounts are chosen so that a wrongly included bill changes a total: receipts 30 + 10,
        // issues 40 and 12. The sale is dated in February, outside the March dates that the other
        // two windows open on.
        addBills({
            {.type = 1, .date = QStringLiteral("2024-03-02"), .stock = 200, .supplier = 50, .lines = {{1, 3, 30}}},
            {.type = 1, .date = QStringLiteral("2024-03-03"), .stock = 200, .supplier = 51, .status = 0, .lines = {{2, 2, 10}}},
            {.type = 3, .date = QStringLiteral("2024-03-04"), .stock = 200, .project = 80, .lines = {{1, 4, 40}}},
            {.type = 3, .date = QStringLiteral("2024-03-05"), .stock = 201, .project = 81, .lines = {{1, 1, 12}}},
            {.type = 4, .date = QStringLiteral("2024-02-10"), .stock = 200, .customer = 60, .lines = {{1, 2, 20, 30}}},
        });
        // Puts both issue bills in department 71, so grouping by project gives two groups while
        // grouping by department gives one.
        exec(QStringLiteral("UPDATE icstockbill SET fdeptid = 71 WHERE ftrantype = 3"));
    }

    // Reads the source behind the grid, not the view, so subtotal and total rows are included in
    // display order and a hidden column could be read too.
    static QStringList column(Dovrak::Report::frmReportResult *result, int c)
    {
        QStringList cells;
        const Dovrak::Report::TableSource &rows = result->grid()->source();
        for (int r = 0; r < rows.rowCount(); ++r)
            cells.append(rows.displayText(r, c));
        return cells;
    }
};

// Runs the same window twice, first with every status and then with checked receipts only, to show
// that the second run refills the result window.
TEST_F(GroupFindsTest, SupplierPurchaseWindowSumsReceiptsPerSupplierIntoFrmResult1)
{
    S::frmFind1 *find = keep(new S::frmFind1(m_context));
    EXPECT_EQ(find->objectName(), QStringLiteral("frmFind1"));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("供应商采购汇总表"));
    // With no dates in its setup the window opens on the first of the month up to the fixture's
    // today, 2024-03-20.
    EXPECT_EQ(find->DTPicker1()->date(), QDate(2024, 3, 1));
    EXPECT_EQ(find->DTPicker2()->date(), QDate(2024, 3, 20));
    EXPECT_EQ(Dovrak::Testing::control<QLabel>(find, QStringLiteral("Label5"))->text(), QStringLiteral("货品代码："));
    EXPECT_EQ(find->range(0)->classId(), 3);
    EXPECT_EQ(find->range(1)->classId(), 2);
    EXPECT_EQ(find->statusList()->currentText(), QStringLiteral("全部"));

    find->cmdXPOK_Click();
    Dovrak::Report::frmReportResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->definition().name, QStringLiteral("frmResult1"));
    EXPECT_EQ(result->run().kind, 100);
    EXPECT_EQ(result->tipLabel()->text(),
              QStringLiteral("起始日期：2024-03-01 截止日期：2024-03-20\r\n货品代码: 全部  供应商代码: 全部"));
    // The labels the tip gives the criteria, which a print without a template of the kind shows too.
    EXPECT_EQ(result->run().criteriaLabel(1), QStringLiteral("起始日期："));
    EXPECT_EQ(result->run().criteriaLabel(2), QStringLiteral("截止日期："));
    EXPECT_EQ(result->run().criteriaLabel(3), QStringLiteral("货品代码:"));
    EXPECT_EQ(result->run().criteriaLabel(4), QStringLiteral("供应商代码:"));
    EXPECT_EQ(column(result, 1),
              (QStringList{QStringLiteral("华北建材"), QStringLiteral("华北建材(小计)"), QStringLiteral("西南钢铁"),
                           QStringLiteral("西南钢铁(小计)"), QStringLiteral("合计")}));
    // 30 from 华北建材 plus 10 from the unchecked receipt of 西南钢铁, since 全部 leaves no status out.
    EXPECT_EQ(column(result, 7).last(), QStringLiteral("40.00"));
    EXPECT_NE(dynamic_cast<const S::GroupRows *>(&result->grid()->source()), nullptr) << "the window keeps the compact rows";

    // 审核 leaves the unchecked receipt of 西南钢铁 out.
    find->statusList()->setCurrentIndex(find->statusList()->findText(QStringLiteral("审核")));
    find->cmdXPOK_Click();
    // The old result pointer is read again on purpose: the second run must have replaced the rows
    // in that same window.
    EXPECT_EQ(column(result, 1),
              (QStringList{QStringLiteral("华北建材"), QStringLiteral("华北建材(小计)"), QStringLiteral("合计")}));
}

// The kind has to follow the radio button on every run, because it decides which of columns 1
// (project) and 2 (department) is hidden.
TEST_F(GroupFindsTest, MaterialIssueWindowTakesItsKindFromTheGroupingAndHidesTheOtherColumn)
{
    S::frmFind5 *find = keep(new S::frmFind5(m_context));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("领料汇总表"));
    EXPECT_TRUE(find->opt(0)->isChecked());
    EXPECT_EQ(find->opt(0)->text(), QStringLiteral("按工程"));
    EXPECT_EQ(find->opt(1)->text(), QStringLiteral("按部门"));
    EXPECT_EQ(find->opt(2)->text(), QStringLiteral("按工程+部门"));
    // The expected code classes in range order: items, departments, warehouses, projects.
    const int classes[] = {3, 5, 4, 8};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(find->range(i)->classId(), classes[i]) << i;

    find->cmdXPOK_Click();
    Dovrak::Report::frmReportResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->definition().name, QStringLiteral("frmResult5"));
    EXPECT_EQ(result->run().kind, 200);
    EXPECT_FALSE(result->grid()->isColumnHidden(1));
    EXPECT_TRUE(result->grid()->isColumnHidden(2));
    EXPECT_EQ(result->tipLabel()->text(),
              QStringLiteral("起始日期：2024-03-01 截止日期：2024-03-20\r\n货品代码: 全部  部门代码: 全部"));
    // Two projects appear although both bills belong to one department, so the rows can only come
    // from grouping by project.
    EXPECT_EQ(column(result, 1),
              (QStringList{QStringLiteral("一号工程"), QStringLiteral("一号工程(小计)"), QStringLiteral("二号工程"),
                           QStringLiteral("二号工程(小计)"), QStringLiteral("合计")}));

    // By department, only the issuing warehouse 002: one department, 合计 shown in 部门.
    find->opt(1)->setChecked(true);
    // Range 2 is the warehouse. Filling just the From box sets a lower bound, which is enough here
    // to drop the bill issued from stock 200.
    find->range(2)->box(Dovrak::CodeRangeEdit::From)->setText(QStringLiteral("002"));
    find->cmdXPOK_Click();
    EXPECT_EQ(result->run().kind, 201);
    EXPECT_TRUE(result->grid()->isColumnHidden(1));
    EXPECT_FALSE(result->grid()->isColumnHidden(2));
    EXPECT_EQ(column(result, 2), (QStringList{QStringLiteral("二车间"), QStringLiteral("二车间(小计)"), QStringLiteral("合计")}));
    // The 12 is the bill from stock 201 alone; without the warehouse bound the total would be 40 +
    // 12 = 52.
    EXPECT_EQ(column(result, 9).last(), QStringLiteral("12.00"));
    EXPECT_NE(dynamic_cast<const S::GroupRows *>(&result->grid()->source()), nullptr) << "the window keeps the compact rows";
}

// The sale of 2024-02-10 is found without touching the date boxes, so the rows also prove that the
// query uses the opening dates.
TEST_F(GroupFindsTest, CustomerSalesWindowOpensOnTheCurrentPeriodAndFillsFrmResult7)
{
    S::frmFind7 *find = keep(new S::frmFind7(m_context, 2024, 2));
    EXPECT_EQ(find->windowTitle(), QStringLiteral("客户产品销售汇总表"));
    EXPECT_EQ(find->DTPicker1()->date(), QDate(2024, 2, 1));
    // A leap year, so the last day has to be worked out from the calendar.
    EXPECT_EQ(find->DTPicker2()->date(), QDate(2024, 2, 29));
    EXPECT_EQ(Dovrak::Testing::control<QLabel>(find, QStringLiteral("Label5"))->text(), QStringLiteral("产品代码:"));
    EXPECT_EQ(find->range(0)->classId(), 3);
    EXPECT_EQ(find->range(1)->classId(), 1);

    find->cmdXPOK_Click();
    Dovrak::Report::frmReportResult *result = find->resultWindow();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->definition().name, QStringLiteral("frmResult7"));
    EXPECT_EQ(result->run().kind, 106);
    EXPECT_EQ(result->tipLabel()->text(),
              QStringLiteral("起始日期：2024-02-01 截止日期：2024-02-29\r\n物料代码: 全部  客户代码: 全部"));
    EXPECT_EQ(column(result, 1), (QStringList{QStringLiteral("甲公司"), QStringLiteral("甲公司(小计)"), QStringLiteral("合计")}));
    EXPECT_EQ(column(result, 10).last(), QStringLiteral("10.00")) << "毛利润 30 − 20";

    // Without a current period: the first of this month and today.
    S::frmFind7 *fresh = keep(new S::frmFind7(m_context, 0, 0));
    EXPECT_EQ(fresh->DTPicker1()->date(), QDate(2024, 3, 1));
    // Ends today, unlike currentPeriodMonth, which would give 2024-03-31 for the same missing
    // period.
    EXPECT_EQ(fresh->DTPicker2()->date(), QDate(2024, 3, 20));
}

} // namespace
