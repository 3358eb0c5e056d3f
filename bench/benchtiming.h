#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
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

// The processor time of all the process's threads so far, in milliseconds: beside the clock, a figure
// that other programs' load on the machine sways less.
inline double processorMs()
{
    timespec spent{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent);
    return double(spent.tv_sec) * 1e3 + double(spent.tv_nsec) / 1e6;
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
// slowest. False, with nothing printed, as soon as a run fails. The median goes to `medianMs` when given.
inline bool measureRows(const char *what, int nameWidth, int runs, const std::function<qint64()> &work,
                        double *medianMs = nullptr)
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
    if (medianMs)
        *medianMs = median(milliseconds);
    return true;
}

// Runs `work` once to warm the page cache (not counted), then `runs` times: the milliseconds of the
// counted runs, or nothing as soon as a run failed.
inline QList<double> timedRuns(int runs, const std::function<bool()> &work)
{
    QList<double> milliseconds;
    for (int run = -1; run < runs; ++run) {
        const double ms = timed(work);
        if (ms < 0)
            return {};
        if (run >= 0)
            milliseconds.append(ms);
    }
    return milliseconds;
}

// The times of a measurement's counted runs and of the reference it is compared with, run for run.
struct RunsBeside
{
    QList<double> measured;
    QList<double> reference;
};

// Runs `measure` and `reference` in turn, first once each to warm the page cache (not counted), then
// `runs` times counted into `times`, the order switched from run to run (the reference first in every
// second run), so that neither always finds the pages the other has just read. `measure` is given the
// run's number, -1 for the warm-up; each returns its milliseconds, negative when it failed. False as
// soon as a run of either failed.
inline bool timeBeside(int runs, const std::function<double(int run)> &measure, const std::function<double()> &reference,
                       RunsBeside *times)
{
    for (int run = -1; run < runs; ++run) {
        double measured = 0;
        double referenced = 0;
        if (run % 2 == 0) {
            referenced = reference();
            measured = measure(run);
        } else {
            measured = measure(run);
            referenced = reference();
        }
        if (measured < 0 || referenced < 0)
            return false;
        if (run >= 0) {
            times->measured.append(measured);
            times->reference.append(referenced);
        }
    }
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

// A figure in kB of the process's status (/proc/self/status, e.g. "VmRSS: %lld kB"), in MiB; -1 where
// it cannot be read.
inline double processStatusMiB(const char *format)
{
    std::FILE *file = std::fopen("/proc/self/status", "r");
    if (!file)
        return -1;
    char line[256];
    long long kib = -1;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, format, &kib) == 1)
            break;
    }
    std::fclose(file);
    return kib < 0 ? -1 : kib / 1024.0;
}

// The most memory the process has held resident since the last resetPeakMemory (since it started
// when there was none), in MiB; -1 where it cannot be read.
inline double peakSinceResetMiB()
{
    return processStatusMiB("VmHWM: %lld kB");
}

// The memory the process holds resident now, in MiB; -1 where it cannot be read.
inline double residentMiB()
{
    return processStatusMiB("VmRSS: %lld kB");
}

// The most memory the process held during any one of a series of timed steps, each step's peak
// counted from when it began (resetPeakMemory), so that what ran between the steps is left out.
class StepPeak
{
public:
    // The milliseconds `work` took, or -1 when it failed, as timed() does; its peak noted.
    double timed(const std::function<bool()> &work)
    {
        const bool reset = resetPeakMemory();
        const double milliseconds = Bench::timed(work);
        m_peakMiB = reset ? std::max(m_peakMiB, peakSinceResetMiB()) : -1;
        return milliseconds;
    }

    // The most held during a step in MiB; -1 before any or where it cannot be measured.
    double peakMiB() const { return m_peakMiB; }

private:
    double m_peakMiB = -1;
};

// Runs of a report into a result grid as its window fills it, beside a reference, as timeBeside runs
// them: before each run the grid lets go of its rows (as the window does before it is refilled), then
// `fill` is timed with its peak memory noted in `peak`; it is told whether the grid keeps its column
// widths (every run but the warm-up). After the warm-up the process's peak so far is printed for `what`.
template<typename Grid>
bool timeGridFillsBeside(Grid &grid, int runs, const QString &what, const std::function<bool(bool keepWidths)> &fill,
                         const std::function<bool()> &reference, StepPeak *peak, RunsBeside *times)
{
    return timeBeside(
        runs,
        [&](int run) {
            grid.resultModel()->setSource(nullptr);
            const double milliseconds = peak->timed([&] { return fill(run > -1); });
            if (run == -1)
                std::printf("peak memory after the first %s and its grid: %.0f MiB\n", qPrintable(what), peakMiB());
            return milliseconds;
        },
        [&] { return timed(reference); }, times);
}

} // namespace Dovrak::Bench
