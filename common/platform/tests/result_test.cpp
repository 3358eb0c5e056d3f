/*
 * Follows values and failures through Result and Status. The helper half gives a success or one of
 * two sorts of refusal, and checkHalf passes a failure on through problem(), which carries it from
 * a Result<int> into a Status. The tests check that kind, text, case and place survive such a
 * step, and that a cancel has no text.
 */
#include "common/platform/result.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

enum class Case { First = 1, Second };

// The sign is tested first, so -3, though odd, is refused with Case::Second and the text "-3"; 3
// is refused with a text alone, and 8 gives 4.
Result<int> half(int n)
{
    if (n < 0)
        return Result<int>::refused(Case::Second, QString::number(n));
    if (n % 2)
        return Result<int>::refused(u"不是偶数"_s);
    return n / 2;
}

// A rule that hands on the failure of the rule it calls.
Status checkHalf(int n)
{
    const Result<int> h = half(n);
    if (!h)
        return h.problem();
    return {};
}

} // namespace

TEST(Result, AValueIsASuccess)
{
    const Result<int> r = half(8);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, 4);
    EXPECT_TRUE(r.error().isEmpty());
    EXPECT_FALSE(r.is(Case::First));
}

TEST(Result, AFailureKeepsItsKindTextDetailsAndCase)
{
    const Status error = Status::failure(u"数据库文件不存在或读取错误!"_s, u"no such file"_s);
    EXPECT_EQ(error.kind(), Failure::Error);
    EXPECT_EQ(error.details(), u"no such file"_s);

    const Result<int> refused = half(-3);
    EXPECT_FALSE(refused);
    EXPECT_TRUE(refused.wasRefused());
    EXPECT_TRUE(refused.is(Case::Second));
    EXPECT_FALSE(refused.is(Case::First));
    EXPECT_EQ(refused.error(), u"-3"_s);

    EXPECT_TRUE(Status::cancelled().wasCancelled());
    EXPECT_TRUE(Status::cancelled().error().isEmpty());
}

TEST(Result, AFailureIsHandedOnUnchanged)
{
    const Status handedOn = checkHalf(-1);
    EXPECT_EQ(handedOn.kind(), Failure::Refused);
    EXPECT_TRUE(handedOn.is(Case::Second));
    EXPECT_EQ(checkHalf(3).error(), u"不是偶数"_s);
    EXPECT_TRUE(checkHalf(2).ok());
}

TEST(Result, ARefusalCanNameThePlaceOfTheInputAndACancelItsQuestion)
{
    // Place takes field, row and column in that order, with -1 for a part that is not named. Row 2
    // goes with 第3行 in the text, so the row counts from zero here, while column 5 is the same in
    // both.
    const Status cell = Status::refused(Case::First, u"第3行第5列不能为空！"_s, Place{-1, 2, 5});
    EXPECT_TRUE(cell.is(Case::First));
    EXPECT_EQ(cell.place().row, 2);
    EXPECT_EQ(cell.place().column, 5);
    EXPECT_EQ(cell.place().field, -1);
    const Result<int> handedOn = cell.problem();
    EXPECT_EQ(handedOn.place().column, 5) << "the place goes with the problem";
    EXPECT_EQ(Status::refused(Case::Second, u"x"_s).place().row, -1) << "no place unless named";
    EXPECT_EQ(Status().place().field, -1);

    const Result<int> cancelled = Result<int>::cancelled(Case::Second);
    EXPECT_TRUE(cancelled.wasCancelled());
    EXPECT_TRUE(cancelled.is(Case::Second));
    EXPECT_TRUE(cancelled.error().isEmpty());
}
