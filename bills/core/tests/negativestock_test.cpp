// Every write of a bill is judged by what it does to stock per item and warehouse: a new bill, a
// change, a delete, a cancel and a restore, of every kind and colour. One that lowers a place and
// leaves it below zero is listed; where negative stock is refused it is refused and nothing is
// written, where it is allowed the user decides. A place below zero that the write does not lower
// is not listed, and a residue of sums in another order is no change.

#include "bills/core/billengine.h"
#include "bills/core/tests/billfixtures.h"
#include "common/stock/tests/negativestocktext.h"
#include "common/stock/tests/stockcheck.h"

#include <functional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Testing::Issue;
using Testing::MainWarehouse;
using Testing::Receipt;
using Testing::SiteWarehouse;
using Testing::Stocktake;
using Testing::Transfer;

// The ids must match the rows that SetUp inserts, since the drafts refer to items and warehouses
// by id and the expected texts spell them out, as in 7@200.
constexpr int Rebar = 7;
constexpr int Mortar = 8;
constexpr int Yard = 202;

// The members are public because the lambdas in the case table are not members and reach the
// fixture through a reference.
class NegativeWrites : public Testing::EngineTest
{
public:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, funit) VALUES (7, '01.007', '螺纹钢', '吨'), "
             "(8, '01.008', '水泥', '袋')"_s);
        // A third warehouse that no case stocks beforehand, so moving a transfer's sending side
        // there has to take it below zero.
        exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (202, '003', '堆场')"_s);
        // Mortar is below zero at the main warehouse throughout: no write here lowers it.
        save(Testing::billDraft(Issue, MainWarehouse, 0, {{Mortar, 5, 50}}));
    }
    // Stores a new bill with a single Rebar line and returns its id. Setting `red` does not turn
    // the sign: the caller passes negative figures as well, so a red issue of -3 raises stock by
    // 3.
    qint64 saved(int type, int stock1, int stock2, double qty, double amount, int red = 0)
    {
        Bills::BillDraft draft = Testing::billDraft(type, stock1, stock2, {{Rebar, qty, amount}});
        draft.rob = red;
        return save(draft);
    }
    // A change of the one line of bill `bill` to `qty` and `amount`, in warehouses `stock1`, `stock2`.
    Result<Bills::SavedBill> change(qint64 bill, int stock1, int stock2, double qty, double amount,
                                    const Bills::SaveOptions &options, const Bills::NegativeStockHandler &handler)
    {
        // Type and number are read back from the stored bill, so that the draft differs from it
        // only in what the case wants to change.
        const int type = value(u"SELECT ftrantype FROM icstockbill WHERE finterid = ?"_s, {bill}).toInt();
        Bills::BillDraft draft = Testing::billDraft(type, stock1, stock2, {{Rebar, qty, amount}});
        draft.billNo = value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {bill}).toString();
        draft.lines[0].entryId = 1;
        return m_engine->updateBill(bill, draft, options, handler);
    }
    Bills::BillEngine &engine() { return *m_engine; }
    // Set by a case's `before` and read by its `write`; the lambdas capture nothing, so the
    // fixture has to carry the id between them.
    qint64 m_bill = 0; // the bill the write is about
};

struct StockWriteCase
{
    const char *name;
    // Runs once per case and leaves the stock from which every attempt at the write starts.
    std::function<void(NegativeWrites &)> before;
    // Called three times on the same fixture, so it must describe the same write each time and may
    // rely on the first two attempts changing nothing.
    std::function<Status(NegativeWrites &, const Bills::SaveOptions &, const Bills::NegativeStockHandler &)> write;
    QString listed; // item@warehouse: 出库数 / 出库后库存 / 出库前库存 of each row listed
};

void PrintTo(const StockWriteCase &c, std::ostream *out)
{
    *out << c.name;
}

