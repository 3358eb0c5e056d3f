#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"
#include "common/db/numbers.h"
#include "common/db/query.h"
#include "common/db/transaction.h"
#include "common/stock/tests/stockcheck.h"
#include "common/stock/zerorule.h"
#include "main/core/costing/averagerun.h"
#include "main/core/costing/fiforun.h"

#include <QRandomGenerator>

#include <cmath>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// Random sequences of saves, changes, deletes, cancels, uncancels, checks and unchecks over all four
// kinds keep current stock equal to a rebuild from scratch, and every refused or vetoed operation
// leaves the bills, their lines, current stock, freed serials, the numbering rules and the counters
// exactly as they were. The quantity columns keep four decimals in a set that shows two, the amount
// columns four or two, and some figures are of the fourth decimal alone. Now and then the decimals change mid-history as
// the parameter window changes them (the set's and every quantity column's) or as the bill designer
// does (one column of one kind), lowered as often as raised: stock stays held as its lines were
// stored, whatever the layout shows since. Now and then a weighted-average or first-in-first-out run
// prices the issues, storing amounts of any digits (0.0005 at 3.333… is 0.0016666…), and the writes
// after it move stock by exactly what their lines move. Where negative stock is refused throughout, no
// write takes any place below zero.
//
// Histories of large figures hold their quantity columns at two to ten decimals, and among their
// lines are figures of billions and millions (5,000,000,000 and 450,000,000, which a double holds
// exactly, 38,424,956.33, which it does not) that come and go, beside figures of the last held decimal
// alone: stock stays what its figures sum to however much more the place moved before, held and
// rebuilt stock agree to a few units in the last place of the row (sameFigureInLastPlaces) in every
// history, not to a share of what came and went.
struct HistoryCase
{
    quint32 seed;
    bool negativeStockRefused; // always; otherwise now and then
    int amountDecimals;        // of the amount columns: four and changed now and then, or cents throughout
    int quantityDecimals = 4;  // of the quantity columns at the start, which stock is held with from then on
    bool largeFigures = false;
};

class StockProperty : public Testing::EngineTest, public ::testing::WithParamInterface<HistoryCase>
{
protected:
    int pick(int bound) { return int(m_random.bounded(bound)); }

