#pragma once

#include "common/platform/result.h"
#include "common/print/pageddocument.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <functional>

class QWidget;

namespace Dovrak::Print {

// The print preview of a template with its records (frmPrintPreview, printpreviewwindow.h), shown
// modally: the first page shows at once whatever the number of pages; the user can change the
// orientation and the page set-up for this preview and its prints, and print from it.
// `fillRecords`, where given, fills the records first, off the window's thread (see Renderer).
void showPrintPreview(const Template &tmpl, const RecordSet &records, QWidget *parent,
                      std::function<bool(const StepProgress &)> fillRecords = {});

} // namespace Dovrak::Print
