/*
 * Rejects modal dialogs from a timer, which still fires while exec() blocks the test, and carries
 * out pending deletions on demand.
 */
#include "common/testsupport/modal.h"

#include <QDialog>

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
    // It keeps ticking after a match, so later dialogs are closed and counted too.
    m_timer.start();
}

ModalCloser::~ModalCloser() = default;

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace Dovrak::Testing