class EveryWrite : public NegativeWrites, public ::testing::WithParamInterface<StockWriteCase>
{
protected:
    // Runs the case's write once and records each warning. `refused` is the setting that forbids
    // negative stock, and `keep` is the answer the user would give.
    Status write(bool refused, bool keep)
    {
        Bills::SaveOptions options = Testing::saveOptions();
        options.negativeStockRefused = refused;
        // Cleared before each attempt, so the sizes checked afterwards count the warnings of that
        // attempt alone.
        m_asked.clear();
        return GetParam().write(*this, options, [&](const Bills::NegativeStockWarning &warning) {
            m_asked.append(warning);
            return keep;
        });
    }
    QString listed(const Bills::NegativeStockWarning &warning) { return Testing::negativeStockText(warning.rows); }
    QList<Bills::NegativeStockWarning> m_asked;
};

TEST_P(EveryWrite, IsRefusedWhereNegativeStockIsAndAskedWhereItIsAllowed)
{
    // The snapshot comes after the preparation, so it holds the case's own bills and any trace of
    // a refused write shows up as a difference.
    GetParam().before(*this);
    const QString before = snapshot();

    // The handler answers yes here, and the write is refused all the same: with negative stock
    // forbidden, the warning only informs and its answer does not count.
    const Status refused = write(true, true);
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::NegativeStock);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_FALSE(m_asked.first().continueOffered);
    EXPECT_EQ(listed(m_asked.first()), GetParam().listed);
    EXPECT_EQ(snapshot(), before) << "nothing is written";

    // Negative stock is allowed now, so the refusal comes from the user's no. It has the same
    // reason as before and must leave the database just as untouched.
    const Status vetoed = write(false, false);
    EXPECT_EQ(Testing::refusalOf(vetoed), Bills::BillRefusal::NegativeStock);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_TRUE(m_asked.first().continueOffered);
    EXPECT_EQ(listed(m_asked.first()), GetParam().listed);
    EXPECT_EQ(snapshot(), before);

    // The yes lets the write through, and it has to come last because it changes the stock the
    // earlier attempts started from.
    const Status kept = write(false, true);
    EXPECT_TRUE(kept.ok()) << qPrintable(kept.error());
    EXPECT_EQ(m_asked.size(), 1);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

