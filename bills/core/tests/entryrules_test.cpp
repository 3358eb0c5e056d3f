// The rules of typing a bill that the entry window calls: search lists, items handed over, the item
// cell's look-up and refusal, the amount that sets the price, new and copied bills.

#include "bills/core/billmodel.h"
#include "bills/core/codelookup.h"
#include "bills/core/codesearch.h"
#include "bills/core/entrylayout.h"
#include "bills/core/tests/billfixtures.h"
#include "common/session/session.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using Bills::Role::Amount;
using Bills::Role::ItemCode;
using Bills::Role::Price;
using Bills::Role::Qty;

// Seeds the records that the rules are checked against, and offers short ways to an entry model,
// an item found by its code, and the codes of a search result. The expected prices below come from
// the stock rows set here: item 7 costs 100 / 10 = 10 in warehouse 200 and 30 / 2 = 15 in
// warehouse 201, item 8 costs 10 / 3 in warehouse 200, and item 9 has no stock. A change to these
// rows changes figures in many tests.
class EntryRules : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the rows below are added to what it lays down: the
        // searches also expect warehouses 001 and 002, which are not inserted here.
        Testing::EngineTest::SetUp();
        session().userType = 1;
        // Record 202 is no detail and 203 is locked, yet both hold a "0" in their code, so a
        // warehouse search for "0" has something to leave out. Item 9's lock is NULL and must
        // count as not locked. The percent sign and the quote in the item names are there for the
        // search tests.
        exec(
            u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail, fislock) VALUES "
            "(202, '01', '仓库类', 4, 0, 0), "
            "(203, '003', '旧库 01', 4, 1, 1), "
            "(7, '01.007', '螺纹钢', 3, 1, 0), (8, '01.008', '水泥 100%', 3, 1, 0), (9, '02.001', 'O''Neil 钢丝', 3, 1, NULL)"_s);
        // Item 7 names item 8 in fH, which is read back as a record of its own when items are
        // handed over. Item 9's NULL model and unit must come out as empty text.
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fA, fD, fH) VALUES "
             "(7, '01.007', '螺纹钢', 'HRB400', '吨', '甲', 2.5, 8), (8, '01.008', '水泥 100%', 'P.O 42.5', '袋', '', 0, 0), "
             "(9, '02.001', 'O''Neil 钢丝', NULL, NULL, '', 0, 0)"_s);
        // K2 is the entry whose name holds an underscore, and K3 belongs to class 7, so a listing
        // of class 6 must leave it out.
        exec(u"INSERT INTO tblSubType (fitemid, fnumber, fname, fitemclassid) VALUES (61, 'K1', '公斤', 6), (62, 'K2', '吨_1', "
             u"6), "
             "(63, 'K3', '袋', 7)"_s);
        // Item 7 lies in two warehouses at different costs, so a price tells which stock row it
        // was taken from.
        exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) "
             "VALUES (7, 200, 10, 100), (7, 201, 2, 30), (8, 200, 3, 10)"_s);
    }
    Bills::BillModel model(int type = Testing::Transfer) { return entryModel(type); }
    // Finds an item of class 3 by its code, as the item cell does. The warehouse decides which
    // stock row gives the book cost; without one, item 7 comes at 10, its cost in warehouse 200,
    // not at 130 / 12 over both. A look-up that fails marks the test as failed and gives an empty
    // record, so nothing is read from a missing value.
    Bills::CodeRecord item(const QString &code, const QVariant &warehouse = QVariant())
    {
        const auto found = Bills::checkItemNumber(m_db, Bills::CodeKind::ClassRecord, 3, code, warehouse);
        EXPECT_TRUE(found.ok() && found->has_value()) << qPrintable(code);
        return found.ok() && found->has_value() ? **found : Bills::CodeRecord();
    }
    // Keeps the order of the matches, so comparing the lists checks the sorting as well as the
    // choice.
    QStringList numbers(const QList<Bills::CodeMatch> &matches)
    {
        QStringList list;
        for (const Bills::CodeMatch &match : matches)
            list.append(match.record.code);
        return list;
    }
};

