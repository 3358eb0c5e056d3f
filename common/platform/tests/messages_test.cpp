#include "common/platform/messages.h"

#include "testsupport/testenvironment.h"

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

TEST(Messages, CarryTheTitleIconAndButtonsAndTakeScriptedAnswers)
{
    setMsgTitle(u"Velno工程仓库管理软件"_s);
    auto &recorder = Testing::messages();
    recorder.answerNext(MessageAnswer::Yes);
    EXPECT_TRUE(ask(u"确定要结账吗？"_s));
    EXPECT_FALSE(ask(u"确定要反结账吗？"_s)); // no scripted answer: the box's default, No
    warning(u"系统已经运行!"_s);
    ASSERT_EQ(recorder.messages().size(), 3);
    EXPECT_EQ(recorder.messages().at(0).icon, MessageIcon::Question);
    EXPECT_EQ(recorder.messages().at(0).buttons, MessageButtons::YesNo);
    EXPECT_EQ(recorder.messages().at(2).title, u"Velno工程仓库管理软件"_s);
    EXPECT_EQ(recorder.messages().at(2).icon, MessageIcon::Warning);
    EXPECT_EQ(recorder.lastText(), u"系统已经运行!"_s);
}

TEST(Messages, AFailedRuleIsShownByItsKind)
{
    auto &recorder = Testing::messages();
    EXPECT_FALSE(showIfFailed(Status::refused(u"代码已经存在,保存不成功!"_s)));
    EXPECT_FALSE(showIfFailed(Status::failure(u"数据库文件不存在或读取错误!"_s, u"disk I/O error"_s)));
    EXPECT_FALSE(showIfFailed(Status::refused(u"名称不能为空!"_s), MessageIcon::Error));
    EXPECT_FALSE(showIfFailed(Status::cancelled()));
    EXPECT_TRUE(showIfFailed(Status()));
    ASSERT_EQ(recorder.messages().size(), 3) << "a cancel and a success show nothing";
    EXPECT_EQ(recorder.messages().at(0).icon, MessageIcon::Warning);
    EXPECT_EQ(recorder.messages().at(1).icon, MessageIcon::Error);
    EXPECT_EQ(recorder.messages().at(1).details, u"disk I/O error"_s);
    EXPECT_EQ(recorder.messages().at(2).icon, MessageIcon::Error);
}
