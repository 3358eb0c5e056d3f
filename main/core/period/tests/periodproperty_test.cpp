// Stock is the same before a close, after it, after a reverse close and after a carry-forward: random
// bills, closes, reverse closes and one carry-forward, checked after every step against the stock
// worked out here from the bills as they were entered, and current stock, posted as each bill came in,
// against a rebuild. The quantity and amount columns keep four decimals in a set that shows two, and
// some figures are of the fourth decimal alone.

#include "main/core/period/tests/periodfixture.h"

#include "common/stock/stockrebuild.h"
#include "common/stock/tests/billposting.h"
#include "common/stock/tests/stockcheck.h"

#include <QHash>
#include <QPair>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

using Key = QPair<int, int>; // item, warehouse (0: none)
using Model = QHash<Key, QPair<double, double>>;

class PeriodProperty : public PeriodTest, public ::testing::WithParamInterface<unsigned>
{
protected:
    // The stock the bills make by the posting rules: receipts and stocktakes at fstockid1, issues
    // taken from it, transfers from fstockid2 to fstockid1; cancelled bills never.
    void post(const PeriodBill &bill)
    {
        if (bill.cancelled)
            return;
        for (const PeriodLine &line : bill.lines) {
            const double qty = line.qty.toDouble();
            const auto add = [&](int stock, double sign) {
                m_model[{line.item, stock}].first += sign * qty;
                m_model[{line.item, stock}].second += sign * line.amount;
            };
            if (bill.type == 1 || bill.type == 5)
                add(bill.stock1, 1);
            else if (bill.type == 3)
                add(bill.stock1, -1);
            else if (bill.type == 9) {
                add(bill.stock1, 1);
                add(bill.stock2, -1);
            }
        }
    }

    ::testing::AssertionResult stockAgrees(const QString &step)
    {
        const Result<QList<Stock::StockRow>> rows = Stock::computeCurrentStock(m_db);
        if (!rows)
            return ::testing::AssertionFailure() << step.toStdString() << ": " << rows.error().toStdString();
        Model computed;
        for (const Stock::StockRow &row : *rows) {
            computed[{row.itemId, row.stockId.isNull() ? 0 : row.stockId.toInt()}].first += row.qty;
            computed[{row.itemId, row.stockId.isNull() ? 0 : row.stockId.toInt()}].second += row.amount;
        }
        for (const Model *one : {&m_model, &computed}) {
            for (auto it = one->cbegin(); it != one->cend(); ++it) {
                const auto expected = m_model.value(it.key());
                const auto got = computed.value(it.key());
                if (std::abs(expected.first - got.first) > 1e-6 || std::abs(expected.second - got.second) > 1e-6)
                    return ::testing::AssertionFailure()
                        << step.toStdString() << ": item " << it.key().first << " in " << it.key().second << " expected "
                        << expected.first << "/" << expected.second << ", got " << got.first << "/" << got.second;
            }
        }
        return ::testing::AssertionSuccess();
    }

    Model m_model;
    Period::YearPeriod m_base;
};