    Bills::BillDraft randomDraft(int type)
    {
        const int stock1 = 1 + pick(3);
        const int stock2 = type == Testing::Transfer ? 1 + pick(3) : 0;
        // A red bill stores its quantities and amounts negated; a stocktake's lines are signed.
        const bool red = pick(5) == 0;
        QList<Testing::TestLine> lines;
        const int count = 1 + pick(4);
        for (int i = 0; i < count; ++i) {
            const int size = pick(GetParam().largeFigures ? 6 : 4);
            double qty = 0;
            switch (size) {
            case 0:
                qty = (1 + pick(9)) / std::pow(10.0, GetParam().quantityDecimals); // shows as 0.00
                break;
            case 1:
                qty = (1 + pick(40000)) / 10000.0;
                break;
            case 4:
            case 5:
                qty = largeFigure();
                break;
            default:
                qty = (1 + pick(40)) / 4.0;
                break;
            }
            if (red || (type == Testing::Stocktake && pick(2) == 0))
                qty = -qty;
            // A figure of the fourth decimal alone is often worth nothing, so that a stock row may hold it
            // alone.
            const double scale = std::pow(10.0, GetParam().amountDecimals);
            const auto price = [&] { return size >= 4 ? 1 + pick(1000) : 1 + pick(5000); };
            const double amount = size == 0 && pick(2) == 0 ? 0.0 : std::round(qty * price() / 100 * scale) / scale;
            lines.append({1 + pick(5), qty, amount});
        }
        Bills::BillDraft draft = Testing::billDraft(type, stock1, stock2, lines, QDate(2024, 3, 1 + pick(28)));
        draft.rob = red ? 1 : 0;
        return draft;
    }
    // A figure of millions or billions, often one that came before (so that it goes again), at most at
    // the decimals the quantity columns keep.
    double largeFigure()
    {
        static const double figures[] = {5000000000, 450000000, 99999999,        38424956.33, 2550.69,
                                         10000000,   9999999.7, 40000000.000001, 19127803.16, 1234567.8912345678};
        const double figure = figures[pick(int(std::size(figures)))];
        return Round(figure, std::min(GetParam().quantityDecimals, 15 - int(std::floor(std::log10(figure))) - 1));
    }
    int randomType()
    {
        static const int types[] = {Testing::Receipt, Testing::Issue, Testing::Stocktake, Testing::Transfer};
        return types[pick(4)];
    }
    QList<qint64> someBills()
    {
        QList<qint64> chosen;
        for (const qint64 id : std::as_const(m_bills)) {
            if (pick(3) == 0)
                chosen.append(id);
        }
        if (pick(6) == 0)
            chosen.append(100000 + pick(10)); // a bill that is not there
        return chosen;
    }
    Bills::SaveOptions randomOptions(bool *typed)
    {
        Bills::SaveOptions options = Testing::saveOptions(pick(2) == 0, pick(4) == 0);
        options.negativeStockRefused = GetParam().negativeStockRefused || pick(4) == 0;
        *typed = options.typedNumbers;
        return options;
    }
    // A typed number: new, or one that a bill already has.
    QString randomTypedNumber()
    {
        if (!m_bills.isEmpty() && pick(2) == 0)
            return value(u"SELECT fbillno FROM icstockbill ORDER BY random() LIMIT 1"_s).toString();
        return u"T-%1"_s.arg(++m_typed);
    }
    // Keeps the bill or vetoes it at random.
    Bills::NegativeStockHandler randomAnswer()
    {
        const bool keep = pick(3) != 0;
        return [keep](const Bills::NegativeStockWarning &) { return keep; };
    }

