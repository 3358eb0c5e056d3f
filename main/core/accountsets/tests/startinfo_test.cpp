/*
 * Tests startStock on copies of the demonstration account set. Each test calls it with a date and
 * a name, then reads the rows of tblSystemInfo back with SQL of its own. The last test makes the
 * save of one row fail, to show that the rows are written together or not at all.
 */
#include "main/core/accountsets/startinfo.h"

#include "main/core/accountsets/tests/testfiles.h"

#include "testsupport/testenvironment.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// Joins the rows in ftypeid order into one text. With no rows group_concat gives NULL, so the text
// is empty.
QString systemInfoRows(const QString &path)
{
    return Testing::valueIn(path,
                            u"SELECT group_concat(ftypeid || '=' || fvalue || '/' || fname || '/' || fdescription, ';') "
                            "FROM (SELECT * FROM tblSystemInfo WHERE ftypeid IN (1,2,3,4,5,15) ORDER BY ftypeid)"_s)
        .toString();
}

} // namespace

TEST(StartInfo, WritesTheStartAndCurrentPeriodAndReplacesRowsThatExist)
{
    const QString path = Testing::copyDemoAccountSet();
    ASSERT_FALSE(path.isEmpty());
    // The demonstration set has all six rows already; a set that keeps some of them (row 15 saved by
    // the options) is the same case.
    ASSERT_TRUE(AccountSets::startStock(path, QDate(2024, 3, 17), u"  华东工地 "_s).ok());
    // The month of the date, 3, becomes both the start and the current period, and the name loses
    // its outer spaces.
    EXPECT_EQ(systemInfoRows(path),
              u"1=2024/账套启用年份/账套启用年份;2=3/账套启用期间/账套启用期间;3=12/期间数/期间数;"
              "4=2024/当前年份/当前年份;5=3/当前期间/当前期间;15=华东工地/账套名称/账套名称"_s);
}

TEST(StartInfo, NameWithAQuoteIsStoredAsTyped)
{
    const QString path = Testing::copyDemoAccountSet();
    ASSERT_TRUE(AccountSets::startStock(path, QDate(2025, 11, 1), u"O'Neil's site"_s).ok());
    EXPECT_TRUE(systemInfoRows(path).endsWith(u"15=O'Neil's site/账套名称/账套名称"_s));
}

TEST(StartInfo, FailureWritesNothing)
{
    const QString path = Testing::copyDemoAccountSet();
    ASSERT_TRUE(Testing::executeIn(path, u"DELETE FROM tblSystemInfo WHERE ftypeid IN (1,2,3,4,5,15)"_s).ok());
    ASSERT_TRUE(Testing::executeIn(path,
                                   u"CREATE TRIGGER refuse BEFORE INSERT ON tblSystemInfo WHEN NEW.ftypeid = 15 "
                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s)
                    .ok());
    const Status started = AccountSets::startStock(path, QDate(2024, 1, 1), u"x"_s);
    EXPECT_FALSE(started.ok());
    // The trigger refuses row 15 alone, so an empty text means that rows 1 to 5 did not stay
    // either.
    EXPECT_TRUE(systemInfoRows(path).isEmpty());
    EXPECT_FALSE(AccountSets::startStock(Testing::programFolder() + u"/none.kx"_s, QDate(2024, 1, 1), u"x"_s).ok());
}
