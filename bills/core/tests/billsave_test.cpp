/*
 * Saves stock bills through the engine, as new bills with insertBill and as changes with
 * updateBill, and compares the returned result with what the database then holds. A refused save
 * is checked in two ways: by the refusal or its text, and by a snapshot taken beforehand that must
 * still match, so that half-written bills and moved counters show up. The fixtures build on each
 * other: the base engine test supplies database, engine and helpers, and the derived ones add
 * items, opening stock or records to delete. Each test sets up its preconditions before it takes
 * the snapshot, since that is the state a refusal must leave. The table-driven tests run one body
 * over bill kinds and signs, and the handler passed to a save stands in for the user who answers
 * the negative-stock list.
 */
#include "bills/core/billengine.h"
#include "bills/core/billmessages.h"
#include "bills/core/tests/billfixtures.h"
#include "testsupport/storedtext.h"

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

// The bills name items 7 and 8.
class SavingBills : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because addItems works on the database it prepares.
        Testing::EngineTest::SetUp();
        addItems({7, 8});
    }
};

// Follows one receipt through everything a save writes: the header, the lines, the stock and both
// counters. The second save at the end shows that the counters were really moved on.
TEST_F(SavingBills, ANewBillGetsItsIdNumberLinesAndStockInOneTransaction)
{
    // The rule builds the number from its parts: the prefix RK, year and month of the bill's date
    // 2024-03-05 as 2403, then the serial after 41 padded to four digits, 0042. Together that is
    // RK24030042.
    exec(u"UPDATE tblMaxBillNo SET fPreLetter = 'RK年月序号', fbillno = 41, flength = 4 WHERE ftypeid = 1"_s);
    Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}, {8, 2, 30}});
    draft.headerFields.append({u"fexplanation"_s, u"钢筋进场"_s});
    const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, Testing::saveOptions());
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->interId, 1) << "no counter row yet";
    EXPECT_EQ(saved->billNo, u"RK24030042"_s);
    EXPECT_EQ(saved->serial, u"0042"_s);
    EXPECT_EQ(saved->entryIds, QList<int>({1, 2}));
    // The full number and the bare serial are stored in separate columns, and the year and period
    // here agree with the bill's date. The fields are joined into one text so that a single
    // comparison covers the row.
    EXPECT_EQ(
        value(u"SELECT fbillno || '|' || fBillNumber || '|' || fdate || '|' || fyear || '|' || fperiod || '|' || fexplanation "
              "|| '|' || fOperator || '|' || ftrantype || '|' || fstatus || '|' || fcancellation FROM icstockbill "
              "WHERE finterid = 1"_s)
            .toString(),
        u"RK24030042|0042|2024-03-05|2024|3|钢筋进场|1|1|0|0"_s);
    // Line ids and order numbers both start at 1 and follow the order of the draft's lines. They
    // differ once a bill is changed, as the test of a change shows.
    EXPECT_EQ(
        value(
            u"SELECT group_concat(fentryid || ':' || forderid || ':' || fitemid, ',') FROM icstockbillentry WHERE finterid = 1"_s)
            .toString(),
        u"1:1:7,2:2:8"_s);
    EXPECT_EQ(stock(7, MainWarehouse), std::make_pair(10.0, 100.0));
    // Both counters keep the last value used, not the next one to give out: id 1 and serial 42
    // belong to the bill just saved.
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'ICStockBill'"_s).toInt(), 1);
    EXPECT_EQ(value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = 1"_s).toInt(), 42);
    // The draft itself is not altered by a save, so the same one can be saved again and becomes a
    // second bill with the next id.
    EXPECT_EQ(m_engine->insertBill(draft, Testing::saveOptions())->interId, 2);
}

// Each kind posts by its own signs; the stocktake's lines carry signed gains and losses.
struct PostingCase
{
    // Becomes the suffix of the test's name, so it must be unique in the list and hold nothing but
    // letters, digits and underscores, as GoogleTest requires.
    const char *name;
    int type;
    // The warehouse that a positive quantity raises on a receipt, a stocktake or a transfer, and
    // lowers on an issue.
    int stock1;
    // Counts for transfers, where it is the sending side. The receipt, issue and stocktake cases
    // that fill it in expect no effect on it.
    int stock2;
    double qty;
    double amount;
    std::pair<double, double> main; // the stock of item 7 afterwards (NaN: no row)
    std::pair<double, double> site;
};

// Takes the items from SavingBills and the case from the parameter interface, so that every case
// starts on a database of its own with no stock.
class PostingByKind : public SavingBills, public ::testing::WithParamInterface<PostingCase>
{ };

// Puts 10 units worth 100 into the main warehouse, saves the case's bill on top and compares both
// warehouses. A wrong sign therefore shows as a wrong sum and a posting to the wrong side as an
// unexpected row.
TEST_P(PostingByKind, MovesStockByTheKindsSigns)
{
    const PostingCase &c = GetParam();
    save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    save(Testing::billDraft(c.type, c.stock1, c.stock2, {{7, c.qty, c.amount}}));
    // NaN never equals itself, so a plain comparison would fail just where no row is expected. The
    // quantity alone decides that case. The exact comparison of doubles holds because all the
    // figures are small whole numbers.
    const auto same = [](std::pair<double, double> have, std::pair<double, double> want) {
        return (std::isnan(want.first) && std::isnan(have.first)) || have == want;
    };
    EXPECT_TRUE(same(stock(7, MainWarehouse), c.main)) << stock(7, MainWarehouse).first;
    EXPECT_TRUE(same(stock(7, SiteWarehouse), c.site)) << stock(7, SiteWarehouse).first;
}

