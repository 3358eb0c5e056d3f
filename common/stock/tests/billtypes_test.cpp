// The bill-type table against the bill types as the system knows them: names, views, the designer's
// names and letters, the side of the receive-and-issue lists and the posting signs.
#include "common/stock/billtypes.h"
#include "testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::StringLiterals;
using Stock::BillSide;

namespace {

struct TypeCase
{
    int type;
    QString name;
    QString view;
    QString designerName;
    QString prefix;
    BillSide side;
    int sign1;
    int sign2;
    bool stored;
};

class BillTypeTable : public ::testing::TestWithParam<TypeCase>
{ };

} // namespace

TEST_P(BillTypeTable, HoldsWhatTheTypeIs)
{
    const TypeCase &c = GetParam();
    const Stock::BillType row = Stock::billType(c.type);
    EXPECT_EQ(row.type, c.type);
    EXPECT_EQ(row.nameText(), c.name);
    EXPECT_EQ(row.viewName(), c.view);
    EXPECT_EQ(row.designerTitle(), c.designerName);
    EXPECT_EQ(row.designerPrefix.toString(), c.prefix);
    EXPECT_EQ(row.side, c.side);
    EXPECT_EQ(row.signStock1, c.sign1);
    EXPECT_EQ(row.signStock2, c.sign2);
    EXPECT_EQ(row.movesStock(), c.sign1 != 0 || c.sign2 != 0);
    EXPECT_EQ(row.stored, c.stored);
}

// Receipts, stocktakes (signed) and the receiving half of transfers stand on the received side and
// add at fstockid1; issues take from fstockid1; a transfer takes from fstockid2 as well, its sending
// half (10) standing on the issued side. The types no component writes move nothing.
INSTANTIATE_TEST_SUITE_P(
    Types, BillTypeTable,
    ::testing::Values(TypeCase{0, u"初始数据"_s, u"vInitData"_s, u"初始数据"_s, u"w"_s, BillSide::None, 0, 0, true},
                      TypeCase{1, u"采购入库单"_s, u"vGIn"_s, u"采购入库单"_s, u"A"_s, BillSide::Receive, 1, 0, true},
                      TypeCase{2, u"完工入库单"_s, u"vGWGIn"_s, u"完工入库单"_s, u"B"_s, BillSide::Receive, 0, 0, true},
                      TypeCase{3, u"生产领料单"_s, u"vGSCOut"_s, u"生产领料单"_s, u"C"_s, BillSide::Issue, -1, 0, true},
                      TypeCase{4, u"销售出库单"_s, u"vGProductOut"_s, u"销售出库单"_s, u"D"_s, BillSide::Issue, 0, 0, true},
                      TypeCase{5, u"盘点单"_s, u"vPD"_s, u"盘亏单"_s, u"E"_s, BillSide::Receive, 1, 0, true},
                      TypeCase{6, u"盘盈单"_s, u"vGMore"_s, u"盘盈单"_s, u"F"_s, BillSide::Receive, 0, 0, true},
                      TypeCase{7, u"其它入库单"_s, u"vGOtherIn"_s, u"其它入库单"_s, u"G"_s, BillSide::Receive, 0, 0, true},
                      TypeCase{8, u"其它出库单"_s, u"vGOtherOut"_s, u"其它出库单"_s, u"H"_s, BillSide::Issue, 0, 0, true},
                      TypeCase{9, u"仓库调拨单"_s, u"vDB"_s, u"仓库调拨单"_s, u"D"_s, BillSide::Receive, 1, -1, true},
                      TypeCase{10, u"调拨单"_s, QString(), u"调拨单"_s, QString(), BillSide::Issue, 0, 0, false},
                      // Numbers that are no bill type: nothing, and no crash.
                      TypeCase{30, QString(), QString(), QString(), QString(), BillSide::None, 0, 0, true},
                      TypeCase{-1, QString(), QString(), QString(), QString(), BillSide::None, 0, 0, true}),
    [](const ::testing::TestParamInfo<TypeCase> &info) {
        return info.param.type < 0 ? std::string("minus1") : "type" + std::to_string(info.param.type);
    });

TEST(BillTypes, TheTableListsEachTypeOnceInOrder)
{
    int expected = 0;
    for (const Stock::BillType &row : Stock::BillTypes)
        EXPECT_EQ(row.type, expected++);
    EXPECT_EQ(expected, 11);
}

// Every view the table names is a view of an account set made from the schema.
class BillTypeViews : public Testing::AccountSetTest
{ };

TEST_F(BillTypeViews, EveryViewExistsInANewAccountSet)
{
    int views = 0;
    for (const Stock::BillType &row : Stock::BillTypes) {
        if (row.view.isEmpty())
            continue;
        ++views;
        EXPECT_TRUE(value(u"SELECT 1 FROM sqlite_master WHERE type = 'view' AND name = ?"_s, {row.viewName()}).isValid())
            << qPrintable(row.viewName());
    }
    EXPECT_EQ(views, 10);
}
