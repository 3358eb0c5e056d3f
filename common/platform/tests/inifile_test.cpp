/*
 * Exercises the INI code on real files at two levels: IniFile, which reads a given path and writes
 * on save(), and GetIniS and SetIniS, which work on the program's own profile at AppProfileName().
 * Expected results are mostly read back from disk, either through a new IniFile or as the raw
 * text, so that a value held only in memory cannot pass. The failure tests make the system itself
 * refuse the write and then check the reported reason and the state of the file.
 */
#include "common/platform/inifile.h"
#include "common/platform/profile.h"
#include "testsupport/testenvironment.h"
#include "testsupport/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty text, so it fails a comparison with expected
// content.
QString readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

// Replaces the whole content. The file is closed on return, so the text is on hand for whoever
// opens it next.
void writeAll(const QString &path, const QString &text)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text.toUtf8());
}

} // namespace

TEST(GetIniS, MissingFileKeyAndEmptyValueAllWriteTheDefaultBack)
{
    // The profile must not exist yet: the read below is what creates it.
    EXPECT_FALSE(QFile::exists(AppProfileName()));
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"LoginUserName"_s, u"管理员"_s), u"管理员"_s);
    EXPECT_TRUE(QFile::exists(AppProfileName()));
    EXPECT_EQ(IniFile(AppProfileName()).value(u"Dovrak"_s, u"LoginUserName"_s), u"管理员"_s);

    // Now the key exists with nothing after the equals sign; this counts as missing, so "1" is
    // returned and stored.
    writeAll(AppProfileName(), u"[Dovrak]\nIsNoticeAA=\n"_s);
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"IsNoticeAA"_s, u"1"_s), u"1"_s);
    EXPECT_EQ(IniFile(AppProfileName()).value(u"Dovrak"_s, u"IsNoticeAA"_s), u"1"_s);
}

TEST(GetIniS, ExistingValueIsReturnedWholeAndNotRewritten)
{
    // 9 + 300 + 3 = 312 characters, so a result cut to a 255-character buffer would show.
    const QString longPath = u"/data/账套/"_s + QString(300, u'x') + u".kx"_s;
    ASSERT_TRUE(SetIniS(u"Dovrak"_s, u"StockDBName"_s, longPath));
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"StockDBName"_s, u"other"_s), longPath);
    EXPECT_EQ(IniFile(AppProfileName()).value(u"Dovrak"_s, u"StockDBName"_s), longPath);
}

TEST(GetIniS, SectionsAndKeysMatchWithoutRegardToCase)
{
    writeAll(AppProfileName(), u"[DOVRAK]\nstockdbname=/a/b.kx\n"_s);
    EXPECT_EQ(GetIniS(u"Dovrak"_s, u"StockDBName"_s, u"x"_s), u"/a/b.kx"_s);
    SetIniS(u"dovrak"_s, u"STOCKDBNAME"_s, u"/c.kx"_s);
    // The new value lands in the existing entry, and the file keeps its own spelling of section
    // and key.
    EXPECT_EQ(readAll(AppProfileName()), u"[DOVRAK]\nstockdbname=/c.kx\n"_s);
}

TEST(IniFile, KeepsCommentsOrderAndOtherSectionsWhenWriting)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"setupInfo.ini"_s);
    writeAll(path, u"; 本机设置\n[Dovrak]\nLoginUserName=张三\n\n[LockCols]\nA1=2\n"_s);
    IniFile ini(path);
    ini.setValue(u"Dovrak"_s, u"IsNoticeAA"_s, u"0"_s);
    ini.setValue(u"Print"_s, u"Print1"_s, u"1"_s);
    ASSERT_TRUE(ini.save());
    // The new key goes after the last entry of its section, before the blank line; the new section
    // goes at the end with a blank line in front.
    EXPECT_EQ(readAll(path),
              u"; 本机设置\n[Dovrak]\nLoginUserName=张三\nIsNoticeAA=0\n\n[LockCols]\nA1=2\n\n[Print]\nPrint1=1\n"_s);
}