// Stands for a missing stock row, which a zero could not tell apart from a row holding zero.
// Posting drops a row that comes to nothing: issuing all 10 units for 100 leaves no row, not one
// with 0 and 0.
constexpr double None = std::numeric_limits<double>::quiet_NaN();

// A red bill moves stock the other way. The red transfer names the main warehouse as receiver with
// -4 units, so main goes from 10 to 6 and the site gets 4, the same result as the ordinary
// transfer from main to site. A transfer within one warehouse takes out and puts back the same 4
// and leaves 10.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PostingByKind,
    ::testing::Values(
        PostingCase{"receipt", Receipt, SiteWarehouse, MainWarehouse, 4, 40, {10, 100}, {4, 40}},
        PostingCase{"issue", Issue, MainWarehouse, SiteWarehouse, 4, 40, {6, 60}, {None, None}},
        PostingCase{"issue_of_everything", Issue, MainWarehouse, 0, 10, 100, {None, None}, {None, None}},
        PostingCase{"stocktake_loss", Stocktake, MainWarehouse, SiteWarehouse, -3, -30, {7, 70}, {None, None}},
        PostingCase{"stocktake_gain", Stocktake, MainWarehouse, 0, 2, 20, {12, 120}, {None, None}},
        PostingCase{"transfer", Transfer, SiteWarehouse, MainWarehouse, 4, 40, {6, 60}, {4, 40}},
        PostingCase{"red_transfer", Transfer, MainWarehouse, SiteWarehouse, -4, -40, {6, 60}, {4, 40}},
        PostingCase{"transfer_within_one_warehouse", Transfer, MainWarehouse, MainWarehouse, 4, 40, {10, 100}, {None, None}}),
    [](const ::testing::TestParamInfo<PostingCase> &info) { return std::string(info.param.name); });

// Shows that numbers are compared over all kinds of bill and without regard to case: an issue
// numbered a-1 clashes with the receipt A-1.
TEST_F(SavingBills, ATypedNumberIsTrimmedAndMustBeNewAmongAllBills)
{
    // The second argument of saveOptions says that the number was typed, so the engine takes the
    // draft's billNo instead of building one from the rule.
    Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}});
    draft.billNo = u"  A-1 "_s;
    const Result<Bills::SavedBill> saved = m_engine->insertBill(draft, Testing::saveOptions(false, true));
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->billNo, u"A-1"_s);
    EXPECT_EQ(saved->serial, u"0001"_s) << "a typed number still takes its serial";
    EXPECT_EQ(value(u"SELECT fbillno FROM icstockbill"_s).toString(), u"A-1"_s);

    // Taken after the first save, so the comparison below covers the counters as that bill left
    // them. A refused number must not use up an id or a serial.
    const QString before = snapshot();
    Bills::BillDraft again = Testing::billDraft(Issue, MainWarehouse, 0, {{7, 1, 1}});
    again.billNo = u"a-1"_s;
    const Result<Bills::SavedBill> refused = m_engine->insertBill(again, Testing::saveOptions(false, true));
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::DuplicateNumber);
    EXPECT_EQ(refused.error(), u"单据编号不能重复!"_s);
    EXPECT_EQ(snapshot(), before) << "no counter moved";

    // Blanks are trimmed before the number is judged, so a number of spaces counts as none and
    // gets its own message, not the one for duplicates.
    again.billNo = u"   "_s;
    EXPECT_EQ(m_engine->insertBill(again, Testing::saveOptions(false, true)).error(), u"请输入单据编号!"_s);
}

// A bill must have a date: none, or the set's blank date 1900-01-01 (which every list and report
// reads as no date), is refused in words before anything is written, as a new bill and as a change.
TEST_F(SavingBills, ABillWithoutADateIsRefused)
{
    // A stored bill is needed so that the change below has a target and can be refused for its
    // date alone.
    const Result<Bills::SavedBill> stored = m_engine->insertBill(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}}),
                                                                 Testing::saveOptions());
    ASSERT_TRUE(stored.ok()) << qPrintable(stored.error());
    const QString before = snapshot();
    // An invalid QDate and the blank date must meet the same refusal. The comparison at the end of
    // the loop covers the insert and the update together.
    for (const QDate &date : {QDate(), QDate(1900, 1, 1)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        const Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 2, 2}}, date);
        const Result<Bills::SavedBill> added = m_engine->insertBill(draft, Testing::saveOptions());
        EXPECT_EQ(Testing::refusalOf(added), Bills::BillRefusal::NoDate);
        EXPECT_EQ(added.error(), u"请输入单据日期!"_s);
        const Result<Bills::SavedBill> changed = m_engine->updateBill(stored->interId, draft, Testing::saveOptions());
        EXPECT_EQ(Testing::refusalOf(changed), Bills::BillRefusal::NoDate);
        EXPECT_EQ(changed.error(), u"请输入单据日期!"_s);
        EXPECT_EQ(snapshot(), before);
    }
    EXPECT_TRUE(
        m_engine
            ->insertBill(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 2, 2}}, QDate(1900, 1, 2)), Testing::saveOptions())
            .ok())
        << "the day after is a date";
}

