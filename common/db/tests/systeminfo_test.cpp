// The named rows of tblSystemInfo against the rows an account set is made with, and the three
// operations on them.
#include "common/db/query.h"
#include "common/db/systeminfo.h"
#include "testsupport/accountsetfixture.h"

#include <QSet>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace SystemInfo = Db::SystemInfo;

namespace {

// Every named row.
const SystemInfo::Row AllRows[] = {
    SystemInfo::StartYear,
    SystemInfo::StartPeriod,
    SystemInfo::PeriodCount,
    SystemInfo::CurrentYear,
    SystemInfo::CurrentPeriod,
    SystemInfo::AccountSetName,
    SystemInfo::BillNoEditable,
    SystemInfo::QuantityDecimals,
    SystemInfo::ReuseFreedNumbers,
    SystemInfo::WarningAtStart,
    SystemInfo::PriceDecimals,
    SystemInfo::ReceiptTakesPurchasePrice,
    SystemInfo::IssueTakesReceiptPrice,
    SystemInfo::NegativeStockRefused,
    SystemInfo::ItemWord,
    SystemInfo::Initialised,
    SystemInfo::Colour1,
    SystemInfo::Colour2,
    SystemInfo::DataVersion,
    SystemInfo::AccountSetKind,
    SystemInfo::Demonstration,
    SystemInfo::LastCostRunDate,
    SystemInfo::CarryForwardYear,
    SystemInfo::CarryForwardPeriod,
    SystemInfo::HeldQuantityDecimals,
};

// Gives each test the demonstration account set and two short ways to read tblSystemInfo directly,
// so that results are checked without going through the SystemInfo functions under test.
class SystemInfoRows : public Testing::AccountSetTest
{
protected:
    SystemInfoRows() : Testing::AccountSetTest(Testing::AccountSetSource::Demonstration) { }

    int rowCount() { return value(u"SELECT count(*) FROM tblSystemInfo"_s).toInt(); }
    QString column(const QString &name, int id)
    {
        // A column name cannot be bound, so it is put into the text, while the id is bound. A
        // missing row reads as an empty string.
        return value(u"SELECT %1 FROM tblSystemInfo WHERE ftypeid = ?"_s.arg(name), {id}).toString();
    }
};

} // namespace

TEST(SystemInfoNames, EachRowHasItsOwnNumber)
{
    QSet<int> ids;
    for (const SystemInfo::Row &row : AllRows) {
        // The number is the key by which a row is found, so two constants sharing one would read
        // and overwrite the same row.
        EXPECT_FALSE(ids.contains(row.id)) << row.id;
        ids.insert(row.id);
        EXPECT_FALSE(row.name.isEmpty()) << row.id;
    }
}

// The demonstration account set holds most rows, written with their names by the schema's seed
// and the demonstration data: the constants and those rows agree on number, name and description.
TEST_F(SystemInfoRows, NamesAgreeWithTheRowsAnAccountSetIsMadeWith)
{
    int found = 0;
    for (const SystemInfo::Row &row : AllRows) {
        // SELECT 1 gives a valid value only when the row exists. Absent rows are skipped here, and
        // the final count catches any that are missing unexpectedly: 25 constants less 4 must give
        // 21.
        if (!value(u"SELECT 1 FROM tblSystemInfo WHERE ftypeid = ?"_s, {row.id}).isValid())
            continue;
        ++found;
        EXPECT_EQ(column(u"fname"_s, row.id), row.nameText()) << row.id;
        EXPECT_EQ(column(u"fdescription"_s, row.id), row.descriptionText()) << row.id;
    }
    // All but the period work's rows (45 to 47) and the decimals stock was held with (48), which no
    // account set is made with.
    EXPECT_EQ(found, int(std::size(AllRows)) - 4);
}

TEST_F(SystemInfoRows, ValueReadsTheRowOrNothing)
{
    const Result<QVariant> version = SystemInfo::value(m_db, SystemInfo::DataVersion);
    ASSERT_TRUE(version.ok()) << qPrintable(version.error());
    EXPECT_EQ(version->toString(), u"5.0"_s);
    const Result<QVariant> carried = SystemInfo::value(m_db, SystemInfo::CarryForwardYear);
    ASSERT_TRUE(carried.ok());
    // An absent row is a success with an invalid QVariant, not an error, so a caller has to check
    // both ok() and isValid().
    EXPECT_FALSE(carried->isValid());
}

TEST_F(SystemInfoRows, WriteReplacesTheOneRowWithItsNameAndDescription)
{
    const int before = rowCount();
    const QString currentYear = column(u"fvalue"_s, 4);
    // Without this check, a missing row 4 would read as empty both before and after, and the
    // comparison at the end would prove nothing.
    ASSERT_FALSE(currentYear.isEmpty());
    ASSERT_TRUE(SystemInfo::write(m_db, SystemInfo::CurrentPeriod, u"11"_s).ok());
    ASSERT_TRUE(SystemInfo::write(m_db, SystemInfo::BillNoEditable, u"1"_s).ok());
    ASSERT_TRUE(SystemInfo::write(m_db, SystemInfo::CarryForwardPeriod, u"3"_s).ok());
    // Rows 5 and 7 exist already and keep the count the same; row 47 is new and raises it by one.
    EXPECT_EQ(rowCount(), before + 1) << "two rows replaced, one added";
    // A write that only inserted would leave two rows numbered 5.
    EXPECT_EQ(value(u"SELECT count(*) FROM tblSystemInfo WHERE ftypeid = 5"_s).toInt(), 1);
    EXPECT_EQ(column(u"fvalue"_s, 5), u"11"_s);
    EXPECT_EQ(column(u"fname"_s, 5), u"当前期间"_s);
    EXPECT_EQ(column(u"fdescription"_s, 5), u"当前期间"_s);
    EXPECT_EQ(column(u"fvalue"_s, 7), u"1"_s);
    // The caller passes only a value; the name and description come from the constant, for a
    // replaced row and, as with 47 below, for an added one.
    EXPECT_EQ(column(u"fdescription"_s, 7), u"1:单据编号可以修改"_s);
    EXPECT_EQ(column(u"fname"_s, 47), u"结转期间"_s);
    EXPECT_EQ(column(u"fvalue"_s, 4), currentYear) << "the row beside is left as it was";
}

TEST_F(SystemInfoRows, RemoveDeletesExactlyTheNamedRows)
{
    const int before = rowCount();
    // Row 46 is not there: it is passed over.
    ASSERT_TRUE(SystemInfo::remove(m_db, {SystemInfo::StartYear, SystemInfo::Demonstration, SystemInfo::CarryForwardYear}).ok());
    // Three rows are named but only 1 and 100 exist, so the count falls by two and the absent one
    // causes no failure.
    EXPECT_EQ(rowCount(), before - 2);
    EXPECT_FALSE(value(u"SELECT 1 FROM tblSystemInfo WHERE ftypeid IN (1, 100)"_s).isValid());
    // Row 2 was not named and must survive.
    EXPECT_TRUE(value(u"SELECT 1 FROM tblSystemInfo WHERE ftypeid = 2"_s).isValid());
    // An empty list succeeds and deletes nothing; it must not turn into a DELETE without a
    // condition, which would empty the table.
    ASSERT_TRUE(SystemInfo::remove(m_db, {}).ok());
    EXPECT_EQ(rowCount(), before - 2);
}
