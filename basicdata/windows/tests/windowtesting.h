#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace Dovrak::BasicData::Testing {

// Runs `act` on the modal window of type W as soon as it is open (a modal exec() blocks the test,
// so the steps run from the event loop). The window must be closed by `act` or by a later step.
template<typename W>
void whenOpen(std::function<void(W *)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!window)
            return;
        timer->stop();
        timer->deleteLater();
        act(window);
    });
    timer->start();
}

// A control of the window by its objectName; fails the test when it is missing.
template<typename T>
T *control(QWidget *window, const QString &name)
{
    T *found = window->findChild<T *>(name);
    if (!found)
        ADD_FAILURE() << "no control " << name.toStdString();
    return found;
}

} // namespace Dovrak::BasicData::Testing
