// The supplier purchase, material issue and customer sales summaries on golden cases (golden/<case>/):
// bills saved through the bill engine, the criteria of the query window, and the grid the result
// window shows, worked out by hand.
//
// Criteria (criteria.txt):
//   report                         supplier (kind 100), issue (200–202) or sales (106)
//   grouping                       the issue summary's kind: 200 (default), 201 or 202
//   from, to                       the bill dates, YYYY-MM-DD
//   itemFrom, itemTo               the item-code range
//   groupFrom, groupTo             the supplier, department (issue) or customer range
//   stockFrom, stockTo             the issuing warehouse range (issue)
//   projectFrom, projectTo         the project range (issue)
//   status                         1 审核, 10 全部 (default)
//   quantityDecimals, priceDecimals  intZeroNumber (default 0), intPriceNumber (default 2)
//
// Basic data and bill headers the common scenario has no directive for (basics.txt, optional), fields
// split by "|":
//   supplier | id | code | name, customer | …, department | …, project | …   a record of that class
//   header | n | supplier, customer, department or project | id             the n-th bill's record
//   audit | n                                                               the n-th bill is checked
//   salesbill | id | date | customer | status | cancelled     a sales bill (type 4) written as a row:
//                                                             no component saves sales bills
//   salesline | bill | item | qty | amount | sales amount     a line of it (famountTax the sales amount)
//
// The table holds the shown columns, each cell as shown, and a first column "row": "detail",
// "subtotal" or "total".

#include "reports/summaries/groupsummaries.h"

#include "bills/core/billengine.h"
#include "testsupport/goldentable.h"

#include <gtest/gtest.h>

namespace {

class GroupSummaryGolden : public Dovrak::Testing::GoldenTableTest
{
protected:
    // Makes the rows of basics.txt; the bills of the scenario are saved by then.
    void makeGroupBasics()
    {
        const QList<Dovrak::Testing::CaseDirective> directives = caseDirectives(QStringLiteral("basics.txt"));
        if (directives.isEmpty())
            return;
        const QList<qint64> bills = savedBillIds();
        if (HasFatalFailure())
            return;
        static const QHash<QString, QString> recordTables{{QStringLiteral("supplier"), QStringLiteral("tblSupply")},
                                                          {QStringLiteral("customer"), QStringLiteral("tblOrganization")},
                                                          {QStringLiteral("department"), QStringLiteral("tblDepartment")},
                                                          {QStringLiteral("project"), QStringLiteral("tblGC")}};
        static const QHash<QString, QString> headerFields{{QStringLiteral("supplier"), QStringLiteral("fsupplyid")},
                                                          {QStringLiteral("customer"), QStringLiteral("fcustomerid")},
                                                          {QStringLiteral("department"), QStringLiteral("fdeptid")},
                                                          {QStringLiteral("project"), QStringLiteral("fProjectId")}};
        Dovrak::Bills::BillEngine engine(m_db);
        for (const Dovrak::Testing::CaseDirective &directive : directives) {
            const QStringList &f = directive.fields;
            const QString what = f.value(0);
            SCOPED_TRACE(qPrintable(QStringLiteral("basics.txt line %1").arg(directive.line)));
            const auto billOf = [&bills](const QString &n) { return bills.value(n.toInt() - 1, -1); };
            if (recordTables.contains(what) && f.size() == 4) {
                exec(QStringLiteral("INSERT INTO %1 (fitemid, fnumber, fname) VALUES (?, ?, ?)").arg(recordTables.value(what)),
                     {f[1].toLongLong(), f[2], f[3]});
            } else if (what == u"header" && f.size() == 4 && headerFields.contains(f[2])) {
                ASSERT_GT(billOf(f[1]), 0) << "no bill " << qPrintable(f[1]);
                exec(QStringLiteral("UPDATE icstockbill SET %1 = ? WHERE finterid = ?").arg(headerFields.value(f[2])),
                     {f[3].toLongLong(), billOf(f[1])});
            } else if (what == u"audit" && f.size() == 2) {
                ASSERT_GT(billOf(f[1]), 0) << "no bill " << qPrintable(f[1]);
                const Dovrak::Status checked = engine.checkBill({int(billOf(f[1]))}, 1);
                ASSERT_TRUE(checked.ok()) << qPrintable(checked.error());
            } else if (what == u"salesbill" && f.size() == 6) {
                exec(QStringLiteral("INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fcustomerid, fstatus, "
                                    "fcancellation, fstockid1) VALUES (?, ?, 4, ?, ?, ?, ?, 0)"),
                     {f[1].toLongLong(), QString(QStringLiteral("XS-") + f[1]), f[2], f[3].toLongLong(), f[4].toInt(),
                      f[5].toInt()});
            } else if (what == u"salesline" && f.size() == 6) {
                exec(QStringLiteral("INSERT INTO icstockbillentry (finterid, fentryid, forderid, fitemid, fqty, famount, "
                                    "famountTax) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {f[1].toLongLong(), ++m_salesLines, m_salesLines, f[2].toLongLong(), f[3].toDouble(), f[4].toDouble(),
                      f[5].toDouble()});
            } else {
                FAIL() << "cannot read: " << qPrintable(directive.text);
            }
        }
    }