INSTANTIATE_TEST_SUITE_P(
    Writes, EveryWrite,
    ::testing::Values(StockWriteCase{"receipt_lowered_after_its_goods_were_issued",
                                     [](NegativeWrites &t) {
                                         // Receipt 2 and issue 2 leave 0 in the warehouse.
                                         // Lowering the receipt to 1 takes 1 away and ends at -1,
                                         // so the row shows the difference between old and new
                                         // line, not the new quantity.
                                         t.m_bill = t.saved(Receipt, MainWarehouse, 0, 2, 14.6);
                                         t.saved(Issue, MainWarehouse, 0, 2, 14.6);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         return t.change(t.m_bill, MainWarehouse, 0, 1, 7.3, o, h).status();
                                     },
                                     u"7@200: 1/-1/0"_s},
                      StockWriteCase{"receipt_deleted",
                                     [](NegativeWrites &t) {
                                         t.m_bill = t.saved(Receipt, MainWarehouse, 0, 2, 14.6);
                                         t.saved(Issue, MainWarehouse, 0, 2, 14.6);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         // Deleting the receipt takes back its whole 2 from a
                                         // stock of 0, which ends at -2.
                                         return t.engine().deleteBill({t.m_bill}, nullptr, o, h);
                                     },
                                     u"7@200: 2/-2/0"_s},
                      StockWriteCase{"receipt_cancelled",
                                     [](NegativeWrites &t) {
                                         // One of the 2 received is still there. Cancelling takes
                                         // back the full 2, so the place falls from 1 to -1,
                                         // although it was not empty before.
                                         t.m_bill = t.saved(Receipt, MainWarehouse, 0, 2, 14.6);
                                         t.saved(Issue, MainWarehouse, 0, 1, 7.3);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         return t.engine().cancelBill({t.m_bill}, nullptr, o, h);
                                     },
                                     u"7@200: 2/-1/1"_s},
                      StockWriteCase{"transfers_receiving_warehouse_changed_after_it_issued",
                                     [](NegativeWrites &t) {
                                         // The first warehouse of a transfer receives and the
                                         // second sends. After these three bills both the site and
                                         // the main warehouse stand at 0.
                                         t.saved(Receipt, SiteWarehouse, 0, 15, 4875);
                                         t.m_bill = t.saved(Transfer, MainWarehouse, SiteWarehouse, 15, 4875);
                                         t.saved(Issue, MainWarehouse, 0, 15, 4875);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         // The receiving side moves to the yard, so the main
                                         // warehouse loses 15 and ends at -15. The yard gains 15
                                         // and the site is unchanged, so neither is listed.
                                         return t.change(t.m_bill, Yard, SiteWarehouse, 15, 4875, o, h).status();
                                     },
                                     u"7@200: 15/-15/0"_s},
                      StockWriteCase{"transfer_cut_where_its_receiving_warehouse_issued",
                                     [](NegativeWrites &t) {
                                         // The main warehouse receives 10 and issues 8, which
                                         // leaves 2. Cutting the transfer to 5 takes 5 from there
                                         // and ends at -3, while the site gets 5 back.
                                         t.saved(Receipt, SiteWarehouse, 0, 10, 100);
                                         t.m_bill = t.saved(Transfer, MainWarehouse, SiteWarehouse, 10, 100);
                                         t.saved(Issue, MainWarehouse, 0, 8, 80);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         return t.change(t.m_bill, MainWarehouse, SiteWarehouse, 5, 50, o, h).status();
                                     },
                                     u"7@200: 5/-3/2"_s},
                      StockWriteCase{"transfers_sending_warehouse_changed",
                                     [](NegativeWrites &t) {
                                         t.saved(Receipt, SiteWarehouse, 0, 10, 100);
                                         t.m_bill = t.saved(Transfer, MainWarehouse, SiteWarehouse, 4, 40);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         // Now the sending side changes: the site gets its 4 back
                                         // and the yard, which holds nothing, has to give 4. The
                                         // main warehouse receives the same 4 as before.
                                         return t.change(t.m_bill, MainWarehouse, Yard, 4, 40, o, h).status();
                                     },
                                     u"7@202: 4/-4/0"_s},
                      StockWriteCase{"transfer_deleted_after_its_receiving_warehouse_issued",
                                     [](NegativeWrites &t) {
                                         t.saved(Receipt, SiteWarehouse, 0, 10, 100);
                                         t.m_bill = t.saved(Transfer, MainWarehouse, SiteWarehouse, 10, 100);
                                         t.saved(Issue, MainWarehouse, 0, 10, 100);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         // The delete works on both ends: the site rises from 0 to
                                         // 10 and is not listed, the main warehouse falls from 0
                                         // to -10 and is.
                                         return t.engine().deleteBill({t.m_bill}, nullptr, o, h);
                                     },
                                     u"7@200: 10/-10/0"_s},
                      StockWriteCase{"cancelled_issue_restored",
                                     [](NegativeWrites &t) {
                                         t.saved(Receipt, MainWarehouse, 0, 5, 50);
                                         t.m_bill = t.saved(Issue, MainWarehouse, 0, 5, 50);
                                         // Cancelling gives the 5 back, so the issue of 4 that
                                         // follows finds enough and leaves 1. Restoring the first
                                         // issue then takes 5 from that 1 and ends at -4.
                                         EXPECT_TRUE(t.engine().cancelBill({t.m_bill}).ok());
                                         t.saved(Issue, MainWarehouse, 0, 4, 40);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         return t.engine().unCancelBill({t.m_bill}, nullptr, o, h);
                                     },
                                     u"7@200: 5/-4/1"_s},
                      StockWriteCase{"red_issue_deleted",
                                     [](NegativeWrites &t) {
                                         // The red issue puts 3 into stock and the normal issue
                                         // takes them out again. Deleting the red one removes the
                                         // 3 it had added, so a delete of an issue can lower stock
                                         // too.
                                         t.m_bill = t.saved(Issue, MainWarehouse, 0, -3, -30, 1);
                                         t.saved(Issue, MainWarehouse, 0, 3, 30);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         return t.engine().deleteBill({t.m_bill}, nullptr, o, h);
                                     },
                                     u"7@200: 3/-3/0"_s},
                      StockWriteCase{
                          "red_receipt_new", [](NegativeWrites &t) { t.saved(Receipt, MainWarehouse, 0, 1, 10); },
                          [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                              // A new bill, so m_bill plays no part. Its quantity of -2 on a
                              // receipt takes 2 from a stock of 1 and ends at -1.
                              Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{Rebar, -2, -20}});
                              draft.rob = 1;
                              return t.engine().insertBill(draft, o, h).status();
                          },
                          u"7@200: 2/-1/1"_s},
                      StockWriteCase{"stocktake_loss_raised",
                                     [](NegativeWrites &t) {
                                         // 5 received, 3 lost and 2 issued leave 0. Raising the
                                         // loss from 3 to 4 takes one more and ends at -1.
                                         t.saved(Receipt, MainWarehouse, 0, 5, 50);
                                         t.m_bill = t.saved(Stocktake, MainWarehouse, 0, -3, -30);
                                         t.saved(Issue, MainWarehouse, 0, 2, 20);
                                     },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         return t.change(t.m_bill, MainWarehouse, 0, -4, -40, o, h).status();
                                     },
                                     u"7@200: 1/-1/0"_s},
                      StockWriteCase{"issue_lowering_a_place_already_below_zero",
                                     [](NegativeWrites &t) { t.m_bill = t.saved(Issue, MainWarehouse, 0, 1, 10); },
                                     [](NegativeWrites &t, const Bills::SaveOptions &o, const Bills::NegativeStockHandler &h) {
                                         // The issue grows from 1 to 3, so the place falls by 2,
                                         // from -1 to -3. A place already below zero is still
                                         // listed when the write lowers it further.
                                         return t.change(t.m_bill, MainWarehouse, 0, 3, 30, o, h).status();
                                     },
                                     u"7@200: 2/-3/-1"_s}),
    [](const ::testing::TestParamInfo<StockWriteCase> &info) { return std::string(info.param.name); });

