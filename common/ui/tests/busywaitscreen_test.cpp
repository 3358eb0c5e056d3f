// What the screen shows while a statement of the window's thread waits for another program's lock, on
// a real X server: a window that the other program uncovers meanwhile shows its content again, and
// nothing of the program runs meanwhile but the painting.

#include "common/db/connection.h"
#include "common/db/transaction.h"
#include "testsupport/accountsetfixture.h"
#include "testsupport/otherprocess.h"
#include "testsupport/qstringprinting.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Dovrak;
using namespace Qt::StringLiterals;

namespace {

// A window as the user has it: a caption above a grid of figures.
class GridWindow : public QWidget
{
public:
    GridWindow()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(u"调拨单"_s));
        auto *grid = new QTableWidget(30, 6);
        for (int row = 0; row < grid->rowCount(); ++row) {
            for (int column = 0; column < grid->columnCount(); ++column)
                grid->setItem(row, column, new QTableWidgetItem(QString::number(row * 100 + column * 7)));
        }
        layout->addWidget(grid);
        setGeometry(100, 100, 640, 480);
    }
};

// The screen at `area`, as another program sees it.
QImage screenAt(const QRect &area)
{
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The screen at `area` once it stays as it is (the window has painted all it was asked to).
QImage settledScreenAt(const QRect &area)
{
    QImage before;
    QImage now = screenAt(area);
    for (int look = 0; look < 100 && now != before; ++look) {
        QTest::qWait(50);
        before = now;
        now = screenAt(area);
    }
    return now;
}

// The other program covers part of the window (the grid), then, while a save of this program waits
// for the lock it holds, takes its window away; it lets go of the lock only once the screen shows the
// window's own picture there again. So the save goes through only if the window is shown again during
// the wait, and it must be so without a timer, a queued call or anything else of the program running.
TEST(BusyWaitOnScreen, AWindowUncoveredWhileASaveWaitsShowsItsContentAgain)
{
    if (QGuiApplication::platformName() != u"xcb")
        GTEST_SKIP() << "needs a real X server: CTest runs it under xvfb-run";
    const Result<QString> path = Testing::newAccountSet();
    ASSERT_TRUE(path.ok()) << qPrintable(path.error());
    const auto closed = qScopeGuard([] { Db::closeConnection(u"screen-test"_s); });
    Db::setBusyTimeout(15000); // a guard against a hang: the save goes through long before
    const Result<QSqlDatabase> db = Db::openAccountSet(*path, u"screen-test"_s);
    Db::setBusyTimeout(Db::DefaultBusyTimeoutMilliseconds);
    ASSERT_TRUE(db.ok()) << qPrintable(db.error());

    GridWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QRect covered(250, 250, 260, 200);
    const QImage picture = settledScreenAt(covered);
    const QTemporaryDir dir;
    const QString picturePath = dir.filePath(u"window.png"_s);
    ASSERT_TRUE(picture.save(picturePath));

    Testing::OtherProcess other;
    ASSERT_EQ(other.start(QStringLiteral(DOVRAK_COVERING_PROGRAM), {*path}), u"ready"_s);
    ASSERT_EQ(other.tell(u"cover %1 %2 %3 %4"_s.arg(covered.x()).arg(covered.y()).arg(covered.width()).arg(covered.height())),
              u"covered"_s);
    ASSERT_NE(settledScreenAt(covered), picture) << "the other program's window covers the grid";

    bool timerRan = false;
    bool queuedCallRan = false;
    QTimer::singleShot(0, [&timerRan] { timerRan = true; });
    QMetaObject::invokeMethod(
        qApp, [&queuedCallRan] { queuedCallRan = true; }, Qt::QueuedConnection);
    ASSERT_EQ(other.tell(u"uncover "_s + picturePath), u"uncovering"_s);
    {
        const Db::Transaction save(*db);
        EXPECT_TRUE(save.isActive()) << "the window showed its grid again while the save waited: " << qPrintable(save.error());
        EXPECT_FALSE(timerRan) << "no timer ran inside the wait";
        EXPECT_FALSE(queuedCallRan) << "no queued call ran inside the wait";
    }
    EXPECT_EQ(other.nextLine(), u"shown"_s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(timerRan && queuedCallRan) << "both run once the event loop runs";
}

} // namespace
