/*
 * Exercises the settings store through its static calls, where a value is found by application,
 * section and key, and a default covers a missing one. The tests share names such as Dovrak and
 * SystemSetup, so they save what they read back, apart from keys expected to be missing. The last
 * test also reads the ini file itself, to tell what the process sees from what has reached the
 * disk.
 */
#include "common/platform/settingsstore.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(SettingsStore, MissingValueGivesTheDefaultAndAnEmptyValueStaysEmpty)
{
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, u"msgTitle"_s, u"Velno软件"_s), u"Velno软件"_s);
    SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"gColor1"_s, QString());
    // QString compares null and empty as equal, so this shows only that the default red is not
    // used.
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, u"gColor1"_s, u"red"_s), QString());
}

TEST(SettingsStore, ApplicationsAndSectionsAreApart)
{
    SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"Right"_s, u"a"_s);
    SettingsStore::save(u"Dovrax"_s, u"SystemSetup"_s, u"Right"_s, u",A01,"_s);
    SettingsStore::save(u"frmMainBill1"_s, u"frmMainBill1"_s, u"CopyHeader"_s, u"1"_s);
    EXPECT_EQ(SettingsStore::get(u"Dovrax"_s, u"SystemSetup"_s, u"Right"_s), u",A01,"_s);
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, u"Right"_s), u"a"_s);
    EXPECT_EQ(SettingsStore::get(u"frmMainBill9"_s, u"frmMainBill9"_s, u"CopyHeader"_s, u"0"_s), u"0"_s);
}

TEST(SettingsStore, TypedReadsFallBackToTheDefaultForText)
{
    SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"intZeroNumber"_s, u"3"_s);
    SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"fTax1"_s, u"abc"_s);
    EXPECT_EQ(SettingsStore::getInt(u"Dovrak"_s, u"SystemSetup"_s, u"intZeroNumber"_s, 2), 3);
    // Needs gCurrentYear to be unsaved so far; the batch test saves it, so the two rely on this
    // order or on separate folders.
    EXPECT_EQ(SettingsStore::getInt(u"Dovrak"_s, u"SystemSetup"_s, u"gCurrentYear"_s, 0), 0);
    EXPECT_DOUBLE_EQ(SettingsStore::getDouble(u"Dovrak"_s, u"SystemSetup"_s, u"fTax1"_s, 17), 17);
}

TEST(SettingsStore, ValuesSurviveANewReaderAndChineseKeys)
{
    SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"gItemAllName"_s, u"物料"_s);
    SettingsStore::save(u"Dovrak"_s, u"中文节"_s, u"键"_s, u"值"_s);
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, u"gItemAllName"_s), u"物料"_s);
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"中文节"_s, u"键"_s), u"值"_s);
}

// A batch writes its files at its end, not value by value; the process reads its values at once, and a
// nested batch ending writes nothing.
TEST(SettingsStore, ABatchIsReadAtOnceAndWrittenWhenTheOutermostBatchEnds)
{
    const QString file = SettingsStore::folder() + u"/Dovrak.ini"_s;
    const auto onDisk = [&file] {
        // Goes round the store on purpose; a file that cannot be opened counts as empty text, in
        // which no key is found.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    {
        const SettingsStore::Batch outer;
        SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"gCurrentYear"_s, u"2026"_s);
        {
            const SettingsStore::Batch inner;
            SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"gCurrentPeriod"_s, u"12"_s);
        }
        // The inner batch has ended but the outer one is still open, so its value must not be on
        // disk yet.
        EXPECT_FALSE(onDisk().contains(u"gCurrentPeriod"_s));
        EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, u"gCurrentYear"_s), u"2026"_s);
        EXPECT_EQ(SettingsStore::getInt(u"Dovrak"_s, u"SystemSetup"_s, u"gCurrentPeriod"_s, 0), 12);
    }
    EXPECT_TRUE(onDisk().contains(u"gCurrentYear=2026"_s));
    EXPECT_TRUE(onDisk().contains(u"gCurrentPeriod=12"_s));
    // With no batch open, a single save must reach the file before it returns.
    SettingsStore::save(u"Dovrak"_s, u"SystemSetup"_s, u"gCurrentYear"_s, u"2027"_s);
    EXPECT_TRUE(onDisk().contains(u"gCurrentYear=2027"_s));
}