// The typed number looks like one the rule would build later, so the generator runs into it and
// has to step over it.
TEST_F(SavingBills, AGeneratedNumberNeverRepeatsOneTypedBefore)
{
    Bills::BillDraft typed = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}});
    typed.billNo = u"RK24030002"_s;
    ASSERT_TRUE(m_engine->insertBill(typed, Testing::saveOptions(false, true)).ok()); // takes serial 0001
    // The typed bill used serial 0001, so the next serial is 0002. That would give RK24030002,
    // which is already taken, and the generator moves on to 0003.
    const Result<Bills::SavedBill> generated = m_engine->insertBill(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}}),
                                                                    Testing::saveOptions());
    ASSERT_TRUE(generated.ok()) << qPrintable(generated.error());
    EXPECT_EQ(generated->billNo, u"RK24030003"_s);
    // Groups the bills by number and takes the largest group. A count of 1 there means that no
    // number occurs twice.
    EXPECT_EQ(value(u"SELECT count(*) FROM icstockbill GROUP BY fbillno ORDER BY count(*) DESC LIMIT 1"_s).toInt(), 1);
}

// The rule is needed to build a number, not to store one, so a typed number gets through where a
// generated one cannot.
TEST_F(SavingBills, WithoutANumberingRuleANewBillIsRefusedUnlessItsNumberIsTyped)
{
    exec(u"DELETE FROM tblMaxBillNo WHERE ftypeid = 3"_s);
    const QString before = snapshot();
    // The warehouse is empty, so this issue would also go below zero, and no handler is passed.
    // The missing rule is still the refusal reported, which means that numbering is settled before
    // the negative-stock question.
    const Result<Bills::SavedBill> refused = m_engine->insertBill(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 1, 1}}),
                                                                  Testing::saveOptions());
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::NoNumberingRule);
    EXPECT_EQ(refused.error(), Bills::MsgNoNumberingRule);
    EXPECT_EQ(snapshot(), before);
    Bills::BillDraft typed = Testing::billDraft(Issue, MainWarehouse, 0, {{7, 1, 1}});
    typed.billNo = u"LL-9"_s;
    // The bill takes a unit that is not there, so without keepTheBill it would be turned down for
    // its stock and say nothing about the number.
    EXPECT_TRUE(m_engine->insertBill(typed, Testing::saveOptions(false, true), Testing::keepTheBill).ok());
}

TEST_F(SavingBills, UnknownOrReservedColumnsAndOtherTypesAreRefusedBeforeAnythingIsWritten)
{
    const QString before = snapshot();
    // One name no table has, one column that the engine fills itself and one text that is more
    // than a column name. Column names become part of the SQL statement and cannot be bound as
    // values, so they have to be checked before they are used.
    const QString badColumns[] = {u"fNoSuchColumn"_s, u"fstatus"_s, u"fqty = 0; --"_s};
    for (const QString &column : badColumns) {
        Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}});
        draft.headerFields.append({column, 1});
        EXPECT_TRUE(Testing::failedWithError(m_engine->insertBill(draft, Testing::saveOptions()))) << qPrintable(column);
        draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}});
        // Replaces the quantity column and leaves its value in place, so the counts of columns and
        // values still agree and the name is the reason for the failure. For lines the reserved
        // column is fentryid, since the engine assigns the line ids.
        draft.lineColumns[1] = column == u"fstatus"_s ? u"fentryid"_s : column;
        EXPECT_TRUE(Testing::failedWithError(m_engine->insertBill(draft, Testing::saveOptions()))) << qPrintable(column);
    }
    // The first argument is the bill type. It happens to be 7 like the item, but no such kind of
    // bill can be saved here.
    EXPECT_TRUE(Testing::failedWithError(
        m_engine->insertBill(Testing::billDraft(7, MainWarehouse, 0, {{7, 1, 1}}), Testing::saveOptions())));
    EXPECT_EQ(snapshot(), before);
}