// A set of bills is one write: a receipt deleted with the issue that took its goods lowers nothing,
// and a write that raises or leaves alone every place below zero asks nothing.
TEST_F(NegativeWrites, AWriteThatLeavesNoPlaceLowerAsksNothing)
{
    Bills::SaveOptions refused = Testing::saveOptions();
    refused.negativeStockRefused = true;
    int asked = 0;
    const auto ask = [&](const Bills::NegativeStockWarning &) {
        ++asked;
        // Answers no and counts, so a question that should not come up is seen both in the count
        // and in a failed write.
        return false;
    };
    const qint64 receipt = saved(Receipt, MainWarehouse, 0, 2, 20);
    const qint64 issue = saved(Issue, MainWarehouse, 0, 2, 20);
    // The set is judged by its net effect: the receipt's -2 and the issue's +2 cancel out. Judged
    // one by one, the receipt alone would take 2 from a stock of 0 and be refused.
    EXPECT_TRUE(m_engine->cancelBill({receipt, issue}, nullptr, refused, ask).ok());
    EXPECT_TRUE(m_engine->unCancelBill({receipt, issue}, nullptr, refused, ask).ok());
    EXPECT_TRUE(m_engine->deleteBill({receipt, issue}, nullptr, refused, ask).ok());
    // Mortar stays below zero: a receipt that raises it, its change and its delete do not ask.
    const qint64 cement = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{Mortar, 2, 20}}));
    // Mortar starts at -5, the receipt of 2 brings it to -3 and the change to 3 brings it to -2.
    // It rises at both steps, so nothing is asked although it stays below zero.
    Bills::BillDraft more = Testing::billDraft(Receipt, MainWarehouse, 0, {{Mortar, 3, 30}});
    more.billNo = value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {cement}).toString();
    more.lines[0].entryId = 1;
    EXPECT_TRUE(m_engine->updateBill(cement, more, refused, ask).ok());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(stock(Mortar, MainWarehouse).first, -2.0);
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// An issue of 0.1, 0.2 and 0.4 kept below zero, its lines typed again in another order: the sums
// before and after differ in their last bit, and that is no change. It asks nothing, refused or
// allowed, and leaves the stock row exactly as it was.
struct ResidueOrderCase
{
    const char *name;
    QList<double> after;
    bool keepsIds; // the lines keep their ids (typed over in place) or are new lines
};

