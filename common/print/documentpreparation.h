#pragma once

#include "common/print/pageddocument.h"

#include <QObject>

#include <atomic>
#include <functional>
#include <thread>

namespace Dovrak::Print {

// The progress sign of a long step of printing shows once the step has taken this long (a step that
// ends sooner goes by without it), and is brought up to date this often.
inline constexpr int ProgressDelayMs = 500;
inline constexpr int ProgressUpdateMs = 100;

// Runs a document's preparation (PagedDocument::prepare: every row read once) off the window's thread,
// so that the window keeps repainting and answering while the rows of a large report are read; with a
// resolution, the document is readied for it there too (PagedDocument::readyFor). finished() comes on
// the window's thread. Nothing may touch the document until then. stop() (取消) ends the reading within
// a few thousand rows; the destructor stops it and waits for the thread.
//
//   auto *preparation = new DocumentPreparation(renderer, PageView::LayoutDpi, this);
//   connect(preparation, &DocumentPreparation::finished, this, [this](bool prepared) { … });
//   preparation->start();
//
// Any other long step of printing that reads nothing the window's thread touches meanwhile (the stored
// bills a design is judged over) runs the same way: `work` is told its progress, returns false when
// stopped, and its outcome is finished()'s.
class DocumentPreparation : public QObject
{
    Q_OBJECT
public:
    using Work = std::function<bool(const StepProgress &progress)>;

    explicit DocumentPreparation(PagedDocument &document, int readyDpi = 0, QObject *parent = nullptr);
    explicit DocumentPreparation(Work work, QObject *parent = nullptr);
    ~DocumentPreparation() override;

    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // The rows read so far and their number, as the thread last told them.
    qint64 rowsDone() const { return m_done.load(); }
    qint64 rowsTotal() const { return m_total.load(); }

Q_SIGNALS:
    // The preparation ended: done, or stopped.
    void finished(bool prepared);

private Q_SLOTS:
    // On the window's thread, once the thread has ended.
    void threadEnded();

private:
    void join();

    Work m_work;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    bool m_running = false;
    // Written by the thread, read once it is joined.
    bool m_prepared = false;
};

} // namespace Dovrak::Print
