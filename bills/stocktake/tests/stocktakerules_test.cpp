#include "bills/core/billengine.h"
#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/codesearch.h"
#include "bills/core/entrylayout.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"
#include "common/stock/tests/stockcheck.h"
#include "testsupport/storedtext.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::Amount;
using Bills::Role::Price;
using Bills::Role::Qty;
using Testing::MainWarehouse;
using Testing::Stocktake;

// A stocktake's lines through the bill model and the engine: the save, the change, delete, cancel
// and uncancel of signed gains and losses at the counted warehouse.
class StocktakeRules : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        session().userType = 1;
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES "
             "(7, '01.007', '水泥', 3, 1), (8, '01.008', '中砂', 3, 1), (9, '01.009', '碎石', 3, 1)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (7, '01.007', '水泥', 'P.O 42.5', '袋'), "
             "(8, '01.008', '中砂', '', '立方米'), (9, '01.009', '碎石', '', '吨')"_s);
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 200, 10, 250), (8, 200, 4, 540)"_s);
    }
    Bills::BillModel model() { return entryModel(Stocktake); }
    // A count of the main warehouse with lines of (item code, signed quantity), each priced at the
    // item's book cost there, the amount following as quantity × price.
    Bills::BillModel count(const QList<std::pair<QString, std::optional<double>>> &lines)
    {
        Bills::BillModel bill = model();
        bill.setDate(QDate(2024, 3, 5));
        bill.setHeaderRecord(bill.layout().headerFieldIndex(u"fstockid1"_s), {200, u"001"_s, u"主仓库"_s});
        bill.setRowCount(int(lines.size()) + 2);
        for (int row = 0; row < int(lines.size()); ++row)
            setLine(bill, row, lines.at(row).first, lines.at(row).second);
        return bill;
    }
    void setLine(Bills::BillModel &bill, int row, const QString &code, std::optional<double> qty)
    {
        const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, code, MainWarehouse);
        ASSERT_TRUE(found.ok() && found->has_value()) << qPrintable(code);
        const Bills::CodeRecord &item = **found;
        bill.setItem(row, item);
        if (qty)
            bill.setCell(row, bill.layout().roleColumn(Qty), Bills::BillCell::number(*qty));
        bill.setCell(row, bill.layout().roleColumn(Price), Bills::BillCell::number(item.bookCost));
        bill.setCell(row, bill.layout().roleColumn(Amount), Bills::BillCell::number(qty.value_or(0) * item.bookCost));
    }
    // Saves in the bill's mode, keeping stock that a loss takes below zero and counting the questions.
    Result<Bills::SavedBill> save(Bills::BillModel &bill, Bills::BillContext &context)
    {
        return bill.save(*m_engine, context, Testing::saveOptions(), [this](const Bills::NegativeStockWarning &) {
            ++m_asked;
            return true;
        });
    }
    int m_asked = 0;
    std::pair<double, double> stock(int item) { return Testing::EngineTest::stock(item, MainWarehouse); }
};

TEST_F(StocktakeRules, GainsAndLossesMoveStockBySignAndALossBelowZeroAsks)
{
    // 3 bags of cement short, 2 m³ of sand over, the gravel counted as booked.
    Bills::BillModel bill = count({{u"01.007"_s, -3}, {u"01.008"_s, 2}, {u"01.009"_s, 0}});
    EXPECT_EQ(bill.cell(0, 6).number(), 25) << "the book cost of the cement";
    EXPECT_EQ(bill.cell(1, 6).number(), 135);
    Bills::BillContext context{Stocktake};
    const Result<Bills::SavedBill> saved = save(bill, context);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(stock(7), std::make_pair(7.0, 175.0));
    EXPECT_EQ(stock(8), std::make_pair(6.0, 810.0));
    EXPECT_TRUE(std::isnan(stock(9).first)) << "a line of 0 makes no stock row";
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbillentry WHERE finterid = ?"_s, {saved->interId}).toInt(), 3);
    EXPECT_EQ(value(u"SELECT ftrantype FROM icstockbill WHERE finterid = ?"_s, {saved->interId}).toInt(), 5);
    EXPECT_EQ(saved->billNo.left(2), u"PD"_s);

    EXPECT_EQ(m_asked, 0);

    // A loss beyond the book stock takes it below zero: asked, and kept.
    Bills::BillModel loss = count({{u"01.007"_s, -20}});
    Bills::BillContext lossContext{Stocktake};
    ASSERT_TRUE(save(loss, lossContext).ok());
    EXPECT_EQ(m_asked, 1);
    EXPECT_EQ(stock(7), std::make_pair(-13.0, -325.0));
}

