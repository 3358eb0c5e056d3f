#include "common/db/columnwidths.h"
#include "testsupport/accountsetfixture.h"

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

using ColumnWidthStore = Testing::AccountSetTest;

const QString Key = u"frmTimeStockResult"_s;

TEST_F(ColumnWidthStore, ASavedSetReadsBackInColumnOrderAndASecondSaveReplacesIt)
{
    const QList<int> first{900, 1500, 1500, 1140, 1260, 1320, 900, 900, 1110, 1035, 900};
    ASSERT_TRUE(ColumnWidths::saveWidths(m_db, Key, ColumnWidths::User, first));
    const QList<int> second{900, 2000, 1500, 1140, 1260, 1320, 900, 900, 1110, 1035, 900};
    ASSERT_TRUE(ColumnWidths::saveWidths(m_db, Key, ColumnWidths::User, second));

    EXPECT_EQ(value(u"SELECT count(*) FROM t_QV_tableInfo WHERE ftablename = ? AND ftype = 1"_s, {Key}).toInt(), 11);
    EXPECT_EQ(value(u"SELECT max(fsequence) FROM t_QV_tableInfo WHERE ftablename = ?"_s, {Key}).toInt(), 10);
    const Result<QList<int>> read = ColumnWidths::readWidths(m_db, Key, ColumnWidths::User);
    ASSERT_TRUE(read) << qPrintable(read.error());
    EXPECT_EQ(*read, second);
    // The other kind and other keys are sets of their own.
    EXPECT_TRUE(ColumnWidths::readWidths(m_db, Key, ColumnWidths::Preset)->isEmpty());
    EXPECT_TRUE(ColumnWidths::readWidths(m_db, u"frmTimeStock2"_s, ColumnWidths::User)->isEmpty());
}

TEST_F(ColumnWidthStore, TheFirstRestoreStoresThePresentWidthsAsPresetAndPutsNothingBack)
{
    exec(u"INSERT INTO t_QV_tableInfo (ftablename, fwidth, fsequence, ftype) VALUES (?, 5, 0, 0)"_s, {Key});
    const QList<int> present{900, 1830, 1500};
    const Result<std::optional<QList<int>>> first = ColumnWidths::restoreWidths(m_db, Key, ColumnWidths::User, present);
    ASSERT_TRUE(first) << qPrintable(first.error());
    EXPECT_FALSE(first->has_value());
    EXPECT_EQ(*ColumnWidths::readWidths(m_db, Key, ColumnWidths::Preset), present) << "the old preset is replaced";
    EXPECT_TRUE(ColumnWidths::readWidths(m_db, Key, ColumnWidths::User)->isEmpty());

    // Asking for the preset now gives it back.
    const Result<std::optional<QList<int>>> preset = ColumnWidths::restoreWidths(m_db, Key, ColumnWidths::Preset, {1, 2, 3});
    ASSERT_TRUE(preset && preset->has_value());
    EXPECT_EQ(**preset, present);
}

TEST_F(ColumnWidthStore, DamagedRowsArePassedOver)
{
    for (const auto &[sequence, width] : {std::pair{2, 300}, {0, 100}, {-1, 999}, {2, 777}})
        exec(u"INSERT INTO t_QV_tableInfo (ftablename, fwidth, fsequence, ftype) VALUES (?, ?, ?, 1)"_s, {Key, width, sequence});
    // Column 1 is missing, column 2 is stored twice (the first row counts), -1 is no column.
    EXPECT_EQ(*ColumnWidths::readWidths(m_db, Key, ColumnWidths::User), (QList<int>{100, -1, 300}));
}

// A user's set written now holds -1 where a column is not the user's (at least its hidden columns);
// one of an older version holds every width the window showed, and none of it is taken for the user's.
TEST(UsersWidths, ASetWithoutAColumnNobodySizedIsNoneOfTheUsers)
{
    const QList<int> current{-1, -1, 2250, -1};
    EXPECT_EQ(ColumnWidths::usersWidths(current), current);
    EXPECT_EQ(ColumnWidths::usersWidths({900, 1500, 2250}), (QList<int>{-1, -1, -1}));
    EXPECT_EQ(ColumnWidths::usersWidths({100, -1, 300}), (QList<int>{100, -1, 300})) << "a gap is a column nobody sized";
    EXPECT_TRUE(ColumnWidths::usersWidths({}).isEmpty());
}

TEST_F(ColumnWidthStore, AFailedSaveKeepsThePreviousSet)
{
    ASSERT_TRUE(ColumnWidths::saveWidths(m_db, Key, ColumnWidths::User, {1, 2}));
    // A trigger that refuses the third row makes the save fail half-way.
    exec(u"CREATE TRIGGER refuse BEFORE INSERT ON t_QV_tableInfo WHEN NEW.fsequence = 2 "
         "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
    const Status saved = ColumnWidths::saveWidths(m_db, Key, ColumnWidths::User, {7, 8, 9});
    EXPECT_FALSE(saved);
    EXPECT_TRUE(saved.error().contains(u"refused"_s)) << qPrintable(saved.error());
    EXPECT_EQ(*ColumnWidths::readWidths(m_db, Key, ColumnWidths::User), (QList<int>{1, 2}));
}

} // namespace
