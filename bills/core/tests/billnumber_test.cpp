/*
 * Checks how a bill number is built from a numbering pattern and how serials are handed out, freed
 * and reused. The pattern cases call the formatting function alone and need no database. The
 * others start from the type 1 rule in tblMaxBillNo with 41 as its last serial, take numbers
 * through one shared statement set, and read back the counter and the freed serials in
 * tblBillNoAdd. Taking a number can change both tables, so the order of calls inside a test
 * decides the serials it expects.
 */
#include "bills/core/billnumber.h"
#include "bills/core/freedserials.h"
#include "common/db/statements.h"
#include "testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

struct PatternCase
{
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits and underscores.
    const char *name;
    QString pattern;
    // The serial used last, not the one expected in the result: the test formats the one after it.
    qint64 lastSerial;
    int length;
    int yearDigits;
    QDate date;
    QString expected;
};

class NumberPattern : public ::testing::TestWithParam<PatternCase>
{ };

TEST_P(NumberPattern, FillsThePlaceholders)
{
    const PatternCase &c = GetParam();
    const Bills::NumberingRule rule{c.pattern, c.lastSerial, c.length, c.yearDigits};
    // With lastSerial 41 and length 4 this passes 0042. The length is a minimum: 99999 at length 4
    // gives 100000, with no digit cut off.
    const Result<QString> number = Bills::applyNumberPattern(rule, c.date, Bills::paddedSerial(c.lastSerial + 1, c.length));
    ASSERT_TRUE(number.ok()) << qPrintable(number.error());
    EXPECT_EQ(*number, c.expected);
}

// The year keeps its last yearDigits digits: 2024 gives 24 for 2, 2024 for 4 and nothing for 0. In
// the repeated case 30 November 2024 gives 11-11/3024, where 3024 is day 30 followed by year 24. A
// pattern without 序号 simply drops the serial.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberPattern,
    ::testing::Values(PatternCase{"receipt", u"RK年月序号"_s, 41, 4, 2, QDate(2024, 3, 5), u"RK24030042"_s},
                      PatternCase{"transfer", u"DB年月日序号"_s, 11, 4, 2, QDate(2024, 3, 7), u"DB2403070012"_s},
                      PatternCase{"four_year_digits", u"年月日序号"_s, 11, 4, 4, QDate(2024, 3, 7), u"202403070012"_s},
                      PatternCase{"no_year", u"年月日序号"_s, 11, 4, 0, QDate(2024, 3, 7), u"03070012"_s},
                      PatternCase{"longer_serial_kept_whole", u"序号"_s, 123, 2, 2, QDate(2024, 3, 7), u"124"_s},
                      PatternCase{"overflowing_width", u"序号"_s, 99999, 4, 2, QDate(2024, 3, 7), u"100000"_s},
                      PatternCase{"placeholders_repeated", u"月-月/日年"_s, 0, 1, 2, QDate(2024, 11, 30), u"11-11/3024"_s},
                      PatternCase{"no_serial", u"PD年月日"_s, 5, 4, 2, QDate(2024, 12, 1), u"PD241201"_s}),
    [](const ::testing::TestParamInfo<PatternCase> &info) { return std::string(info.param.name); });

TEST(NumberPatternYears, MoreThanFourYearDigitsAreRefused)
{
    EXPECT_FALSE(Bills::applyNumberPattern({u"年序号"_s, 0, 4, 5}, QDate(2024, 1, 1), u"0001"_s).ok());
}

class BillNumbers : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        // The base comes first because the rule update and the statement set both work on the
        // database it provides.
        Testing::AccountSetTest::SetUp();
        // With fYLength NULL the tests still expect RK2403 for March 2024, so a missing year
        // length counts as two digits.
        exec(
            u"UPDATE tblMaxBillNo SET fPreLetter = 'RK年月序号', fbillno = 41, flength = 4, fYLength = NULL WHERE ftypeid = 1"_s);
        m_statements = std::make_unique<Db::Statements>(m_db);
    }
    void TearDown() override
    {
        // The statements were made from m_db, so they are released before the base tears the
        // fixture down.
        m_statements.reset();
        Testing::AccountSetTest::TearDown();
    }
    Bills::BillNumber take(bool reuse, const QString &typed = QString(), int type = 1)
    {
        const Result<std::optional<Bills::BillNumber>> number = Bills::takeBillNumber(*m_statements, type, QDate(2024, 3, 5),
                                                                                      reuse, typed);
        EXPECT_TRUE(number.ok()) << qPrintable(number.error());
        EXPECT_TRUE(number.ok() && number->has_value());
        // A failed or empty result has already been reported above. Returning a blank number lets
        // the test go on without dereferencing a value that is not there.
        return number.ok() && number->has_value() ? **number : Bills::BillNumber();
    }
    int lastSerial(int type = 1) { return value(u"SELECT fbillno FROM tblMaxBillNo WHERE ftypeid = ?"_s, {type}).toInt(); }
    // A bill that already carries `billNo` (typed earlier, or of another type).
    void billWithNumber(int id, const QString &billNo, int type = 3)
    {
        exec(u"INSERT INTO icstockbill (finterid, fbillno, ftrantype, fdate) VALUES (?, ?, ?, '2024-03-01')"_s,
             {id, billNo, type});
    }

    std::unique_ptr<Db::Statements> m_statements;
};