// Letters count like a spreadsheet's, with no zero digit: 27 is 1 * 26 + 1, hence AA, and 53 is 2
// * 26 + 1, hence BA.
TEST_F(EntryRules, FormulasNameColumnsPastZ)
{
    EXPECT_EQ(Bills::BillLayout::columnLetters(1), u"A"_s);
    EXPECT_EQ(Bills::BillLayout::columnLetters(26), u"Z"_s);
    EXPECT_EQ(Bills::BillLayout::columnLetters(27), u"AA"_s);
    EXPECT_EQ(Bills::BillLayout::columnLetters(53), u"BA"_s);
    // Quantity and price moved to columns 27 and 28 of a layout of 30 columns.
    exec(u"UPDATE tblBillInfoEntry SET fCol = fCol + 100 WHERE ftypeid = 9"_s);
    // The old definitions were moved up by 100 first, so the new columns 1 to 30 can be told from
    // them and the old ones deleted afterwards by their number.
    for (int c = 1; c <= 30; ++c) {
        // Columns without a role store NULL, not 0. Column 29 is the one whose formula is checked.
        const int role = c == 27 ? 5 : c == 28 ? 6 : c == 29 ? 9 : 0;
        exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fSystemTypeId, fIsInsert) "
             "VALUES (9, ?, ?, ?, 2, ?, 0)"_s,
             {c, u"列%1"_s.arg(c), u"f%1"_s.arg(c), role == 0 ? QVariant() : QVariant(role)});
    }
    exec(u"DELETE FROM tblBillInfoEntry WHERE ftypeid = 9 AND fCol > 100"_s);
    const Result<Bills::BillLayout> layout = Bills::readEntryLayout(m_db, Testing::Transfer);
    ASSERT_TRUE(layout.ok());
    // The formula is built from where the two roles stand: column 27 is AA and column 28 is AB.
    // Letters fixed for the usual positions, or stopping at Z, would fail here.
    EXPECT_EQ(layout->column(29).formula, u"AA#*AB#"_s);
}

// Columns count from 1, which is why roleColumn can answer 0 for a role that the layout does not
// have. Callers must test for 0 before using the answer as a column.
TEST_F(EntryRules, ALayoutWithoutDefinitionsHasOnlyTheSpareColumns)
{
    const Bills::BillLayout layout = Bills::BillLayout::empty(Testing::Transfer);
    EXPECT_EQ(layout.billType(), Testing::Transfer);
    EXPECT_TRUE(layout.headerFields().isEmpty());
    ASSERT_EQ(layout.columnCount(), 5);
    for (int c = 1; c <= 5; ++c) {
        EXPECT_TRUE(layout.column(c).spare);
        EXPECT_FALSE(layout.column(c).visible);
    }
    EXPECT_EQ(layout.roleColumn(ItemCode), 0);
}

TEST_F(EntryRules, SearchListsOfferDetailsThatAreNotLockedInCodeOrder)
{
    // Four warehouses hold a "0" in their code: 001, 002, 01 and 003. The last two drop out as a
    // category and a locked record.
    auto found = Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 4, u"0"_s);
    ASSERT_TRUE(found.ok()) << qPrintable(found.error());
    EXPECT_EQ(numbers(*found), (QStringList{u"001"_s, u"002"_s})) << "no category, no locked warehouse";
    found = Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 4, u"工地"_s);
    EXPECT_EQ(numbers(*found), QStringList{u"002"_s}) << "names match too";
    found = Bills::searchCodes(m_db, Bills::CodeKind::ListEntry, 6, QString());
    EXPECT_EQ(numbers(*found), (QStringList{u"K1"_s, u"K2"_s})) << "an empty text lists the class";
    EXPECT_EQ(found->at(1).record.name, u"吨_1"_s);

    // Quotes and pattern characters stand for themselves.
    EXPECT_EQ(numbers(*Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 3, u"100%"_s)), QStringList{u"01.008"_s});
    EXPECT_EQ(numbers(*Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 3, u"O'Neil"_s)), QStringList{u"02.001"_s});
    // Taken as a pattern, an underscore would match any character and so bring K1 as well.
    EXPECT_EQ(numbers(*Bills::searchCodes(m_db, Bills::CodeKind::ListEntry, 6, u"_"_s)), QStringList{u"K2"_s});
    // Taken as a pattern, this would match every item; taken as text, it matches none, since no
    // name or code holds two percent signs in a row.
    EXPECT_TRUE(Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 3, u"%%"_s)->isEmpty());

    // The codes go in backwards, from 939 down to 900, so neither the order of insertion nor that
    // of the ids can pass for code order.
    for (int i = 0; i < 40; ++i)
        exec(u"INSERT INTO tblItem (fnumber, fname, fitemclassid, fisdetail) VALUES (?, '配件', 3, 1)"_s,
             {u"9%1"_s.arg(39 - i, 2, 10, QChar(u'0'))});
    found = Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 3, u"配件"_s);
    // Getting 900 to 929 out of 40 matches shows that the list is sorted before it is cut off.
    // Cutting first would keep the rows inserted first, 939 downwards.
    ASSERT_EQ(found->size(), Bills::SearchLimit);
    EXPECT_EQ(found->first().record.code, u"900"_s);
    EXPECT_EQ(found->last().record.code, u"929"_s);
}

