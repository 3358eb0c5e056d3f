#include "main/core/costing/fifoengine.h"

#include "common/db/numbers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <map>

using namespace Dovrak;
using namespace Dovrak::Costing;

namespace {

const Stock::ZeroRule TwoDecimals(2);
const DateRange January{QDate(2024, 1, 1), QDate(2024, 1, 31)};

QDate jan(int day)
{
    return QDate(2024, 1, day);
}

LayerSource receipt(const QDate &date, double qty, double amount, qint64 billId, qint64 lineId = 1)
{
    return {date, qty, amount, billId, lineId};
}

LayerSource opening(double qty, double amount, qint64 rowId = 1)
{
    return {QDate(), qty, amount, 0, rowId};
}

IssueLine issue(const QDate &date, double qty, qint64 billId, qint64 entryId = 1)
{
    return {date, billId, entryId, qty};
}

// The price of each priced line, by bill id.
std::map<qint64, double> pricesByBill(const FifoPricing &pricing)
{
    std::map<qint64, double> prices;
    for (const FifoPrice &price : pricing.prices)
        prices[price.billId] = price.price;
    return prices;
}

} // namespace

// Cases worked by hand from the rules: which layers the range sees, in which order its lines use them,
// and what each line's price comes to.
TEST(FifoEngine, AnIssueUsesTheOldestLayersFirst)
{
    // Opening 10 at 5; receipts of 10 at 6 (1 Jan) and 10 at 8 (10 Jan); 15 issued on 5 Jan.
    // On hand 15, issued 15: the layers hold 30, so all three count; the issue takes the opening's
    // 10 (50.00) and 5 of the first receipt (30.00): 80 ÷ 15.
    FifoItem item;
    item.openings = {opening(10, 50)};
    item.receipts = {receipt(jan(1), 10, 60, 101), receipt(jan(10), 10, 80, 102)};
    item.issues = {issue(jan(5), 15, 201)};
    const Result<FifoPricing> priced = priceFifo(item, January, TwoDecimals);
    ASSERT_TRUE(priced.ok()) << qPrintable(priced.error());
    ASSERT_EQ(priced->prices.size(), 1);
    EXPECT_DOUBLE_EQ(priced->prices.first().price, Round(80.0 / 15.0, 9));
    EXPECT_EQ(priced->prices.first().entryId, 1);
    // Newest first: the second receipt whole, the first receipt with 5 left, the opening used up.
    ASSERT_EQ(priced->layers.size(), 3);
    EXPECT_DOUBLE_EQ(priced->layers[0].qty, 10);
    EXPECT_DOUBLE_EQ(priced->layers[1].qty, 5);
    EXPECT_DOUBLE_EQ(priced->layers[1].amount, 30);
    EXPECT_DOUBLE_EQ(priced->layers[2].qty, 0);
}

TEST(FifoEngine, LinesOutsideTheRangeCountOnlyTowardsTheStockOnHand)
{
    // Receipts 10 at 10 (10 Jan) and 10 at 12 (10 Feb, after the range); issued 4 on 20 Jan and 3 on
    // 15 Feb. On hand 13 plus 4 issued in January: the layers hold 17 — the February receipt's 10 and
    // 7 of January's (70.00). The January issue takes 4 of those 7 at 10; the February one is not priced.
    FifoItem item;
    item.receipts = {receipt(jan(10), 10, 100, 101), receipt(QDate(2024, 2, 10), 10, 120, 102)};
    item.issues = {issue(jan(20), 4, 201), issue(QDate(2024, 2, 15), 3, 202)};
    const Result<FifoPricing> priced = priceFifo(item, January, TwoDecimals);
    ASSERT_TRUE(priced.ok());
    EXPECT_EQ(pricesByBill(*priced), (std::map<qint64, double>{{201, 10.0}}));
    ASSERT_EQ(priced->layers.size(), 2);
    EXPECT_DOUBLE_EQ(priced->layers[1].price, 10.0);
}

