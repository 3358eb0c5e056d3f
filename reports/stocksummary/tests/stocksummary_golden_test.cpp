// The receive–issue–stock summary on golden cases (golden/<case>/): bills saved through the bill
// engine, the criteria of the query window, and the grid the result window shows, worked out by hand.
//
// Criteria (criteria.txt):
//   from, to                       the period, YYYY-MM-DD
//   itemFrom, itemTo               the item-code range (empty by default)
//   stockFrom, stockTo             the warehouse-code range
//   projectFrom, projectTo         the project-code range
//   status                         0 未审核, 1 审核, 10 全部 (default)
//   display                        10 明细+小计 (default), 1 只显示明细, 0 只显示小计
//   hideWithoutMovement            1: 无发生额不显示 (default 0)
//   hideZeroBalance                1: 余额为零不显示 (default 0)
//   byWarehouse                    0: not 按仓库汇总 (default 1)
//   withTransfers                  0: not 包括调拨单 (default 1)
//   quantityDecimals, priceDecimals  intZeroNumber (default 0), intPriceNumber (default 2)
//
// Basic data the common scenario has no directive for (basics.txt, optional), fields split by "|":
//   category | id | code | name | depth          an item category (tblItem class 3, not a detail)
//   project  | id | code | name                  a project (tblGC)
//   balance  | item | warehouse | qty | amount [| type | project]   a tblStockbal row (type 0 by default)
//   audit    | n                                 the n-th bill of the scenario is audited through the bill engine
//   billproject | n | project                    the n-th bill of the scenario belongs to the project
//
// The table holds the shown columns, each cell as shown, and a first column "row": "item",
// "subtotal" or "total", followed by " hidden" for a row the display choice hides. A column under a
// group title is named by both header rows ("期初结存/数量").

#include "reports/stocksummary/stocksummary.h"

#include "bills/core/billengine.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

namespace {

class StockSummaryGolden : public Dovrak::Testing::GoldenTableTest
{
protected:
    // Makes the rows of basics.txt; the bills of the scenario are saved by then.
    void makeBasics()
    {
        const QList<Dovrak::Testing::CaseDirective> directives = caseDirectives(QStringLiteral("basics.txt"));
        if (directives.isEmpty())
            return;
        const QList<qint64> bills = savedBillIds();
        if (HasFatalFailure())
            return;
        Dovrak::Bills::BillEngine engine(m_db);
        for (const Dovrak::Testing::CaseDirective &directive : directives) {
            const QStringList &f = directive.fields;
            const QString what = f.value(0);
            SCOPED_TRACE(qPrintable(QStringLiteral("basics.txt line %1").arg(directive.line)));
            if (what == u"category" && f.size() == 5) {
                exec(QStringLiteral("INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fparentid, fisdetail, fdepth) "
                                    "VALUES (?, ?, ?, 3, 0, 0, ?)"),
                     {f[1].toLongLong(), f[2], f[3], f[4].toInt()});
            } else if (what == u"project" && f.size() == 4) {
                exec(QStringLiteral("INSERT INTO tblGC (fitemid, fnumber, fname) VALUES (?, ?, ?)"),
                     {f[1].toLongLong(), f[2], f[3]});
            } else if (what == u"balance" && f.size() >= 5) {
                exec(QStringLiteral(
                         "INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fitemid, fstockid, fqty, famount, fProjectId) "
                         "VALUES (2024, 1, ?, ?, ?, ?, ?, ?)"),
                     {f.value(5, QStringLiteral("0")).toInt(), f[1].toLongLong(), f[2].toLongLong(), f[3].toDouble(),
                      f[4].toDouble(), f.size() > 6 ? QVariant(f[6].toLongLong()) : QVariant()});
            } else if (what == u"audit" && f.size() == 2) {
                const int n = f[1].toInt();
                ASSERT_TRUE(n >= 1 && n <= bills.size()) << "no bill " << n;
                const Dovrak::Status checked = engine.checkBill({int(bills.at(n - 1))}, 1);
                ASSERT_TRUE(checked.ok()) << qPrintable(checked.error());
            } else if (what == u"billproject" && f.size() == 3) {
                const int n = f[1].toInt();
                ASSERT_TRUE(n >= 1 && n <= bills.size()) << "no bill " << n;
                exec(QStringLiteral("UPDATE icstockbill SET fProjectId = ? WHERE finterid = ?"),
                     {f[2].toLongLong(), bills.at(n - 1)});
            } else {
                FAIL() << "cannot read: " << qPrintable(directive.text);
            }
        }
    }

    bool flag(const QString &key, bool fallback) { return intCriterion(key, fallback ? 1 : 0) != 0; }
};

TEST_P(StockSummaryGolden, ShowsTheSummaryGrid)
{
    makeBasics();
    if (HasFatalFailure())
        return;
    Dovrak::StockSummary::SummaryCriteria criteria;
    criteria.from = QDate::fromString(criterion(QStringLiteral("from")), Qt::ISODate);
    criteria.to = QDate::fromString(criterion(QStringLiteral("to")), Qt::ISODate);
    ASSERT_TRUE(criteria.from.isValid() && criteria.to.isValid()) << "from and to must be dates";
    criteria.items = {criterion(QStringLiteral("itemFrom")), criterion(QStringLiteral("itemTo"))};
    criteria.warehouses = {criterion(QStringLiteral("stockFrom")), criterion(QStringLiteral("stockTo"))};
    criteria.projects = {criterion(QStringLiteral("projectFrom")), criterion(QStringLiteral("projectTo"))};
    criteria.status = Dovrak::StockSummary::BillStatus(intCriterion(QStringLiteral("status"), 10));
    criteria.display = Dovrak::StockSummary::Display(intCriterion(QStringLiteral("display"), 10));
    criteria.hideWithoutMovement = flag(QStringLiteral("hideWithoutMovement"), false);
    criteria.hideZeroBalance = flag(QStringLiteral("hideZeroBalance"), false);
    criteria.byWarehouse = flag(QStringLiteral("byWarehouse"), true);
    criteria.withTransfers = flag(QStringLiteral("withTransfers"), true);
    Dovrak::StockSummary::SummarySettings settings;
    settings.quantityDecimals = intCriterion(QStringLiteral("quantityDecimals"), 0);
    settings.priceDecimals = intCriterion(QStringLiteral("priceDecimals"), 2);

    const Dovrak::Result<Dovrak::Report::Table> table = Dovrak::StockSummary::inOutSum(m_db, criteria, settings);
    ASSERT_TRUE(table.ok()) << qPrintable(table.error());
    EXPECT_TRUE(
        Dovrak::Testing::sameTable(expected(), Dovrak::Testing::textOfTable(*table, {.dataRowWord = QStringLiteral("item")})));
}

INSTANTIATE_TEST_SUITE_P(Cases, StockSummaryGolden, ::testing::ValuesIn(Dovrak::Testing::goldenCases(DOVRAK_TEST_DATA)),
                         Dovrak::Testing::goldenCaseName);

} // namespace