// A draft that does not come from the entry window is held to the bound of its number cells: a
// value of a number column that is not finite or reaches 1e12 in magnitude, as a figure or as text,
// is refused before anything is written, in a new bill and in a change alike. (A whole number handed
// over as one is a record's id and is stored whole: see the 64-bit ids of the look-ups.)
TEST_F(SavingBills, NumbersOutOfBoundsAreRefusedBeforeAnythingIsWritten)
{
    const int stored = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 10, 100}}));
    const QString before = snapshot();
    // Not a valid index into lineColumns, so it cannot be mistaken for one of the line's columns.
    constexpr int Header = -1; // the value goes to fstockid1
    const struct
    {
        const char *what;
        int column; // in BillDraft::lineColumns: fitemid, fqty, fprice, famount
        QVariant value;
        // The value as the message quotes it. Figures appear in short form, 1e308 as 1e+308, while
        // text stays as it was given apart from the blanks around it.
        QString shown;
    } cases[] = {
        {"a huge amount", 3, 1e308, u"1e+308"_s},
        {"a quantity at the bound", 1, 1e12, u"1e+12"_s},
        {"a quantity at the negative bound", 1, -1e12, u"-1e+12"_s},
        {"an infinite price", 2, std::numeric_limits<double>::infinity(), u"inf"_s},
        {"an amount that is no number", 3, std::numeric_limits<double>::quiet_NaN(), u"nan"_s},
        {"a quantity given as text", 1, u"1e308"_s, u"1e308"_s},
        {"text beyond a double", 1, u" 1e400 "_s, u"1e400"_s},
        {"a huge item id given as a figure", 0, 5e12, u"5e+12"_s},
        {"a huge warehouse id", Header, 1e13, u"1e+13"_s},
    };
    for (const auto &c : cases) {
        // The bad value goes into the second line, so the reported row must be 1. With a single
        // line, a row that was always 0 would go unnoticed.
        Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}, {8, 2, 2}});
        if (c.column == Header)
            draft.headerFields[0].second = c.value;
        else
            draft.lines[1].values[c.column] = c.value;
        // The handler agrees to any negative stock, so a refusal here comes from the value and not
        // from the stock it would lead to.
        const Result<Bills::SavedBill> added = m_engine->insertBill(draft, Testing::saveOptions(), Testing::keepTheBill);
        EXPECT_EQ(Testing::refusalOf(added), Bills::BillRefusal::InvalidCell) << c.what;
        EXPECT_EQ(added.error(), u"数值超出范围: \"%1\""_s.arg(c.shown)) << c.what;
        // Rows count from 0. A header value belongs to no line and reports -1.
        EXPECT_EQ(added.place().row, c.column == Header ? -1 : 1) << c.what;
        const Result<Bills::SavedBill> changed = m_engine->updateBill(stored, draft, Testing::saveOptions(),
                                                                      Testing::keepTheBill);
        EXPECT_EQ(changed.error(), added.error()) << c.what;
        EXPECT_EQ(snapshot(), before) << c.what;
    }

    // Just inside the bound is a number a bill may hold; a text column keeps any text.
    Bills::BillDraft inside = Testing::billDraft(Receipt, MainWarehouse, 0, {{8, 999'999'999'999.0, -999'999'999'999.0}});
    inside.headerFields.append({u"fexplanation"_s, u"1e308"_s});
    const Result<Bills::SavedBill> saved = m_engine->insertBill(inside, Testing::saveOptions());
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    // Whole numbers of this size are held exactly by a double, so the comparison may be exact. No
    // handler is passed, yet the bill is saved: the negative amount alone raises no negative-stock
    // question, because the quantity is positive.
    EXPECT_EQ(stock(8, MainWarehouse), std::make_pair(999'999'999'999.0, -999'999'999'999.0));
}

// A change has to undo the old posting in full before the new one counts, even when the warehouse,
// the items and the order of the lines all differ.
TEST_F(SavingBills, AChangeMovesTheOldEffectBackAndKeepsLineIds)
{
    addItems({9, 10});
    exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (202, '003', '堆场')"_s);
    const int bill = save(Testing::billDraft(Transfer, SiteWarehouse, MainWarehouse, {{7, 10, 100}, {8, 1, 5}, {9, 1, 1}}));
    // Sent from another warehouse, the first line lowered, the second dropped, a line added.
    Bills::BillDraft changed = Testing::billDraft(Transfer, SiteWarehouse, 202, {{9, 2, 2}, {7, 4, 40}, {10, 2, 20}},
                                                  QDate(2024, 4, 2));
    changed.lines[0].entryId = 3;
    changed.lines[1].entryId = 1;
    changed.billNo = u"DB-CHANGED"_s;
    const Result<Bills::SavedBill> saved = m_engine->updateBill(bill, changed, Testing::saveOptions(), Testing::keepTheBill);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    EXPECT_EQ(saved->entryIds, QList<int>({3, 1, 4})) << "a new line continues after the highest stored id";
    // The old bill moved 10, 1 and 1 units from main to site. With that taken back, main has no
    // rows left and item 8 is gone altogether. What remains is the new bill: warehouse 202 gives
    // 4, 2 and 2 units, and 201 receives them.
    EXPECT_EQ(Testing::rowsText(m_db, u"SELECT fitemid, fstockid, fqty FROM tblTimeStock ORDER BY fitemid, fstockid"_s, {},
                                {u":"_s, u","_s}),
              u"7:201:4.0,7:202:-4.0,9:201:2.0,9:202:-2.0,10:201:2.0,10:202:-2.0"_s);
    // The inner query puts the rows in order before they are joined, since group_concat follows
    // the order in which it gets them. The ids stay with their lines while forderid is numbered
    // anew from the draft.
    EXPECT_EQ(value(u"SELECT group_concat(fentryid || '@' || forderid, ',') FROM "
                    "(SELECT * FROM icstockbillentry WHERE finterid = ? ORDER BY forderid)"_s,
                    {bill})
                  .toString(),
              u"3@1,1@2,4@3"_s);
    // Number and date follow the draft, but the period stays 3 although the date is now in April,
    // and so does the serial taken when the bill was new.
    EXPECT_EQ(value(u"SELECT fbillno || '|' || fdate || '|' || fperiod || '|' || fBillNumber FROM icstockbill"_s).toString(),
              u"DB-CHANGED|2024-04-02|3|0001"_s);

    // Saving the same lines again with the ids handed back keeps them.
    for (qsizetype i = 0; i < changed.lines.size(); ++i)
        changed.lines[i].entryId = saved->entryIds.at(i);
    EXPECT_EQ(m_engine->updateBill(bill, changed, Testing::saveOptions(), Testing::keepTheBill)->entryIds, QList<int>({3, 1, 4}));
}

