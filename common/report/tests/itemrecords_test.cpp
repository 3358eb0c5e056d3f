// The items as the reports that list rows by item read them: every field of every item, a NULL text as
// a null text and a NULL number as 0, as the Qt driver reads them.

#include "common/report/itemrecords.h"
#include "testsupport/accountsetfixture.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

class ItemRecords : public Testing::AccountSetTest
{ };

TEST_F(ItemRecords, EveryItemWithItsTextsUnitAndLimits)
{
    exec(u"DELETE FROM icitem"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, funitid, fMinQty, fMaxQty)"
         " VALUES (7, '01.02', '螺栓', 'M8×40', '个', 3, 1.5, 200), (9000000001, 'b', 'Nut', '', '', 0, 0, 0)"_s);
    exec(u"INSERT INTO icitem (fitemid, fnumber, fname, fmodel, funit, funitid, fMinQty, fMaxQty)"
         " VALUES (8, 'x', NULL, NULL, NULL, NULL, NULL, NULL)"_s);
    QHash<qint64, Report::ItemRecord> read;
    const Status done = Report::forEachItemRecord(m_db, [&](const Report::ItemRecord &item) { read.insert(item.id, item); });
    ASSERT_TRUE(done.ok()) << qPrintable(done.error());
    ASSERT_EQ(read.size(), 3);

    const Report::ItemRecord &bolt = read.value(7);
    EXPECT_EQ(bolt.code, u"01.02"_s);
    EXPECT_EQ(bolt.name, u"螺栓"_s);
    EXPECT_EQ(bolt.model, u"M8×40"_s);
    EXPECT_EQ(bolt.unit, u"个"_s);
    EXPECT_EQ(bolt.unitId, 3);
    EXPECT_EQ(bolt.minQty, 1.5);
    EXPECT_EQ(bolt.maxQty, 200);

    const Report::ItemRecord &nut = read.value(9000000001);
    EXPECT_EQ(nut.code, u"b"_s);
    EXPECT_TRUE(nut.model.isEmpty());
    EXPECT_FALSE(nut.model.isNull());

    const Report::ItemRecord &bare = read.value(8);
    EXPECT_TRUE(bare.name.isNull());
    EXPECT_TRUE(bare.model.isNull());
    EXPECT_TRUE(bare.unit.isNull());
    EXPECT_EQ(bare.unitId, 0);
    EXPECT_EQ(bare.minQty, 0);
}

} // namespace
