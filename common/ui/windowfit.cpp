#include "common/ui/windowfit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Dovrak::WindowFit {

namespace {

// The dynamic property that marks a window the fit has seen.
constexpr char FittedProperty[] = "dovrakWindowFitted";

// The size a window needs to show its size hint and every control it places itself.
QSize neededSize(const Window &window)
{
    QSize needed = window.geometry.size();
    if (window.sizeHint.isValid())
        needed = needed.expandedTo(window.sizeHint);
    if (!window.controls.isNull())
        needed = needed.expandedTo(
            QSize(window.controls.x() + window.controls.width(), window.controls.y() + window.controls.height()));
    return needed;
}

// The window's start within [low, high] where it fits there, else at low.
int keptWithin(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length + 1));
}

bool isFittedKind(const QWidget *widget)
{
    const Qt::WindowType type = widget->windowType();
    return widget->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

// The visible controls that are direct children of the window, in its client coordinates.
QRect controlsOf(const QWidget *window)
{
    QRect united;
    for (const QObject *child : window->children()) {
        const auto *control = qobject_cast<const QWidget *>(child);
        if (control && !control->isWindow() && !control->isHidden())
            united = united.united(control->geometry());
    }
    return united;
}

Window describe(const QWidget *widget)
{
    Window w;
    w.geometry = widget->geometry();
    const QRect frame = widget->frameGeometry();
    w.frame = QMargins(w.geometry.left() - frame.left(), w.geometry.top() - frame.top(), frame.right() - w.geometry.right(),
                       frame.bottom() - w.geometry.bottom());
    w.sizeHint = widget->sizeHint();
    w.minimum = widget->minimumSize();
    w.maximum = widget->maximumSize();
    w.controls = controlsOf(widget);
    w.maximized = widget->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
    w.centredByQt = qobject_cast<const QDialog *>(widget) && !widget->testAttribute(Qt::WA_Moved);
    return w;
}

class WindowFitter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (isFittedKind(widget) && !widget->property(FittedProperty).toBool()) {
            widget->setProperty(FittedProperty, true);
            fitWindow(widget);
        }
        return false;
    }
};

} // namespace

QRect openingGeometry(const Window &window, const QRect &available)
{
    const QRect area = available.marginsRemoved(window.frame);
    if (window.maximized)
        return area;
    const QSize size = neededSize(window).boundedTo(window.maximum).boundedTo(area.size()).expandedTo(window.minimum);
    if (window.centredByQt)
        return QRect(window.geometry.topLeft(), size);
    return QRect(keptWithin(window.geometry.x(), size.width(), area.left(), area.right()),
                 keptWithin(window.geometry.y(), size.height(), area.top(), area.bottom()), size.width(), size.height());
}

void fitWindow(QWidget *widget)
{
    const QScreen *screen = widget->screen();
    if (!screen)
        return;
    const Window window = describe(widget);
    const QRect opening = openingGeometry(window, screen->availableGeometry());
    if (window.maximized) {
        // A maximised window keeps its geometry from before it was maximised as the one it is
        // restored to: it is set with the state lifted for a moment (nothing is on the screen yet).
        if (widget->windowState() & Qt::WindowFullScreen)
            return;
        widget->setWindowState(widget->windowState() & ~Qt::WindowMaximized);
        widget->setGeometry(opening);
        widget->setWindowState(widget->windowState() | Qt::WindowMaximized);
        return;
    }
    if (window.centredByQt)
        widget->resize(opening.size());
    else if (opening != window.geometry)
        widget->setGeometry(opening);
}

void installWindowFitting()
{
    static QPointer<WindowFitter> fitter;
    if (fitter || !qApp)
        return;
    fitter = new WindowFitter(qApp);
    qApp->installEventFilter(fitter);
}

} // namespace Dovrak::WindowFit