TEST_F(EntryRules, ItemsComeWithTheirStockOverEveryWarehouse)
{
    // The stock of item 7 is added up over both warehouses: 10 + 2 = 12 and 100 + 30 = 130, so the
    // price is 130 / 12, given as 10.833. Item 9 has no stock row and must still be listed, with
    // zeros and no division by its quantity.
    const auto found = Bills::searchCodes(m_db, Bills::CodeKind::ClassRecord, 3, u"0"_s, 1, 3);
    ASSERT_TRUE(found.ok());
    ASSERT_EQ(found->size(), 3);
    const Bills::CodeMatch &steel = found->at(0);
    EXPECT_EQ(steel.model, u"HRB400"_s);
    EXPECT_EQ(steel.unit, u"吨"_s);
    EXPECT_DOUBLE_EQ(steel.qty, 12);
    EXPECT_DOUBLE_EQ(steel.amount, 130);
    EXPECT_DOUBLE_EQ(steel.price, 10.833) << "amount / quantity to the price decimals";
    EXPECT_DOUBLE_EQ(found->at(1).price, 3.333);
    const Bills::CodeMatch &wire = found->at(2);
    EXPECT_EQ(wire.model, QString());
    EXPECT_EQ(wire.qty, 0);
    EXPECT_EQ(wire.price, 0) << "no stock, no price";
}

TEST_F(EntryRules, ItemsHandedOverComeInTheOrderTheyWereGathered)
{
    // Written out of order on purpose: the rows must come back by fEntryId, with NULL ahead of 1
    // and 2. User 2's row must not reach user 1.
    exec(u"INSERT INTO tblItemInput (fuserid, fitemid, fqty, fEntryId) "
         "VALUES (1, 8, 4, 2), (1, 7, 1.5, 1), (2, 9, 9, 1), (1, 9, 2, NULL)"_s);
    const auto rows = Bills::readItemInput(m_db, u"1"_s);
    ASSERT_TRUE(rows.ok()) << qPrintable(rows.error());
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).item.record.code, u"02.001"_s) << "the parts of an assembly first";
    EXPECT_EQ(rows->at(1).item.record.id, 7);
    // The handed-over item carries the record that its fH names, looked up from id 8 to its code,
    // and not the bare id.
    EXPECT_EQ(rows->at(1).item.fieldH.code, u"01.008"_s);
    EXPECT_DOUBLE_EQ(rows->at(1).qty, 1.5);
    EXPECT_EQ(rows->at(2).item.record.name, u"水泥 100%"_s);

    Bills::BillModel bill = model();
    bill.setRowCount(2);
    // A price is put in beforehand because an empty cell could not show that the handed-over row
    // leaves the price alone.
    bill.setCell(0, bill.layout().roleColumn(Price), Bills::BillCell::number(9));
    bill.setItemInput(0, rows->at(1));
    EXPECT_EQ(bill.cell(0, 1).text(), u"01.007"_s);
    EXPECT_EQ(bill.cell(0, 1).record.id, 7);
    EXPECT_EQ(bill.cell(0, 2).text(), u"螺纹钢"_s);
    EXPECT_EQ(bill.cell(0, bill.layout().roleColumn(Qty)).number(), 1.5);
    EXPECT_EQ(bill.cell(0, bill.layout().roleColumn(Price)).number(), 9) << "no price is set";
}

// takeItem treats a price of 0 like an empty cell and fills it, while a price such as 12.5 stays.
// The cost goes in unrounded: 10 / 3 is compared exactly, unlike the search list, which shows
// 3.333.
TEST_F(EntryRules, AnItemFoundByItsCodeBringsItsBookCostOnlyIntoAnEmptyPrice)
{
    Bills::BillModel bill = model();
    bill.setRowCount(3);
    const int price = bill.layout().roleColumn(Price);
    bill.takeItem(0, item(u"01.007"_s, 201));
    EXPECT_EQ(bill.cell(0, 4).text(), u"吨"_s);
    EXPECT_EQ(bill.cell(0, price).number(), 15) << "the stock row of the warehouse asked for";
    bill.setCell(1, price, Bills::BillCell::number(0));
    bill.takeItem(1, item(u"01.008"_s));
    EXPECT_EQ(bill.cell(1, price).number(), 10.0 / 3) << "the whole book cost";
    bill.setCell(2, price, Bills::BillCell::number(12.5));
    bill.takeItem(2, item(u"01.008"_s));
    EXPECT_EQ(bill.cell(2, price).number(), 12.5);
}