void PrintTo(const ResidueOrderCase &c, std::ostream *out)
{
    *out << c.name;
}

class ResidueWrite : public NegativeWrites, public ::testing::WithParamInterface<ResidueOrderCase>
{ };

TEST_P(ResidueWrite, AsksNothingAndMovesNothing)
{
    exec(u"UPDATE tblSystemInfo SET fvalue = '2' WHERE ftypeid = 8"_s);
    const qint64 bill = save(Testing::billDraft(Issue, MainWarehouse, 0, {{Rebar, 0.1, 1}, {Rebar, 0.2, 2}, {Rebar, 0.4, 4}}));
    // Read before any change and compared later without a tolerance, so a difference in the last
    // bit would fail. Rebar has been moved in one warehouse only, so the item alone picks the row.
    const QVariant held = value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7"_s);
    // The second pass changes the bill as the first one left it, and the stock has to match the
    // value read at the start after both.
    for (const bool refused : {true, false}) {
        QList<Testing::TestLine> lines;
        // Ten times the quantity repeats the amounts 1, 2 and 4 of the first save, so the amounts
        // do not change in total either.
        for (const double qty : GetParam().after)
            lines.append({Rebar, qty, qty * 10});
        Bills::BillDraft draft = Testing::billDraft(Issue, MainWarehouse, 0, lines);
        draft.billNo = value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {bill}).toString();
        for (qsizetype i = 0; i < draft.lines.size(); ++i)
            draft.lines[i].entryId = GetParam().keepsIds ? int(i + 1) : 0;
        Bills::SaveOptions options = Testing::saveOptions();
        options.negativeStockRefused = refused;
        int asked = 0;
        const Result<Bills::SavedBill> saved = m_engine->updateBill(bill, draft, options,
                                                                    [&](const Bills::NegativeStockWarning &) {
                                                                        ++asked;
                                                                        // Yes is the answer here, so a needless question
                                                                        // would not stop the write; the count is what
                                                                        // reveals it.
                                                                        return true;
                                                                    });
        EXPECT_TRUE(saved.ok()) << qPrintable(saved.error());
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(value(u"SELECT fqty FROM tblTimeStock WHERE fitemid = 7"_s), held) << "no residue is posted";
        EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    }
}

// Both cases use the same quantities in the same order and differ only in whether lines are
// matched by id or replaced, since either way has to come out as no movement.
INSTANTIATE_TEST_SUITE_P(Orders, ResidueWrite,
                         ::testing::Values(ResidueOrderCase{"typed_over_in_place", {0.2, 0.4, 0.1}, true},
                                           ResidueOrderCase{"typed_again_as_new_lines", {0.2, 0.4, 0.1}, false}),
                         [](const ::testing::TestParamInfo<ResidueOrderCase> &info) { return std::string(info.param.name); });

} // namespace
