#pragma once

// Checks that a report's compact rows hand a grid the same figures, a block at a time, as the cells
// of the report's table: NaN where a cell holds none, from whichever first row a block starts.

#include "common/report/tablesource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

namespace Dovrak::Testing {

inline void expectFigureBlocksAsCells(const Report::TableSource &rows, const Report::TableSource &table,
                                      std::initializer_list<int> firstRows)
{
    ASSERT_EQ(rows.rowCount(), table.rowCount());
    for (int c = 0; c < table.columnCount(); ++c) {
        for (const int first : firstRows) {
            std::vector<double> block(size_t(table.rowCount() - first));
            rows.figures(c, first, block);
            for (size_t i = 0; i < block.size(); ++i) {
                SCOPED_TRACE(int(first + i) * 100 + c);
                const std::optional<double> figure = table.figure(first + int(i), c);
                if (figure)
                    EXPECT_EQ(block[i], *figure);
                else
                    EXPECT_TRUE(std::isnan(block[i])) << block[i];
            }
        }
    }
}

} // namespace Dovrak::Testing