// The item cell left with the line's own item changes no figure of it; another item prices the line,
// and so does one the item picker hands over, as one typed; the amount follows the price.
TEST_F(EntryRules, OnlyAnItemNewToTheLinePricesItAndTheAmountFollows)
{
    Bills::BillModel bill = model();
    bill.setRowCount(2);
    const int qty = bill.layout().roleColumn(Qty);
    const int price = bill.layout().roleColumn(Price);
    const int amount = bill.layout().roleColumn(Amount);
    // Quantity, price and amount as one text, in which an empty cell leaves its place blank:
    // "3/0/" has a price of 0 and no amount at all, which a comparison of numbers could confuse.
    const auto figures = [&](int row) {
        return QStringList{Testing::cellText(bill.cell(row, qty)), Testing::cellText(bill.cell(row, price)),
                           Testing::cellText(bill.cell(row, amount))}
            .join(u'/');
    };

    // Steel whose emptied amount made its price 0.
    bill.takeItem(0, item(u"01.007"_s, 200));
    bill.setCell(0, qty, Bills::BillCell::number(3));
    bill.setCell(0, price, Bills::BillCell::number(0));
    bill.setCell(0, amount, Bills::BillCell());
    // The line already holds this item, so the call must change nothing, although a price of 0
    // would be filled for an item new to the line.
    bill.takeItem(0, item(u"01.007"_s, 200));
    EXPECT_EQ(figures(0), u"3/0/"_s);
    // Another item prices the line at 10 / 3, and the amount is worked out again as 3 * 10 / 3 =
    // 10. The price text shows 15 digits.
    bill.takeItem(0, item(u"01.008"_s, 200));
    EXPECT_EQ(figures(0), u"3/3.33333333333333/10"_s);

    Bills::ItemInput input;
    input.item = item(u"01.007"_s, 200);
    input.qty = 4;
    // The quantity comes with the item, so price and amount are both set in this one call: 4 * 10
    // = 40.
    bill.setItemInput(1, input);
    EXPECT_EQ(figures(1), u"4/10/40"_s) << "a transfer's picker prices at the book cost";
    bill.setCell(1, price, Bills::BillCell::number(0));
    bill.setCell(1, amount, Bills::BillCell::number(0));
    bill.takeItem(1, item(u"01.007"_s, 200));
    EXPECT_EQ(figures(1), u"4/0/0"_s) << "its item cell left changes nothing";
}

// Where each line's price came from, as the draft stores it: 1 only for a price somebody typed (or
// worked out from a typed amount); a price the program filled in, or an empty price cell, which
// nobody typed, is 0, so that a copy or another warehouse prices the line again.
TEST_F(EntryRules, OnlyATypedPriceIsStoredAsKept)
{
    // Both kinds must store the same marks although their prices come from different places: a
    // transfer fills in the book cost, while a receipt with its parameter off fills in nothing.
    const struct
    {
        int billType;
        const char *name;
    } kinds[] = {{Testing::Transfer, "transfer"}, {Testing::Receipt, "receipt"}};
    for (const auto &kind : kinds) {
        SCOPED_TRACE(kind.name);
        Bills::BillModel bill = model(kind.billType);
        const Bills::ItemPricing pricing{Bills::billKind(kind.billType).itemPrice, false};
        bill.setRowCount(4);
        const int qty = bill.layout().roleColumn(Qty);
        const int price = bill.layout().roleColumn(Price);
        const int amount = bill.layout().roleColumn(Amount);
        Bills::ItemInput input;
        input.item = item(u"01.007"_s, 200);
        input.qty = 2;
        bill.setItemInput(0, input, pricing); // the book cost, or no price for a receipt without gFPrice1
        bill.takeItem(1, item(u"01.007"_s, 200), pricing);
        bill.setCell(1, qty, Bills::BillCell::number(3));
        bill.setCell(1, price, Bills::BillCell::number(12)); // typed
        bill.takeItem(2, item(u"01.008"_s, 200), pricing);
        bill.setCell(2, qty, Bills::BillCell::number(4));
        bill.setCell(2, amount, Bills::BillCell::number(50)); // typed: the price is worked out
        // The typed amount gives 50 / 4 = 12.5, and from then on the price counts as typed.
        ASSERT_TRUE(bill.priceFromAmount(2));
        bill.takeItem(3, item(u"01.008"_s, 200), pricing);
        bill.setCell(3, qty, Bills::BillCell::number(1));
        bill.setCell(3, price, Bills::BillCell()); // emptied
        const Result<Bills::BillDraft> draft = bill.makeDraft();
        ASSERT_TRUE(draft.ok()) << qPrintable(draft.error());
        // The values of a line stand in the order of lineColumns, so the column is found by name.
        // indexOf gives -1 for a missing name, which must be caught before it is used as an index.
        const qsizetype kept = draft->lineColumns.indexOf(u"fPriceKept"_s);
        ASSERT_GE(kept, 0);
        QList<int> keptByLine;
        for (const Bills::BillLine &line : draft->lines)
            keptByLine.append(line.values.at(kept).toInt());
        // In line order: filled in by the program or left empty, typed, worked out from a typed
        // amount, and emptied. An emptied price must not count as typed, although a cell was
        // changed by hand.
        EXPECT_EQ(keptByLine, (QList<int>{0, 1, 1, 0}));
    }
}