// The state of the stored bill decides before anything of the draft is written, with a different
// message for each of the three cases.
TEST_F(SavingBills, CheckedCancelledOrVanishedBillsAreNotChanged)
{
    const int checked = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}}));
    const int cancelled = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}}));
    ASSERT_TRUE(m_engine->checkBill({checked}, 1).ok());
    exec(u"UPDATE icstockbill SET fcancellation = -1 WHERE finterid = ?"_s, {cancelled}); // any value but 0 is cancelled
    const QString before = snapshot();
    // The draft is complete, with a date, a line and a number no other bill has, so nothing but
    // the stored bill can cause the refusals.
    Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 5, 5}});
    draft.billNo = u"X"_s;
    EXPECT_EQ(m_engine->updateBill(checked, draft, Testing::saveOptions()).error(), u"该单据已经审核,不能修改,操作不成功"_s);
    EXPECT_EQ(m_engine->updateBill(cancelled, draft, Testing::saveOptions()).error(), u"该单据已经作废,不能修改,操作不成功！"_s);
    EXPECT_EQ(m_engine->updateBill(999, draft, Testing::saveOptions()).error(), u"数据读取错误!"_s);
    EXPECT_EQ(snapshot(), before);
}

// The check for duplicates must leave out the bill being changed, or no bill could be saved again
// under its own number.
TEST_F(SavingBills, AChangedNumberMustNotBeAnotherBills)
{
    const int first = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}}));
    const int second = save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}}));
    const QString firstNumber = value(u"SELECT fbillno FROM icstockbill WHERE finterid = ?"_s, {first}).toString();
    Bills::BillDraft draft = Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 1, 1}});
    draft.billNo = firstNumber;
    EXPECT_TRUE(m_engine->updateBill(first, draft, Testing::saveOptions(false, true)).ok()) << "its own number passes";
    const Result<Bills::SavedBill> refused = m_engine->updateBill(second, draft, Testing::saveOptions(false, true));
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::DuplicateNumber);
    // The wording differs from the one a new bill gets, although the refusal is the same.
    EXPECT_EQ(refused.error(), u"编号不能重复!"_s);
    EXPECT_EQ(m_engine->updateBill(second, draft, Testing::saveOptions()).error(), u"编号不能重复!"_s) << "also when not typed";
}

// Starts with 3 units of item 7 and 9 of item 8 in the main warehouse, and 1 unit of item 9 at the
// site. The figures in the tests below are counted from these.
class NegativeStock : public Testing::EngineTest
{
protected:
    void SetUp() override
    {
        Testing::EngineTest::SetUp();
        // The list shows code, model and unit, so the items are written out here. Item 8 has no
        // unit at all, to show that NULL arrives as an empty text.
        exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit) VALUES (7, '01.007', '螺纹钢', 'HRB400 Φ12', '吨'), "
             "(8, '01.008', '水泥', '', NULL), (9, '01.009', '砂', '', '方')"_s);
        save(Testing::billDraft(Receipt, MainWarehouse, 0, {{7, 3, 30}, {8, 9, 9}}));
        save(Testing::billDraft(Receipt, SiteWarehouse, 0, {{9, 1, 10}}));
    }
    // Saves and records what the list was asked; `keep` answers it.
    Result<Bills::SavedBill> saveAsking(const Bills::BillDraft &draft, bool keep, bool refused = false)
    {
        Bills::SaveOptions options = Testing::saveOptions();
        options.negativeStockRefused = refused;
        // Emptied for each save, so its size afterwards tells whether and how often this save
        // asked.
        m_asked.clear();
        return m_engine->insertBill(draft, options, [&](const Bills::NegativeStockWarning &warning) {
            m_asked.append(warning);
            return keep;
        });
    }
    // The warnings of the latest save. Being empty is a result too: it means that the bill took
    // nothing below zero.
    QList<Bills::NegativeStockWarning> m_asked;
};