TEST_P(PeriodProperty, StockStaysTheSameThroughClosesReverseClosesAndACarryForward)
{
    std::mt19937 random(GetParam());
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // A quantity of whole units, of four decimals, or of the fourth decimal alone (shown as 0.00).
    const auto quantity = [&] {
        switch (pick(0, 3)) {
        case 0:
            return pick(1, 9) / 10000.0;
        case 1:
            return pick(1, 200000) / 10000.0;
        default:
            return double(pick(1, 20));
        }
    };
    exec(u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8"_s);
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = 4 WHERE fFieldName IN ('fqty', 'famount')"_s);
    setPeriods({2023, 11}, {2023, 11});
    for (int item = 1; item <= 3; ++item) {
        const int stock = pick(0, 2) * 10;
        addOpening(item, stock == 0 ? QVariant() : QVariant(stock), item * 5, item * 50);
        m_model[{item, stock}].first += item * 5;
        m_model[{item, stock}].second += item * 50;
    }
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    ASSERT_TRUE(stockAgrees(u"opening"_s));

    bool carried = false;
    for (int step = 0; step < 60; ++step) {
        const Period::YearPeriod now = current();
        const int action = pick(0, 9);
        QString what;
        if (action < 5) {
            // A bill in the current period or a later one; its date never falls in a closed period.
            const Period::YearPeriod month = pick(0, 3) == 0 ? now.next() : now;
            const int types[] = {1, 1, 3, 5, 9};
            PeriodBill bill{.type = types[pick(0, 4)],
                            .date = month.firstDay().addDays(pick(0, 27)).toString(Qt::ISODate),
                            .stock1 = pick(1, 2) * 10};
            bill.stock2 = bill.type == 9 ? (bill.stock1 == 10 ? 20 : 10) : 0;
            bill.red = pick(0, 4) == 0 ? 1 : 0;
            bill.cancelled = pick(0, 5) == 0 ? 1 : 0;
            bill.status = bill.cancelled && pick(0, 1) ? 0 : 1;
            for (int line = pick(1, 3); line > 0; --line) {
                // The amount has the sign of the quantity, as the bill windows store a line.
                const double sign = (bill.red ? -1 : 1) * (bill.type == 5 && pick(0, 1) ? -1 : 1);
                const double qty = quantity();
                const double cents = pick(0, 1) ? pick(0, 99) / 100.0 : 0;
                bill.lines.append(
                    {pick(1, 4), pick(1, 2), sign * qty, sign * std::round((qty * pick(1, 9) + cents) * 10000) / 10000, 0});
            }
            const qint64 id = addBill(bill);
            // Posted as the bill components post a bill they store.
            if (!bill.cancelled)
                ASSERT_TRUE(Testing::postStoredBill(m_db, id, Stock::Posting::Apply).ok());
            post(bill);
            what = u"bill %1 of %2"_s.arg(bill.type).arg(bill.date);
        } else if (action < 8) {
            const Result<Period::YearPeriod> closed = Period::closeStock(m_db);
            ASSERT_TRUE(closed.ok()) << qPrintable(closed.error());
            EXPECT_EQ(*closed, now.next());
            what = u"close of %1/%2"_s.arg(now.year).arg(now.period);
        } else if (action < 9) {
            const Result<Period::YearPeriod> reopened = Period::unCloseStock(m_db);
            const bool allowed = now != Period::YearPeriod{2023, 11} && !(carried && now <= m_base);
            ASSERT_EQ(reopened.ok(), allowed) << qPrintable(reopened.error());
            // A reverse close is followed by the close again: bills of the reopened period may come in.
            what = u"reverse close of %1/%2"_s.arg(now.year).arg(now.period);
        } else if (!carried && now != Period::YearPeriod{2023, 11}) {
            const Status done = Period::carryForward(m_db);
            ASSERT_TRUE(done.ok()) << qPrintable(done.error());
            carried = true;
            m_base = now;
            EXPECT_EQ(
                value(u"SELECT count(*) FROM icstockbill WHERE fdate < ?"_s, {now.firstDay().toString(Qt::ISODate)}).toInt(), 0);
            what = u"carry-forward at %1/%2"_s.arg(now.year).arg(now.period);
        }
        ASSERT_TRUE(stockAgrees(u"step %1, %2"_s.arg(step).arg(what)));
        ASSERT_TRUE(Testing::stockIsARebuild(m_db)) << "step " << step << ", " << qPrintable(what);
    }
    // The rebuild writes what the rules compute.
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    const Result<QList<Stock::StockRow>> written = Stock::readTimeStock(m_db);
    ASSERT_TRUE(written.ok());
    Model stored;
    for (const Stock::StockRow &row : *written)
        stored[{row.itemId, row.stockId.isNull() ? 0 : row.stockId.toInt()}] = {row.qty, row.amount};
    for (auto it = m_model.cbegin(); it != m_model.cend(); ++it) {
        EXPECT_NEAR(stored.value(it.key()).first, it->first, 1e-6);
        EXPECT_NEAR(stored.value(it.key()).second, it->second, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, PeriodProperty, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u));

} // namespace