TEST_F(StocktakeRules, ALoadedStocktakeShowsItsSignsAndAChangeReplacesItsEffect)
{
    Bills::BillModel bill = count({{u"01.007"_s, 5}, {u"01.008"_s, -3}});
    Bills::BillContext context{Stocktake};
    ASSERT_TRUE(save(bill, context).ok());

    Bills::BillModel loaded = model();
    context.mode = Bills::BillMode::Modify;
    ASSERT_TRUE(loaded.load(m_db, context).ok());
    EXPECT_EQ(loaded.cell(0, 5).number(), 5);
    EXPECT_EQ(loaded.cell(1, 5).number(), -3);
    EXPECT_EQ(loaded.cell(1, 7).number(), -405);

    loaded.setCell(1, 5, Bills::BillCell::number(-1));
    loaded.setCell(1, 7, Bills::BillCell::number(-135));
    ASSERT_TRUE(save(loaded, context).ok());
    EXPECT_EQ(stock(7), std::make_pair(15.0, 375.0));
    EXPECT_EQ(stock(8), std::make_pair(3.0, 405.0)) << "the old loss out, the new one in";
}

TEST_F(StocktakeRules, CancelDeleteAndUncancelTakeTheSignedLinesBackAndPutThemAgain)
{
    Bills::BillModel bill = count({{u"01.007"_s, 5}, {u"01.008"_s, -4}});
    Bills::BillContext context{Stocktake};
    const Result<Bills::SavedBill> saved = save(bill, context);
    ASSERT_TRUE(saved.ok());
    const int id = saved->interId;
    EXPECT_TRUE(std::isnan(stock(8).first)) << "a row at 0 quantity and 0 amount goes";

    ASSERT_TRUE(m_engine->cancelBill({id}).ok());
    EXPECT_EQ(stock(7), std::make_pair(10.0, 250.0));
    EXPECT_EQ(stock(8), std::make_pair(4.0, 540.0));
    ASSERT_TRUE(m_engine->unCancelBill({id}).ok());
    EXPECT_EQ(stock(7), std::make_pair(15.0, 375.0));
    EXPECT_TRUE(std::isnan(stock(8).first));
    ASSERT_TRUE(m_engine->deleteBill({id}).ok());
    EXPECT_EQ(stock(7), std::make_pair(10.0, 250.0));
    EXPECT_EQ(stock(8), std::make_pair(4.0, 540.0));
    EXPECT_EQ(value(u"SELECT fbillnumber FROM tblBillNoAdd WHERE ftypeid = 5"_s).toString(), saved->billNo);
}

TEST_F(StocktakeRules, ALineOfQuantity0OrEmptyIsAccepted)
{
    Bills::BillModel bill = count({{u"01.009"_s, 0}, {u"01.007"_s, std::nullopt}});
    EXPECT_TRUE(bill.validate(Bills::BillMode::New, Testing::saveOptions()).ok());
    Bills::BillContext context{Stocktake};
    const Result<Bills::SavedBill> saved = save(bill, context);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(value(u"SELECT sum(abs(fqty)) + sum(abs(famount)) FROM icstockbillentry WHERE finterid = ?"_s, {saved->interId})
                  .toDouble(),
              0.0);
    EXPECT_EQ(stock(7), std::make_pair(10.0, 250.0));

    // Without a line holding an item the save still says so.
    Bills::BillModel empty = count({});
    EXPECT_EQ(empty.validate(Bills::BillMode::New, Testing::saveOptions()).error(), u"请录入明细!"_s);
}

