#pragma once

#include "common/platform/result.h"
#include "common/print/pageddocument.h"
#include "common/print/printtemplate.h"
#include "common/print/recordset.h"

#include <functional>

class QWidget;

namespace Dovrak::Print {

// A turn of the paper or a page set-up in the preview would lay out more pages than it holds (the
// bound is filled in).
inline const QString MsgPreviewPageBound = QStringLiteral("这样设置后报表超过%1页,不能预览,请重新设置!");

// The print preview of a template with its records (frmPrintPreview, printpreviewwindow.h), shown
// modally: the first page shows at once whatever the number of pages; the user can change the
// orientation and the page set-up for this preview and its prints, and print from it.
// `fillRecords`, where given, fills the records first, off the window's thread (see Renderer).
// A template whose margins leave no room for a page (checkPageRoom over the records' figures, read as
// the window opens) is refused with its message, and the window closes before its pages show; so is a
// page set-up or a turn of the paper in the preview that leaves no room, or that would lay out more
// pages than `pageBound` (where given): the pages stay as they were.
void showPrintPreview(const Template &tmpl, const RecordSet &records, QWidget *parent,
                      std::function<bool(const StepProgress &)> fillRecords = {}, int pageBound = 0);

} // namespace Dovrak::Print