TEST(FifoEngine, ReceiptsThatCoverTheNeedMakeNoOpeningLayerAndAnEmptySourceIsPassedOver)
{
    // A receipt of quantity 0 (it cannot give a price) is passed over; the 10 received cover the
    // 6 on hand plus 4 issued, so the opening row makes no layer.
    FifoItem item;
    item.openings = {opening(5, 5)};
    item.receipts = {receipt(jan(1), 10, 100, 101), receipt(jan(2), 0, 5, 102)};
    item.issues = {issue(jan(3), 4, 201), issue(QDate(2023, 12, 1), 5, 200), issue(jan(4), 0, 203)};
    const Result<FifoPricing> priced = priceFifo(item, January, TwoDecimals);
    ASSERT_TRUE(priced.ok());
    EXPECT_EQ(priced->layers.size(), 1);
    EXPECT_EQ(pricesByBill(*priced), (std::map<qint64, double>{{201, 10.0}})) << "a line of quantity 0 keeps its price";
}

TEST(FifoEngine, ARedLineIsSetOffAgainstTheBlueLineBeforeIt)
{
    // Receipts 10 at 10 and 10 at 20; blue 6 (5 Jan), red −2 (6 Jan), blue 8 (7 Jan). The red line is
    // set off against the 6: that line is costed on 6 (at 10) but takes only 4. The red line gives 2
    // back to the oldest layer at 10. The 8 takes the 6 left at 10 and 2 at 20: 100 ÷ 8.
    FifoItem item;
    item.receipts = {receipt(jan(1), 10, 100, 101), receipt(jan(2), 10, 200, 102)};
    item.issues = {issue(jan(5), 6, 201, 11), issue(jan(6), -2, 202, 12), issue(jan(7), 8, 203, 13)};
    const Result<FifoPricing> priced = priceFifo(item, January, TwoDecimals);
    ASSERT_TRUE(priced.ok());
    EXPECT_EQ(pricesByBill(*priced), (std::map<qint64, double>{{201, 10.0}, {202, 10.0}, {203, 12.5}}));
    ASSERT_EQ(priced->entries.size(), 3);
    EXPECT_DOUBLE_EQ(priced->entries[0].qty, 4);
    EXPECT_DOUBLE_EQ(priced->entries[0].redQty, -2);
    EXPECT_EQ(priced->entries[0].redInfo, u";-2,202,12"_qs);
    EXPECT_DOUBLE_EQ(priced->entries[1].qty, 0);
    EXPECT_DOUBLE_EQ(priced->entries[1].amount, -20);
}

TEST(FifoEngine, ARedLineWithoutABlueOneGivesItsQuantityBackToTheOldestLayer)
{
    FifoItem item;
    item.receipts = {receipt(jan(1), 10, 100, 101)};
    item.issues = {issue(jan(5), -3, 201)};
    const Result<FifoPricing> priced = priceFifo(item, January, TwoDecimals);
    ASSERT_TRUE(priced.ok());
    EXPECT_EQ(pricesByBill(*priced), (std::map<qint64, double>{{201, 10.0}}));
    ASSERT_EQ(priced->layers.size(), 1);
    EXPECT_DOUBLE_EQ(priced->layers[0].qty, 13);
    EXPECT_DOUBLE_EQ(priced->layers[0].amount, 130);
}

// Where the walk as first written gives no sound price: a red line larger than the first layer it
// meets (it would come to 12 from a positive and a negative share), and a blue line whose quantity
// the layers cannot reach once a red line was set off against it (it would come to 0).
TEST(FifoEngine, LinesTheLayersCannotPriceSoundlyTakeThePriceOfTheLayerTheyMeet)
{
    FifoItem red;
    red.openings = {opening(2, 10)};
    red.receipts = {receipt(jan(1), 10, 100, 101)};
    red.issues = {issue(jan(5), -5, 201)};
    Result<FifoPricing> priced = priceFifo(red, January, TwoDecimals);
    ASSERT_TRUE(priced.ok());
    EXPECT_EQ(pricesByBill(*priced), (std::map<qint64, double>{{201, 5.0}})) << "the opening layer's price";
    EXPECT_DOUBLE_EQ(priced->layers.last().qty, 7) << "the 5 go back to the opening layer";

    // 4 issued in December leave 1 on hand; in January 5 out and 5 back: the layers hold 1.
    FifoItem unreachable;
    unreachable.receipts = {receipt(QDate(2023, 12, 1), 5, 50, 101)};
    unreachable.issues = {issue(QDate(2023, 12, 2), 4, 200), issue(jan(2), 5, 201), issue(jan(3), -5, 202)};
    priced = priceFifo(unreachable, January, TwoDecimals);
    ASSERT_TRUE(priced.ok());
    EXPECT_EQ(pricesByBill(*priced), (std::map<qint64, double>{{201, 10.0}, {202, 10.0}}));
}