    // A change of decimals as the parameter window or the bill designer makes it: the held decimals
    // kept first, in the change's transaction.
    void changeDecimals()
    {
        const int decimals = pick(5);
        QStringList statements;
        if (pick(2) == 0) {
            statements = {u"UPDATE tblSystemInfo SET fvalue = '%1' WHERE ftypeid = 8"_s.arg(decimals),
                          u"UPDATE tblBillInfoEntry SET fNumberDec = %1 WHERE fFieldName = 'fQty'"_s.arg(decimals)};
        } else {
            static const int types[] = {Testing::Receipt, Testing::Issue, Testing::Stocktake, Testing::Transfer};
            statements = {u"UPDATE tblBillInfoEntry SET fNumberDec = %1 WHERE ftypeid = %2 AND fFieldName = '%3'"_s.arg(decimals)
                              .arg(types[pick(4)])
                              .arg(GetParam().amountDecimals == 2 || pick(2) == 0 ? u"fqty"_s : u"famount"_s)};
        }
        const Status changed = Db::inTransaction(m_db, [&]() -> Status {
            if (const Status kept = Stock::ZeroRule::keepHeldDecimals(m_db); !kept)
                return kept;
            for (const QString &statement : std::as_const(statements)) {
                if (const Status done = Db::execute(m_db, statement); !done)
                    return done;
            }
            return {};
        });
        ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());
        ++m_decimalChanges;
    }

    // A weighted-average run or a first-in-first-out run of some of the issued items, over March or
    // from a day of it.
    void runCosts()
    {
        const QDate start(2024, 3, 1 + pick(28));
        const Costing::DateRange range{pick(2) == 0 ? QDate(2024, 3, 1) : start, QDate(2024, 3, 31)};
        if (pick(2) == 0) {
            const Status run = Costing::calcAverageOutPrice(m_db, range);
            ASSERT_TRUE(run.ok()) << qPrintable(run.error());
        } else {
            const Result<QList<Costing::IssuedItem>> issued = Costing::issuedItems(m_db, range);
            ASSERT_TRUE(issued.ok()) << qPrintable(issued.error());
            Costing::FifoRunRequest request{{}, range, 1};
            for (const Costing::IssuedItem &item : *issued) {
                if (pick(4) != 0)
                    request.itemIds.append(item.itemId);
            }
            const Result<Costing::FifoRunResult> run = Costing::runFifo(m_db, request);
            ASSERT_TRUE(run.ok()) << qPrintable(run.error());
        }
        ++m_costRuns;
    }

    // One random operation; a refusal must have changed nothing.
    void step()
    {
        const QString before = snapshot();
        bool refused = false;
        bool failed = false;
        QString message;
        const auto note = [&](const auto &outcome) {
            refused = !outcome.ok();
            failed = Testing::failedWithError(outcome);
            message = outcome.error();
        };
        switch (pick(m_bills.isEmpty() ? 1 : 10)) {
        case 0: {
            bool typed = false;
            const Bills::SaveOptions options = randomOptions(&typed);
            Bills::BillDraft draft = randomDraft(randomType());
            if (typed)
                draft.billNo = randomTypedNumber();
            const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, options, randomAnswer());
            note(saved);
            if (saved.ok())
                m_bills.append(saved->interId);
            break;
        }
        case 1: {
            const qint64 id = m_bills.at(pick(int(m_bills.size())));
            const int type = value(u"SELECT ftrantype FROM icstockbill WHERE finterid = ?"_s, {id}).toInt();
            bool typed = false;
            const Bills::SaveOptions options = randomOptions(&typed);
            Bills::BillDraft draft = randomDraft(type == 0 ? randomType() : type);
            for (Bills::BillLine &line : draft.lines)
                line.entryId = pick(3) == 0 ? 0 : 1 + pick(5);
            draft.billNo = typed ? randomTypedNumber()
                                 : value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {id}).toString();
            const Result<Bills::SavedBill> saved = m_engine->updateBill(id, draft, options, randomAnswer());
            note(saved);
            break;
        }
        case 2: {
            bool typed = false;
            const Status done = m_engine->deleteBill(someBills(), nullptr, randomOptions(&typed), randomAnswer());
            note(done);
            break;
        }
        case 3: {
            bool typed = false;
            const Status done = m_engine->cancelBill(someBills(), nullptr, randomOptions(&typed), randomAnswer());
            note(done);
            break;
        }
        case 4: {
            bool typed = false;
            const Status done = m_engine->unCancelBill(someBills(), nullptr, randomOptions(&typed), randomAnswer());
            note(done);
            break;
        }
        case 5: {
            const Status done = m_engine->checkBill(someBills(), 1);
            note(done);
            break;
        }
        case 6: {
            const Status done = m_engine->unCheckBill(someBills());
            note(done);
            break;
        }
        case 7:
        case 8:
            ASSERT_NO_FATAL_FAILURE(runCosts());
            break;
        default:
            ASSERT_NO_FATAL_FAILURE(changeDecimals());
            break;
        }
        ASSERT_FALSE(failed) << qPrintable(message);
        if (refused) {
            ++m_refused;
            ASSERT_EQ(snapshot(), before) << "refused: " << qPrintable(message);
        }
    }

    void expectStockEqualsRebuild()
    {
        ASSERT_TRUE(Testing::stockIsARebuild(m_db));
        ASSERT_TRUE(Testing::sameStock(Testing::heldStock(m_db), Testing::rebuiltStock(m_db), Testing::sameFigureInLastPlaces));
        EXPECT_EQ(value(u"SELECT count(*) FROM (SELECT fbillno FROM icstockbill GROUP BY fbillno HAVING count(*) > 1)"_s).toInt(),
                  0)
            << "bill numbers stay unique";
        // Below zero at the decimals stock is held with, a residue of large figures by its sums.
        if (GetParam().negativeStockRefused) {
            const Result<Stock::ZeroRule> rule = Stock::ZeroRule::read(m_db);
            ASSERT_TRUE(rule.ok()) << qPrintable(rule.error());
            const Testing::StockByKey held = Testing::heldStock(m_db);
            for (auto it = held.cbegin(); it != held.cend(); ++it) {
                const double qty = it->first;
                const bool below = rule->mayBeResidue(qty)
                    ? rule->isBelowZero(Stock::placeSums(m_db, it.key().first, it.key().second)->qty)
                    : rule->isBelowZero(qty);
                EXPECT_FALSE(below) << qty << " held at " << rule->heldQuantityDecimals() << " decimals";
            }
        }
    }

    QRandomGenerator m_random{GetParam().seed};
    QList<qint64> m_bills;
    int m_typed = 0;
    int m_refused = 0;
    int m_decimalChanges = 0;
    int m_costRuns = 0;
};