TEST_F(StocktakeRules, TheBookCostReplacesAnyPriceAndPricesTheLinesHandedOver)
{
    Bills::BillModel bill = count({});
    bill.setRowCount(4);
    const int price = bill.layout().roleColumn(Price);
    ASSERT_GT(price, 0);
    const auto item = [&](const QString &code) {
        const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, code, MainWarehouse);
        EXPECT_TRUE(found.ok() && found->has_value()) << qPrintable(code);
        return found.ok() && found->has_value() ? **found : Bills::CodeRecord();
    };

    // A new item brings its book cost over any price, and the amount follows it; the line's own
    // item typed again keeps the price the line has.
    const int qty = bill.layout().roleColumn(Qty);
    const int amount = bill.layout().roleColumn(Amount);
    bill.setCell(0, qty, Bills::BillCell::number(-2));
    bill.setCell(0, price, Bills::BillCell::number(30));
    bill.takeItem(0, item(u"01.007"_s));
    EXPECT_EQ(bill.cell(0, price).number(), 25) << "a stocktake line is priced at book cost";
    EXPECT_EQ(bill.cell(0, amount).number(), -50);
    bill.setCell(0, price, Bills::BillCell::number(30));
    bill.setCell(0, amount, Bills::BillCell::number(-60));
    bill.takeItem(0, item(u"01.007"_s));
    EXPECT_EQ(bill.cell(0, price).number(), 30);
    EXPECT_EQ(bill.cell(0, amount).number(), -60);
    bill.takeItem(0, item(u"01.008"_s));
    EXPECT_EQ(bill.cell(0, price).number(), 135);
    EXPECT_EQ(bill.cell(0, amount).number(), -270);

    // Items handed over by the picker, costed at the counted warehouse, are priced as they come.
    exec(u"INSERT INTO tblItemInput (fuserid, fitemid, fqty) VALUES (1, 8, -2), (1, 9, 1)"_s);
    Result<QList<Bills::ItemInput>> handed = Bills::readItemInput(m_db, u"1"_s);
    ASSERT_TRUE(handed.ok()) << qPrintable(handed.error());
    ASSERT_EQ(handed->size(), 2);
    ASSERT_TRUE(Bills::addBookCosts(m_db, *handed, MainWarehouse).ok());
    bill.setCell(1, price, Bills::BillCell::number(99));
    bill.setItemInput(1, handed->at(0));
    bill.setItemInput(2, handed->at(1));
    EXPECT_EQ(bill.cell(1, price).number(), 135);
    EXPECT_EQ(bill.cell(1, qty).number(), -2);
    EXPECT_EQ(bill.cell(1, amount).number(), -270) << "the amount follows";
    EXPECT_EQ(bill.cell(2, price).number(), 0) << "an item without stock is priced 0";
    EXPECT_EQ(bill.cell(2, amount).number(), 0);
}

TEST_F(StocktakeRules, OtherKindsKeepAPriceTypedAndPriceAnImportedItemAsATypedOne)
{
    EXPECT_TRUE(Bills::billKind(Testing::Stocktake).pricesAtBookCost);
    for (const Bills::BillKind &kind : Bills::billKinds()) {
        if (kind.type != Testing::Stocktake) {
            EXPECT_FALSE(kind.pricesAtBookCost) << kind.type;
        }
    }
    const Result<Bills::BillLayout> layout = Bills::readEntryLayout(m_db, Testing::Transfer);
    ASSERT_TRUE(layout.ok()) << qPrintable(layout.error());
    Bills::BillModel transfer(*layout);
    transfer.setRowCount(2);
    const int price = transfer.layout().roleColumn(Price);
    ASSERT_GT(price, 0);
    const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.007"_s, MainWarehouse);
    ASSERT_TRUE(found.ok() && found->has_value());
    transfer.setCell(0, price, Bills::BillCell::number(30));
    transfer.takeItem(0, **found);
    EXPECT_EQ(transfer.cell(0, price).number(), 30);
    Bills::ItemInput input;
    input.item = **found;
    input.qty = 1;
    transfer.setItemInput(1, input);
    EXPECT_EQ(transfer.cell(1, price).number(), 25) << "the book cost: 10 worth 250 in the main warehouse";
}

