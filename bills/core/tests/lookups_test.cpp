/*
 * Checks the lookups a bill relies on before it is saved: the table of bill kinds, the conversion
 * of cell texts to numbers, and the search for codes typed into fields and cells. The first two
 * are plain calls compared with tables of expected values. The code search runs against an account
 * set that the fixture fills with usable, locked and category records, and the book cost tests
 * build on that same fixture and add stock rows before they search. Throughout, a failed call is
 * kept apart from a call that works and finds nothing.
 */
#include "bills/core/billkind.h"
#include "bills/core/codelookup.h"
#include "bills/core/conversions.h"
#include "testsupport/accountsetfixture.h"

#include <optional>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

// The kind table: what the four kinds differ in.
struct KindCase
{
    const char *name;
    int type;
    QString billName;
    QString view;
    QString entryRight;
    // The signs say how a line's quantity moves stock at the bill's first and second warehouse: 1
    // adds, -1 takes away, 0 leaves it out. A transfer has 1 and -1, so its first warehouse
    // receives and its second one sends.
    int sign1;
    int sign2;
    // False for the stocktake alone, where the sign of a quantity carries meaning: a loss is a
    // negative line and has to stay one when loaded.
    bool absolute;
    QString periodKey;
    // Spelled out for each kind because it does not follow from the type number alone: types 3 and
    // 9 end in CC, types 1 and 5 in C.
    QString widthKey;
    QString classIdentity;
    QString component;
    bool pullsReceiptLines;
    bool newNumberClashIsCritical;
};

class KindTable : public ::testing::TestWithParam<KindCase>
{ };

TEST_P(KindTable, HoldsWhatTheKindsDifferIn)
{
    const KindCase &c = GetParam();
    const Bills::BillKind &kind = Bills::billKind(c.type);
    EXPECT_EQ(kind.defaultName, c.billName);
    EXPECT_EQ(kind.viewName, c.view);
    EXPECT_EQ(kind.rightCode(Bills::RightEntry), c.entryRight);
    EXPECT_EQ(kind.billType.signStock1, c.sign1);
    EXPECT_EQ(kind.billType.signStock2, c.sign2);
    EXPECT_EQ(kind.loadsAbsoluteValues, c.absolute);
    EXPECT_EQ(kind.queryPeriodKey, c.periodKey);
    EXPECT_EQ(kind.listWidthKey(), c.widthKey);
    // These three keys are built from the type number, so type 9 gives frmMainBill9, Print9 and
    // Lock9. A changed pattern would no longer find settings stored under the old key.
    EXPECT_EQ(kind.optionsSection(), u"frmMainBill%1"_s.arg(c.type));
    EXPECT_EQ(kind.printKey(), u"Print%1"_s.arg(c.type));
    EXPECT_EQ(kind.lockColumnsKey(), u"Lock%1"_s.arg(c.type));
    EXPECT_EQ(kind.classIdentity, c.classIdentity);
    EXPECT_EQ(kind.component(), c.component);
    EXPECT_EQ(kind.pullsReceiptLines, c.pullsReceiptLines);
    EXPECT_EQ(kind.typedNumberClashIsCritical, c.newNumberClashIsCritical);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTable,
    ::testing::Values(KindCase{"receipt", 1, u"采购入库单"_s, u"vGIn"_s, u"A01"_s, 1, 0, true, u"A1"_s, u"frmMainBillResult1C"_s,
                               u"DovrakIn.clsCGIn"_s, u"DovrakIn"_s, false, false},
                      KindCase{"issue", 3, u"生产领料单"_s, u"vGSCOut"_s, u"B01"_s, -1, 0, true, u"A3"_s,
                               u"frmMainBillResult3CC"_s, u"DovrakOut.clsSCOut"_s, u"DovrakOut"_s, true, true},
                      KindCase{"stocktake", 5, u"盘点单"_s, u"vPD"_s, u"C01"_s, 1, 0, false, u"A1"_s, u"frmMainBillResult5C"_s,
                               u"DovrakPD.clsPD"_s, u"DovrakPD"_s, false, false},
                      KindCase{"transfer", 9, u"调拨单"_s, u"vDB"_s, u"D01"_s, 1, -1, true, u"A3"_s, u"frmMainBillResult9CC"_s,
                               u"DovrakDB.clsSCOut"_s, u"DovrakDB"_s, true, true}),
    [](const ::testing::TestParamInfo<KindCase> &info) { return std::string(info.param.name); });