TEST(FifoEngine, StockOnHandBelowZeroAtTheShownDecimalsIsRefused)
{
    FifoItem item;
    item.receipts = {receipt(jan(1), 5, 50, 101)};
    item.issues = {issue(jan(2), 5.004, 201)};
    EXPECT_TRUE(priceFifo(item, January, TwoDecimals).ok()) << "-0.004 shows as 0.00";
    EXPECT_TRUE(priceFifo(item, January, Stock::ZeroRule(3)).is(FifoRefusal::NegativeStock)) << "-0.004 at three decimals";
    item.issues = {issue(jan(2), 5.01, 201)};
    EXPECT_TRUE(priceFifo(item, January, TwoDecimals).is(FifoRefusal::NegativeStock));
    EXPECT_TRUE(priceFifo(item, January, Stock::ZeroRule(1)).ok()) << "-0.01 shows as 0.0 at one decimal";

    FifoItem nothingToPriceBy;
    nothingToPriceBy.issues = {issue(jan(2), -2, 201)};
    EXPECT_TRUE(priceFifo(nothingToPriceBy, January, TwoDecimals).is(FifoRefusal::NoLayer));
}

namespace {

// A second implementation, written step by step from the rules as work tables with counters: the
// layers table (newest inserted first, so a descending counter is oldest first) and the entries
// table, each row found by its counter as the statements of the rules select them. It shares no code
// with the engine.
struct LayerRow
{
    int noid;
    double qty, amount, price;
};
struct EntryRow
{
    int noid;
    qint64 billId, entryId;
    double oldQty, qty, redQty, amount;
};

std::map<std::pair<qint64, qint64>, double> referencePrices(const FifoItem &item, const DateRange &range)
{
    double t = 0;
    for (const auto &o : item.openings)
        t += o.qty;
    for (const auto &r : item.receipts)
        t += r.qty;
    for (const auto &i : item.issues)
        t -= i.qty;
    std::vector<IssueLine> inRange;
    for (const auto &i : item.issues)
        if (i.date >= range.start && i.date <= range.end)
            inRange.push_back(i);
    double n = t;
    for (const auto &i : inRange)
        n += i.qty;

    // Step 4: candidates newest first, the openings last.
    struct Candidate
    {
        QDate date;
        qint64 bill, line;
        double qty, amount;
    };
    std::vector<Candidate> candidates;
    for (const auto &r : item.receipts)
        candidates.push_back({r.date, r.billId, r.lineId, r.qty, r.amount});
    for (const auto &o : item.openings)
        candidates.push_back({QDate(1900, 1, 1), 0, o.lineId, o.qty, o.amount});
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(b.date, b.bill, b.line) < std::tie(a.date, a.bill, a.line);
    });
    std::vector<LayerRow> layers;
    int counter = 0;
    for (const auto &c : candidates) {
        if (!(n > 0.005))
            break;
        if (c.qty == 0)
            continue;
        if (c.qty >= n) {
            layers.push_back({++counter, n, Round(n * c.amount / c.qty, 2), 0});
            n = 0;
        } else {
            n = n - c.qty;
            layers.push_back({++counter, c.qty, Round(c.qty * c.amount / c.qty, 2), 0});
        }
    }
    for (auto &l : layers)
        if (l.qty != 0)
            l.price = l.amount / l.qty;

    // Step 6: entries by date, then bill (then line).
    std::stable_sort(inRange.begin(), inRange.end(), [](const IssueLine &a, const IssueLine &b) {
        return std::tie(a.date, a.billId, a.entryId) < std::tie(b.date, b.billId, b.entryId);
    });
    std::vector<EntryRow> entries;
    counter = 0;
    for (const auto &i : inRange)
        entries.push_back({++counter, i.billId, i.entryId, i.qty, i.qty, 0, 0});

    // Step 7, both passes.
    auto walk = [&](EntryRow &red, auto first, auto last) {
        for (auto it = first; it != last; ++it) {
            EntryRow &blue = *it;
            if (!(blue.qty > 0) || &blue == &red)
                continue;
            const double b = blue.qty;
            if (std::fabs(red.qty) > b) {
                blue.redQty += -b;
                blue.qty = 0;
                red.qty += b;
            } else {
                blue.redQty += red.qty;
                blue.qty += red.qty;
                red.qty = 0;
                return;
            }
        }
    };
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->qty < 0)
            walk(*it, std::next(it), entries.rend());
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (it->qty < 0)
            walk(*it, std::next(it), entries.end());

    // Step 8, oldest layer first (descending counter), with the mends for red lines and for lines the
    // layers cannot reach.
    std::map<std::pair<qint64, qint64>, double> prices;
    for (auto &e : entries) {
        const double q = e.oldQty;
        double r = e.qty, taken = 0, amount = 0;
        bool costed = false;
        const LayerRow *met = nullptr;
        for (auto it = layers.rbegin(); it != layers.rend() && !costed; ++it) {
            LayerRow &l = *it;
            if (l.qty == 0)
                continue;
            met = &l;
            if (q < 0) {
                amount = (l.qty > 0 && std::fabs(q) <= l.qty) ? Round(q * l.amount / l.qty, 6) : Round(q * l.price, 6);
                costed = true;
            } else if (std::fabs(q) > taken + l.qty) {
                taken += l.qty;
                amount += l.amount;
            } else {
                amount += Round((q - taken) * l.amount / l.qty, 6);
                costed = true;
            }
            if (r > l.qty) {
                r -= l.qty;
                l.qty = 0;
                l.amount = 0;
            } else {
                l.qty -= r;
                l.amount = l.qty * l.price;
                r = 0;
            }
        }
        if (!costed && q != 0)
            amount += Round((q - taken) * (met ? met->price : layers.front().price), 6);
        e.amount = amount;
        if (q != 0)
            prices[{e.billId, e.entryId}] = Round(e.amount / q, 9);
    }
    return prices;
}