// An amount typed against its quantity's sign takes the quantity's sign, so that the price worked
// out from it is the cost of the gain or loss and never below zero.
TEST_F(StocktakeRules, ATypedAmountTakesTheSignOfItsQuantity)
{
    struct Case
    {
        double qty;
        double amount;
        double keptAmount;
        double price;
    };
    const Case cases[] = {
        {-5, 500, -500, 100}, {-5, -500, -500, 100},
        {4, -30, 30, 7.5},    {-3, 75, -75, 25}, // the book cost itself: only the sign changes
        {-3, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.qty << " " << c.amount);
        Bills::BillModel bill = count({{u"01.007"_s, c.qty}});
        const int amount = bill.layout().roleColumn(Amount);
        bill.setCell(0, amount, Bills::BillCell::number(c.amount));
        bill.priceFromAmount(0);
        EXPECT_EQ(bill.cell(0, amount).number(), c.keptAmount);
        EXPECT_EQ(bill.cell(0, bill.layout().roleColumn(Price)).number(), c.price);
        Bills::BillContext context{Stocktake};
        const Result<Bills::SavedBill> saved = save(bill, context);
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
        EXPECT_EQ(value(u"SELECT famount FROM icstockbillentry WHERE finterid = ?"_s, {saved->interId}).toDouble(), c.keptAmount);
        EXPECT_GE(value(u"SELECT fprice FROM icstockbillentry WHERE finterid = ?"_s, {saved->interId}).toDouble(), 0);
    }
}

// A current-stock row driven below zero can hold a negative quantity with a positive amount; its
// quotient is no cost, and a stocktake line of that item is priced 0, never below zero.
TEST_F(StocktakeRules, AStockRowOfOppositeSignsGivesNoCost)
{
    exec(u"UPDATE tblTimeStock SET fqty = -3, famount = 100 WHERE fitemid = 7"_s);
    Bills::BillModel bill = count({{u"01.007"_s, 3}});
    EXPECT_EQ(bill.cell(0, bill.layout().roleColumn(Price)).number(), 0);
    Bills::BillContext context{Stocktake};
    ASSERT_TRUE(save(bill, context).ok());
    EXPECT_EQ(stock(7), std::make_pair(0.0, 100.0));
}

// A stocktake is never saved red, whether the layout marks its quantity and amount red or not: its
// lines carry their sign, and a red one would show as a reversal. The entry's model, a draft handed
// to the engine and a change of a bill already stored red are refused alike, and nothing moves.
TEST_F(StocktakeRules, ARedStocktakeIsRefusedAndMovesNoStock)
{
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
    for (const bool redColumns : {false, true}) {
        SCOPED_TRACE(redColumns ? "quantity and amount marked red" : "no column marked red");
        exec(u"UPDATE tblBillInfoEntry SET fIsRed = ? WHERE ftypeid = 5 AND fSystemTypeId IN (5, 9)"_s, {redColumns ? 1 : 0});
        const QString before = snapshot();

        Bills::BillModel bill = count({{u"01.007"_s, 2}});
        bill.setRed(true);
        Bills::BillContext context{Stocktake};
        const Result<Bills::SavedBill> typed = save(bill, context);
        EXPECT_EQ(Testing::refusalOf(typed), Bills::BillRefusal::RedRefused);
        EXPECT_EQ(typed.error(), u"盘点单不能录入红字：盘盈录正数，盘亏或冲回盘盈录负数！"_s);

        Bills::BillDraft draft = Testing::billDraft(Stocktake, MainWarehouse, 0, {{7, -2, -50}});
        draft.rob = 1;
        EXPECT_EQ(Testing::refusalOf(m_engine->insertBill(draft, Testing::saveOptions())), Bills::BillRefusal::RedRefused);

        EXPECT_EQ(snapshot(), before) << "nothing stored, no stock moved";
        EXPECT_EQ(stock(7), std::make_pair(10.0, 250.0));
        EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    }
}

