#pragma once

#include "common/print/pageddocument.h"

#include <functional>

// Reading the rows of a large report in a few pieces at once, each on a thread of its own, so that a
// preview of a hundred thousand lines is ready in a fraction of the time one thread takes.
namespace Dovrak::Print {

// The pieces `rows` rows of `columns` cells are read in: one for so many cells, and no more than a few.
// They depend on the size alone, so that the same rows are always read the same way.
int piecesFor(qint64 rows, qint64 columns);

// Calls `readRow(piece, row)` for each of `rows` rows, the rows split into `pieces` pieces in order, the
// first piece on the calling thread and the others on threads of their own; `readRow` may touch only
// what belongs to its piece, and read what nothing changes meanwhile. The first piece tells `progress`
// the rows read (of all pieces) now and then; once it says to stop, every piece stops soon. False when
// stopped.
bool readInPieces(qint64 rows, int pieces, const StepProgress &progress,
                  const std::function<void(int piece, qint64 row)> &readRow);

} // namespace Dovrak::Print
