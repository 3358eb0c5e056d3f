#include "common/db/connection.h"
#include "common/db/transaction.h"
#include "common/ui/messagebox.h"
#include "common/ui/waitcursor.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/writelockholder.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace Dovrak;

// The override cursor while the next message box is open, and that box answered with OK.
std::optional<Qt::CursorShape> cursorWhileTheBoxIsOpen(const Message &message)
{
    std::optional<Qt::CursorShape> seen;
    QTimer::singleShot(0, [&seen] {
        const QCursor *cursor = QGuiApplication::overrideCursor();
        seen = cursor ? std::optional(cursor->shape()) : std::nullopt;
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->accept();
    });
    MessageBoxService().show(message);
    return seen;
}

// A message shown in the middle of work on the window's thread waits for the user: it shows the
// ordinary pointer, not the work's wait cursor, which comes back once it is answered.
TEST(MessageBoxes, AMessageShownUnderAWaitCursorHasTheOrdinaryPointer)
{
    Message message;
    message.title = QStringLiteral("仓存管理");
    message.text = QStringLiteral("数据保存失败!");
    {
        const WaitCursor wait;
        EXPECT_EQ(cursorWhileTheBoxIsOpen(message), Qt::ArrowCursor);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // Without work under way no cursor is forced on the box.
    EXPECT_EQ(cursorWhileTheBoxIsOpen(message), std::nullopt);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A write that waited in vain for the lock another program holds, on the program's own busy sign
// (the test main installs it), then the message that says so or a question, in a real message box.
class MessageAfterAWait : public Testing::AccountSetTest
{
protected:
    void SetUp() override
    {
        Db::setBusyTimeout(150);
        AccountSetTest::SetUp();
    }
    void TearDown() override
    {
        AccountSetTest::TearDown();
        Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    }

    // Waits for the other program's lock until the statement fails as busy, under the wait cursor.
    void saveInVain()
    {
        const Db::Transaction save(m_db);
        EXPECT_FALSE(save.isActive());
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr) << "the wait showed the wait cursor";
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
};

// The wait is over once its statement has failed: a message or question that follows shows the
// ordinary pointer for as long as it is up (the event loop of the box must not take the pointer
// instead of the wait cursor), and once it is answered no cursor is left over, nor taken later.
TEST_F(MessageAfterAWait, AMessageOrQuestionAfterTheWaitShowsTheOrdinaryPointer)
{
    struct Case
    {
        const char *name;
        MessageIcon icon;
        MessageButtons buttons;
        QString text;
    };
    const Case cases[] = {
        {"the busy message", MessageIcon::Information, MessageButtons::Ok,
         QStringLiteral("账套正在被其他用户或程序使用，请稍后再试。")},
        {"a question", MessageIcon::Question, MessageButtons::YesNo, QStringLiteral("是否继续？")},
    };
    const Testing::WriteLockHolder other(m_path);
    ASSERT_TRUE(other.isHolding());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        saveInVain();
        const Message message{QStringLiteral("仓存管理"), c.text, c.icon, c.buttons, {}};
        EXPECT_EQ(cursorWhileTheBoxIsOpen(message), std::nullopt) << "no cursor forced on the box";
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// Work under its own wait cursor that waited for the lock and then asks: the ordinary pointer over the
// box, the work's wait cursor back once it is answered, and nothing left once the work is done.
TEST_F(MessageAfterAWait, AMessageOfWorkUnderTheWaitCursorShowsTheOrdinaryPointer)
{
    const Testing::WriteLockHolder other(m_path);
    ASSERT_TRUE(other.isHolding());
    {
        const WaitCursor work;
        saveInVain();
        const Message message{
            QStringLiteral("仓存管理"), QStringLiteral("数据保存失败!"), MessageIcon::Error, MessageButtons::Ok, {}};
        EXPECT_EQ(cursorWhileTheBoxIsOpen(message), Qt::ArrowCursor);
        QCoreApplication::processEvents();
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
