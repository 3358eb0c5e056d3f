// The synthetic set's figures have fractions, halves of every decimal place shown among them, and the
// benchmarks' comparison of a report with its reference fails on each fault of rounding planted in what
// the report shows: the program's rounding of a price taking halves away from zero, every shown half
// rounded the wrong way, a column shown one decimal short.

#include "bench/cellcomparison.h"
#include "bench/referencerounding.h"
#include "bench/synthetic.h"
#include "bench/tests/plantedreport.h"
#include "common/db/connection.h"
#include "common/db/numbers.h"
#include "common/report/columnformats.h"
#include "common/report/table.h"

#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Dovrak;
using namespace Dovrak::Bench;
using namespace Qt::StringLiterals;

namespace {

const QString SetConnection = u"bench-synthetic-figures"_s;

// Whether `figure` is a half of its last place at `decimals`: 2 × figure × 10^decimals an odd whole
// number, worked out exactly on the set's figures (multiples of 1/4096 well within a double's bits).
bool isHalfAt(double figure, int decimals)
{
    const double twice = 2 * figure * std::pow(10.0, decimals);
    return twice == std::floor(twice) && std::fmod(std::fabs(twice), 2.0) == 1.0;
}

struct LineFigures
{
    double qty;
    double price;
    double amount;
};

// Each item's receipts of the year: its id, the sums of their quantities and amounts.
struct ItemSums
{
    qint64 item;
    double qty;
    double amount;
};

// A small synthetic set, made once for the suite; its lines and each item's receipts.
class SyntheticFigures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_folder = new QTemporaryDir;
        const QString path = s_folder->filePath(u"figures.kx"_s);
        ASSERT_TRUE(makeSyntheticAccountSet(path, {.items = 400, .warehouses = 4, .lines = 8000}).ok());
        s_lines = new std::vector<LineFigures>;
        s_receipts = new std::vector<ItemSums>;
        {
            const Result<QSqlDatabase> db = Db::openAccountSet(path, SetConnection);
            ASSERT_TRUE(db.ok());
            QSqlQuery lines(*db);
            ASSERT_TRUE(lines.exec(u"SELECT fqty, fprice, famount FROM icstockbillentry"_s));
            while (lines.next())
                s_lines->push_back({lines.value(0).toDouble(), lines.value(1).toDouble(), lines.value(2).toDouble()});
            QSqlQuery receipts(*db);
            ASSERT_TRUE(receipts.exec(u"SELECT e.fitemid, sum(e.fqty), sum(e.famount) FROM icstockbillentry AS e"
                                      " JOIN icstockbill AS b ON b.finterid = e.finterid WHERE b.ftrantype = 1"
                                      " GROUP BY e.fitemid ORDER BY e.fitemid"_s));
            while (receipts.next())
                s_receipts->push_back(
                    {receipts.value(0).toLongLong(), receipts.value(1).toDouble(), receipts.value(2).toDouble()});
        }
        Db::closeConnection(SetConnection);
    }

    static void TearDownTestSuite()
    {
        delete s_lines;
        delete s_receipts;
        delete s_folder;
    }

    static QTemporaryDir *s_folder;
    static std::vector<LineFigures> *s_lines;
    static std::vector<ItemSums> *s_receipts;
};

QTemporaryDir *SyntheticFigures::s_folder = nullptr;
std::vector<LineFigures> *SyntheticFigures::s_lines = nullptr;
std::vector<ItemSums> *SyntheticFigures::s_receipts = nullptr;