// A price the program filled in remembers what it was taken from and follows it: another item
// prices the line again, and so do another warehouse the goods leave and another colour
// (retakeBookCosts), the amount following; a price typed, or worked out from a typed amount, stays.
TEST_F(EntryRules, AFilledPriceFollowsWhatItWasTakenFromAndATypedOneStays)
{
    Bills::BillModel bill = model();
    bill.setRowCount(4);
    // outgoingWarehouse depends on both fields: the goods leave fstockid2 on an ordinary transfer
    // and fstockid1 on a red one.
    const int sending = bill.layout().headerFieldIndex(u"fstockid2"_s);
    const int receiving = bill.layout().headerFieldIndex(u"fstockid1"_s);
    bill.setHeaderRecord(sending, {200, u"001"_s, u"主仓库"_s});
    bill.setHeaderRecord(receiving, {201, u"002"_s, u"工地仓库"_s});
    const int qty = bill.layout().roleColumn(Qty);
    const int price = bill.layout().roleColumn(Price);
    const int amount = bill.layout().roleColumn(Amount);
    const auto figures = [&](int row) -> QString {
        return Testing::cellText(bill.cell(row, price)) + u'/' + Testing::cellText(bill.cell(row, amount));
    };
    // Gives the rows that were priced again. A failure gives the row -1, which equals none of the
    // expected lists, so it cannot pass for "nothing changed".
    const auto retaken = [&] {
        const Result<QList<int>> rows = bill.retakeBookCosts(m_db);
        EXPECT_TRUE(rows.ok()) << qPrintable(rows.error());
        return rows.ok() ? *rows : QList<int>{-1};
    };

    // Cement's cost, then steel typed over it; steel with a typed price; steel whose amount was typed.
    bill.setCell(0, qty, Bills::BillCell::number(3));
    bill.takeItem(0, item(u"01.008"_s, bill.outgoingWarehouse()));
    EXPECT_EQ(figures(0), u"3.33333333333333/10"_s);
    // The price cell is not empty here, and is replaced all the same because the program filled it
    // in. In row 1 the same step leaves the 12 that was typed.
    bill.takeItem(0, item(u"01.007"_s, bill.outgoingWarehouse()));
    EXPECT_EQ(figures(0), u"10/30"_s) << "the filled price follows the item";
    bill.setCell(1, qty, Bills::BillCell::number(2));
    bill.setCell(1, price, Bills::BillCell::number(12));
    bill.takeItem(1, item(u"01.007"_s, bill.outgoingWarehouse()));
    EXPECT_EQ(figures(1), u"12/24"_s);
    bill.setCell(2, qty, Bills::BillCell::number(4));
    bill.takeItem(2, item(u"01.007"_s, bill.outgoingWarehouse()));
    // The typed amount overrides the filled price of 10: 60 / 4 = 15. That makes it a typed price,
    // which the later changes of warehouse must not touch.
    bill.setCell(2, amount, Bills::BillCell::number(60));
    ASSERT_TRUE(bill.priceFromAmount(2));
    EXPECT_EQ(figures(2), u"15/60"_s);
    EXPECT_EQ(retaken(), QList<int>()) << "nothing it was taken from changed";

    // The goods leave the site now, and then, the bill red, the main warehouse it receives into.
    bill.setHeaderRecord(sending, {201, u"002"_s, u"工地仓库"_s});
    bill.setHeaderRecord(receiving, {200, u"001"_s, u"主仓库"_s});
    // Row 0 now takes the cost of warehouse 201, 30 / 2 = 15, and its amount becomes 3 * 15 = 45.
    EXPECT_EQ(retaken(), QList<int>{0});
    EXPECT_EQ(figures(0), u"15/45"_s);
    bill.setRed(true);
    bill.setHeaderRecord(receiving, {201, u"002"_s, u"工地仓库"_s});
    // Row 0 is named again although its price is still 15, so the list tells which lines were
    // priced again, not which figures differ.
    EXPECT_EQ(retaken(), QList<int>{0});
    EXPECT_EQ(figures(0), u"15/45"_s) << "a red transfer's goods leave its receiving warehouse";
    bill.setHeaderRecord(receiving, {200, u"001"_s, u"主仓库"_s});
    EXPECT_EQ(retaken(), QList<int>{0});
    EXPECT_EQ(figures(0), u"10/30"_s);
    EXPECT_EQ(figures(1), u"12/24"_s) << "a typed price stays";
    EXPECT_EQ(figures(2), u"15/60"_s) << "a price worked out from a typed amount stays";
    // Asking a second time finds nothing to do: each retaking also records what the price was now
    // taken from.
    EXPECT_EQ(retaken(), QList<int>());
}

