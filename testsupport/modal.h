#pragma once

#include <QApplication>
#include <QHash>
#include <QRect>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

// GoogleTest shows a control's place in a failure as left, top, width and height.
inline void PrintTo(const QRect &place, std::ostream *out)
{
    *out << place.x() << ',' << place.y() << ' ' << place.width() << 'x' << place.height();
}

// Helpers of the window tests (dovrak_testsupport_gui).
namespace Dovrak::Testing {

// Runs `act` on the modal window of type W as soon as it is the active modal window. A window run
// with exec() blocks the test, so the steps run from the event loop; the window must be closed by
// `act` or by a later step. Windows nested inside it are driven by further whenOpen calls made from
// `act`. With `objectName`, only the window of that name is acted on (a QDialog opened over another).
//
//     whenOpen<frmParent>([](frmParent *editor) { ...; editor->reject(); });
//     commands->MenuParentEditNew_Click();
template<typename W> void whenOpen(std::function<void(W *)> act, const QString &objectName = QString())
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act), objectName] {
        auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || (!objectName.isEmpty() && window->objectName() != objectName))
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

// A control of the window by its objectName; fails the test when it is missing.
template<typename T> T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        ADD_FAILURE() << "no control " << name.toStdString();
    return found;
}

// Closes every modal dialog that comes up while it lives (a command that opens a dialog), or only
// those named `objectName`.
class ModalCloser
{
public:
    explicit ModalCloser(const QString &objectName = QString());
    ~ModalCloser();
    int closed() const { return m_closed; }

private:
    QTimer m_timer;
    int m_closed = 0;
};

// Deletes what was closed with deleteLater.
void flushDeletes();

// A window shown modally takes the keyboard as it would on a desktop.
void activate(QWidget *window);

// The keys of a person, to whatever has the focus: each character of `text`, then one key.
void keys(const QString &text);
void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// The shown controls of `window` whose names match `names`, with their places in the window.
QHash<QString, QRect> placesInWindow(QWidget *window, const QRegularExpression &names);
// Where `control` shows on the screen: the part of it that no widget it lies in, up to its window,
// cuts off.
QRect shownOnScreen(QWidget *control);

} // namespace Dovrak::Testing
