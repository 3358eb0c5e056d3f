#include "common/print/documentpreparation.h"

namespace Dovrak::Print {

DocumentPreparation::DocumentPreparation(PagedDocument &document, int readyDpi, QObject *parent)
    : DocumentPreparation(
        [this, &document, readyDpi](const StepProgress &progress) {
            if (!document.prepare(progress))
                return false;
            if (readyDpi <= 0 || document.isReadyFor(readyDpi))
                return true;
            document.readyFor(readyDpi);
            return !m_stop.load();
        },
        parent)
{ }

DocumentPreparation::DocumentPreparation(Work work, QObject *parent) : QObject(parent), m_work(std::move(work)) { }

DocumentPreparation::~DocumentPreparation()
{
    stop();
    join();
}

void DocumentPreparation::start()
{
    if (m_running)
        return;
    join();
    m_stop = false;
    m_done = 0;
    m_total = 0;
    m_running = true;
    m_thread = std::thread([this] {
        m_prepared = m_work([this](qint64 done, qint64 total) {
            m_done = done;
            m_total = total;
            return !m_stop.load();
        });
        // Delivered on the window's thread; dropped when this object is gone by then. Called by name,
        // so that the event that carries it is Qt's alone: the window's thread reads what this thread
        // wrote only once it has joined it, an order the race check (tools/tsan-print.sh) sees, where
        // it sees none through Qt's event queue.
        QMetaObject::invokeMethod(this, "threadEnded", Qt::QueuedConnection);
    });
}

void DocumentPreparation::threadEnded()
{
    join();
    m_running = false;
    Q_EMIT finished(m_prepared);
}

void DocumentPreparation::stop()
{
    m_stop = true;
}

void DocumentPreparation::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace Dovrak::Print

#include "moc_documentpreparation.cpp"
