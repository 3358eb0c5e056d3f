#pragma once

#include "common/print/report.h"

class QWidget;

// The outputs of a report that are windows: the print preview and printing through the print dialog.
// They live in dovrak_print_windows, apart from the report itself (dovrak_print), so that a report
// renders to a PDF without Qt Widgets or Print Support.
//
//   Print::Report report;
//   report.loadFromBytes(templateBytes);
//   ...records...
//   Print::printPreview(report, window);
namespace Dovrak::Print {

// Runs the report's hooks and shows its print preview modally; the user can print from it. Records
// filled in steps (Report::onFetchRecordsInSteps) are made off the window's thread as the preview
// opens, and are let go of once it is closed.
// With a `pageBound`, the preview lays out no more pages than that, whatever page set-up is chosen in it.
void printPreview(Report &report, QWidget *parent = nullptr, int pageBound = 0);

// Runs the report's hooks and prints it on the template's paper, through the print dialog when
// asked; records filled in steps are let go of after. The records are read first, off the window's
// thread with its progress and 取消: a template whose margins leave no room for a page over their
// figures (checkPageRoom) is refused with its message before the print dialog shows. False when refused,
// when the user cancelled the dialog or printing failed.
bool print(Report &report, bool showDialog = true, QWidget *parent = nullptr);

} // namespace Dovrak::Print