TEST_F(SyntheticFigures, TheSetsFiguresHaveFractionsAndHalvesOfEveryDecimalPlaceShown)
{
    ASSERT_EQ(s_lines->size(), 8000u);
    int fractional = 0;
    int qtyHalves[3] = {};
    int priceHalves = 0;
    int amountHalves = 0;
    for (const LineFigures &line : *s_lines) {
        // Every figure is exact in binary, so that sums are alike in any order.
        EXPECT_EQ(line.qty * 64, std::floor(line.qty * 64));
        EXPECT_EQ(line.amount * 4096, std::floor(line.amount * 4096));
        EXPECT_EQ(line.amount, line.qty * line.price);
        fractional += line.qty != std::floor(line.qty) ? 1 : 0;
        for (int decimals = 0; decimals < 3; ++decimals)
            qtyHalves[decimals] += isHalfAt(line.qty, decimals) ? 1 : 0;
        priceHalves += isHalfAt(line.price, 2) ? 1 : 0;
        amountHalves += isHalfAt(line.amount, 2) ? 1 : 0;
    }
    // About half the quantities have a fraction; halves of a unit, a tenth and a cent one in 128, 64
    // and 32; prices at halves of a cent one in sixteen; amounts one in about sixty.
    EXPECT_GT(fractional, 3500);
    EXPECT_GT(qtyHalves[0], 20);
    EXPECT_GT(qtyHalves[1], 50);
    EXPECT_GT(qtyHalves[2], 150);
    EXPECT_GT(priceHalves, 300);
    EXPECT_GT(amountHalves, 60);
    // The sums a summary shows: quantities at halves of a cent, prices (amount over quantity) at halves
    // of a cent whose digit before is even, where halves to even and away from zero part.
    int sumHalves = 0;
    int evenPriceHalves = 0;
    for (const ItemSums &sums : *s_receipts) {
        sumHalves += isHalfAt(sums.qty, 2) ? 1 : 0;
        evenPriceHalves += roundedQuotient(sums.amount, sums.qty, 2, Halves::ToEven)
                != roundedQuotient(sums.amount, sums.qty, 2, Halves::AwayFromZero)
            ? 1
            : 0;
    }
    EXPECT_GT(sumHalves, 5);
    EXPECT_GT(evenPriceHalves, 5);
}

// A fault planted in how a report rounds or shows its figures.
enum class Planted { Nothing, PriceHalvesAwayFromZero, ShownHalvesToEven, OneDecimalShort };

// The receipts of the year by item as a summary shows them — the quantity, the price (the amount over
// the quantity, rounded as the program rounds it) and the amount —, with `planted` in it.
Testing::PlantedReport receiptsByItem(const std::vector<ItemSums> &receipts, Planted planted)
{
    Report::Table table({Report::numberColumn({u"数量"_s}, Report::quantityFormat(2)),
                         Report::numberColumn({u"单价"_s}, Report::priceFormat(2)),
                         Report::numberColumn({u"金额"_s}, Report::amountFormat())});
    for (const ItemSums &sums : receipts) {
        const int r = table.appendRow();
        const double price = sums.amount / sums.qty;
        table.setNumber(r, 0, sums.qty);
        table.setNumber(r, 1, planted == Planted::PriceHalvesAwayFromZero ? roundShown(price, 2) : Round(price, 2));
        table.setNumber(r, 2, sums.amount);
    }
    switch (planted) {
    case Planted::ShownHalvesToEven:
        return Testing::PlantedReport(std::move(table), [](const Report::Table &shown, int r, int c) {
            return formatNumber(Round(shown.number(r, c), 2), shown.column(c).format);
        });
    case Planted::OneDecimalShort:
        return Testing::PlantedReport(std::move(table), [](const Report::Table &shown, int r, int c) {
            return formatNumber(shown.number(r, c), decimalsPattern(1));
        });
    case Planted::Nothing:
    case Planted::PriceHalvesAwayFromZero:
        break;
    }
    return Testing::PlantedReport(std::move(table));
}

TEST_F(SyntheticFigures, AReportsRoundingFaultFailsItsComparisonWithTheReference)
{
    const std::pair<Planted, const char *> cases[] = {
        {Planted::Nothing, "nothing planted"},
        {Planted::PriceHalvesAwayFromZero, "the price's halves taken away from zero, not to even"},
        {Planted::ShownHalvesToEven, "every shown half taken to even, not away from zero"},
        {Planted::OneDecimalShort, "every figure shown one decimal short"},
    };
    for (const auto &[planted, what] : cases) {
        const Testing::PlantedReport report = receiptsByItem(*s_receipts, planted);
        ReportComparison comparison({.what = QString::fromUtf8(what), .shown = 2}, report, {2, 2, 2});
        for (const ItemSums &sums : *s_receipts)
            comparison.expect(
                {Report::RowKind::Data, {shownFigure(sums.qty), shownPrice(sums.amount, sums.qty, 2), shownFigure(sums.amount)}});
        EXPECT_EQ(comparison.finish(), planted == Planted::Nothing) << what;
    }
}

} // namespace
