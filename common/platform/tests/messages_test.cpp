#include "common/platform/messages.h"

#include "testsupport/testenvironment.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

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

namespace {

// While alive, what the process writes to standard error goes to a file, and no message service is
// installed: as in the benchmarks and the command-line tools.
class WithoutWindows
{
public:
    WithoutWindows()
    {
        m_capture.open();
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_capture.handle(), STDERR_FILENO);
        installMessageService(nullptr);
    }
    ~WithoutWindows()
    {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        installMessageService(std::shared_ptr<MessageService>(&Testing::messages(), [](MessageService *) {}));
    }
    WithoutWindows(const WithoutWindows &) = delete;
    WithoutWindows &operator=(const WithoutWindows &) = delete;

    QString written()
    {
        std::fflush(stderr);
        QFile file(m_capture.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryFile m_capture;
    int m_saved = -1;
};

} // namespace

// Without a window a message is written to standard error: the title, a colon and the text on one
// line, its details (a file's reason) on the next.
TEST(Messages, WithoutAWindowAMessageIsWrittenAsItsWordsAndItsDetails)
{
    setMsgTitle(u"Velno工程仓库管理软件"_s);
    WithoutWindows alone;
    error(u"无法写入文件: /tmp/收发明细表.pdf"_s, u"No space left on device"_s);
    EXPECT_EQ(alone.written(), u"Velno工程仓库管理软件: 无法写入文件: /tmp/收发明细表.pdf\nNo space left on device\n"_s);
    EXPECT_FALSE(ask(u"确定要结账吗？"_s)) << "the default answer";
    information(u"导出成功!"_s);
    EXPECT_TRUE(alone.written().endsWith(u"Velno工程仓库管理软件: 确定要结账吗？\nVelno工程仓库管理软件: 导出成功!\n"_s))
        << alone.written().toStdString();
}
