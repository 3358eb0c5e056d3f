#pragma once

#include "common/platform/framechannel.h"
#include "common/platform/result.h"

#include <QProcess>
#include <QStringList>

#include <functional>

// A program of ours run as a process of its own, for work whose cost an outside file or statement
// decides: a fault or a runaway there ends that process only, under limits of memory and processor
// time, and the one who started it can end it at any moment. The child writes frames
// (framechannel.h) to its standard output; the starter reads them on a thread of its own, looking at
// its stop between frames and at least every few milliseconds while none come.
//
//     ChildProcess child(program, {u"names"_s, path}, {.memoryBytes = 512 << 20, .cpuSeconds = 30});
//     if (!child.start(timeoutMs)) ...
//     FrameChannel::Reader frames(tag, maxFrame);
//     const Status read = readChildFrames(child.process(), frames, {.keepGoing = …, .take = …, .lost = …});
//     ...                              // the child is killed and reaped when `child` goes
namespace Dovrak {

struct ChildLimits
{
    qint64 memoryBytes = 0;   // address space; 0 for no bound
    int cpuSeconds = 0;       // processor time; 0 for no bound
    bool writesFiles = false; // false: no file may grow (its temporary files come through other bounds)
};

class ChildProcess
{
public:
    // The child gets `limits`, no core file, and ends when the thread that starts it ends, also when
    // this program fails: it never outlives its starter.
    ChildProcess(const QString &program, const QStringList &arguments, const ChildLimits &limits);
    // Kills the child when it still runs and waits for it to be gone.
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts it with its standard input open for writing (closed at once when `takesInput` is false)
    // and its errors thrown away. False when it did not start within `timeoutMs`.
    bool start(int timeoutMs, bool takesInput = false);
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

// What a frame was to the reading.
enum class FrameTaken { More, Last };
// How the child's output failed the reading.
enum class ChildOutputLoss {
    Broken,     // what came is no frame of the channel
    TooLong,    // a frame longer than the reader's bound
    EndedEarly, // the output ended before the last frame
    NotClean,   // the child did not exit cleanly after its last frame
    NoExit,     // the child did not exit within its while after its last frame, and was ended
};

struct ChildFrameReading
{
    // Asked between frames and at least every pollMs; a failure ends the reading with it.
    std::function<Status()> keepGoing;
    // Takes one whole frame; a failure ends the reading with it.
    std::function<Result<FrameTaken>(const QByteArray &frame)> take;
    // Words a loss of the output for the reader's caller.
    std::function<Status(ChildOutputLoss loss, const QProcess &process)> lost;
    int pollMs = 50;
    // How long a child that has sent its last frame is given to exit: a sound one ends at once.
    int exitWaitMs = 3000;
};

// Hands `reading.take` every frame the child writes, until it takes the last one; then waits for
// the child to exit, as long as keepGoing allows and for exitWaitMs at most, after which the child
// is ended and the reading fails with NoExit.
Status readChildFrames(QProcess &process, FrameChannel::Reader &frames, const ChildFrameReading &reading);

} // namespace Dovrak
