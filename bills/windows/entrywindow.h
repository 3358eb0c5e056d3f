#pragma once

#include "bills/core/billcontext.h"

class QWidget;

namespace Dovrak::Bills {

// Shows the entry window of a bill modally and returns when the user closes it: a new bill of
// `context.billType` (mode New), or the bill `context.billId` (mode Modify) with navigation over
// `context.listIds`. The window works on the context it is given, so that a list window reads back
// which bill was shown last.
void showEntryWindow(BillContext &context, QWidget *parent = nullptr);

} // namespace Dovrak::Bills
