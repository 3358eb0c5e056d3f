#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace Dovrak::Testing {

// Runs `act` on the modal window of type W as soon as it is the active modal window: a modal exec()
// blocks the test, so the steps run from the event loop. The window must be closed by `act` or by a
// later step. Windows nested inside it are driven by further whenOpen calls made from `act`. With
// `objectName`, only the window of that name is acted on (a QDialog opened over another QDialog).
//
//   Testing::whenOpen<frmMainBillResult>([](frmMainBillResult *list) { list->MenuFileExit_Click(); });
//   Bills::showQueryWindow({9});
template<typename W>
void whenOpen(std::function<void(W *)> act, const QString &objectName = QString())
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

} // namespace Dovrak::Testing
