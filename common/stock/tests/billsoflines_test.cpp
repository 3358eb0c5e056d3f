// The table of the bills that count: IdPlaces gives every id of a set its place in ascending order and
// finds it again, through a bit for each id and a count for every 64 ids where the ids are dense and by
// a search where they are far apart, and no place for any other id; BillsOfLines reads exactly the
// bills that count for a query, each with its own type, warehouses, date, marking, fields and number,
// the combinations of fields kept once.

#include "common/stock/billsoflines.h"
#include "common/stock/idplaces.h"
#include "testsupport/accountsetfixture.h"

#include <QRandomGenerator>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

struct IdPlacesCase
{
    const char *name;
    std::vector<qint64> ids; // in the order given
    bool dense;
    qint64 runs;
};

class IdPlacesOf : public ::testing::TestWithParam<IdPlacesCase>
{ };

// Every id of the set is found at the place the set's ascending order gives it, and every other id
// near them is found nowhere.
TEST_P(IdPlacesOf, FindEveryIdAtItsPlaceAndNoOther)
{
    const IdPlacesCase &c = GetParam();
    Stock::IdPlaces places;
    const std::vector<size_t> given = places.assign(c.ids);
    std::vector<qint64> sorted = c.ids;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(places.ids(), sorted);
    EXPECT_EQ(places.dense(), c.dense);
    EXPECT_EQ(places.runs(), c.runs);
    ASSERT_EQ(given.size(), c.ids.size());
    for (size_t k = 0; k < c.ids.size(); ++k) {
        EXPECT_EQ(sorted[given[k]], c.ids[k]) << "id " << c.ids[k];
        EXPECT_EQ(places.find(c.ids[k]), qint64(given[k])) << "id " << c.ids[k];
    }
    // Around every id of the set (and 0, for the empty set), far enough to leave its 64-id word, and
    // no further than the ends of the ids.
    const std::set<qint64> set(c.ids.cbegin(), c.ids.cend());
    std::set<qint64> probed{0};
    constexpr qint64 Lowest = std::numeric_limits<qint64>::min();
    constexpr qint64 Highest = std::numeric_limits<qint64>::max();
    for (const qint64 id : c.ids) {
        const qint64 from = id < Lowest + 130 ? Lowest : id - 130;
        const qint64 to = id > Highest - 130 ? Highest : id + 130;
        for (qint64 near = from;; ++near) {
            probed.insert(near);
            if (near == to)
                break;
        }
    }
    for (const qint64 id : probed) {
        if (!set.contains(id))
            EXPECT_EQ(places.find(id), -1) << "id " << id;
    }
}

// Ids around the edges of the 64-id words, given in no order.
std::vector<qint64> wordEdges()
{
    return {128, 0, 63, 64, 1, 127, 65, 62, 191, 192, 129};
}

// Ids given out one after the other with some left out (bills that do not count), shuffled.
std::vector<qint64> shuffledDense()
{
    QRandomGenerator random(71);
    std::vector<qint64> ids;
    for (qint64 id = 5000; id < 7000; ++id) {
        if (random.bounded(3) != 0)
            ids.push_back(id);
    }
    for (size_t k = ids.size(); k > 1; --k)
        std::swap(ids[k - 1], ids[size_t(random.bounded(int(k)))]);
    return ids;
}

qint64 runsOf(std::vector<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    qint64 runs = 0;
    for (size_t k = 0; k < ids.size(); ++k)
        runs += k == 0 || ids[k] != ids[k - 1] + 1 ? 1 : 0;
    return runs;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, IdPlacesOf,
    ::testing::Values(
        IdPlacesCase{"Empty", {}, false, 0}, IdPlacesCase{"One", {42}, true, 1},
        IdPlacesCase{"Consecutive", {3, 4, 5, 6, 7, 8}, true, 1}, IdPlacesCase{"WordEdges", wordEdges(), true, 4},
        IdPlacesCase{"ShuffledDense", shuffledDense(), true, runsOf(shuffledDense())},
        // A span above 64 ids for each id of the set: searched.
        IdPlacesCase{"FarApart", {1, 100000, 5, 2000000000LL, 7}, false, 5},
        IdPlacesCase{"NegativeAndLarge", {-3, -2, 9000000000LL}, false, 2},
        // Only a damaged set holds ids at the ends of the range;
        // the span between them holds no signed difference.
        IdPlacesCase{"BothEnds", {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()}, false, 2},
        IdPlacesCase{"BothEndsAndZero", {0, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}, false, 3},
        IdPlacesCase{
            "AtTheTop",
            {std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::max() - 2, std::numeric_limits<qint64>::max() - 1},
            true,
            1},
        IdPlacesCase{"AtTheBottom", {std::numeric_limits<qint64>::min() + 1, std::numeric_limits<qint64>::min()}, true, 1}),
    [](const ::testing::TestParamInfo<IdPlacesCase> &info) { return std::string(info.param.name); });