// The draft names item 8 before item 7, and item 7 twice, to show that the list adds up and sorts
// by itself.
TEST_F(NegativeStock, TheListShowsWhatTheBillTakesBelowZeroInCodeOrder)
{
    const Result<Bills::SavedBill> saved = saveAsking(
        Testing::billDraft(Issue, MainWarehouse, 0, {{8, 10, 10}, {7, 4, 40}, {7, 1, 10}, {9, 1, 1}}), true);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    // One question covers the whole bill, however many of its items fall short.
    ASSERT_EQ(m_asked.size(), 1);
    const QList<Stock::NegativeStockRow> &rows = m_asked.first().rows;
    ASSERT_EQ(rows.size(), 3) << "item 9 has no stock at the main warehouse either: it is listed too";
    EXPECT_EQ(rows.at(0).number, u"01.007"_s);
    EXPECT_EQ(rows.at(0).model, u"HRB400 Φ12"_s);
    EXPECT_EQ(rows.at(0).unit, u"吨"_s);
    // Item 7 had 3 units and the two lines take 4 and 1, so 5 go out and -2 remain. Item 8 goes
    // from 9 to -1. Item 9 has its stock at the site, which does not help the main warehouse: it
    // goes from 0 to -1.
    EXPECT_EQ(rows.at(0).billQty, 5.0) << "two lines of one item are one row";
    EXPECT_EQ(rows.at(0).stockQty, -2.0);
    EXPECT_EQ(rows.at(0).stockBefore, 3.0);
    EXPECT_EQ(rows.at(1).number, u"01.008"_s);
    EXPECT_EQ(rows.at(1).unit, QString());
    EXPECT_EQ(rows.at(2).stockQty, -1.0);
    EXPECT_TRUE(m_asked.first().continueOffered);
    EXPECT_EQ(stock(7, MainWarehouse).first, -2.0) << "继续 keeps the bill";
}

TEST_F(NegativeStock, ClosingTheListRollsEverythingBackCountersIncluded)
{
    // A freed serial that the next issue may take up again, since the options below allow reuse.
    // The snapshot includes it, so it must be back after the veto.
    exec(u"INSERT INTO tblBillNoAdd (finterid, ftypeid, fOrder) VALUES ('0005', 3, 1)"_s);
    const QString before = snapshot();
    Bills::SaveOptions reuse = Testing::saveOptions(true);
    const Result<Bills::SavedBill> vetoed = m_engine->insertBill(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 4, 40}}), reuse,
                                                                 [](const Bills::NegativeStockWarning &) { return false; });
    EXPECT_EQ(Testing::refusalOf(vetoed), Bills::BillRefusal::NegativeStock);
    EXPECT_TRUE(vetoed.error().isEmpty()) << "the list was the message";
    EXPECT_EQ(snapshot(), before) << "no id, serial or freed serial is used up";
    EXPECT_EQ(Testing::refusalOf(m_engine->insertBill(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 4, 40}}), reuse)),
              Bills::BillRefusal::NegativeStock)
        << "without a handler nobody agreed";
    EXPECT_EQ(snapshot(), before);
}

// The handler is set to agree and the bill is refused all the same. The list is still shown, but
// as information without a choice.
TEST_F(NegativeStock, WhenNegativeStockIsRefusedThereIsNoContinue)
{
    const QString before = snapshot();
    const Result<Bills::SavedBill> refused = saveAsking(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 4, 40}}), true, true);
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::NegativeStock);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_FALSE(m_asked.first().continueOffered);
    EXPECT_EQ(snapshot(), before);
    // Taking 3 of 3 units leaves zero, which is not below zero. The handler would say no this
    // time, so success proves that it was not asked.
    EXPECT_TRUE(saveAsking(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 3, 30}}), false, true).ok()) << "exactly used up";
    EXPECT_TRUE(m_asked.isEmpty());
}

// Which warehouse each kind lowers: the one listed.
struct LoweredCase
{
    const char *name;
    int type;
    int stock1;
    int stock2;
    // Five units in either direction, against 3 in the main warehouse: a bill that takes them
    // there ends at -2 and must be listed.
    double qty;
    int listed; // the warehouse whose stock is listed; 0: no list
};

class LoweredWarehouse : public NegativeStock, public ::testing::WithParamInterface<LoweredCase>
{ };

// A red bill turns the direction round, so the side to check depends on both kind and sign. A red
// receipt takes stock, and a red transfer takes it from the receiving warehouse.
TEST_P(LoweredWarehouse, IsTheOneChecked)
{
    const LoweredCase &c = GetParam();
    const Result<Bills::SavedBill> saved = saveAsking(Testing::billDraft(c.type, c.stock1, c.stock2, {{7, c.qty, c.qty * 10}}),
                                                      true);
    ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
    if (c.listed == 0) {
        EXPECT_TRUE(m_asked.isEmpty());
        return;
    }
    ASSERT_EQ(m_asked.size(), 1);
    ASSERT_EQ(m_asked.first().rows.size(), 1);
    EXPECT_EQ(m_asked.first().rows.first().stockId.toInt(), c.listed);
    // The quantity is listed as the amount taken out, without a sign: a red receipt of -5 shows 5.
    EXPECT_EQ(m_asked.first().rows.first().billQty, std::fabs(c.qty));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, LoweredWarehouse,
    ::testing::Values(LoweredCase{"blue_transfer_sending", Transfer, SiteWarehouse, MainWarehouse, 5, MainWarehouse},
                      LoweredCase{"red_transfer_receiving", Transfer, MainWarehouse, SiteWarehouse, -5, MainWarehouse},
                      LoweredCase{"issue", Issue, MainWarehouse, 0, 5, MainWarehouse},
                      LoweredCase{"red_issue_adds", Issue, MainWarehouse, 0, -5, 0},
                      LoweredCase{"red_receipt_takes", Receipt, MainWarehouse, 0, -5, MainWarehouse},
                      LoweredCase{"blue_receipt_adds", Receipt, MainWarehouse, 0, 5, 0},
                      LoweredCase{"stocktake_loss", Stocktake, MainWarehouse, 0, -5, MainWarehouse},
                      LoweredCase{"stocktake_gain", Stocktake, MainWarehouse, 0, 5, 0}),
    [](const ::testing::TestParamInfo<LoweredCase> &info) { return std::string(info.param.name); });

