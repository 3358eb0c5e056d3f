#include "bills/core/billstate.h"
#include "bills/core/billstore.h"
#include "bills/core/tests/billdrafts.h"
#include "common/db/transaction.h"
#include "common/stock/stockrebuild.h"
#include "common/testsupport/accountsetfixture.h"

#include <QRandomGenerator>

#include <cmath>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Random sequences of saves, changes, deletes, cancels and uncancels (and checks, which must not
// matter) keep current stock equal to a rebuild from scratch, rows at zero aside.
class StockProperty : public Testing::AccountSetTest, public ::testing::WithParamInterface<quint32>
{
protected:
    QList<Testing::TestLine> randomLines()
    {
        QList<Testing::TestLine> lines;
        const int count = 1 + int(m_random.bounded(4));
        for (int i = 0; i < count; ++i) {
            // Quantities in quarters and prices in cents, some negative (red lines, losses).
            const double qty = (int(m_random.bounded(81)) - 20) / 4.0;
            const double amount = std::round(qty * (1 + m_random.bounded(5000)) ) / 100.0;
            lines.append({1 + int(m_random.bounded(5)), qty, amount});
        }
        return lines;
    }
    Stock::BillDraft randomDraft()
    {
        static const int types[] = {1, 3, 5, 9};
        const int type = types[m_random.bounded(4)];
        const int stock1 = 1 + int(m_random.bounded(3));
        const int stock2 = type == 9 ? 1 + int(m_random.bounded(3)) : 0;
        return Testing::billDraft(type, stock1, stock2, randomLines());
    }
    QList<int> someBills()
    {
        QList<int> chosen;
        for (const int id : std::as_const(m_bills)) {
            if (m_random.bounded(3) == 0)
                chosen.append(id);
        }
        return chosen;
    }
    // One random operation, in its own transaction as the windows run them; refusals are fine.
    void step()
    {
        Db::Transaction transaction(m_db);
        ASSERT_TRUE(transaction.isActive());
        Status done;
        switch (m_random.bounded(m_bills.isEmpty() ? 1 : 7)) {
        case 0: {
            const Result<Stock::SavedBill> saved = Stock::insertBill(m_db, randomDraft(), {m_random.bounded(2) == 0, {}});
            ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
            m_bills.append(saved->interId);
            break;
        }
        case 1: {
            const int id = m_bills.at(m_random.bounded(int(m_bills.size())));
            Stock::BillDraft draft = randomDraft();
            draft.headerFields = {{u"fstockid1"_s, 1 + int(m_random.bounded(3))}, {u"fstockid2"_s, int(m_random.bounded(4))}};
            done = Stock::updateBill(m_db, id, draft, u"X"_s, false);
            break;
        }
        case 2:
            done = Stock::deleteBill(m_db, someBills());
            break;
        case 3:
            done = Stock::cancelBill(m_db, someBills());
            break;
        case 4:
            done = Stock::unCancelBill(m_db, someBills());
            break;
        case 5:
            done = Stock::checkBill(m_db, someBills(), 1);
            break;
        default:
            done = Stock::unCheckBill(m_db, someBills());
            break;
        }
        if (done)
            ASSERT_TRUE(transaction.commit().ok());
    }
    void expectStockEqualsRebuild()
    {
        const Result<QList<Stock::StockRow>> expected = Stock::computeCurrentStock(m_db);
        const Result<QList<Stock::StockRow>> stored = Stock::readTimeStock(m_db);
        ASSERT_TRUE(expected.ok() && stored.ok());
        const auto nonZero = [](const QList<Stock::StockRow> &rows) {
            QList<Stock::StockRow> kept;
            for (const Stock::StockRow &row : rows) {
                if (std::abs(row.qty) > 1e-6 || std::abs(row.amount) > 1e-6)
                    kept.append(row);
            }
            return kept;
        };
        const QList<Stock::StockRow> want = nonZero(*expected);
        const QList<Stock::StockRow> have = nonZero(*stored);
        ASSERT_EQ(have.size(), want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            EXPECT_EQ(have.at(i).itemId, want.at(i).itemId);
            EXPECT_EQ(have.at(i).stockId.toInt(), want.at(i).stockId.toInt());
            EXPECT_NEAR(have.at(i).qty, want.at(i).qty, 1e-6);
            EXPECT_NEAR(have.at(i).amount, want.at(i).amount, 1e-6);
        }
    }

    QRandomGenerator m_random{GetParam()};
    QList<int> m_bills;
};

TEST_P(StockProperty, CurrentStockAlwaysEqualsARebuild)
{
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (1, 1, 50, 500), (2, 2, 10, 75)"_s);
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (1, 1, 50, 500), (2, 2, 10, 75)"_s);
    for (int i = 0; i < 60; ++i) {
        ASSERT_NO_FATAL_FAILURE(step());
        if (i % 10 == 9)
            ASSERT_NO_FATAL_FAILURE(expectStockEqualsRebuild()) << "after step " << i;
    }
    EXPECT_GT(value(u"SELECT count(*) FROM icstockbill"_s).toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, StockProperty, ::testing::Range(1u, 13u));

} // namespace
