#pragma once

#include <QElapsedTimer>

#include <functional>

namespace Dovrak::Bench {

// The milliseconds `work` took, or -1 when it failed.
inline double timed(const std::function<bool()> &work)
{
    QElapsedTimer timer;
    timer.start();
    if (!work())
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace Dovrak::Bench
