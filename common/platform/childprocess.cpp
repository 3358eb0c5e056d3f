#include "common/platform/childprocess.h"

#include <QDeadlineTimer>

#include <algorithm>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Dovrak {

namespace {

// Lowers one limit of the calling process to `value`, never above its hard limit.
void lowerLimit(int resource, rlim_t value)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return;
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? value : std::min(value, limit.rlim_max);
    limit.rlim_max = limit.rlim_cur;
    setrlimit(resource, &limit);
}

// Runs in the child before the program starts: only calls that are safe between fork and exec.
void limitChild(const ChildLimits &limits, pid_t starter)
{
    // Killed when the starting thread ends, the program's failure included; a starter gone before
    // this line leaves the child to the init process, and it goes at once.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != starter)
        _exit(127);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // Sanitizers reserve terabytes of address space for their shadow memory.
    if (limits.memoryBytes > 0)
        lowerLimit(RLIMIT_AS, rlim_t(limits.memoryBytes));
#endif
    if (limits.cpuSeconds > 0)
        lowerLimit(RLIMIT_CPU, rlim_t(limits.cpuSeconds));
    lowerLimit(RLIMIT_CORE, 0);
    if (!limits.writesFiles)
        lowerLimit(RLIMIT_FSIZE, 0);
}

// Waits for the child to exit after its last frame, as long as the reading goes on and for its while
// at most; then ends it.
Status waitForChildEnd(QProcess &process, const ChildFrameReading &reading)
{
    process.closeReadChannel(QProcess::StandardOutput);
    const QDeadlineTimer exitDue(reading.exitWaitMs);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(reading.pollMs)) {
        if (const Status going = reading.keepGoing(); !going)
            return going;
        if (exitDue.hasExpired()) {
            process.kill();
            process.waitForFinished();
            return reading.lost(ChildOutputLoss::NoExit, process);
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return reading.lost(ChildOutputLoss::NotClean, process);
    return {};
}

} // namespace

ChildProcess::ChildProcess(const QString &program, const QStringList &arguments, const ChildLimits &limits)
{
    m_process.setProgram(program);
    m_process.setArguments(arguments);
    m_process.setStandardErrorFile(QProcess::nullDevice());
    m_process.setChildProcessModifier([limits, starter = getpid()] { limitChild(limits, starter); });
}

ChildProcess::~ChildProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool ChildProcess::start(int timeoutMs, bool takesInput)
{
    if (!takesInput)
        m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.start(takesInput ? QIODevice::ReadWrite : QIODevice::ReadOnly);
    return m_process.waitForStarted(timeoutMs);
}

Status readChildFrames(QProcess &process, FrameChannel::Reader &frames, const ChildFrameReading &reading)
{
    for (;;) {
        if (const Status going = reading.keepGoing(); !going)
            return going;
        QByteArray frame;
        switch (frames.next(frame)) {
        case FrameChannel::Reader::Step::Frame: {
            const Result<FrameTaken> taken = reading.take(frame);
            if (!taken)
                return taken.status();
            if (*taken == FrameTaken::Last)
                return waitForChildEnd(process, reading);
            continue;
        }
        case FrameChannel::Reader::Step::Broken:
            return reading.lost(ChildOutputLoss::Broken, process);
        case FrameChannel::Reader::Step::TooLong:
            return reading.lost(ChildOutputLoss::TooLong, process);
        case FrameChannel::Reader::Step::More:
            break;
        }
        if (process.bytesAvailable() == 0 && !process.waitForReadyRead(reading.pollMs) && process.state() == QProcess::NotRunning
            && process.bytesAvailable() == 0)
            return reading.lost(ChildOutputLoss::EndedEarly, process);
        frames.append(process.readAll());
    }
}

} // namespace Dovrak
