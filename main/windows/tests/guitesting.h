#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace Dovrak::Testing {

// Acts on the next modal window of type W as soon as it is shown (a window run with exec()).
template<typename W>
void onNextModal(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto *window = qobject_cast<W *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(window);
        }
    });
    timer->start();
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

} // namespace Dovrak::Testing
