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
    // A day its month lacks and the year 0 are no date; blanks around the stored form do not count.
    EXPECT_FALSE(Db::parseDate(u"2026-02-29"_s).isValid());
    EXPECT_FALSE(Db::parseDate(u"0000-04-03"_s).isValid());
    EXPECT_EQ(Db::parseDate(u" 2026-04-03 "_s), QDate(2026, 4, 3));
    EXPECT_EQ(Db::parseDate(u"0987-04-03"_s), QDate(987, 4, 3));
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

// A date typed whole into a date box, in the box's display format or as people write it.
TEST(Dates, ATypedDateReadsInTheBoxsFormatOrIsNone)
{
    const QString day = u"yyyy-MM-dd"_s;
    const QString month = u"yyyy-MM"_s;
    const struct
    {
        QString typed;
        QString format;
        QDate date; // invalid: no date
    } cases[] = {
        {u"2026-12-05"_s, day, QDate(2026, 12, 5)},
        {u"2026-12-5"_s, day, QDate(2026, 12, 5)},
        {u"2026-1-5"_s, day, QDate(2026, 1, 5)},
        {u"2026/12/05"_s, day, QDate(2026, 12, 5)},
        {u"2026/1/5"_s, day, QDate(2026, 1, 5)},
        {u"20261205"_s, day, QDate(2026, 12, 5)},
        {u" 2026-12-05 "_s, day, QDate(2026, 12, 5)},
        {u"2028-2-29"_s, day, QDate(2028, 2, 29)},
        {u"2026-2-29"_s, day, {}},
        {u"2026-02-30"_s, day, {}},
        {u"2026-13-01"_s, day, {}},
        {u"2026-12"_s, day, {}},
        {u"2026-12-5x"_s, day, {}},
        {u"2026-12/05"_s, day, {}},
        {u"-2026-12-05"_s, day, {}},
        {u"26-12-05"_s, day, {}},
        {u"2026125"_s, day, {}},
        {u""_s, day, {}},
        {u"abc"_s, day, {}},
        {u"2026-3"_s, month, QDate(2026, 3, 1)},
        {u"2026/03"_s, month, QDate(2026, 3, 1)},
        {u"202603"_s, month, QDate(2026, 3, 1)},
        {u"2026-13"_s, month, {}},
        {u"2026-03-05"_s, month, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " as " + c.format.toStdString());
        EXPECT_EQ(Db::parseTypedDate(c.typed, c.format), c.date);
    }
}

// The blank date and a missing date both show empty; every other date shows in the format asked.
TEST(Dates, TheBlankDateAndNoDateShowEmpty)
{
    EXPECT_EQ(Db::storedBlankDate(), u"1900-01-01"_s);
    EXPECT_TRUE(Db::isBlankDate(Db::blankDate()));
    EXPECT_TRUE(Db::isBlankDate(QDate()));
    EXPECT_FALSE(Db::isBlankDate(QDate(1900, 1, 2)));
    const struct
    {
        QString stored;
        QString shown;
    } cases[] = {
        {u"1900-01-01"_s, u""_s},
        {u"1900-01-01 00:00:00"_s, u""_s},
        {u""_s, u""_s},
        {QString(), u""_s},
        {u"not a date"_s, u""_s},
        {u"1900-01-02"_s, u"1900-01-02"_s},
        {u"2026-12-16 08:30:00"_s, u"2026-12-16"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Db::shownDate(c.stored), c.shown) << c.stored.toStdString();
    EXPECT_EQ(Db::shownDate(u"2026-12-16"_s, u"yyyy-MM"_s), u"2026-12"_s);
    // The year keeps four digits below 1000 and shows all of them above 9999.
    EXPECT_EQ(Db::shownDate(u"0987-03-04"_s), u"0987-03-04"_s);
    EXPECT_EQ(Db::shownDate(QDate(987, 3, 4)), u"0987-03-04"_s);
    EXPECT_EQ(Db::shownDate(QDate(12345, 3, 4)), u"12345-03-04"_s);
}

// A date is written as the general ISO form writes it, for every day of the four-digit years and at
// the edges of them (the year 999, a year past 9999, no date at all).
TEST(Dates, AreWrittenAsTheIsoFormWritesThem)
{
    for (QDate date(1000, 1, 1); date.year() < 1003; date = date.addDays(1))
        ASSERT_EQ(Db::isoDate(date), date.toString(Qt::ISODate));
    for (const QDate &date : {QDate(999, 12, 31), QDate(1900, 1, 1), QDate(2024, 2, 29), QDate(9999, 12, 31), QDate(10000, 1, 1),
                              QDate(-5, 3, 1), QDate()})
        EXPECT_EQ(Db::isoDate(date), date.toString(Qt::ISODate)) << qPrintable(date.toString(Qt::ISODate));
}