// The stored issue has already brought item 7 from 3 to -1. The change raises it from 4 to 6
// units, so the stock would be -3, and the list speaks of the difference and not of the whole
// bill.
TEST_F(NegativeStock, AChangeListsWhatIsStillBelowZeroAndAVetoKeepsTheStoredBill)
{
    const Result<Bills::SavedBill> issue = saveAsking(Testing::billDraft(Issue, MainWarehouse, 0, {{7, 4, 40}}), true);
    ASSERT_TRUE(issue.ok());
    const QString before = snapshot();
    Bills::BillDraft changed = Testing::billDraft(Issue, MainWarehouse, 0, {{7, 6, 60}});
    changed.billNo = issue->billNo;
    // Written out here because saveAsking inserts new bills only. The lambda is called at once so
    // that the result can stay const.
    const Result<Bills::SavedBill> vetoed = [&] {
        m_asked.clear();
        return m_engine->updateBill(issue->interId, changed, Testing::saveOptions(), [&](const Bills::NegativeStockWarning &w) {
            m_asked.append(w);
            return false;
        });
    }();
    EXPECT_EQ(Testing::refusalOf(vetoed), Bills::BillRefusal::NegativeStock);
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked.first().rows.first().billQty, 2.0) << "what the change takes out: 6 less the 4 taken before";
    EXPECT_EQ(m_asked.first().rows.first().stockQty, -3.0);
    EXPECT_EQ(m_asked.first().rows.first().stockBefore, -1.0) << "the stock before the change";
    EXPECT_EQ(snapshot(), before);
}

// A record that a bill names and another window deleted after it was picked refuses the save inside
// its write, as a new bill and as a change of a reopened one (whose draft names its stored lines), and
// nothing is stored: the item of a line (a line added, or a stored line that takes it instead, its id
// also handed over as a figure), either warehouse, the supplier, and the records the layout's designed
// columns pick from a class (staff in the header) or a code list (a line's 材料用途). The refusal names
// the record's kind and its line, at the draft's place of the value.
struct GoneCase
{
    const char *name;
    int type;
    // Given to the test as text and put into the DELETE statement, since a table name cannot be
    // bound as a parameter.
    const char16_t *table; // the class table the record is deleted from, with tblItem
    int gone;
    // Applied to a copy of the draft as a new bill and again to a copy as a reopened one, so it
    // must work on both.
    std::function<void(Bills::BillDraft &)> names; // the draft names the gone record
    const char16_t *message;
    Place place;
};

class GoneRecords : public SavingBills, public ::testing::WithParamInterface<GoneCase>
{
protected:
    void SetUp() override
    {
        SavingBills::SetUp();
        // Records for the cases to delete: a warehouse, a supplier and a member of staff. Each is
        // in tblItem and in the table of its class, and the test removes it from both.
        exec(u"INSERT INTO tblItem (fitemid, fnumber, fname, fitemclassid, fisdetail) VALUES (202, '003', '堆场', 4, 1), "
             "(300, 'S01', '钢厂', 2, 1), (400, 'E01', '验收员', 9, 1)"_s);
        exec(u"INSERT INTO tblStock (fitemid, fnumber, fname) VALUES (202, '003', '堆场')"_s);
        exec(u"INSERT INTO tblSupply (fitemid, fnumber, fname) VALUES (300, 'S01', '钢厂')"_s);
        exec(u"INSERT INTO tblEmp (fitemid, fnumber, fname) VALUES (400, 'E01', '验收员')"_s);
        exec(u"INSERT INTO tblSubType (fitemid, fnumber, fname, fitemclassid) VALUES (61, 'U1', '基础', 11)"_s);
        // Columns the bill designer added to every kind: staff in the header, a 材料用途 on each line.
        exec(u"ALTER TABLE icstockbill ADD COLUMN fCheckEmpId INTEGER DEFAULT 0"_s);
        exec(u"ALTER TABLE icstockbillentry ADD COLUMN fUseId INTEGER DEFAULT 0"_s);
        // The layout rows tell the engine what the added columns refer to: class 9 for the staff
        // field, the class of record 400, and list 11 for the line column, the list of entry 61.
        // Without them the ids would be plain numbers with nothing to look up.
        for (const int type : {Receipt, Issue, Stocktake, Transfer}) {
            exec(u"INSERT INTO tblBillInfo (ftypeid, findex, fcaption, fFieldName, fFieldType, fitemclassid) "
                 "VALUES (?, 99, '验收人:', 'fCheckEmpId', 1, 9)"_s,
                 {type});
            exec(u"INSERT INTO tblBillInfoEntry (ftypeid, fCol, fcaption, fFieldName, fType, fFieldType, fColId) "
                 "VALUES (?, 99, '用途', 'fUseId', 3, 2, 11)"_s,
                 {type});
        }
    }
};

