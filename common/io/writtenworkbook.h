#pragma once

#include "common/platform/result.h"

#include <QString>

namespace Dovrak {

// Whether the workbook at `path` that the spreadsheet library wrote is whole: every part unpacks with
// its checksum, each other XML part is XML to its end, and the sheet part `sheetPart` ends as a sheet
// and holds `cells` cells. The library
// does not look whether its own work files took the rows it wrote into them (a full disk, a file past
// the user's size limit): a sheet cut there is zipped as it is, and only a read of the workbook shows
// it. The refusal says what was found cut.
Status checkWrittenWorkbook(const QString &path, const QString &sheetPart, qint64 cells);

} // namespace Dovrak
