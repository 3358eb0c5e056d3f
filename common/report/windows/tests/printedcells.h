#pragma once

#include "common/print/itemcontent.h"
#include "common/print/report.h"
#include "common/report/definition.h"
#include "common/report/tablesource.h"
#include "common/report/windows/resultprint.h"

#include <gtest/gtest.h>

namespace Dovrak::Report::Testing {

// Prints `table` through `layout` as a result window feeds it (fetchResultRecords, every column 1200
// twips wide, hidden as the table says) and checks it cell by cell against the window: a cell the window
// leaves empty prints empty, one it shows prints. Returns how many number cells the window leaves
// empty, so that a caller can make sure there were some.
inline int expectPrintedAsShown(const Definition &definition, const TableSource &table, const Print::Template &layout)
{
    GridSnapshot grid{&table, {}, {}};
    for (int c = 0; c < table.columnCount(); ++c) {
        grid.widthsTwips.append(1200);
        grid.hiddenColumns.append(table.column(c).hidden);
    }
    Print::Report report;
    report.setTemplate(layout);
    fetchResultRecords(report, definition, grid);
    const QList<int> columns = printedColumns(definition, grid);
    int emptyFigures = 0;
    int record = 0;
    for (int r = 0; r < table.rowCount(); ++r) {
        if (!definition.printHiddenRows && table.rowHidden(r))
            continue;
        for (int k = 1; k <= columns.size() && k <= layout.table.columns.size(); ++k) {
            const int c = columns.at(k - 1);
            const Print::Column &printed = layout.table.columns.at(k - 1);
            const QString shown = table.displayText(r, c);
            const QString text = Print::fieldText(report.records(), record, printed.field, printed.format);
            EXPECT_EQ(text.isEmpty(), shown.isEmpty()) << "row " << r << ", column " << c << ": shown \"" << qPrintable(shown)
                                                       << "\", printed \"" << qPrintable(text) << '"';
            if (shown.isEmpty() && table.column(c).printType == PrintType::Number)
                ++emptyFigures;
        }
        ++record;
    }
    EXPECT_EQ(record, report.records().count());
    return emptyFigures;
}

} // namespace Dovrak::Report::Testing