TEST_P(GoneRecords, RefuseTheSaveAndStoreNothing)
{
    const GoneCase &c = GetParam();
    // The stored bill names item 7 and the usual warehouses, none of which is deleted. The gone
    // record comes in later through the case's own change to the draft.
    Bills::BillDraft draft = Testing::billDraft(c.type, MainWarehouse, c.type == Transfer ? SiteWarehouse : 0, {{7, 1, 10}});
    const qint64 stored = save(draft);
    // The code list entry has no row in tblItem, so for that case this deletes nothing and the
    // next statement does the work.
    exec(u"DELETE FROM tblItem WHERE fitemid = ?"_s, {c.gone});
    exec(u"DELETE FROM %1 WHERE fitemid = ?"_s.arg(QString::fromUtf16(c.table)), {c.gone});
    const QString before = snapshot();

    Bills::BillDraft added = draft;
    c.names(added);
    // The issue and the transfer take stock that is not there. Agreeing to that leaves the gone
    // record as the reason for the refusal.
    const Result<Bills::SavedBill> refused = m_engine->insertBill(added, Testing::saveOptions(), Testing::keepTheBill);
    EXPECT_EQ(Testing::refusalOf(refused), Bills::BillRefusal::RecordGone);
    EXPECT_EQ(refused.error(), QString::fromUtf16(c.message));
    EXPECT_EQ(refused.place().field, c.place.field);
    EXPECT_EQ(refused.place().row, c.place.row);
    EXPECT_EQ(refused.place().column, c.place.column);
    EXPECT_EQ(snapshot(), before) << "no number or id is taken, no line stored";

    Bills::BillDraft reopened = draft;
    reopened.lines[0].entryId = 1;
    reopened.changeStamp = 0;
    reopened.storedLines = QList<Bills::StoredLine>{{1, 1}};
    c.names(reopened);
    const Result<Bills::SavedBill> changed = m_engine->updateBill(stored, reopened, Testing::saveOptions(), Testing::keepTheBill);
    EXPECT_EQ(Testing::refusalOf(changed), Bills::BillRefusal::RecordGone);
    EXPECT_EQ(changed.error(), QString::fromUtf16(c.message));
    EXPECT_EQ(snapshot(), before) << "the stored bill and its stamp stay";
}

INSTANTIATE_TEST_SUITE_P(Records, GoneRecords,
                         ::testing::Values(GoneCase{"an_item_of_a_line_added", Receipt, u"icitem", 8,
                                                    [](Bills::BillDraft &d) {
                                                        // The values follow lineColumns: item 8, 2 units at
                                                        // 5, amount 10. As the second line it is reported at
                                                        // row 1, column 0.
                                                        d.lines.append({0, {8, 2.0, 5.0, 10.0}});
                                                    },
                                                    u"第2行货品：该记录已经被删除，不能保存！", Place{-1, 1, 0}},
                                           GoneCase{"the_item_a_stored_line_takes", Issue, u"icitem", 8,
                                                    [](Bills::BillDraft &d) { d.lines[0].values[0] = 8; },
                                                    u"第1行货品：该记录已经被删除，不能保存！", Place{-1, 0, 0}},
                                           GoneCase{"an_item_handed_over_as_a_figure", Stocktake, u"icitem", 8,
                                                    [](Bills::BillDraft &d) { d.lines[0].values[0] = 8.0; },
                                                    u"第1行货品：该记录已经被删除，不能保存！", Place{-1, 0, 0}},
                                           GoneCase{"the_warehouse", Receipt, u"tblStock", 202,
                                                    [](Bills::BillDraft &d) { d.headerFields[0].second = 202; },
                                                    u"仓库：该记录已经被删除，不能保存！", Place{0, -1, -1}},
                                           GoneCase{"the_sending_warehouse_of_a_transfer", Transfer, u"tblStock", 202,
                                                    [](Bills::BillDraft &d) { d.headerFields[1].second = 202; },
                                                    u"仓库：该记录已经被删除，不能保存！", Place{1, -1, -1}},
                                           GoneCase{"the_supplier", Receipt, u"tblSupply", 300,
                                                    [](Bills::BillDraft &d) {
                                                        // billDraft fills two header fields, the warehouses,
                                                        // so a field added here is found at index 2.
                                                        d.headerFields.append({u"fsupplyid"_s, 300});
                                                    },
                                                    u"供应商：该记录已经被删除，不能保存！", Place{2, -1, -1}},
                                           GoneCase{"staff_a_designed_header_field_picks", Issue, u"tblEmp", 400,
                                                    [](Bills::BillDraft &d) {
                                                        d.headerFields.append({u"fCheckEmpId"_s, 400});
                                                    },
                                                    u"职员：该记录已经被删除，不能保存！", Place{2, -1, -1}},
                                           GoneCase{"a_code_list_entry_a_designed_line_column_picks", Transfer, u"tblSubType", 61,
                                                    [](Bills::BillDraft &d) {
                                                        // Column and value are added together to keep them
                                                        // aligned. After item, quantity, price and amount,
                                                        // the new column has index 4.
                                                        d.lineColumns.append(u"fUseId"_s);
                                                        d.lines[0].values.append(61);
                                                    },
                                                    u"第1行材料用途：该记录已经被删除，不能保存！", Place{-1, 0, 4}}),
                         [](const ::testing::TestParamInfo<GoneCase> &info) { return std::string(info.param.name); });

} // namespace
