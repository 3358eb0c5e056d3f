#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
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

// The middle of `values` once sorted (of an even count the upper of the two), 0 for none.
inline double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// `value` as a multiple of `reference`, 0 when the reference took no time.
inline double ratio(double value, double reference)
{
    return reference > 0 ? value / reference : 0.0;
}

// Prints one line for the runs of a measurement: `what` in a column `nameWidth` wide, the number of
// runs, the fastest, the median and the slowest. Prints nothing for no runs.
inline void printRuns(const QString &what, QList<double> milliseconds, int nameWidth)
{
    std::sort(milliseconds.begin(), milliseconds.end());
    if (milliseconds.isEmpty())
        return;
    std::printf("%-*s runs %4lld  min %9.3f ms  median %9.3f ms  max %9.3f ms\n", nameWidth, qPrintable(what),
                qint64(milliseconds.size()), milliseconds.first(), median(milliseconds), milliseconds.last());
}

// Runs `work` `runs` times; it returns the rows it produced, negative when it failed. Prints one line:
// `what` in a column `nameWidth` wide, the rows of the last run, the first run apart (what a window
// that opens pays, before the memory it uses has been touched once), the fastest, the median and the
// slowest. False, with nothing printed, as soon as a run fails.
inline bool measureRows(const char *what, int nameWidth, int runs, const std::function<qint64()> &work)
{
    QList<double> milliseconds;
    qint64 rows = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        rows = work();
        milliseconds.append(timer.nsecsElapsed() / 1e6);
        if (rows < 0)
            return false;
    }
    const double first = milliseconds.first();
    std::sort(milliseconds.begin(), milliseconds.end());
    std::printf("%-*s rows %7lld  first %7.1f ms  min %7.1f ms  median %7.1f ms  max %7.1f ms\n", nameWidth, what, rows, first,
                milliseconds.first(), median(milliseconds), milliseconds.last());
    return true;
}

// The most memory the process has held resident so far, in MiB.
inline double peakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0; // kilobytes on Linux
}

// Starts the peak of peakSinceResetMiB over at the memory the process holds now (Linux's
// /proc/self/clear_refs), so that a step's own peak can be told from an earlier step's; false where
// that cannot be done.
inline bool resetPeakMemory()
{
    std::FILE *file = std::fopen("/proc/self/clear_refs", "w");
    if (!file)
        return false;
    const bool written = std::fputs("5", file) >= 0;
    return std::fclose(file) == 0 && written;
}

// The most memory the process has held resident since the last resetPeakMemory (since it started
// when there was none), in MiB; -1 where it cannot be read.
inline double peakSinceResetMiB()
{
    std::FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "VmHWM: %lld kB", &kib) == 1)
            break;
    }
    std::fclose(file);
    return kib < 0 ? -1 : kib / 1024.0;
}

} // namespace Dovrak::Bench