TEST(KindTableTypes, OnlyTheFourBillTypesAreKinds)
{
    EXPECT_EQ(Bills::billKinds().size(), 4);
    // An unknown type gives a null pointer here, so callers have to test it, while Stock::billType
    // still returns an object, one that moves no stock.
    EXPECT_EQ(Bills::findBillKind(7), nullptr);
    EXPECT_FALSE(Stock::billType(7).movesStock());
}

// The conversions of cell texts.
struct ConversionCase
{
    const char *name;
    QString text;
    std::optional<double> asFloat; // no value: a type mismatch
    std::optional<int> asNumber;
};

class Conversions : public ::testing::TestWithParam<ConversionCase>
{ };

TEST_P(Conversions, TrimAndConvertOrFail)
{
    const ConversionCase &c = GetParam();
    const Result<double> asFloat = Bills::changeToFloat(c.text);
    const Result<int> asNumber = Bills::changeToNumber(c.text);
    EXPECT_EQ(asFloat.ok(), c.asFloat.has_value());
    // The values are compared only when both sides have one; a mismatch in success has already
    // failed above, and reading a missing value is avoided.
    if (asFloat && c.asFloat) {
        EXPECT_DOUBLE_EQ(*asFloat, *c.asFloat);
    }
    EXPECT_EQ(asNumber.ok(), c.asNumber.has_value());
    if (asNumber && c.asNumber) {
        EXPECT_EQ(*asNumber, *c.asNumber);
    }
    EXPECT_EQ(Bills::changeToString(c.text), c.text.trimmed());
}

// Whole numbers are rounded half to even: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Two ranges
// apply: a double must lie strictly between -1e12 and 1e12, and a whole number must also fit 32
// bits, so 3000000000 converts as a double but not as an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, Conversions,
    ::testing::Values(ConversionCase{"empty", QString(), 0.0, 0}, ConversionCase{"blanks", u"   "_s, 0.0, 0},
                      ConversionCase{"padded", u" 12 "_s, 12.0, 12}, ConversionCase{"half_down_to_even", u"2.5"_s, 2.5, 2},
                      ConversionCase{"half_up_to_even", u"3.5"_s, 3.5, 4}, ConversionCase{"negative_half", u"-2.5"_s, -2.5, -2},
                      ConversionCase{"decimals", u"0.125"_s, 0.125, 0},
                      ConversionCase{"text", u"abc"_s, std::nullopt, std::nullopt},
                      ConversionCase{"beyond_32_bits", u"3000000000"_s, 3e9, std::nullopt},
                      ConversionCase{"just_below_the_bound", u"999999999999.99"_s, 999999999999.99, std::nullopt},
                      ConversionCase{"just_above_the_negative_bound", u"-999999999999.99"_s, -999999999999.99, std::nullopt},
                      ConversionCase{"the_bound", u"1e12"_s, std::nullopt, std::nullopt},
                      ConversionCase{"the_negative_bound", u"-1000000000000"_s, std::nullopt, std::nullopt},
                      ConversionCase{"huge", u"1e308"_s, std::nullopt, std::nullopt},
                      ConversionCase{"beyond_a_double", u"-1e400"_s, std::nullopt, std::nullopt},
                      ConversionCase{"infinity", u"inf"_s, std::nullopt, std::nullopt},
                      ConversionCase{"not_a_number", u"nan"_s, std::nullopt, std::nullopt}),
    [](const ::testing::TestParamInfo<ConversionCase> &info) { return std::string(info.param.name); });

