// Stored values written as text in C++: a REAL as the fewest digits that read back as the same
// double, whatever SQLite's version would make of it, and rows joined as asked.

#include "testsupport/accountsetfixture.h"
#include "testsupport/storedtext.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// A REAL always shows a decimal point, so 15.0 cannot be taken for the integer 15. The sum 0.1 +
// 0.2 needs all its digits because "0.3" reads back as another double. Very small and very large
// values are written without an exponent.
TEST(StoredText, ARealKeepsEveryDigitItHoldsAndStaysApartFromIntegersTextsAndNull)
{
    const struct
    {
        QVariant value;
        QString text;
    } cases[] = {
        {15.0, u"15.0"_s},
        {qint64(15), u"15"_s},
        {u"15"_s, u"15"_s},
        {-2.5, u"-2.5"_s},
        {0.1, u"0.1"_s},
        {0.1 + 0.2, u"0.30000000000000004"_s},
        {10.0 / 3, u"3.3333333333333335"_s},
        {0.00001, u"0.00001"_s},
        {1e15, u"1000000000000000.0"_s},
        {19127803.16, u"19127803.16"_s},
        {QVariant(QMetaType::fromType<QString>()), u"NULL"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(storedText(c.value), c.text) << qPrintable(c.value.toString());
}

class StoredRows : public AccountSetTest
{ };

TEST_F(StoredRows, EveryRowAndColumnAsReadJoinedAsAsked)
{
    // A temporary table belongs to this connection and leaves the account set's own tables alone.
    exec(u"CREATE TEMP TABLE tblFigure (fid INTEGER, fqty REAL, fnote TEXT)"_s);
    // The 15 is written as an integer, but the REAL column stores it as 15.0.
    exec(u"INSERT INTO tblFigure VALUES (1, 15, '甲'), (2, 10.0 / 3, ''), (3, NULL, NULL)"_s);
    EXPECT_EQ(rowsText(m_db, u"SELECT fid, fqty, fnote FROM tblFigure ORDER BY fid"_s),
              u"1|15.0|甲,2|3.3333333333333335|,3|NULL|NULL"_s);
    // The separators are given as cell first, then row.
    EXPECT_EQ(rowsText(m_db, u"SELECT fqty, fid FROM tblFigure WHERE fid < ? ORDER BY fid DESC"_s, {3}, {u"@"_s, u"; "_s}),
              u"3.3333333333333335@2; 15.0@1"_s);
    EXPECT_EQ(rowsText(m_db, u"SELECT fid FROM tblFigure WHERE fid > 3"_s), QString());
    const QList<QVariantList> rows = storedRows(m_db, u"SELECT fqty, fnote FROM tblFigure WHERE fid >= ? ORDER BY fid"_s, {2});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(0), (QVariantList{10.0 / 3, u""_s}));
    EXPECT_TRUE(rows.at(1).at(0).isNull() && rows.at(1).at(1).isNull());
    // A failing query must be reported as a test failure that names the cause, not pass as an
    // empty result. The macro catches that expected failure.
    EXPECT_NONFATAL_FAILURE((void)rowsText(m_db, u"SELECT fnothing FROM tblFigure"_s), "fnothing");
}

} // namespace