TEST_F(EntryRules, AReceiptTakesThePurchasePriceOnlyUnderItsParameter)
{
    exec(u"UPDATE icitem SET fInPrice = 3900 WHERE fitemid = 7"_s);
    const Bills::BillKind &kind = Bills::billKind(Testing::Receipt);
    // The second value switches the purchase price on or off; the first says which price this kind
    // of bill uses.
    const Bills::ItemPricing on{kind.itemPrice, true};
    const Bills::ItemPricing off{kind.itemPrice, false};
    Bills::BillModel bill = model(Testing::Receipt);
    bill.setRowCount(4);
    const int price = bill.layout().roleColumn(Price);
    ASSERT_GT(price, 0);

    bill.takeItem(0, item(u"01.007"_s, 200), on);
    EXPECT_EQ(bill.cell(0, price).number(), 3900) << "the purchase price, not the book cost of 10";
    // Typed before the item is taken, so the item meets a price that is already there.
    bill.setCell(1, price, Bills::BillCell::number(12));
    bill.takeItem(1, item(u"01.007"_s), on);
    EXPECT_EQ(bill.cell(1, price).number(), 12) << "a price typed stays";
    bill.takeItem(2, item(u"01.007"_s, 200), off);
    EXPECT_TRUE(bill.cell(2, price).isEmpty()) << "without the parameter no price is set";

    Bills::ItemInput input;
    input.item = item(u"01.007"_s);
    input.qty = 2;
    // The same typed price as in row 1, but setItemInput replaces it where takeItem kept it. With
    // the parameter off it has no price to bring, and the 12 stays.
    bill.setCell(3, price, Bills::BillCell::number(12));
    bill.setItemInput(3, input, on);
    EXPECT_EQ(bill.cell(3, price).number(), 3900) << "an item handed over brings it whatever the cell held";
    bill.setCell(3, price, Bills::BillCell::number(12));
    bill.setItemInput(3, input, off);
    EXPECT_EQ(bill.cell(3, price).number(), 12);
}

TEST_F(EntryRules, EmptiedAndRefusedCodesClearTheirLine)
{
    Bills::BillModel bill = model();
    bill.setRowCount(1);
    bill.takeItem(0, item(u"01.007"_s));
    // Column 6, the price, is left out so that it keeps the book cost of 10 taken with the item.
    // The other cells get a 1, to show which of them are cleared.
    for (const int c : {5, 7, 8, 9, 10, 11})
        bill.setCell(0, c, Bills::BillCell::number(1));
    const int spare = bill.layout().columnCount() - 4;
    bill.setCell(0, spare, Bills::BillCell::text(u"备用"_s, {5, u"x"_s, u"备用"_s}));
    // A copy of the whole model, from which the later cases start again, since each call changes
    // the line.
    const Bills::BillModel filled = bill;

    // A refused code keeps its text for correction but loses its record, so the line no longer
    // names an item. Name, model, unit, price and spare cell go with it, while the quantity, the
    // amount and columns 8 and 9 stay.
    bill.refuseCode(0, 1);
    EXPECT_EQ(bill.cell(0, 1).text(), u"01.007"_s) << "the text typed stays";
    EXPECT_EQ(bill.cell(0, 1).record, Bills::RecordRef());
    for (const int c : {2, 3, 4, 6, spare})
        EXPECT_EQ(bill.cell(0, c).text(), QString()) << c;
    for (const int c : {5, 7, 8, 9})
        EXPECT_EQ(bill.cell(0, c).number(), 1) << c;

    bill = filled;
    // Emptying the code clears less than refusing it: the item's own cells go, but the price and
    // the spare cell stay.
    bill.clearCode(0, 1);
    for (const int c : {1, 2, 3, 4})
        EXPECT_EQ(bill.cell(0, c).text(), QString()) << c;
    EXPECT_EQ(bill.cell(0, 6).number(), 10) << "the price stays";
    EXPECT_EQ(bill.cell(0, spare).text(), u"备用"_s);
    bill = filled;
    bill.refuseCode(0, 9);
    EXPECT_EQ(bill.cell(0, 2).text(), u"螺纹钢"_s) << "only the item cell clears its line";
}

