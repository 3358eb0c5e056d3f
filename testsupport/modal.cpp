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

} // namespace Dovrak::Testing