TEST(IdPlacesOf, AssignedAgainForgetTheSetBefore)
{
    Stock::IdPlaces places;
    places.assign({1, 2, 3, 4});
    places.assign({1000, 5000000});
    EXPECT_EQ(places.find(2), -1);
    EXPECT_EQ(places.find(1000), 0);
    EXPECT_EQ(places.find(5000000), 1);
    EXPECT_FALSE(places.dense());
}

// A bill as stored for the table's tests.
struct TestBill
{
    qint64 id;
    int type;
    QString date;
    QVariant stock1;
    QVariant stock2;
    int cancelled = 0;
    int status = 0;
    qint64 project = 0;
    qint64 supplier = 0;
};

class BillsOfLinesRead : public Testing::AccountSetTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        for (const TestBill &bill : bills()) {
            exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate, fstockid1, fstockid2, fcancellation, fstatus, "
                 "fProjectId, fsupplyid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                 {bill.id, u"NO%1"_s.arg(bill.id), bill.type, bill.date, bill.stock1, bill.stock2, bill.cancelled, bill.status,
                  bill.project, bill.supplier});
        }
    }

    // With GetParam(), the later bills stand so far from the first that their ids are searched.
    static qint64 id(qint64 n) { return GetParam() && n > 4 ? n + 10000000 : n; }

    static QList<TestBill> bills()
    {
        const QVariant none;
        return {
            {id(1), 1, u"2024-01-05"_s, 101, none, 0, 1, 7, 70},
            {id(2), 3, u"2024-02-05"_s, 102, none, 0, 0, 7, 70},
            {id(3), 9, u"2024-02-05 10:30:00"_s, 101, 102, 0, 1, 8, 70},
            {id(4), 1, u"2024-03-01"_s, 101, none, 1, 1, 7, 70}, // cancelled
            {id(5), 2, u"2024-03-02"_s, 103, none, 0, 1, 7, 70}, // moves no stock: on its side only
            {id(6), 5, u"2024-04-01"_s, none, none, 0, 0, 7, 70},
            {id(7), 4, u"2025-01-01"_s, 101, none, 0, 1, 9, 71}, // on its side only
            {id(8), 0, u"2023-12-31"_s, 101, none, 0, 1, 0, 0},  // opening data
        };
    }
};

// The bills that count, their ids ascending; each found by its id with its own type, warehouses and
// date; an id of a bill that does not count finds nothing.
TEST_P(BillsOfLinesRead, FindTheBillsThatCountWithTheirOwnFields)
{
    Stock::BillsOfLines table;
    ASSERT_TRUE(table.read(m_db, {}).ok());
    const std::vector<qint64> counted{id(1), id(2), id(3), id(6)};
    EXPECT_EQ(table.ids(), counted);
    EXPECT_EQ(table.count(), 4);
    EXPECT_EQ(table.runs(), 2);
    for (const TestBill &bill : bills()) {
        const Stock::BillOfLine *found = table.find(bill.id);
        if (std::find(counted.cbegin(), counted.cend(), bill.id) == counted.cend()) {
            EXPECT_EQ(found, nullptr) << bill.id;
            continue;
        }
        ASSERT_NE(found, nullptr) << bill.id;
        EXPECT_EQ(found->type, bill.type);
        EXPECT_EQ(found->hasStock1, !bill.stock1.isNull());
        EXPECT_EQ(found->hasStock2, !bill.stock2.isNull());
        EXPECT_EQ(found->stock1, bill.stock1.toLongLong());
        EXPECT_EQ(found->stock2, bill.stock2.toLongLong());
        EXPECT_EQ(table.date(*found), bill.date);
        EXPECT_FALSE(found->marked);
    }
    EXPECT_EQ(table.find(id(1) - 1), nullptr);
    EXPECT_EQ(table.find(id(7) + 1), nullptr);
}

