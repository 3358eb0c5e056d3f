#pragma once

class QWidget;

namespace Dovrak {

// The window a component's modal dialog opens over: the active window while it is shown. A query
// window that has just been closed is hidden and deleted later; a platform may still report it as
// active, and a dialog opened over it would be destroyed with it while the user works in it. Such a
// window owns no new dialog: the dialog then opens over the active modal dialog, or on its own.
QWidget *dialogOwner();

} // namespace Dovrak