// A stocktake stored red (before red ones were refused) moved stock by its lines as stored. It opens
// showing them so, is checked, cancelled and deleted as stored, is not saved again as a red bill, and
// a copy of it is a blue stocktake of the same lines; current stock stays a rebuild throughout.
TEST_F(StocktakeRules, AStocktakeStoredRedReadsAsStoredAndIsCopiedBlue)
{
    exec(u"INSERT INTO tblStockbal (fyear, fperiod, ftypeid, fstockid, fitemid, fqty, famount) "
         "SELECT 2024, 1, 0, fstockid, fitemid, fqty, famount FROM tblTimeStock"_s);
    Bills::BillModel bill = count({{u"01.007"_s, 5}, {u"01.008"_s, -3}});
    Bills::BillContext stored{Stocktake};
    ASSERT_TRUE(save(bill, stored).ok());
    exec(u"UPDATE icstockbill SET frob = 1 WHERE finterid = ?"_s, {stored.billId});
    ASSERT_EQ(stock(7), std::make_pair(15.0, 375.0));
    ASSERT_EQ(stock(8), std::make_pair(1.0, 135.0));
    ASSERT_TRUE(Testing::stockIsARebuild(m_db));

    Bills::BillModel loaded = model();
    stored.mode = Bills::BillMode::Modify;
    ASSERT_TRUE(loaded.load(m_db, stored).ok());
    EXPECT_TRUE(loaded.isRed());
    EXPECT_EQ(loaded.cell(0, 5).number(), 5);
    EXPECT_EQ(loaded.cell(1, 5).number(), -3);
    EXPECT_EQ(loaded.cell(1, 7).number(), -405);

    const QString before = snapshot();
    loaded.setCell(0, 5, Bills::BillCell::number(6));
    loaded.setCell(0, 7, Bills::BillCell::number(150));
    EXPECT_EQ(Testing::refusalOf(save(loaded, stored)), Bills::BillRefusal::RedRefused);
    EXPECT_EQ(snapshot(), before) << "the stored red bill and its stock as they were";

    ASSERT_TRUE(loaded.load(m_db, stored).ok());
    Bills::BillContext copy{Stocktake};
    ASSERT_TRUE(loaded.startCopy(m_db, QDate(2024, 3, 6), u"管理员"_s, Testing::saveOptions(), false, false).ok());
    EXPECT_FALSE(loaded.isRed());
    const Result<Bills::SavedBill> copied = save(loaded, copy);
    ASSERT_TRUE(copied.ok()) << qPrintable(copied.error());
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT frob FROM icstockbill WHERE finterid = ?"_s, {copied->interId}), u"0"_s);
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fqty, famount FROM icstockbillentry WHERE finterid = ? ORDER BY forderid"_s,
                                {copied->interId}),
              u"5.0|125.0,-3.0|-405.0"_s);
    EXPECT_EQ(stock(7), std::make_pair(20.0, 500.0)) << "the copy moves stock as the stored bill did";
    EXPECT_EQ(stock(8), std::make_pair(-2.0, -270.0));
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));

    ASSERT_TRUE(m_engine->checkBill({stored.billId}, 1).ok());
    ASSERT_TRUE(m_engine->unCheckBill({stored.billId}).ok());
    ASSERT_TRUE(m_engine->cancelBill({stored.billId}).ok());
    EXPECT_EQ(stock(7), std::make_pair(15.0, 375.0)) << "the red bill's lines taken back as stored";
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
    // The restore takes cement below zero again (its loss): kept, as the save kept it.
    ASSERT_TRUE(m_engine->unCancelBill({stored.billId}, nullptr, Testing::saveOptions(), Testing::keepTheBill).ok());
    ASSERT_TRUE(m_engine->deleteBill({stored.billId}).ok());
    EXPECT_EQ(stock(7), std::make_pair(15.0, 375.0));
    EXPECT_EQ(stock(8), std::make_pair(1.0, 135.0));
    EXPECT_TRUE(Testing::stockIsARebuild(m_db));
}

// Which line columns take negative numbers: quantity and amount carry the sign of a gain or a loss;
// the price (a cost) and the further number columns (roles 7, 8 and 10) stay at 0 or above.
struct BoundCase
{
    const char *name;
    int role;
    bool nonNegative;
};

class StocktakeBounds : public StocktakeRules, public ::testing::WithParamInterface<BoundCase>
{ };

TEST_P(StocktakeBounds, OnlyQuantityAndAmountTakeASign)
{
    exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fSystemTypeId, fIsInsert) VALUES "
         "(5, 10, '税额', 'famountTax', 2, 7, 1), (5, 11, '比率', '', 2, 8, 0), (5, 12, '其他', '', 2, 10, 0)"_s);
    Bills::BillModel bill = count({{u"01.007"_s, -3}});
    const int column = bill.layout().roleColumn(GetParam().role);
    ASSERT_GT(column, 0);
    EXPECT_EQ(bill.layout().column(column).nonNegative, GetParam().nonNegative);

    bill.setCell(0, column, Bills::BillCell::number(-1.5));
    if (GetParam().role == Bills::Role::Amount)
        bill.setCell(0, bill.layout().roleColumn(Qty), Bills::BillCell::number(-1));
    const Result<Bills::BillDraft> made = bill.makeDraft();
    const bool stored = bill.layout().storedColumns().contains(column);
    EXPECT_EQ(Testing::refusalOf(made) == Bills::BillRefusal::InvalidCell, stored && GetParam().nonNegative)
        << qPrintable(made.error());
}

