// Items gathered for a bill and their hand-over through tblItemInput.

#include "basicdata/core/itemselection.h"
#include "basicdata/core/tests/basicdatatest.h"

#include "common/db/query.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

// Checks the way from a chosen item to the rows a bill picks up. readSelectableItem supplies an
// item with its total stock, and addItemsToBill writes the chosen items to tblItemInput under a
// user id. The tests then compare that user's rows, read back as text, so one comparison covers
// item, warehouse, quantity and order.
class ItemSelection : public BasicData::Testing::BasicDataTest
{
protected:
    // Gives one item/warehouse/quantity/entry text for each row, in entry order. A failed query
    // yields an empty list, which cannot match expected rows.
    QStringList handedOver(int userId) const
    {
        Result<QSqlQuery> rows = Db::select(
            db(), u"SELECT fitemid, fstockid, fqty, fEntryId FROM tblItemInput WHERE fuserid = ? ORDER BY fEntryId"_s, {userId});
        QStringList texts;
        while (rows && rows.value().next()) {
            texts.append(u"%1/%2/%3/%4"_s.arg(rows.value().value(0).toInt())
                             .arg(rows.value().value(1).toInt())
                             .arg(rows.value().value(2).toDouble())
                             .arg(rows.value().value(3).toInt()));
        }
        return texts;
    }
};

TEST_F(ItemSelection, AnItemComesWithItsStockOverAllWarehouses)
{
    const int item = addRecord(3, 0, u"P01"_s, u"镀锌管"_s, {{u"fModel"_s, u"DN20"_s}, {u"fUnit"_s, u"米"_s}});
    // An item without stock rows is still found, with a quantity of 0.
    const std::optional<SelectableItem> empty = readSelectableItem(db(), item).value();
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->stockQty, 0);
    // Two warehouses, 12.5 + 7.5, make the 20 expected below.
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty) VALUES (?, 1, 12.5), (?, 2, 7.5)"_s, {item, item});
    const SelectableItem stocked = readSelectableItem(db(), item).value().value();
    EXPECT_EQ(stocked.stockQty, 20);
    EXPECT_EQ(stocked.number, u"P01"_s);
    EXPECT_EQ(stocked.name, u"镀锌管"_s);
    EXPECT_EQ(stocked.model, u"DN20"_s);
    EXPECT_EQ(stocked.unit, u"米"_s);
    // An unknown id is a successful read with no item in it, not an error.
    EXPECT_FALSE(readSelectableItem(db(), 987654).value().has_value());
}

TEST_F(ItemSelection, AHandOverReplacesTheUsersRowsInPanelOrder)
{
    const int a = addRecord(3, 0, u"P11"_s, u"甲"_s);
    const int b = addRecord(3, 0, u"P12"_s, u"乙"_s);
    // User 7's old row must disappear and user 8's must stay.
    exec(u"INSERT INTO tblItemInput (fuserid, fitemid, fqty, fEntryId) VALUES (7, 1, 1, 1), (8, 2, 2, 1)"_s);
    // An item listed twice stays two rows, and a quantity of 0 is handed over too.
    ASSERT_TRUE(addItemsToBill(db(), u"7"_s, {{b, 0, 3}, {a, 0, 0}, {b, 0, 1.5}}).ok());
    EXPECT_EQ(handedOver(7), (QStringList{u"%1/0/3/1"_s.arg(b), u"%1/0/0/2"_s.arg(a), u"%1/0/1.5/3"_s.arg(b)}));
    EXPECT_EQ(handedOver(8), QStringList{u"2/0/2/1"_s});
}

TEST_F(ItemSelection, AnAssembledItemIsHandedOverAsTheLinesOfItsFirstValidAssembly)
{
    const int kit = addRecord(3, 0, u"P21"_s, u"配电箱套件"_s);
    const int box = addRecord(3, 0, u"P22"_s, u"箱体"_s);
    const int breaker = addRecord(3, 0, u"P23"_s, u"断路器"_s);
    const int plain = addRecord(3, 0, u"P24"_s, u"电缆"_s);
    // Bill 9001 is cancelled and 9003 comes later, so 9002 is the one to use. The other two hold
    // the cable, with quantities that would stand out if they were picked.
    exec(u"INSERT INTO iczzbill (finterid, fitemid, fcancellation) VALUES (9001, ?, 1), (9002, ?, 0), (9003, ?, 0)"_s,
         {kit, kit, kit});
    exec(u"INSERT INTO iczzbillentry (finterid, fitemid1, fstockid, fqty) VALUES "
         "(9001, ?, 1, 99), (9002, ?, 1, 1), (9002, ?, 2, 4), (9003, ?, 1, 50)"_s,
         {plain, box, breaker, plain});
    ASSERT_TRUE(addItemsToBill(db(), u"7"_s, {{plain, 0, 10}, {kit, 0, 2}}).ok());
    // The cable has no assembly and goes over as itself. Two kits need 2 × 1 boxes and 2 × 4
    // breakers, each from the warehouse of its assembly line, and the entry numbers run on across
    // both items.
    EXPECT_EQ(handedOver(7), (QStringList{u"%1/0/10/1"_s.arg(plain), u"%1/1/2/2"_s.arg(box), u"%1/2/8/3"_s.arg(breaker)}));
}

TEST_F(ItemSelection, AFailedHandOverKeepsTheEarlierRows)
{
    const int a = addRecord(3, 0, u"P31"_s, u"丙"_s);
    exec(u"INSERT INTO tblItemInput (fuserid, fitemid, fqty, fEntryId) VALUES (7, 1, 1, 1)"_s);
    // Lets the first item in and aborts on the second. ABORT undoes only the failing statement, so
    // the old row alone remains only if the whole hand-over is rolled back.
    exec(u"CREATE TRIGGER refuse_item BEFORE INSERT ON tblItemInput WHEN NEW.fitemid = 424242 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    EXPECT_FALSE(addItemsToBill(db(), u"7"_s, {{a, 0, 1}, {424242, 0, 1}}).ok());
    EXPECT_EQ(handedOver(7), QStringList{u"1/0/1/1"_s});
}
