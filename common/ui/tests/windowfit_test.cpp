/*
 * Tests the window fit from two sides. The table test feeds hand-built Window values to
 * openingGeometry against a fixed screen, with no widget involved. The widget tests call
 * installWindowFitting first and then show a real window, because the fit runs from an
 * application-wide event filter on the Show event. That filter is installed only when a
 * QApplication exists.
 */
#include "common/ui/windowfit.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Dovrak::WindowFit;
using namespace Qt::StringLiterals;

namespace {

const QRect Screen(0, 0, 1280, 900);
// QWIDGETSIZE_MAX is Qt's own default maximum, so bounding by it cuts nothing.
const QSize Unbounded(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);

struct FitCase
{
    const char *what;
    Window window;
    QRect expected;
};

// The defaults mean absent: an invalid hint and null controls are both skipped when the needed
// size is worked out.
Window window(QRect geometry, QSize hint = QSize(), QRect controls = QRect())
{
    Window w;
    w.geometry = geometry;
    w.sizeHint = hint;
    w.minimum = QSize(0, 0);
    // Must be set: a default QSize is -1 by -1, and boundedTo would shrink every window to that.
    w.maximum = Unbounded;
    w.controls = controls;
    return w;
}

Window maximised(QRect geometry, QMargins frame)
{
    Window w = window(geometry, QSize(22, 22));
    w.maximized = true;
    w.frame = frame;
    return w;
}

Window centred(QRect geometry, QSize hint)
{
    Window w = window(geometry, hint);
    w.centredByQt = true;
    return w;
}

Window bounded(QRect geometry, QSize hint, QSize minimum, QSize maximum)
{
    Window w = window(geometry, hint);
    w.minimum = minimum;
    w.maximum = maximum;
    return w;
}

Window framed(QRect geometry, QMargins frame)
{
    Window w = window(geometry);
    w.frame = frame;
    return w;
}

} // namespace

TEST(WindowFit, OpeningGeometries)
{
    // The framed case, traced: margins of 2, 30, 2, 2 leave an area from (2, 30) to (1277, 897),
    // edges included. The last x at which 276 pixels fit is 1277 - 276 + 1 = 1002, and the last y
    // for 296 is 602, so (1010, 610) moves there. In the last case the width is cut to 1280, then
    // raised to the minimum of 1400, which is applied last.
    const FitCase cases[] = {
        {"a window that fits stays as it is", window({100, 80, 600, 400}, QSize(500, 300)), {100, 80, 600, 400}},
        {"a maximised window fills the available area, whatever it had", maximised({0, 0, 22, 100}, {}), Screen},
        {"a maximised window's frame stays on the screen", maximised({0, 0, 89, 100}, {4, 30, 4, 4}), {4, 30, 1272, 866}},
        {"a window grows to its size hint", window({10, 10, 300, 100}, QSize(771, 400)), {10, 10, 771, 400}},
        {"a window grows to the controls it places itself",
         window({0, 0, 600, 400}, QSize(), {20, 30, 680, 470}),
         {0, 0, 700, 500}},
        {"a size hint beyond the screen is cut to it", window({0, 0, 300, 200}, QSize(1500, 1000)), {0, 0, 1280, 900}},
        {"a window that sticks out on the right moves left", window({900, 100, 600, 400}), {680, 100, 600, 400}},
        {"one that sticks out at the bottom moves up", window({10, 700, 400, 300}), {10, 600, 400, 300}},
        {"one above or left of the screen moves onto it", window({-50, -20, 400, 300}), {0, 0, 400, 300}},
        {"the frame counts for the screen's edge", framed({1010, 610, 276, 296}, {2, 30, 2, 2}), {1002, 602, 276, 296}},
        {"a dialog Qt centres keeps its place and takes its hint", centred({0, 0, 300, 200}, QSize(400, 150)), {0, 0, 400, 200}},
        {"a window never grows past its maximum",
         bounded({0, 0, 291, 155}, QSize(320, 200), {291, 155}, {291, 155}),
         {0, 0, 291, 155}},
        {"nor shrinks below its minimum, even past the screen",
         bounded({0, 0, 1400, 300}, QSize(1400, 300), {1400, 300}, Unbounded),
         {0, 0, 1400, 300}},
    };
    for (const FitCase &c : cases)
        EXPECT_EQ(openingGeometry(c.window, Screen), c.expected) << c.what;
}

// A window shown maximised where nothing maximises it: the list set-up windows and the print
// previews were built with a body that has no size hint of its own.
TEST(WindowFit, AMaximisedWindowIsRestoredToTheWholeScreen)
{
    installWindowFitting();
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    auto *body = new QWidget(&dialog);
    // A plain widget without a layout has no size hint, so neither this size nor the label inside
    // it reaches the dialog's layout.
    body->resize(700, 540);
    new QLabel(u"字段名"_s, body);
    layout->addWidget(body, 1);
    dialog.setWindowState(Qt::WindowMaximized);
    // Guards the premise: had the dialog started out large, the final comparison would prove
    // little.
    ASSERT_LT(dialog.normalGeometry().width(), 100) << "the size Qt gives it before it shows";
    dialog.show();
    const QRect frame = dialog.frameGeometry();
    const QRect client = dialog.geometry();
    // Measured from the shown dialog, so the expectation holds with or without a window frame;
    // without one the margins are zero.
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    EXPECT_EQ(dialog.normalGeometry(), dialog.screen()->availableGeometry().marginsRemoved(margins));
}

// A window that places its controls by hand, beyond the size it was given.
TEST(WindowFit, AWindowGrowsToShowTheControlsItPlacesItself)
{
    installWindowFitting();
    QWidget window;
    window.resize(200, 100);
    auto *label = new QLabel(u"本次核算单据日期："_s, &window);
    label->setGeometry(20, 60, 300, 30);
    window.show();
    // The label reaches 20 + 300 = 320 across, so the width grows; it ends at 60 + 30 = 90 down,
    // so the height of 100 stays.
    EXPECT_EQ(window.size(), QSize(320, 100));
}
