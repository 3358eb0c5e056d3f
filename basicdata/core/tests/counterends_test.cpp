// New records of basic data take 64-bit ids from their counters: beyond 32 bits they come back whole
// and are stored whole, and a counter at its end refuses the save in words and writes nothing.

#include "basicdata/core/categories.h"
#include "basicdata/core/categoryeditor.h"
#include "basicdata/core/codelists.h"
#include "basicdata/core/tests/basicdatatest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

namespace {

using CounterEnds = BasicData::Testing::BasicDataTest;

// Runs the same three saves for a record, a category and a code list entry. Each Saver brings its
// counter key, a save and a way to read the row back, and the loop sets the counter before the
// first and second saves. The third save starts from the counter the second one left at its end,
// so their order matters.
constexpr int RecordClass = 3;
constexpr int PurposeList = 11; // 材料用途 of the demonstration account set

struct Saver
{
    const char *name;
    // The ftablename key in tblMaxNum; records and categories draw on the same one.
    QString counter;
    // The attempt number goes into code and name, so that the three saves of one Saver do not
    // clash with each other.
    std::function<Result<qint64>(int attempt)> save;
    // Whether the rows of the saved id are there and read back whole.
    std::function<bool(qint64 id)> readsBack;
    QString message;
};

TEST_F(CounterEnds, NewIdsBeyond32BitsComeBackWholeAndTheLastOneEndsInWords)
{
    // Agrees to any question insertBasicInfo asks, since a declined one would cancel the save.
    const auto yes = [](const QString &) { return true; };
    const QList<Saver> savers{
        {"a record", u"tblItem"_s,
         [&](int attempt) {
             return insertBasicInfo(db(), itemClass(RecordClass),
                                    recordInput(RecordClass, 0, u"R90%1"_s.arg(attempt), u"大号钢%1"_s.arg(attempt)), yes);
         },
         [&](qint64 id) {
             // An id cut short in either table or in the path would make this count 0.
             return value(u"SELECT count(*) FROM tblItem AS t JOIN icitem AS b ON b.fitemid = t.fitemid "
                          "WHERE t.fitemid = ? AND t.fNBNumber = ?"_s,
                          {id, u".%1."_s.arg(id)})
                        .toInt()
                 == 1;
         },
         u"内码已用到最大值 9223372036854775807，不能再增加新的基础资料!"_s},
        {"a category", u"tblItem"_s,
         [&](int attempt) {
             return insertCategory(db(), RecordClass,
                                   {u"C9%1"_s.arg(attempt), u"C9%1"_s.arg(attempt), u"大类%1"_s.arg(attempt), 0});
         },
         [&](qint64 id) {
             const auto category = readCategory(db(), RecordClass, id);
             return category.ok() && category->has_value() && (*category)->id == id && (*category)->path == u".%1."_s.arg(id);
         },
         u"内码已用到最大值 9223372036854775807，不能再增加新的基础资料!"_s},
        {"a list entry", u"tblSubType"_s,
         [&](int attempt) { return insertJCZL(db(), PurposeList, u"Z9%1"_s.arg(attempt), u"新用途%1"_s.arg(attempt)); },
         [&](qint64 id) {
             const auto entry = readCodeListEntry(db(), id);
             return entry.ok() && entry->has_value() && (*entry)->id == id;
         },
         u"内码已用到最大值 9223372036854775807，不能再增加新的代码!"_s},
    };
    // The counter holds the last id given out, so the next save takes last + 1. Deleting first
    // leaves one row for the key whether or not it existed.
    const auto setCounter = [this](const QString &key, qint64 last) {
        exec(u"DELETE FROM tblMaxNum WHERE ftablename = ?"_s, {key});
        exec(u"INSERT INTO tblMaxNum (ftablename, fmaxnum) VALUES (?, ?)"_s, {key, last});
    };
    // The counters are part of the snapshot, so a refused save that still moved one would show up.
    const auto rows = [this]() {
        return value(u"SELECT (SELECT count(*) FROM tblItem) || '/' || (SELECT count(*) FROM icitem) || '/' || "
                     "(SELECT count(*) FROM tblSubType) || '/' || (SELECT group_concat(ftablename || fmaxnum) FROM tblMaxNum)"_s)
            .toString();
    };
    for (const Saver &s : savers) {
        SCOPED_TRACE(s.name);
        // The next id, 2147483653, is above the signed 32-bit maximum of 2147483647; cut to 32
        // bits it would read back as -2147483643.
        setCounter(s.counter, Q_INT64_C(2147483652));
        const Result<qint64> saved = s.save(1);
        ASSERT_TRUE(saved.ok()) << qPrintable(saved.error());
        EXPECT_EQ(*saved, Q_INT64_C(2147483653));
        EXPECT_TRUE(s.readsBack(*saved));

        // One below the largest qint64: the second save may still take the last id, and the third
        // finds none left.
        setCounter(s.counter, Q_INT64_C(9223372036854775806));
        const Result<qint64> last = s.save(2);
        ASSERT_TRUE(last.ok()) << qPrintable(last.error());
        EXPECT_EQ(*last, Q_INT64_C(9223372036854775807));
        EXPECT_TRUE(s.readsBack(*last));

        // Taken after the second save, so that the comparison covers the refused one alone.
        const QString before = rows();
        const Result<qint64> refused = s.save(3);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.kind(), Failure::Refused);
        EXPECT_EQ(refused.error(), s.message);
        EXPECT_EQ(rows(), before);
        // The next Saver is given the same ids again, and the category uses the same tblItem as
        // the record, so the rows with large ids have to go first.
        for (const QString &table : {u"tblItem"_s, u"icitem"_s, u"tblSubType"_s})
            exec(u"DELETE FROM %1 WHERE fitemid > 2147483647"_s.arg(table));
    }
}

} // namespace