INSTANTIATE_TEST_SUITE_P(Roles, StocktakeBounds,
                         ::testing::Values(BoundCase{"quantity", Qty, false}, BoundCase{"price", Price, true},
                                           BoundCase{"amount", Amount, false},
                                           BoundCase{"priceWithTax", Bills::Role::PriceWithTax, true},
                                           BoundCase{"rate", Bills::Role::Rate, true},
                                           BoundCase{"amountWithTax", Bills::Role::AmountWithTax, true}),
                         [](const ::testing::TestParamInfo<BoundCase> &info) { return std::string(info.param.name); });

// The amount formula is quantity × price by role; a layout without one of them builds without it.
struct FormulaCase
{
    const char *name;
    QString change;
    QString formula;
};

class StocktakeFormula : public StocktakeRules, public ::testing::WithParamInterface<FormulaCase>
{ };

TEST_P(StocktakeFormula, IsBuiltFromTheRolesOnly)
{
    exec(u"UPDATE tblBillInfoEntry SET fFormula = '' WHERE ftypeid = 5"_s);
    if (!GetParam().change.isEmpty())
        exec(GetParam().change);
    const Result<Bills::BillLayout> layout = Bills::readEntryLayout(m_db, Stocktake);
    ASSERT_TRUE(layout.ok()) << qPrintable(layout.error());
    const int amount = layout->roleColumn(Amount);
    ASSERT_GT(amount, 0);
    EXPECT_EQ(layout->column(amount).formula, GetParam().formula);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, StocktakeFormula,
    ::testing::Values(
        FormulaCase{"standard", QString(), u"E#*F#"_s},
        FormulaCase{"swapped_columns", u"UPDATE tblBillInfoEntry SET fCol = 11 - fCol WHERE ftypeid = 5 AND fCol IN (5, 6)"_s,
                    u"F#*E#"_s},
        FormulaCase{"without_price", u"UPDATE tblBillInfoEntry SET fSystemTypeId = NULL WHERE ftypeid = 5 AND fCol = 6"_s,
                    QString()},
        FormulaCase{"without_quantity",
                    u"UPDATE tblBillInfoEntry SET fSystemTypeId = 0 WHERE ftypeid = 5 AND fSystemTypeId = 5"_s, QString()}),
    [](const ::testing::TestParamInfo<FormulaCase> &info) { return std::string(info.param.name); });

// The book cost a stocktake line is priced at: amount ÷ quantity of one stock row of the item, the
// row at the counted warehouse when there is one.
struct CostCase
{
    const char *name;
    QString rows; // tblTimeStock rows of item 9
    double cost;
};

class StocktakeBookCost : public StocktakeRules, public ::testing::WithParamInterface<CostCase>
{ };

TEST_P(StocktakeBookCost, IsAmountOverQuantityOfOneStockRow)
{
    if (!GetParam().rows.isEmpty())
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES "_s + GetParam().rows);
    const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, u"01.009"_s, MainWarehouse);
    ASSERT_TRUE(found.ok() && found->has_value());
    EXPECT_DOUBLE_EQ((*found)->bookCost, GetParam().cost);
}

INSTANTIATE_TEST_SUITE_P(Rows, StocktakeBookCost,
                         ::testing::Values(CostCase{"no_row", QString(), 0.0},
                                           CostCase{"at_the_counted_warehouse", u"(9, 300, 1, 7), (9, 200, 4, 50)"_s, 12.5},
                                           CostCase{"else_the_lowest_warehouse", u"(9, 320, 1, 7), (9, 310, 2, 10)"_s, 5.0},
                                           CostCase{"quantity_0", u"(9, 200, 0, 30)"_s, 0.0},
                                           CostCase{"both_negative", u"(9, 200, -4, -50)"_s, 12.5}),
                         [](const ::testing::TestParamInfo<CostCase> &info) { return std::string(info.param.name); });

} // namespace