TEST_F(BillNumbers, ANewNumberTakesTheNextSerialAndRaisesTheRule)
{
    // Proposing 0042 leaves the counter at 41, which is why the first take below gets the same
    // number again.
    const Result<Bills::BillNumber> proposed = Bills::getBillNo(m_db, 1, QDate(2024, 3, 5), false);
    EXPECT_EQ(proposed->billNo, u"RK24030042"_s);
    EXPECT_EQ(lastSerial(), 41) << "a proposal writes nothing";
    const Bills::BillNumber first = take(false);
    EXPECT_EQ(first.billNo, u"RK24030042"_s);
    EXPECT_EQ(first.serial, u"0042"_s);
    EXPECT_EQ(take(false).billNo, u"RK24030043"_s);
    EXPECT_EQ(lastSerial(), 43);
}

TEST_F(BillNumbers, AGeneratedNumberThatABillAlreadyHasMovesOnToTheNextFreeSerial)
{
    // Typed earlier by hand (any bill type, any letter case) as the numbers the rule gives next.
    billWithNumber(1, u"RK24030042"_s);
    billWithNumber(2, u"rk24030043"_s, 9);
    const Bills::BillNumber number = take(false);
    EXPECT_EQ(number.billNo, u"RK24030044"_s);
    EXPECT_EQ(number.serial, u"0044"_s);
    EXPECT_EQ(lastSerial(), 44) << "the serials passed over are used up";
    EXPECT_EQ(take(false).billNo, u"RK24030045"_s);
}

TEST_F(BillNumbers, AFreedSerialWhoseNumberIsTakenIsPassedOverAndKept)
{
    // The serial was freed under a February number, but reuse builds a new one from the date of
    // the take. 0007 would become RK24030007, which the bill below already has, so 0009 is used.
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, u"0007"_s, u"RK24020007"_s).ok());
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, u"0009"_s, u"RK24020009"_s).ok());
    billWithNumber(1, u"RK24030007"_s);
    const Bills::BillNumber number = take(true);
    EXPECT_EQ(number.billNo, u"RK24030009"_s);
    EXPECT_TRUE(number.freedSerial);
    EXPECT_EQ(lastSerial(), 41);
    EXPECT_EQ(value(u"SELECT group_concat(finterid) FROM tblBillNoAdd"_s).toString(), u"0007"_s)
        << "another day's number may still be free";
}

TEST_F(BillNumbers, APatternWithoutSerialGivesEveryBillOfTheDayTheSameNumber)
{
    // Every serial gives the same text here, so moving on past a taken number could never end. The
    // number is accepted as it is, and the counter still goes from 5 to 6.
    exec(u"UPDATE tblMaxBillNo SET fPreLetter = 'PD年月日', fbillno = 5 WHERE ftypeid = 5"_s);
    billWithNumber(1, u"PD240305"_s, 5);
    const Bills::BillNumber number = take(false, QString(), 5);
    EXPECT_EQ(number.billNo, u"PD240305"_s);
    EXPECT_EQ(number.serial, u"0006"_s);
    EXPECT_EQ(lastSerial(5), 6);
}

TEST_F(BillNumbers, ATypedNumberIsNotMovedOnAndStillTakesASerial)
{
    // This bill holds the number that serial 0042 would generate. It does not matter here, since
    // the typed text is used as the number and 0042 is consumed all the same.
    billWithNumber(1, u"RK24030042"_s);
    const Bills::BillNumber typed = take(false, u"手工-001"_s);
    EXPECT_EQ(typed.billNo, u"手工-001"_s);
    EXPECT_EQ(typed.serial, u"0042"_s);
    EXPECT_EQ(lastSerial(), 42);
}