TEST(IniFile, LineBreaksInAValueCannotSplitTheEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"a.ini"_s);
    IniFile ini(path);
    // Written as it stands, this would be read back as a section Evil with a key K. Each line
    // break becomes a space instead.
    ini.setValue(u"S"_s, u"K"_s, u"one\n[Evil]\nK=two"_s);
    ASSERT_TRUE(ini.save());
    IniFile reread(path);
    EXPECT_FALSE(reread.contains(u"Evil"_s, u"K"_s));
    // The value holds an equals sign of its own, so only the first one on the line may separate
    // key from value.
    EXPECT_EQ(reread.value(u"S"_s, u"K"_s), u"one [Evil] K=two"_s);
}

// The setup file is written whole or not at all: a value that takes it past the user's limit on the
// size of a file fails the save with the path and the system's reason, and the earlier file stays.
TEST(IniFile, ASaveThatCannotBeWrittenWholeLeavesTheEarlierFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"setupInfo.ini"_s);
    writeAll(path, u"[Dovrak]\nLoginUserName=张三\n"_s);
    IniFile ini(path);
    // 102400 bytes for the value alone, against the limit of 65536 set below.
    ini.setValue(u"Dovrak"_s, u"Notice"_s, QString(100 * 1024, u'x'));
    Status saved;
    {
        // The limit covers only the save and ends with the block, before the results are checked.
        const Testing::FileSizeLimit limit(64 * 1024);
        saved = ini.save();
    }
    EXPECT_EQ(saved.error(), u"无法写入文件: "_s + path);
    EXPECT_EQ(saved.details(), QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readAll(path), u"[Dovrak]\nLoginUserName=张三\n"_s);
    // Nothing else may remain in the folder, such as a partly written temporary file.
    EXPECT_EQ(Testing::filesIn(dir.path()), QStringList{u"setupInfo.ini"_s});
}

TEST(SetIniS, ReportsAFolderThatCannotBeWritten)
{
    // No folder can be created under /proc, not even by root, so the profile has no place to go.
    qputenv("DOVRAK_HOME", "/proc/no-such-folder");
    EXPECT_FALSE(SetIniS(u"Dovrak"_s, u"K"_s, u"v"_s));
}

// A value that cannot be saved tells the user, once, which file and why: the values saved after it
// while the file still fails for that reason say nothing more. Once the file was written again, a
// new failure is told again.
TEST(SetIniS, AFileThatCannotBeWrittenIsToldOnceWithItsPathAndTheSystemsReason)
{
    MessageRecorder &messages = Testing::messages();
    const QString path = AppProfileName();
    ASSERT_TRUE(QDir().mkpath(path)) << "a folder has taken the file's name";
    EXPECT_FALSE(SetIniS(u"Dovrak"_s, u"StockDBName"_s, u"/a.kx"_s));
    EXPECT_FALSE(SetIniS(u"Dovrak"_s, u"LoginUserName"_s, u"张三"_s));
    // Two saves failed for the same reason, and only the first was told.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, u"无法写入文件: "_s + path);
    EXPECT_EQ(messages.messages().first().details, QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_EQ(messages.messages().first().icon, MessageIcon::Error);

    // With the folder gone the next save succeeds, which also makes a later failure count as new.
    ASSERT_TRUE(QDir().rmdir(path));
    EXPECT_TRUE(SetIniS(u"Dovrak"_s, u"LoginUserName"_s, u"张三"_s));
    EXPECT_EQ(messages.messages().size(), 1) << "a save that succeeds says nothing";
    {
        // The existing content takes 30 bytes and would fit within 64; the added value of 100
        // bytes does not.
        const Testing::FileSizeLimit limit(64);
        EXPECT_FALSE(SetIniS(u"Dovrak"_s, u"Notice"_s, QString(100, u'x')));
    }
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.lastText(), u"无法写入文件: "_s + path);
    EXPECT_EQ(messages.messages().last().details, QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(readAll(path), u"[Dovrak]\nLoginUserName=张三\n"_s) << "the file as it was written last";
}
