// The records a summary names its rows with: each found again by its id, one added for an id without
// a record, and all placed in the order the summaries list by.

#include "reports/summaries/summaryrecords.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::Literals::StringLiterals;

namespace {

Summaries::SummaryRecord summaryRecord(qint64 id, const QString &code)
{
    Summaries::SummaryRecord record;
    record.id = id;
    record.code = code;
    return record;
}

// Ids far apart are searched, ids one after the other found by their bits: both find the same records.
TEST(SummaryRecords, FindEachRecordByItsIdAddOneForAnUnknownIdAndListByCodeThenId)
{
    for (const qint64 step : {1, 1000000}) {
        Summaries::SummaryRecords records;
        records.assign({summaryRecord(3 * step, u"b"_s), summaryRecord(1 * step, u"A"_s), summaryRecord(2 * step, u"a"_s)});
        for (const qint64 n : {1, 2, 3}) {
            const qint32 entry = records.find(n * step);
            ASSERT_GE(entry, 0) << n;
            EXPECT_EQ(records[entry].id, n * step);
        }
        EXPECT_EQ(records.find(4 * step), -1);

        // An unknown id gets a record of its own, with an empty code, once.
        const qint32 unknown = records.entryOf(4 * step);
        EXPECT_EQ(records[unknown].id, 4 * step);
        EXPECT_TRUE(records[unknown].code.isEmpty());
        EXPECT_EQ(records.entryOf(4 * step), unknown);
        EXPECT_EQ(records.entryOf(2 * step), records.find(2 * step));
        EXPECT_EQ(records.size(), 4u);

        // The empty code first; "A" and "a" are one code, so their ids decide; then "b".
        records.place();
        std::vector<qint64> listed;
        for (const qint32 entry : records.listed())
            listed.push_back(records[entry].id);
        EXPECT_EQ(listed, (std::vector<qint64>{4 * step, 1 * step, 2 * step, 3 * step})) << step;
        for (size_t place = 0; place < records.listed().size(); ++place)
            EXPECT_EQ(records[records.listed()[place]].place, place);
    }
}

} // namespace