TEST_P(StockProperty, CurrentStockAlwaysEqualsARebuildAndRefusalsChangeNothing)
{
    exec(u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8"_s);
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE fFieldName = 'fqty'"_s, {GetParam().quantityDecimals});
    exec(u"UPDATE tblBillInfoEntry SET fNumberDec = ? WHERE fFieldName = 'famount'"_s, {GetParam().amountDecimals});
    // The bills name items 1 to 5 and warehouses 1 to 3.
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname) SELECT value, '01.00' || value, '材料' "
         "FROM json_each('[1, 2, 3, 4, 5]')"_s);
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) SELECT value, '00' || value, '仓库' FROM json_each('[1, 2, 3]')"_s);
    exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) VALUES (1, 1, 50, 500), (2, 2, 10, 75), (3, 1, 0, 0)"_s);
    // Where negative stock is refused throughout, every item is stocked in every warehouse, so that
    // some issues and transfers get through.
    if (GetParam().negativeStockRefused)
        exec(u"INSERT INTO tblStockbal (fitemid, fstockid, fqty, famount) SELECT i.value, w.value, 8, 80 "
             "FROM json_each('[1, 2, 3, 4, 5]') AS i, json_each('[1, 2, 3]') AS w"_s);
    ASSERT_TRUE(Stock::updateStock(m_db).ok());
    for (int i = 0; i < 160; ++i) {
        ASSERT_NO_FATAL_FAILURE(step()) << "step " << i;
        ASSERT_NO_FATAL_FAILURE(expectStockEqualsRebuild()) << "after step " << i;
    }
    EXPECT_GT(m_bills.size(), 5);
    EXPECT_GT(m_refused, 5);
    EXPECT_GT(m_decimalChanges, 3);
    EXPECT_GT(m_costRuns, 3);
}

QList<HistoryCase> historyCases()
{
    QList<HistoryCase> cases;
    for (const int amountDecimals : {4, 2}) {
        for (quint32 seed = 1; seed < 13; ++seed)
            cases.append({seed, false, amountDecimals});
        for (quint32 seed = 1; seed < 7; ++seed)
            cases.append({seed, true, amountDecimals});
    }
    for (const int quantityDecimals : {2, 4, 6, 7, 10}) {
        for (quint32 seed = 4; seed < 12; ++seed)
            cases.append({seed, seed % 2 == 0, 4, quantityDecimals, true});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, StockProperty, ::testing::ValuesIn(historyCases()), [](const ::testing::TestParamInfo<HistoryCase> &info) {
        return std::string(info.param.negativeStockRefused ? "refused_" : "")
            + (info.param.largeFigures ? "large_figures_at_" + std::to_string(info.param.quantityDecimals) + "_" : "")
            + "amounts_at_" + std::to_string(info.param.amountDecimals) + "_seed_" + std::to_string(info.param.seed);
    });

} // namespace
