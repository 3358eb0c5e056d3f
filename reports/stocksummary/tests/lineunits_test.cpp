// An item's unit changed under its lines (the item window refuses it now, but a set changed before it did
// holds such items): the item's new lines are stored in the new unit, and every report names a line's
// unit one way. A line listed by itself (the bill views, 收发明细表) is named by the unit it is stored in;
// a row of an item (收发存日报表, 收发存汇总表, 即时库存) by the item's unit.

#include "basicdata/core/classschema.h"
#include "basicdata/core/fielddefinitions.h"
#include "basicdata/core/recordsave.h"
#include "common/report/detail.h"
#include "reports/stocksummary/inoutdaily.h"
#include "reports/stocksummary/stocksummary.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/goldentable.h"
#include "testsupport/qstringprinting.h"
#include "testsupport/storedtext.h"
#include "timestock/core/stockquery.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class LineUnits : public Testing::AccountSetTest
{
protected:
    // 01.007 螺纹钢 kept in 吨 (its record 1, as the demonstration set and the sets made before keep it),
    // and two receipts into 主仓库: 5 吨 on 2 May, saved before the unit changes, and 300 千克 on 10 May,
    // saved after it.
    void SetUp() override
    {
        Testing::AccountSetTest::SetUp();
        const Result<Testing::Scenario> scenario = Testing::parseScenario(u"item | 7 | 01.007 | 螺纹钢 | HRB400 | 吨\n"
                                                                          "warehouse | 200 | 001 | 主仓库\n"
                                                                          "bill | receipt | 2024-05-02 | 200\n"
                                                                          "line | 7 | 5 | 20000\n"
                                                                          "bill | receipt | 2024-05-10 | 200\n"
                                                                          "line | 7 | 300 | 1200\n"_s);
        ASSERT_TRUE(scenario.ok()) << qPrintable(scenario.error());
        m_receipts = scenario->bills;
        const Status basics = Testing::buildScenario(m_db, Testing::Scenario{scenario->items, scenario->warehouses, {}});
        ASSERT_TRUE(basics.ok()) << qPrintable(basics.error());
        exec(u"UPDATE icitem SET funitid = 1 WHERE fitemid = 7"_s);
    }

    void saveReceipt(int n)
    {
        const Status saved = Testing::buildScenario(m_db, Testing::Scenario{{}, {}, {m_receipts.at(n)}});
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    }

    QList<Testing::ScenarioBill> m_receipts;

    // 计量单位 typed over in the item window and saved: the item's record as the window hands it over.
    Result<qint64> changeUnit(const QString &unit)
    {
        const Result<BasicData::ItemClass> itemClass = BasicData::readItemClass(m_db, BasicData::ItemClassId);
        if (!itemClass)
            return itemClass.problem();
        const Result<QList<BasicData::FieldDefinition>> fields = BasicData::readFieldDefinitions(m_db, *itemClass);
        if (!fields)
            return fields.problem();
        BasicData::RecordInput input;
        input.fields = *fields;
        for (const BasicData::FieldDefinition &field : *fields) {
            const QString name = field.fieldName.toLower();
            input.values.append(name == u"fshortnumber"  ? u"01.007"_s
                                    : name == u"fnumber" ? u"01.007"_s
                                    : name == u"fname"   ? u"螺纹钢"_s
                                    : name == u"fmodel"  ? u"HRB400"_s
                                    : name == u"funit"   ? unit
                                                         : QString());
            input.lookupIds.append(0);
        }
        return BasicData::updateBasicInfo(m_db, *itemClass, 7, input, [](const QString &) { return true; });
    }
};

// 5 吨 received; the item's unit changed to 千克, as a set changed before the item window refused it
// holds the item; 300 千克 received.
TEST_F(LineUnits, EveryReportNamesALineByTheUnitItIsStoredIn)
{
    saveReceipt(0);
    const Result<qint64> refused = changeUnit(u"千克"_s);
    EXPECT_TRUE(refused.wasRefused()) << "the item window keeps an item with lines in a unit of their factor";
    exec(u"UPDATE icitem SET funit = '千克', funitid = 2 WHERE fitemid = 7"_s);
    saveReceipt(1);
    ASSERT_FALSE(HasFatalFailure());

    // The lines as stored, and as the bill list, a bill opened again and its print read them.
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fqty, funitid FROM icstockbillentry ORDER BY finterid"_s), u"5.0|1,300.0|2"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fqty, fUnit FROM vGIn ORDER BY finterid"_s), u"5.0|吨,300.0|千克"_s);

    // 收发明细表 of the item over May: each line in its own unit, its quantity as stored.
    const Result<Report::Table> detail = Report::getItemDetail(m_db, QDate(2024, 5, 1), QDate(2024, 5, 31), u"01.007"_s,
                                                               Report::DetailSettings{});
    ASSERT_TRUE(detail.ok()) << qPrintable(detail.error());
    ASSERT_EQ(detail->rowCount(), 3); // two lines and the total
    constexpr int InUnit = 10;
    constexpr int InQty = 11;
    EXPECT_EQ(QString(detail->cellText(0, InUnit) + u' ' + detail->cellText(0, InQty)), u"吨 5"_s);
    EXPECT_EQ(QString(detail->cellText(1, InUnit) + u' ' + detail->cellText(1, InQty)), u"千克 300"_s);

    // 收发存日报表 of 10 May: the item's row in its unit, 千克; the 5 吨 before the day are 5 × 1,000 千克
    // by the units' factors (吨 1,000, 千克 1), and 300 千克 came in: 5,000 + 300 = 5,300.
    StockSummary::DailyCriteria daily;
    daily.from = daily.to = QDate(2024, 5, 10);
    const Result<QList<StockSummary::DailyRecord>> days = StockSummary::dailyRecords(m_db, daily, {});
    ASSERT_TRUE(days.ok()) << qPrintable(days.error());
    ASSERT_EQ(days->size(), 1);
    EXPECT_EQ(u"%1 %2: %3 +%4 -%5 = %6"_s.arg(days->at(0).code, days->at(0).unit)
                  .arg(days->at(0).qty1)
                  .arg(days->at(0).qty2)
                  .arg(days->at(0).qty3)
                  .arg(days->at(0).qty4),
              u"01.007 千克: 5000 +300 -0 = 5300"_s);

    // 收发存汇总表 of May and 即时库存: the item's row in the item's unit, 千克.
    StockSummary::SummaryCriteria summary;
    summary.from = QDate(2024, 5, 1);
    summary.to = QDate(2024, 5, 31);
    summary.graded = false;
    summary.byWarehouse = false;
    const Result<QList<StockSummary::SummaryRecord>> sums = StockSummary::summaryRecords(m_db, summary, {});
    ASSERT_TRUE(sums.ok()) << qPrintable(sums.error());
    ASSERT_EQ(sums->size(), 1);
    EXPECT_EQ(QString(sums->at(0).code + u' ' + sums->at(0).unit), u"01.007 千克"_s);
    const Result<TimeStock::StockGrid> stock = TimeStock::runStockQuery(m_db, TimeStock::StockQuery{});
    ASSERT_TRUE(stock.ok()) << qPrintable(stock.error());
    ASSERT_EQ(stock->dataRowCount(), 1);
    EXPECT_EQ(stock->items.at(size_t(stock->lines.at(0).item)).unit.toString(), u"千克"_s);
}

} // namespace
