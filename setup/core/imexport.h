#pragma once

// The export and import of basic data through a spreadsheet (the wizard 基础资料导入导出): the sheet's
// layout and the export (basicdatasheet.h), the class list (imexportclass.h), the import's field list
// and column mapping (importfields.h), and the import in batches (basicdataimport.h). The code of this
// tree includes the part it uses; this header stays, whole, for suites compiled in from outside the
// tree that take the import and export as one.
//
//   Result<int> written = exportBasicInfo(db, classId, fileName);            // the export
//
//   auto sheet = readSpreadsheet(fileName, sheetName);                         // the import
//   auto fields = loadImportFields(db, classId);
//   QList<SheetColumn> columns = sheetColumns(*sheet);                         // the user ticks, moves
//   auto done = importSummary(db, {classId, ImportMode::Overwrite}, *sheet, *fields,
//                             mapColumns(columns, fields->size()), progress);

#include "setup/core/basicdataimport.h"
#include "setup/core/basicdatasheet.h"
#include "setup/core/imexportclass.h"
#include "setup/core/importfields.h"
