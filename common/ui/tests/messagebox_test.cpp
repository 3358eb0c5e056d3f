#include "common/ui/messagebox.h"
#include "common/ui/waitcursor.h"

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

} // namespace
