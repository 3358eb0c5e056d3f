#pragma once

#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

class QWidget;

namespace Dovrak::Print {

// The print preview of a template with its records, shown modally; the user can print from it.
void showPrintPreview(const Template &tmpl, const RecordSet &records, QWidget *parent);

} // namespace Dovrak::Print
