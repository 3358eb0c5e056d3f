// Simple code lists: their entries and the lists themselves.

#include "basicdata/core/codelists.h"
#include "basicdata/core/tests/basicdatatest.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Dovrak::BasicData;
using namespace Qt::StringLiterals;

namespace {

using CodeLists = BasicData::Testing::BasicDataTest;

// Checks simple code lists on two levels: the entries of a list and the lists themselves. Entries
// are written by insertJCZL, updateJCZL and delJCZL and take their ids from a counter in
// tblMaxNum; a list is a row in tblItemClass, so its id must differ from those of the tree classes
// too. The tests write through these functions, then read back through the read functions or plain
// SQL. Bad input is expected back as a refusal with its message.
constexpr int Purposes = 11; // 材料用途 of the demonstration account set

TEST_F(CodeLists, EntriesAreStoredTrimmedWithIdsFromTheCounter)
{
    // Counter and entries are cleared together so that the first id is certain to be 1.
    exec(u"DELETE FROM tblMaxNum WHERE ftablename = 'tblSubType'"_s);
    exec(u"DELETE FROM tblSubType"_s);
    // The spaces must not be stored: the entry is read back below as 001 and 钢筋.
    const auto first = insertJCZL(db(), Purposes, u" 001 "_s, u" 钢筋 "_s);
    ASSERT_TRUE(first.ok()) << first.error().toStdString();
    EXPECT_EQ(first.value(), 1);
    EXPECT_EQ(value(u"SELECT fmaxnum FROM tblMaxNum WHERE ftablename = 'tblSubType'"_s).toInt(), 1);
    const auto second = insertJCZL(db(), Purposes, u"002"_s, u"水泥"_s);
    EXPECT_EQ(second.value(), 2);

    const QList<CodeListEntry> entries = readCodeListEntries(db(), Purposes).value();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries.at(0).number, u"001"_s);
    EXPECT_EQ(entries.at(0).name, u"钢筋"_s);
}

TEST_F(CodeLists, CodesAreUniqueWithinOneListOnly)
{
    // Type '1' with an empty table name marks a simple list; it is needed as a second list besides
    // 11.
    exec(u"INSERT INTO tblItemClass (fitemclassid, fItemName, fItemType, fItemTable) VALUES (50, '计量单位', '1', '')"_s);
    const int ton = insertJCZL(db(), 50, u"T"_s, u"吨"_s).value();
    const int bag = insertJCZL(db(), 50, u"B"_s, u"袋"_s).value();
    const struct
    {
        // 0 means a new entry; any other value is the id of the entry to change.
        int entry;
        QString number;
        QString name;
        bool ok;
        QString message;
    } cases[] = {
        {0, u"T"_s, u"另一吨"_s, false, MsgEntryCodeTaken},
        {0, u"  "_s, u"空"_s, false, MsgEntryCodeEmpty},
        {0, u"K"_s, u" "_s, false, MsgEntryNameEmpty},
        {bag, u"T"_s, u"袋"_s, false, MsgEntryCodeTaken},
        {ton, u"T"_s, u"公吨"_s, true, {}},              // keeps its own code
        {0, u"01"_s, u"在另一个列表里已有"_s, true, {}}, // 01 is taken in list 11 only
    };
    for (const auto &c : cases) {
        // Inserting returns the new id as well, so status() drops it to give both branches the
        // same type.
        const Status outcome = c.entry ? updateJCZL(db(), 50, c.entry, c.number, c.name)
                                       : insertJCZL(db(), 50, c.number, c.name).status();
        EXPECT_EQ(outcome.ok(), c.ok) << c.number.toStdString();
        EXPECT_EQ(outcome.error(), c.message);
        // Every failure expected here is the input's fault, so not ok must always mean refused.
        EXPECT_EQ(outcome.wasRefused(), !c.ok);
    }
    // The value is an optional inside a result: the read can succeed and find no entry, as it does
    // after the deletion below.
    EXPECT_EQ(readCodeListEntry(db(), ton).value()->name, u"公吨"_s);
    ASSERT_TRUE(delJCZL(db(), bag).ok());
    EXPECT_FALSE(readCodeListEntry(db(), bag).value().has_value());
}

TEST_F(CodeLists, ListIdsAreWholeNumbersFromOneTo32767)
{
    const struct
    {
        QString typed;
        bool ok;
    } cases[] = {
        {u"1"_s, true},   {u" 32767 "_s, true}, {u"0"_s, false},   {u"32768"_s, false},
        {u"-3"_s, false}, {u"1.5"_s, false},    {u"12a"_s, false}, {u"1 or 1=1"_s, false},
    };
    // Both ends, 1 and 32767, are allowed, and spaces around the number are ignored.
    for (const auto &c : cases)
        EXPECT_EQ(parseCodeListId(c.typed).ok(), c.ok) << c.typed.toStdString();
    EXPECT_EQ(parseCodeListId(u" "_s).error(), MsgListIdEmpty);
}

TEST_F(CodeLists, NewListsTakeAFreeIdAndCanBeRenamed)
{
    const struct
    {
        QString id;
        QString name;
        QString message;
    } refused[] = {
        {u""_s, u"单位"_s, MsgListIdEmpty},   {u"60"_s, u"  "_s, MsgEntryNameEmpty},
        {u"3"_s, u"单位"_s, MsgListIdTaken}, // the items' class
        {u"11"_s, u"单位"_s, MsgListIdTaken}, {u"40000"_s, u"单位"_s, MsgListIdInvalid},
    };
    // Ids 3 and 11 are both refused as taken, since tree classes and simple lists share one range
    // of ids.
    for (const auto &c : refused)
        EXPECT_EQ(insertCodeList(db(), c.id, c.name).error(), c.message);

    ASSERT_TRUE(insertCodeList(db(), u"60"_s, u" 计量单位 "_s).ok());
    // value_or turns a missing list into an empty text, so the comparison fails cleanly instead of
    // reading an empty optional.
    EXPECT_EQ(readCodeListName(db(), 60).value().value_or(QString()), u"计量单位"_s);
    EXPECT_EQ(value(u"SELECT fItemTable FROM tblItemClass WHERE fitemclassid = 60"_s).toString(), QString());
    ASSERT_TRUE(renameCodeList(db(), 60, u"单位"_s).ok());
    EXPECT_EQ(readCodeListName(db(), 60).value().value_or(QString()), u"单位"_s);

    // Only simple code lists are listed and renamed; the tree classes stay as they are.
    ASSERT_TRUE(renameCodeList(db(), 3, u"改名"_s).ok());
    // The rename reported success but changed nothing: a tree class is passed over without an
    // error.
    EXPECT_EQ(value(u"SELECT fItemName FROM tblItemClass WHERE fitemclassid = 3"_s).toString(), u"货品"_s);
    EXPECT_FALSE(readCodeListName(db(), 3).value().has_value());
    QList<int> ids;
    const QList<CodeList> lists = readCodeLists(db()).value();
    for (const CodeList &list : lists)
        ids.append(list.id);
    // List 11 comes from the account set and 60 from this test. The exact match needs fresh data
    // for each test, or list 50 from the test above would show up here.
    EXPECT_EQ(ids, (QList<int>{11, 60}));
}

} // namespace