// Why a text is refused: a text that reads as no number counts as 0 for the quantity check, a number
// out of range does not.
TEST(NumberTexts, SayWhetherTheyAreNoNumberOrOutOfRange)
{
    // Group separators are not accepted, and the long word Infinity is no number, although the
    // short inf below is read as one that is out of range.
    for (const QString &text : {u"abc"_s, u"五"_s, u"1,234.5"_s, u"Infinity"_s})
        EXPECT_TRUE(Bills::changeToFloat(text).is(Bills::NumberProblem::NotANumber)) << qPrintable(text);
    for (const QString &text : {u"1e12"_s, u"-1e12"_s, u"1e308"_s, u"1e400"_s, u"inf"_s, u"-inf"_s, u"nan"_s}) {
        EXPECT_TRUE(Bills::changeToFloat(text).is(Bills::NumberProblem::OutOfRange)) << qPrintable(text);
        // Both conversions have to give the same reason, or the outcome would depend on which one
        // a caller happens to use.
        EXPECT_TRUE(Bills::changeToNumber(text).is(Bills::NumberProblem::OutOfRange)) << qPrintable(text);
    }
}

// The look-up of codes typed into header fields and grid cells.
class CodeLookup : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        Testing::AccountSetTest::SetUp();
        // Ids 7, 8 and 9 appear in both tblItem and icitem: the first table holds class, lock and
        // category flag, the second the item's own columns. Item 8 and warehouse 41 are locked,
        // while records 1 and 42 are categories, having fisdetail 0.
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail, fislock) VALUES "
             "(1, '01', '钢材', 3, 0, 0), (7, '01.007', '螺纹钢', 3, 1, 0), (8, '01.008', '旧钢', 3, 1, 1), "
             "(9, '01.009', '''O''型圈', 3, 1, 0), "
             "(40, '001', '主仓库', 4, 1, 0), (41, '002', '锁定仓库', 4, 1, 1), (42, '1', '仓库类别', 4, 0, 0), "
             "(90, 'G1', '甲方', 2, 1, 0)"_s);
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, fInPrice, fA, fD, fF, fH) VALUES "
             "(7, '01.007', '螺纹钢', 'HRB400', '吨', 3950, '国标', 2.5, '2024-01-31', 90), "
             "(8, '01.008', '旧钢', '', '', 0, NULL, NULL, NULL, NULL), "
             "(9, '01.009', '''O''型圈', NULL, NULL, 0, NULL, NULL, NULL, NULL)"_s);
        exec(u"INSERT INTO tblSubType (fitemid, fnumber, fname, fitemclassid) VALUES (300, 'KG', '公斤', 12)"_s);
    }
    // A failed lookup fails the test, while a code that is not found is a normal empty result.
    // Both return nullopt, so a test that dereferences the result at once must be sure that the
    // record exists.
    std::optional<Bills::CodeRecord> find(Bills::CodeKind kind, int classId, const QString &code, const QVariant &warehouse = {})
    {
        const Result<std::optional<Bills::CodeRecord>> found = Bills::checkItemNumber(m_db, kind, classId, code, warehouse);
        EXPECT_TRUE(found.ok()) << qPrintable(found.error());
        return found.ok() ? *found : std::nullopt;
    }
};

