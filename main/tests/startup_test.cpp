/*
 * Runs the start-up routine and the opening of an account set, then checks what they leave behind:
 * stored settings, session values, shown messages and the connection.
 */
#include "mdimain.h"
#include "mdlmain.h"
#include "programdb.h"

#include "platform/settingsstore.h"
#include "platform/singleinstance.h"
#include "session/session.h"

#include "testenvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(Startup, SecondCopyIsToldAndEndsWithoutWriting)
{
    QTemporaryDir dir;
    SingleInstance running(dir.filePath(u"lock"_s));
    ASSERT_TRUE(running.tryAcquire());
    // Uses the same lock file as running, so Main must find it taken.
    SingleInstance second(dir.filePath(u"lock"_s));
    EXPECT_FALSE(Program::Main(second));
    EXPECT_EQ(Testing::messages().lastText(), u"系统已经运行!"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Warning);
    // The fallback coming back shows that no title was stored: Main returned before publishing it.
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, u"msgTitle"_s, u"<none>"_s), u"<none>"_s);
    EXPECT_TRUE(running.tryAcquire());
}

TEST(Startup, FirstCopyPublishesTheMessageTitleAndSetsDefaults)
{
    QTemporaryDir dir;
    SingleInstance instance(dir.filePath(u"lock"_s));
    // Differs from the default of 2, so the later check proves that Main set the value anew.
    session().intZeroNumber = 5;
    ASSERT_TRUE(Program::Main(instance));
    EXPECT_EQ(SettingsStore::get(u"Dovrak"_s, u"SystemSetup"_s, u"msgTitle"_s), u"Velno工程仓库管理软件"_s);
    EXPECT_EQ(session().intZeroNumber, 2);
    EXPECT_EQ(session().gItemAllName, u"货品"_s);
    EXPECT_EQ(msgTitle(), u"Velno工程仓库管理软件"_s);
    // Main has shown a frame; closing it keeps it from staying open into the next test.
    mdiMain::closeFrame();
}

TEST(ProgramConnection, MissingAccountSetShowsTheMessageAndLeavesNoConnection)
{
    session().connectionString = Testing::programFolder() + u"/不存在.kx"_s;
    EXPECT_FALSE(openDB(0));
    EXPECT_EQ(Testing::messages().lastText(), u"数据库文件不存在或读取错误!"_s);
    EXPECT_EQ(Testing::messages().messages().last().icon, MessageIcon::Error);
    EXPECT_FALSE(gDBConnection().isOpen());
    closeDB();
}
