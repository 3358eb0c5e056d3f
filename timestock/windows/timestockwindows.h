#pragma once

namespace Dovrak::TimeStock {

class frmTimeStockFind;
class frmTimeStockResult;

// The find dialog of timeStock, and the result window it owns, exist once per loaded component:
// showing the dialog while it is still loaded (hidden, or behind a result window that timeStock left
// open) brings back that window with its state and its call. Both are top-level windows, so that
// they outlive the call that opened them. timeStock2 does not use them: its pick has a find dialog
// and result window of its own.

// The component's find dialog, loaded (Form_Load, with a browsing call) on first use; null when the
// fields of its grid could not be read (it said why, and is not kept).
frmTimeStockFind *findDialog();
// The component's find dialog, or null.
frmTimeStockFind *loadedFindDialog();
// Form_Unload of the component's find dialog (its options written back), then it is released with
// its result window.
void unloadFindDialog();
// Form_Unload of a find dialog, which is hidden; the component's is released as above, any other
// stays with its owner.
void unloadFindDialog(frmTimeStockFind *dialog);

// The result window of the component's find dialog, or null.
frmTimeStockResult *loadedResultWindow();
// Releases that result window (after its own unload ran, or without showing it).
void unloadResultWindow();

} // namespace Dovrak::TimeStock