TEST_F(CodeLookup, FindsAnItemWithItsColumns)
{
    const std::optional<Bills::CodeRecord> item = find(Bills::CodeKind::ClassRecord, 3, u"01.007"_s);
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->record, (Bills::RecordRef{7, u"01.007"_s, u"螺纹钢"_s}));
    EXPECT_EQ(item->model, u"HRB400"_s);
    EXPECT_EQ(item->unit, u"吨"_s);
    EXPECT_EQ(item->inPrice, 3950.0);
    EXPECT_EQ(item->fieldA, u"国标"_s);
    EXPECT_EQ(item->fieldD, 2.5);
    EXPECT_EQ(item->fieldF, u"2024-01-31"_s);
    EXPECT_EQ(item->fieldG, QString()) << "a date the item lacks is none, not the blank date";
    // The item stores only the id 90 in fH; the lookup resolves it to the number and name of that
    // record.
    EXPECT_EQ(item->fieldH, (Bills::RecordRef{90, u"G1"_s, u"甲方"_s}));
    EXPECT_EQ(item->bookCost, 0.0) << "no stock anywhere";
    EXPECT_EQ(find(Bills::CodeKind::ClassRecord, 3, u"01.009"_s)->record.name, u"'O'型圈"_s) << "a code is a value, never SQL";
    EXPECT_EQ(find(Bills::CodeKind::ClassRecord, 3, u"01.007"_s.toUpper())->record.id, 7);
}

TEST_F(CodeLookup, LockedRecordsAndCategoriesAreNotFound)
{
    EXPECT_FALSE(find(Bills::CodeKind::ClassRecord, 3, u"01.008"_s).has_value());
    EXPECT_FALSE(find(Bills::CodeKind::ClassRecord, 3, u"01"_s).has_value());
    EXPECT_FALSE(find(Bills::CodeKind::ClassRecord, 4, u"002"_s).has_value());
    EXPECT_FALSE(find(Bills::CodeKind::ClassRecord, 4, u"1"_s).has_value());
    EXPECT_EQ(find(Bills::CodeKind::ClassRecord, 4, u"001"_s)->record.name, u"主仓库"_s);
    // The code 001 does exist, but as a warehouse in class 4, so this proves that the class takes
    // part in the search.
    EXPECT_FALSE(find(Bills::CodeKind::ClassRecord, 2, u"001"_s).has_value()) << "another class";
    EXPECT_EQ(find(Bills::CodeKind::ListEntry, 12, u"KG"_s)->record.id, 300);
    // Called directly because find() would report the error as a test failure, and here the error
    // is what is expected.
    EXPECT_FALSE(Bills::checkItemNumber(m_db, 3, 12, u"KG"_s).ok()) << "no such kind of code";
}

// The book cost comes from one stock row, chosen the same way every time.
struct CostCase
{
    const char *name;
    QVariant warehouse;
    double cost;
};

class BookCost : public CodeLookup, public ::testing::WithParamInterface<CostCase>
{ };

TEST_P(BookCost, IsAmountOverQuantityOfOneRow)
{
    // Warehouse 50 gives 50 / 4 = 12.5 and warehouse 40 gives 100 / 10 = 10. Warehouse 50 is
    // inserted first, so taking the first row inserted would be noticed, and the row without a
    // warehouse would give 1 if it counted as the lowest.
    exec(u"INSERT INTO tblTimeStock (fitemid, fstockid, fqty, famount) VALUES (7, 50, 4, 50), (7, 40, 10, 100), (7, 60, 0, 30), "
         "(7, NULL, 1, 1)"_s);
    EXPECT_DOUBLE_EQ(find(Bills::CodeKind::ClassRecord, 3, u"01.007"_s, GetParam().warehouse)->bookCost, GetParam().cost);
}

// Warehouse 70 has no row, so the search falls back to warehouse 40. Warehouse 60 has a row with
// quantity 0, and that row is still the one used: the cost is 0, with no division and no fallback.
INSTANTIATE_TEST_SUITE_P(Rows, BookCost,
                         ::testing::Values(CostCase{"at_the_bills_warehouse", 50, 12.5},
                                           CostCase{"lowest_warehouse_without_a_row_there", 70, 10.0},
                                           CostCase{"lowest_warehouse_without_a_warehouse", QVariant(), 10.0},
                                           CostCase{"a_row_without_quantity_gives_0", 60, 0.0}),
                         [](const ::testing::TestParamInfo<CostCase> &info) { return std::string(info.param.name); });

} // namespace
