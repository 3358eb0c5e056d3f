#include "common/print/documentpreparation.h"

namespace Dovrak::Print {

DocumentPreparation::DocumentPreparation(PagedDocument &document, int readyDpi, QObject *parent)
    : QObject(parent), m_document(document), m_readyDpi(readyDpi)
{ }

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
        bool prepared = m_document.prepare([this](qint64 done, qint64 total) {
            m_done = done;
            m_total = total;
            return !m_stop.load();
        });
        if (prepared && m_readyDpi > 0 && !m_document.isReadyFor(m_readyDpi)) {
            m_document.readyFor(m_readyDpi);
            prepared = !m_stop.load();
        }
        // Delivered on the window's thread; dropped when this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, prepared] {
                join();
                m_running = false;
                Q_EMIT finished(prepared);
            },
            Qt::QueuedConnection);
    });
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
