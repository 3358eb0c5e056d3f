/*
 * Checks the loading and saving of user rights on the demonstration account set. The tests share
 * the fixture's connection m_db and follow the path of an edit: load the rights of a group, change
 * their granted flags, save them and load again to see what was stored. The last test forces a
 * save to fail halfway and expects the earlier grants back.
 */
#include "main/core/users/rights.h"

#include "common/db/connection.h"
#include "common/db/query.h"

#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A user id that has no grants in the demonstration set, so each test starts with every right
// cleared.
constexpr int UserId = 7;
constexpr int ReceiptGroup = 1;
constexpr int IssueGroup = 2;

class RightsTest : public Testing::AccountSetTest
{
protected:
    RightsTest() : AccountSetTest(Testing::AccountSetSource::Demonstration) { }

    // Returns a value, so it cannot use ASSERT, which needs a void function; a failed load is
    // reported and gives an empty list.
    QList<Rights::RightEntry> rightsOf(int groupId)
    {
        auto rights = Rights::loadRightItems(m_db, groupId, UserId);
        EXPECT_TRUE(rights.ok()) << rights.error().toStdString();
        return rights.ok() ? rights.value() : QList<Rights::RightEntry>();
    }
    static QStringList grantedCodes(const QList<Rights::RightEntry> &rights)
    {
        QStringList codes;
        for (const Rights::RightEntry &right : rights) {
            if (right.granted)
                codes.append(right.number);
        }
        return codes;
    }
    // Takes the list by value, so the caller's copy keeps its flags.
    static QList<Rights::RightEntry> withAll(QList<Rights::RightEntry> rights, bool granted)
    {
        for (Rights::RightEntry &right : rights)
            right.granted = granted;
        return rights;
    }
};

} // namespace

TEST_F(RightsTest, GroupsComeInTheOrderOfTheirCodes)
{
    auto groups = Rights::getPrivillengeInfo(m_db);
    ASSERT_TRUE(groups.ok());
    ASSERT_FALSE(groups->isEmpty());
    // Strictly less, so two groups with the same code would fail as well as a wrong order.
    for (qsizetype i = 1; i < groups->size(); ++i)
        EXPECT_LT(groups->at(i - 1).number, groups->at(i).number);
    EXPECT_EQ(groups->first().caption(), u"(01)入库单"_s);
}

TEST_F(RightsTest, TheRootShowsEveryRightAndAGroupOnlyItsOwn)
{
    const QList<Rights::RightEntry> all = rightsOf(0);
    // Counted straight from the table, so the expected size does not depend on the code under
    // test.
    const int detailCount = Db::scalar(m_db, u"SELECT count(*) FROM tblSystemPrivillenge WHERE fisdetail = 1"_s)->toInt();
    EXPECT_EQ(all.size(), detailCount);
    EXPECT_TRUE(grantedCodes(all).isEmpty()) << "a user without grants sees every tick cleared";

    const QList<Rights::RightEntry> receipts = rightsOf(ReceiptGroup);
    QStringList codes;
    for (const Rights::RightEntry &right : receipts)
        codes.append(right.number);
    EXPECT_EQ(codes, (QStringList{u"A01"_s, u"A02"_s, u"A03"_s, u"A20"_s}));
}

// Grants both groups, then saves the receipts again without A01. The three receipt rights left and
// the four of the issue group must remain, which fails if a save clears grants beyond the list it
// is given.
TEST_F(RightsTest, SavingAGroupLeavesTheGrantsOfOtherGroups)
{
    ASSERT_TRUE(Rights::saveUserRight(m_db, UserId, withAll(rightsOf(IssueGroup), true)).ok());
    ASSERT_TRUE(Rights::saveUserRight(m_db, UserId, withAll(rightsOf(ReceiptGroup), true)).ok());

    QList<Rights::RightEntry> receipts = rightsOf(ReceiptGroup);
    // Index 0 is A01 because the rights come sorted by code.
    receipts[0].granted = false; // revoke A01
    ASSERT_TRUE(Rights::saveUserRight(m_db, UserId, receipts).ok());

    EXPECT_EQ(grantedCodes(rightsOf(0)), (QStringList{u"A02"_s, u"A03"_s, u"A20"_s, u"B01"_s, u"B02"_s, u"B03"_s, u"B20"_s}));
    EXPECT_TRUE(grantedCodes(Rights::loadRightItems(m_db, 0, UserId + 1).value()).isEmpty()) << "other users keep theirs";
}

// The second save meets grants that already exist; a plain insert without the delete before it
// would add each again or fail.
TEST_F(RightsTest, SavingTwiceKeepsOneGrantPerRight)
{
    const QList<Rights::RightEntry> all = withAll(rightsOf(0), true);
    ASSERT_TRUE(Rights::saveUserRight(m_db, UserId, all).ok());
    ASSERT_TRUE(Rights::saveUserRight(m_db, UserId, all).ok());
    EXPECT_EQ(Db::scalar(m_db, u"SELECT count(*) FROM tblUserPrivillenge WHERE fuserid = ?"_s, {UserId})->toInt(), all.size());
}

// Proves that a save is all or nothing. A01 is revoked first and its delete succeeds; the insert
// for right 104 then aborts. Without the rollback A01 would be missing from the final list.
TEST_F(RightsTest, FailedSaveKeepsTheGrantsAsTheyWere)
{
    ASSERT_TRUE(Rights::saveUserRight(m_db, UserId, withAll(rightsOf(ReceiptGroup), true)).ok());
    // A trigger makes the last insert fail after the deletes of the same save.
    ASSERT_TRUE(Db::execute(m_db,
                            u"CREATE TRIGGER refuse BEFORE INSERT ON tblUserPrivillenge "
                            "WHEN NEW.fPrivillengeid = 104 BEGIN SELECT RAISE(ABORT, 'refused'); END"_s)
                    .ok());
    QList<Rights::RightEntry> receipts = withAll(rightsOf(ReceiptGroup), true);
    receipts[0].granted = false;
    const Status saved = Rights::saveUserRight(m_db, UserId, receipts);
    EXPECT_FALSE(saved.ok());
    // The trigger's own message must reach the caller, which shows that the save failed for the
    // intended reason.
    EXPECT_TRUE(saved.error().contains(u"refused"_s));
    EXPECT_EQ(grantedCodes(rightsOf(ReceiptGroup)), (QStringList{u"A01"_s, u"A02"_s, u"A03"_s, u"A20"_s}));
}