TEST_F(BillNumbers, FreedSerialsAreReusedLowestFirstOnlyWhenReuseIsOn)
{
    // Freed in the order 0012, 0007, so getting 0007 first shows that the lowest serial wins, not
    // the oldest entry.
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, u"0012"_s, u"RK24020012"_s).ok());
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, u"0007"_s, u"RK24020007"_s).ok());
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 3, u"0001"_s, u"LL24020001"_s).ok());

    EXPECT_EQ(take(false).billNo, u"RK24030042"_s);
    const Bills::BillNumber reused = take(true);
    EXPECT_EQ(reused.billNo, u"RK24030007"_s);
    EXPECT_TRUE(reused.freedSerial);
    EXPECT_EQ(lastSerial(), 42) << "a reused serial leaves the rule's serial";
    EXPECT_EQ(take(true).serial, u"0012"_s);
    EXPECT_EQ(take(true).serial, u"0043"_s) << "no freed serial of the type is left";
    EXPECT_EQ(value(u"SELECT finterid FROM tblBillNoAdd"_s).toString(), u"0001"_s) << "other types keep theirs";
}

TEST_F(BillNumbers, TheFreedNumberWindowDecidesTheOrderOfReuse)
{
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, u"0007"_s, u"RK24020007"_s).ok());
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, u"0012"_s, u"RK24020012"_s).ok());
    // fOrder is the handle by which the swap and the delete below find a row. The swap exchanges
    // places, so afterwards 0012 stands at first and 0007 at second.
    const qint64 first = value(u"SELECT fOrder FROM tblBillNoAdd WHERE finterid = '0007'"_s).toLongLong();
    const qint64 second = value(u"SELECT fOrder FROM tblBillNoAdd WHERE finterid = '0012'"_s).toLongLong();
    ASSERT_TRUE(Bills::swapFreedNumbers(m_db, first, second).ok());
    EXPECT_EQ(take(true).serial, u"0012"_s);
    ASSERT_TRUE(Bills::deleteFreedNumber(m_db, second).ok()) << "0007 now stands at the second place";
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillNoAdd"_s).toInt(), 0);
}

TEST_F(BillNumbers, AFreedSerialEqualToTheNewSerialIsNeverHandedOutAgain)
{
    // 0042 is both freed and next on the counter. The take must remove the freed row even with
    // reuse off, or a later take with reuse on could hand out 0042 a second time.
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, u"0042"_s, u"RK24030042"_s).ok());
    EXPECT_EQ(take(false).serial, u"0042"_s);
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillNoAdd"_s).toInt(), 0);
}

TEST_F(BillNumbers, AStoredBillKeepsItsSerialUnderANewDate)
{
    exec(u"UPDATE tblMaxBillNo SET fPreLetter = 'DB年月日序号' WHERE ftypeid = 9"_s);
    // The last argument is the serial the bill already has. Only the date part is built anew: 2
    // April 2024 gives DB240402, followed by 0031.
    const Result<Bills::BillNumber> moved = Bills::getBillNo(m_db, 9, QDate(2024, 4, 2), true, u"0031"_s);
    EXPECT_EQ(moved->billNo, u"DB2404020031"_s);
}

TEST_F(BillNumbers, ABillTypeWithoutARuleTakesOnlyATypedNumber)
{
    const Result<std::optional<Bills::BillNumber>> generated = Bills::takeBillNumber(*m_statements, 7, QDate(2024, 3, 5), true);
    // Having no rule is not an error: the call succeeds with an empty optional, so callers must
    // test both the result and the value inside it.
    ASSERT_TRUE(generated.ok());
    EXPECT_FALSE(generated->has_value());
    const Bills::BillNumber typed = take(false, u"X-1"_s, 7);
    EXPECT_EQ(typed.billNo, u"X-1"_s);
    EXPECT_FALSE(typed.hasRule);
    const Result<Bills::BillNumber> proposal = Bills::getBillNo(m_db, 7, QDate(2024, 3, 5), false);
    EXPECT_TRUE(proposal->billNo.isEmpty());
}

TEST_F(BillNumbers, AnEmptySerialFreesNothing)
{
    ASSERT_TRUE(Bills::freeBillSerial(m_db, 1, QString(), u"X"_s).ok());
    EXPECT_EQ(value(u"SELECT count(*) FROM tblBillNoAdd"_s).toInt(), 0);
}

} // namespace
