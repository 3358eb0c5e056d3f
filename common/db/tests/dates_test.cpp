#include "common/db/dates.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(Dates, StoredFormsReadBackAndRangesEndTheDayAfter)
{
    EXPECT_EQ(Db::isoDate(QDate(2026, 4, 3)), u"2026-04-03"_s);
    EXPECT_EQ(Db::isoDateTime(QDateTime(QDate(2026, 4, 3), QTime(9, 5, 7))), u"2026-04-03 09:05:07"_s);
    EXPECT_EQ(Db::parseDate(u"2026-04-03"_s), QDate(2026, 4, 3));
    EXPECT_EQ(Db::parseDate(u"2026-04-03 09:05:07"_s), QDate(2026, 4, 3));
    EXPECT_FALSE(Db::parseDate(u"03/04/2026"_s).isValid());
    EXPECT_FALSE(Db::parseDate(u"2026-13-01"_s).isValid());
    EXPECT_EQ(Db::dayAfter(QDate(2026, 12, 31)), u"2027-01-01"_s);
}

TEST(Dates, ClampedDateKeepsTheDayOrTakesTheMonthsLast)
{
    EXPECT_EQ(Db::clampedDate(2026, 4, 3), QDate(2026, 4, 3));
    EXPECT_EQ(Db::clampedDate(2026, 4, 31), QDate(2026, 4, 30));
    EXPECT_EQ(Db::clampedDate(2026, 2, 30), QDate(2026, 2, 28));
    EXPECT_EQ(Db::clampedDate(2028, 2, 31), QDate(2028, 2, 29));
    EXPECT_FALSE(Db::clampedDate(2026, 13, 1).isValid());
}
