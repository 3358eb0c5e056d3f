/*
 * Drives windows from a test: rejects modal dialogs from a timer, sends keys to the focused widget
 * and measures where controls lie. A dialog run with exec() blocks its caller, so ModalCloser
 * works from the event loop that the dialog keeps running. The measuring functions read the
 * current geometry, so the window must be laid out first.
 */
#include "testsupport/modal.h"

#include <QDialog>
#include <QTest>

namespace Dovrak::Testing {

ModalCloser::ModalCloser(const QString &objectName)
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, [this, objectName] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (dialog && (objectName.isEmpty() || dialog->objectName() == objectName)) {
            ++m_closed;
            dialog->reject();
        }
    });
    m_timer.start();
}

ModalCloser::~ModalCloser() = default;

void flushDeletes()
{
    // The null receiver covers every object; deferred deletes otherwise wait for control to return
    // to the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void activate(QWidget *window)
{
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void keys(const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    QCoreApplication::processEvents();
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    QCoreApplication::processEvents();
}

QHash<QString, QRect> placesInWindow(QWidget *window, const QRegularExpression &names)
{
    QHash<QString, QRect> places;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (control->isVisible() && names.match(control->objectName()).hasMatch())
            places.insert(control->objectName(), QRect(control->mapTo(window, QPoint(0, 0)), control->size()));
    }
    return places;
}

QRect shownOnScreen(QWidget *control)
{
    QRect shown(control->mapToGlobal(QPoint(0, 0)), control->size());
    // Each ancestor cuts the rectangle: 40 pixels wide at x 90 in a parent spanning 0 to 100
    // leaves 10. The walk stops after the window, whose own parent does not clip it.
    for (QWidget *outer = control->parentWidget(); outer && !shown.isEmpty(); outer = outer->parentWidget()) {
        shown &= QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
        if (outer->isWindow())
            break;
    }
    return shown;
}

} // namespace Dovrak::Testing
