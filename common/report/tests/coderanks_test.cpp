// The ranks the report rows are sorted by: codes in the order of the code columns (NOCASE), equal
// codes sharing a rank, and none ranking as an empty code.

#include "common/report/coderanks.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <iterator>
#include <vector>

namespace {

namespace R = Dovrak::Report;

struct CodeRanksTestRecord
{
    QString code;
    quint32 rank = 0;
};

TEST(CodeRanks, CodesRankRegardlessOfTheCaseOfAsciiLettersAndNoneRanksAsAnEmptyCode)
{
    // Folded, the codes run "" (and none) 0, "01" 1, "01a" 2, "1" 3, "_" 4, "a" 5, "ab" 6, "b" 7, "b1" 8:
    // '_' (0x5F) stands before the lower-case letters but after the capitals, so it tells folded codes
    // from codes compared as they are.
    QHash<qint64, CodeRanksTestRecord> records;
    const QString codes[] = {u"b1"_qs, u"A"_qs,  u"01A"_qs, u""_qs,  u"01"_qs, u"B"_qs,
                             u"_"_qs,  u"ab"_qs, u"a"_qs,   u"1"_qs, u"01a"_qs};
    for (qint64 id = 0; id < qint64(std::size(codes)); ++id)
        records.insert(id, {codes[id], 99});
    const quint32 noneRank = R::rankAllByCode(records);
    EXPECT_EQ(noneRank, 0u);
    const QHash<QString, quint32> expected{{u"b1"_qs, 8}, {u"A"_qs, 5}, {u"01A"_qs, 2}, {u""_qs, 0},
                                           {u"01"_qs, 1}, {u"B"_qs, 7}, {u"_"_qs, 4},   {u"ab"_qs, 6},
                                           {u"a"_qs, 5},  {u"1"_qs, 3}, {u"01a"_qs, 2}};
    for (const CodeRanksTestRecord &record : std::as_const(records))
        EXPECT_EQ(record.rank, expected.value(record.code)) << qPrintable(record.code);
}

TEST(CodeRanks, RecordsOfEqualCodesAreListedInTheOrderOfTheirIds)
{
    struct Record
    {
        QString code;
        qint64 id = 0;
        quint32 rank = 99;
    };
    Record records[] = {{u"b"_qs, 4}, {u"A"_qs, 7}, {u"a"_qs, 2}, {u""_qs, 9}, {u"B"_qs, 1}};
    std::vector<Record *> unordered;
    for (Record &record : records)
        unordered.push_back(&record);
    QStringList listed;
    for (const Record *record : R::rankInOrderByCode(std::move(unordered)))
        listed.append(u"%1#%2 r%3"_qs.arg(record->code).arg(record->id).arg(record->rank));
    EXPECT_EQ(listed, (QStringList{u"#9 r0"_qs, u"a#2 r1"_qs, u"A#7 r1"_qs, u"B#1 r2"_qs, u"b#4 r2"_qs}));
}

} // namespace
