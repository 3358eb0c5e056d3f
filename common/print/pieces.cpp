/*
 * Shares out the rows of a large report among a few threads, which have only a count of rows read
 * and a stop flag in common; the calling thread reads the first piece and alone talks to the
 * progress callback.
 */
#include "common/print/pieces.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace Dovrak::Print {

namespace {

constexpr qint64 CellsPerPiece = 200000;
constexpr qint64 MostPieces = 4;
// The rows read between two reports of progress, and two looks whether to stop.
constexpr qint64 RowsPerStep = 2048;

} // namespace

int piecesFor(qint64 rows, qint64 columns)
{
    // For example, 100000 rows of 5 columns are 500000 cells and give 2 pieces; from 800000 cells
    // on it stays at 4.
    return int(std::clamp(rows * std::max<qint64>(1, columns) / CellsPerPiece, qint64(1), MostPieces));
}

bool readInPieces(qint64 rows, int pieces, const StepProgress &progress,
                  const std::function<void(int piece, qint64 row)> &readRow)
{
    pieces = std::max(1, pieces);
    std::atomic<qint64> done{0};
    std::atomic<bool> stopped{false};
    const auto read = [&](int piece) {
        // Each piece ends where the next begins, so no row is lost to rounding: 10 rows in 3
        // pieces split at 3 and 6.
        const qint64 first = rows * piece / pieces;
        const qint64 end = rows * (piece + 1) / pieces;
        for (qint64 row = first; row < end; ++row) {
            if ((row - first) % RowsPerStep == 0) {
                if (row > first)
                    done += RowsPerStep;
                if (stopped || (piece == 0 && progress && !progress(done, rows))) {
                    stopped = true;
                    return;
                }
            }
            readRow(piece, row);
        }
    };
    std::vector<std::thread> helpers;
    for (int piece = 1; piece < pieces; ++piece)
        helpers.emplace_back(read, piece);
    read(0);
    for (std::thread &helper : helpers)
        helper.join();
    if (stopped)
        return false;
    // Only full steps were counted above, so the end is reported here; the answer no longer
    // matters.
    if (progress)
        progress(rows, rows);
    return true;
}

} // namespace Dovrak::Print