// The types that stand on a side count with sidedTypes; the dates and the audited bills restrict them.
TEST_P(BillsOfLinesRead, KeepToTheQuerysTypesDatesAndAudit)
{
    struct Case
    {
        const char *name;
        Stock::MovementQuery query;
        std::vector<qint64> ids;
    };
    Stock::MovementQuery sided;
    sided.sidedTypes = true;
    Stock::MovementQuery february;
    february.from = QDate(2024, 2, 1);
    february.to = QDate(2024, 2, 29);
    Stock::MovementQuery audited;
    audited.checkedOnly = true;
    Stock::MovementQuery project7;
    project7.bills = Query::Condition(u"a.fProjectId = ?"_s, {7});
    // Types named: only those of them that count; one that stands on a side with sidedTypes alone.
    Stock::MovementQuery receiptsAndTransfers;
    receiptsAndTransfers.billTypes = {1, 9};
    Stock::MovementQuery salesUnsided;
    salesUnsided.billTypes = {4};
    Stock::MovementQuery salesSided = salesUnsided;
    salesSided.sidedTypes = true;
    // Dates that hold two fifths of the stored bills or more, whose bills are read in one pass over
    // every bill: the dates, the types, the cancelled bill and the audit still keep to the query.
    Stock::MovementQuery fromFebruary5;
    fromFebruary5.from = QDate(2024, 2, 5);
    fromFebruary5.to = QDate(2024, 12, 31);
    Stock::MovementQuery auditedSided2024 = fromFebruary5;
    auditedSided2024.from = QDate(2024, 1, 1);
    auditedSided2024.checkedOnly = true;
    auditedSided2024.sidedTypes = true;
    // A type's bills of those dates are fewer than two fifths of the stored bills: read through the
    // index by type and date.
    Stock::MovementQuery issues2024 = auditedSided2024;
    issues2024.checkedOnly = false;
    issues2024.billTypes = {3};
    for (const Case &c :
         {Case{"sided", sided, {id(1), id(2), id(3), id(5), id(6), id(7)}}, Case{"february", february, {id(2), id(3)}},
          Case{"audited", audited, {id(1), id(3)}}, Case{"project 7", project7, {id(1), id(2), id(6)}},
          Case{"from February 5", fromFebruary5, {id(2), id(3), id(6)}},
          Case{"audited and sided, 2024", auditedSided2024, {id(1), id(3), id(5)}},
          Case{"receipts and transfers", receiptsAndTransfers, {id(1), id(3)}}, Case{"sales, unsided", salesUnsided, {}},
          Case{"sales, sided", salesSided, {id(7)}}, Case{"issues of 2024", issues2024, {id(2)}}}) {
        Stock::BillsOfLines table;
        ASSERT_TRUE(table.read(m_db, c.query).ok()) << c.name;
        EXPECT_EQ(table.ids(), c.ids) << c.name;
        for (const qint64 bill : c.ids)
            EXPECT_NE(table.find(bill), nullptr) << c.name << " " << bill;
    }
}

// The marking, the bill's fields and its number: bills of the same fields share one combination.
TEST_P(BillsOfLinesRead, CarryTheMarkingFieldsAndNumbers)
{
    Stock::MovementQuery query;
    query.sidedTypes = true;
    query.withDetail = true;
    query.marking = Query::Condition(u"a.fdate < ?"_s, {u"2024-02-06"_s});
    Stock::BillsOfLines table;
    ASSERT_TRUE(table.read(m_db, query).ok());
    for (const TestBill &bill : bills()) {
        const Stock::BillOfLine *found = table.find(bill.id);
        if (!found)
            continue;
        EXPECT_EQ(found->marked, bill.date < u"2024-02-06"_s) << bill.id;
        const Stock::BillDetailOfLine &detail = table.detail(*found);
        EXPECT_EQ(detail.projectId, bill.project) << bill.id;
        EXPECT_EQ(detail.supplierId, bill.supplier) << bill.id;
        EXPECT_EQ(detail.status, bill.status) << bill.id;
        EXPECT_EQ(table.billNo(*found), u"NO%1"_s.arg(bill.id));
        EXPECT_EQ(found->type, bill.type);
    }
    // Bills 1 and 5 (project 7, supplier 70, audited) share their combination; bill 2 (not audited) has
    // its own.
    EXPECT_EQ(&table.detail(*table.find(id(1))), &table.detail(*table.find(id(5))));
    EXPECT_NE(&table.detail(*table.find(id(1))), &table.detail(*table.find(id(2))));
}

INSTANTIATE_TEST_SUITE_P(Ids, BillsOfLinesRead, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "FarApart" : "Dense"; });

} // namespace