// Looks at the rows above the given one, not at the row itself, and gives -1 when all of them hold
// an item; row 0 has none above it. For row 4 both 2 and 3 are empty, and the topmost, 2, is the
// answer.
TEST_F(EntryRules, ALineNeedsEveryLineAboveIt)
{
    Bills::BillModel bill = model();
    bill.setRowCount(6);
    EXPECT_EQ(bill.firstRowWithoutItem(0), -1);
    EXPECT_EQ(bill.firstRowWithoutItem(1), 0);
    bill.takeItem(0, item(u"01.007"_s));
    bill.takeItem(1, item(u"01.008"_s));
    EXPECT_EQ(bill.firstRowWithoutItem(2), -1);
    EXPECT_EQ(bill.firstRowWithoutItem(4), 2);
}

// Typing an amount derives the price; quantity 4 and price 5 in every case.
struct AmountCase
{
    const char *name;
    Bills::BillCell qty;
    Bills::BillCell amount;
    // What priceFromAmount must return: true when it set the price, false when it left it alone.
    bool changed;
    // The price cell's text afterwards, compared as text so that the number of digits is checked
    // too.
    QString price;
};

// Built on EntryRules, so each case starts from a fresh set-up and a transfer model of its own.
class AmountToPrice : public EntryRules, public ::testing::WithParamInterface<AmountCase>
{ };

TEST_P(AmountToPrice, SetsThePriceFromTheAmount)
{
    const AmountCase &c = GetParam();
    Bills::BillModel bill = model();
    bill.setRowCount(1);
    // Columns 5, 6 and 7 are quantity, price and amount. Setting the amount does not move the
    // price by itself; the call to priceFromAmount does.
    bill.setCell(0, 5, c.qty);
    bill.setCell(0, 6, Bills::BillCell::number(5));
    bill.setCell(0, 7, c.amount);
    EXPECT_EQ(bill.priceFromAmount(0), c.changed);
    EXPECT_EQ(Testing::cellText(bill.cell(0, 6)), c.price);
}

const Bills::BillCell EmptyFigureCell;

// The price is amount / quantity, as in 30 / 4 = 7.5, but it is left alone when the amount already
// agrees with it to two decimals: 0.1234 * 5 = 0.617 rounds to 0.62, so 5 is not turned into
// 5.024. Without a quantity there is nothing to divide by and the price stays. An empty or blank
// amount counts as 0 and makes the price 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, AmountToPrice,
    ::testing::Values(
        AmountCase{"typed_amount", Bills::BillCell::number(4), Bills::BillCell::number(30), true, u"7.5"_s},
        AmountCase{"amount_already_quantity_times_price", Bills::BillCell::number(4), Bills::BillCell::number(20), false, u"5"_s},
        AmountCase{"amount_to_its_decimals", Bills::BillCell::number(0.1234), Bills::BillCell::number(0.62), false, u"5"_s},
        AmountCase{"fifteen_digits", Bills::BillCell::number(3), Bills::BillCell::number(10), true, u"3.33333333333333"_s},
        AmountCase{"no_quantity", EmptyFigureCell, Bills::BillCell::number(30), false, u"5"_s},
        AmountCase{"quantity_zero", Bills::BillCell::number(0), Bills::BillCell::number(30), false, u"5"_s},
        AmountCase{"amount_zero", Bills::BillCell::number(4), Bills::BillCell::number(0), true, u"0"_s},
        AmountCase{"an_emptied_amount_is_zero", Bills::BillCell::number(4), EmptyFigureCell, true, u"0"_s},
        AmountCase{"a_blank_amount_is_zero", Bills::BillCell::number(4), Bills::BillCell::text(u"  "_s), true, u"0"_s}),
    [](const ::testing::TestParamInfo<AmountCase> &info) { return std::string(info.param.name); });

TEST_F(EntryRules, ANewBillIsDatedFirstAndThenNumbered)
{
    // The number is made of the letters, the date as 241231, and the last number plus one padded
    // to three digits: 6 + 1 gives 007. The date must therefore be set before the number is drawn.
    exec(u"UPDATE tblMaxBillNo SET fPreLetter = 'DB年月日序号', fbillno = 6, flength = 3 WHERE ftypeid = 9"_s);
    Bills::BillModel bill = model();
    bill.setRowCount(4);
    // An item, the red mark and a header record are set first, so that startNew has something to
    // reset.
    bill.takeItem(0, item(u"01.007"_s));
    bill.setRed(true);
    bill.setHeaderRecord(0, {200, u"001"_s, u"主仓库"_s});
    ASSERT_TRUE(bill.startNew(m_db, QDate(2024, 12, 31), u"张三"_s, Testing::saveOptions()).ok());
    EXPECT_EQ(bill.billNo(), u"DB241231007"_s);
    EXPECT_EQ(bill.rowCount(), 4) << "the rows stay, emptied";
    EXPECT_EQ(bill.lineCount(), 0);
    EXPECT_FALSE(bill.isRed());
    EXPECT_FALSE(bill.headerValue(0).holdsRecord);
    EXPECT_EQ(bill.operatorName(), u"张三"_s);
    EXPECT_EQ(bill.date(), QDate(2024, 12, 31));
}