FifoItem randomItem(QRandomGenerator &random)
{
    FifoItem item;
    const auto quantity = [&] { return double(random.bounded(1, 40)) / (random.bounded(2) ? 1 : 4); };
    const auto day = [&] { return QDate(2023, 12, 1).addDays(random.bounded(0, 75)); };
    qint64 bill = 100;
    for (int k = random.bounded(0, 3); k > 0; --k)
        item.openings.append(opening(quantity(), double(random.bounded(0, 5000)) / 100, k));
    for (int k = random.bounded(1, 8); k > 0; --k) {
        const double qty = random.bounded(8) == 0 ? -quantity() / 4 : quantity();
        item.receipts.append(receipt(day(), qty, std::round(qty * random.bounded(100, 3000)) / 100, ++bill, 1));
    }
    for (int k = random.bounded(0, 10); k > 0; --k)
        item.issues.append(issue(day(), random.bounded(5) == 0 ? -quantity() / 2 : quantity() / 2, ++bill, 1));
    return item;
}

} // namespace

// Random small items, priced by the engine and by the second implementation line by line: every line
// the same to 1e-9 relative, and a second run the same as the first.
TEST(FifoEngine, AgreesWithAStepByStepPricingOnRandomItems)
{
    QRandomGenerator random(20241214);
    int compared = 0;
    for (int run = 0; run < 400; ++run) {
        const FifoItem item = randomItem(random);
        const Result<FifoPricing> priced = priceFifo(item, January, TwoDecimals);
        if (!priced) {
            EXPECT_TRUE(priced.is(FifoRefusal::NegativeStock) || priced.is(FifoRefusal::NoLayer));
            continue;
        }
        const auto expected = referencePrices(item, January);
        ASSERT_EQ(qsizetype(expected.size()), priced->prices.size()) << "run " << run;
        for (const FifoPrice &line : priced->prices) {
            const double want = expected.at({line.billId, line.entryId});
            EXPECT_NEAR(line.price, want, 1e-9 * std::max(1.0, std::fabs(want))) << "run " << run << " bill " << line.billId;
            EXPECT_TRUE(std::isfinite(line.price));
        }
        const Result<FifoPricing> again = priceFifo(item, January, TwoDecimals);
        ASSERT_TRUE(again.ok());
        for (qsizetype k = 0; k < priced->prices.size(); ++k)
            EXPECT_EQ(again->prices[k].price, priced->prices[k].price);
        compared += int(priced->prices.size());
    }
    EXPECT_GT(compared, 500) << "the random items must mostly be priceable to compare anything";
}