    int m_salesLines = 0;

    QDate date(const QString &key)
    {
        const QDate day = QDate::fromString(criterion(key), Qt::ISODate);
        EXPECT_TRUE(day.isValid()) << qPrintable(key) << " must be a date";
        return day;
    }
};

TEST_P(GroupSummaryGolden, ShowsTheSummaryGrid)
{
    makeGroupBasics();
    if (HasFatalFailure())
        return;
    namespace S = Dovrak::Summaries;
    S::SummarySettings settings;
    settings.quantityDecimals = intCriterion(QStringLiteral("quantityDecimals"), 0);
    settings.priceDecimals = intCriterion(QStringLiteral("priceDecimals"), 2);
    const QString report = criterion(QStringLiteral("report"));
    const QDate from = date(QStringLiteral("from"));
    const QDate to = date(QStringLiteral("to"));
    const Dovrak::Query::CodeRange items{criterion(QStringLiteral("itemFrom")), criterion(QStringLiteral("itemTo"))};
    const Dovrak::Query::CodeRange groups{criterion(QStringLiteral("groupFrom")), criterion(QStringLiteral("groupTo"))};
    const auto status = Dovrak::Reports::SummaryStatus(intCriterion(QStringLiteral("status"), 10));

    Dovrak::Result<Dovrak::Report::Table> table = Dovrak::Result<Dovrak::Report::Table>::failure(QStringLiteral("no report"));
    Dovrak::Result<S::GroupRows> rows = Dovrak::Result<S::GroupRows>::failure(QStringLiteral("no report"));
    if (report == u"supplier") {
        table = S::supplierPurchase(m_db, {from, to, items, groups, status}, settings);
        rows = S::supplierPurchaseRows(m_db, {from, to, items, groups, status}, settings);
    } else if (report == u"issue") {
        S::MaterialIssueCriteria criteria{from, to, items, groups};
        criteria.warehouses = {criterion(QStringLiteral("stockFrom")), criterion(QStringLiteral("stockTo"))};
        criteria.projects = {criterion(QStringLiteral("projectFrom")), criterion(QStringLiteral("projectTo"))};
        criteria.status = status;
        criteria.grouping = S::IssueGrouping(intCriterion(QStringLiteral("grouping"), 200));
        table = S::materialIssue(m_db, criteria, settings);
        rows = S::materialIssueRows(m_db, criteria, settings);
    } else if (report == u"sales") {
        table = S::customerSales(m_db, {from, to, items, groups, status}, settings);
        rows = S::customerSalesRows(m_db, {from, to, items, groups, status}, settings);
    } else {
        FAIL() << "unknown report " << qPrintable(report);
    }
    ASSERT_TRUE(table.ok()) << qPrintable(table.error());
    EXPECT_TRUE(
        Dovrak::Testing::sameTable(expected(), Dovrak::Testing::textOfTable(*table, {.dataRowWord = QStringLiteral("detail")})));

    // The compact rows the result window shows read as the table, cell by cell, hidden columns too.
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    ASSERT_EQ(rows->rowCount(), table->rowCount());
    ASSERT_EQ(rows->columnCount(), table->columnCount());
    for (int r = 0; r < table->rowCount(); ++r) {
        EXPECT_EQ(rows->rowKind(r), table->rowKind(r)) << "row " << r;
        EXPECT_FALSE(rows->rowHidden(r)) << "row " << r;
        EXPECT_EQ(rows->drillKeys(r).code, table->drillKeys(r).code) << "row " << r;
        for (int c = 0; c < table->columnCount(); ++c) {
            EXPECT_EQ(rows->value(r, c), table->value(r, c)) << "cell " << r << ", " << c;
            EXPECT_EQ(rows->cellText(r, c), table->cellText(r, c)) << "cell " << r << ", " << c;
            EXPECT_EQ(rows->displayText(r, c), table->displayText(r, c)) << "cell " << r << ", " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupSummaryGolden, ::testing::ValuesIn(Dovrak::Testing::goldenCases(DOVRAK_TEST_DATA)),
                         Dovrak::Testing::goldenCaseName);

} // namespace