TEST_F(EntryRules, ACopyIsANewBillOfTodayThatKeepsWhatTheOptionsKeep)
{
    exec(u"UPDATE tblMaxBillNo SET fPreLetter = 'DB年月序号', fbillno = 6, flength = 3 WHERE ftypeid = 9"_s);
    Bills::BillModel bill = model();
    bill.setDate(QDate(2024, 3, 5));
    bill.setHeaderRecord(0, {200, u"001"_s, u"主仓库"_s});
    bill.setRowCount(2);
    bill.takeItem(0, item(u"01.007"_s));
    bill.setCell(0, 5, Bills::BillCell::number(2));
    bill.setEntryId(0, 4);
    bill.setRed(true);
    bill.setChecked(u"李四"_s);
    // Kept because startCopy changes the model in place, and the second case needs the same bill
    // again.
    const Bills::BillModel shown = bill;

    // With both flags false, the header record and the lines are carried over. The number takes
    // its month from the new date, 2404, not from the copied bill's March.
    ASSERT_TRUE(bill.startCopy(m_db, QDate(2024, 4, 1), u"张三"_s, Testing::saveOptions(), false, false).ok());
    EXPECT_EQ(bill.billNo(), u"DB2404007"_s);
    EXPECT_EQ(bill.entryId(0), 0) << "saved as a new line";
    EXPECT_EQ(bill.cell(0, 5).number(), 2);
    EXPECT_EQ(bill.headerValue(0).record.name, u"主仓库"_s);
    EXPECT_TRUE(bill.isRed()) << "a copy of a red bill stays red";
    EXPECT_FALSE(bill.isChecked());
    EXPECT_EQ(bill.checkerName(), QString());
    EXPECT_EQ(bill.operatorName(), u"张三"_s);

    bill = shown;
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 9"_s);
    // With both flags true, the header and the lines are emptied, though the two rows remain.
    // Having no numbering rule is no failure: the call succeeds with an empty number.
    ASSERT_TRUE(bill.startCopy(m_db, QDate(2024, 4, 1), u"张三"_s, Testing::saveOptions(), true, true).ok());
    EXPECT_EQ(bill.billNo(), QString()) << "no rule, no number; never the copied bill's";
    EXPECT_FALSE(bill.headerValue(0).holdsRecord);
    EXPECT_EQ(bill.lineCount(), 0);
    EXPECT_EQ(bill.rowCount(), 2);
    EXPECT_TRUE(bill.isRed());
}

TEST_F(EntryRules, ALoadedBillSaysWhetherItIsCancelledAndItsCopyIsNot)
{
    const int id = save(Testing::billDraft(Testing::Transfer, 201, 200, {{7, 2, 20}}));
    Bills::BillModel bill = model();
    const Bills::BillContext context{Testing::Transfer, Bills::BillMode::Modify, id};
    ASSERT_TRUE(bill.load(m_db, context).ok());
    EXPECT_FALSE(bill.isCancelled());
    // The engine cancels the bill in the database, so the model must be loaded again to learn of
    // it.
    ASSERT_TRUE(m_engine->cancelBill({id}).ok());
    ASSERT_TRUE(bill.load(m_db, context).ok());
    EXPECT_TRUE(bill.isCancelled());
    ASSERT_TRUE(bill.startCopy(m_db, QDate(2024, 4, 1), u"张三"_s, Testing::saveOptions(), false, false).ok());
    EXPECT_FALSE(bill.isCancelled());
}

// The copy takes position 1 and pushes the original down to 2. The original keeps its entry id 9
// and the copy gets 0, the mark of a line not yet saved; sharing the 9 would give two lines one
// identity.
TEST_F(EntryRules, ACopiedRowIsANewLineAboveTheRowItCopies)
{
    Bills::BillModel bill = model();
    bill.setRowCount(3);
    bill.takeItem(1, item(u"01.007"_s));
    bill.setCell(1, 5, Bills::BillCell::number(2));
    bill.setEntryId(1, 9);
    ASSERT_TRUE(bill.copyRow(m_db, 1).ok());
    ASSERT_EQ(bill.rowCount(), 4);
    EXPECT_EQ(bill.cell(1, 1).record.id, 7);
    EXPECT_EQ(bill.cell(1, 5).number(), 2);
    EXPECT_EQ(bill.entryId(1), 0);
    EXPECT_EQ(bill.entryId(2), 9);
    EXPECT_EQ(bill.cell(2, 1).record.code, u"01.007"_s);
}

} // namespace
