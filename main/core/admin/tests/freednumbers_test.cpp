/*
 * Checks that listing, moving and deleting freed bill serials agrees with the code that hands them
 * out again. SetUp frees numbers through the bill code, and nextReused asks that same code which
 * serial of a type comes next, so a move or delete is judged by its effect on reuse. Swap and
 * delete take entries as they were read and refuse them once the stored order has changed.
 */
#include "main/core/admin/freednumbers.h"

#include "bills/core/freedserials.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::Admin;
using namespace Qt::StringLiterals;

namespace {

class FreedNumbersTest : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        AccountSetTest::SetUp();
        // Freed as bill deletes free them: receipts 0003, 0007, 0005, an issue and a kind without a list.
        free(1, u"0003"_s, u"RK24030003"_s);
        // Freed in the order 3, 7, 5, so the sorted listing shows that places follow the serial
        // and not the time of freeing.
        free(1, u"0007"_s, u"RK24030007"_s);
        free(3, u"0002"_s, u"LL24030002"_s);
        free(1, u"0005"_s, u"RK24030005"_s);
        free(7, u"0001"_s, u"QT0001"_s);
    }
    void free(int type, const QString &serial, const QString &billNo)
    {
        ASSERT_TRUE(Stock::freeBillSerial(m_db, type, serial, billNo).ok());
    }
    QList<FreedNumber> load()
    {
        Result<QList<FreedNumber>> numbers = loadFreedNumbers(m_db);
        EXPECT_TRUE(numbers.ok()) << qPrintable(numbers.error());
        return numbers.ok() ? *numbers : QList<FreedNumber>();
    }
    static QStringList shown(const QList<FreedNumber> &numbers)
    {
        QStringList texts;
        for (const FreedNumber &n : numbers)
            texts.append(n.billName + u' ' + n.number);
        return texts;
    }
    // Only looks: the serial stays in the list. A failure gives the same empty text as a type with
    // nothing freed.
    QString nextReused(int type)
    {
        const auto serial = Stock::firstFreedSerial(m_db, type);
        return serial.ok() && serial->has_value() ? serial->value() : QString();
    }
};

} // namespace

TEST_F(FreedNumbersTest, ListedByTypeThenOrderOfReuse)
{
    EXPECT_EQ(shown(load()),
              (QStringList{u"采购入库单 RK24030003"_s, u"采购入库单 RK24030005"_s, u"采购入库单 RK24030007"_s,
                           u"生产领料单 LL24030002"_s, u" QT0001"_s}));
}

TEST_F(FreedNumbersTest, MovingWithinATypeChangesTheOrderOfReuse)
{
    QList<FreedNumber> numbers = load();
    ASSERT_EQ(nextReused(1), u"0003"_s);
    // 0003 down twice: it becomes the last receipt number to be reused.
    ASSERT_TRUE(swapFreedNumbers(m_db, numbers[0], numbers[1]).ok());
    // Read again because the first swap puts the earlier entries out of date. The order goes from
    // 3, 5, 7 over 5, 3, 7 to 5, 7, 3.
    numbers = load();
    ASSERT_TRUE(swapFreedNumbers(m_db, numbers[1], numbers[2]).ok());
    EXPECT_EQ(shown(load()).mid(0, 3),
              (QStringList{u"采购入库单 RK24030005"_s, u"采购入库单 RK24030007"_s, u"采购入库单 RK24030003"_s}));
    EXPECT_EQ(nextReused(1), u"0005"_s);
    EXPECT_EQ(nextReused(3), u"0002"_s);
}

TEST_F(FreedNumbersTest, NumbersOfTwoTypesDoNotChangePlaces)
{
    const QList<FreedNumber> before = load();
    // Neighbours in the list, but on either side of the type boundary: the last receipt and the
    // issue.
    EXPECT_EQ(swapFreedNumbers(m_db, before[2], before[3]).error(), MsgNotSameType);
    EXPECT_EQ(shown(load()), shown(before));
}

TEST_F(FreedNumbersTest, NumbersChangedSinceTheListWasReadAreLeftAlone)
{
    const QList<FreedNumber> listed = load();
    // A bill deleted meanwhile frees 0004, which moves the later receipt numbers down one place.
    free(1, u"0004"_s, u"RK24030004"_s);
    // Read after 0004 came in, so the last check shows that neither refused call, on the old
    // entries of 0005 and 0007, wrote anything.
    const QList<FreedNumber> now = load();
    EXPECT_EQ(swapFreedNumbers(m_db, listed[1], listed[2]).error(), MsgFreedNumbersChanged);
    EXPECT_EQ(deleteFreedNumber(m_db, listed[2]).error(), MsgFreedNumbersChanged);
    EXPECT_EQ(shown(load()), shown(now));
}

TEST_F(FreedNumbersTest, DeletedNumbersAreNotReused)
{
    const QList<FreedNumber> numbers = load();
    // With 0003 gone from the list, 0005 is the next receipt serial to be reused.
    ASSERT_TRUE(deleteFreedNumber(m_db, numbers[0]).ok());
    EXPECT_EQ(load().size(), numbers.size() - 1);
    EXPECT_EQ(nextReused(1), u"0005"_s);
}
