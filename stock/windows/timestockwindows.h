#pragma once

namespace Dovrak::TimeStock {

class frmTimeStockFind;
class frmTimeStockResult;

// The find dialog and the result window exist once per loaded component: showing one that is still
// loaded (the hidden find dialog, a result window that timeStock left open) brings back that window
// with its state. Both are top-level windows, so that they outlive the call that opened them.

// The loaded find dialog, loaded (Form_Load) on first use.
frmTimeStockFind *findDialog();
// The loaded find dialog, or null.
frmTimeStockFind *loadedFindDialog();
// Form_Unload of the find dialog (its options written back), then it is released.
void unloadFindDialog();

// The loaded result window, loaded (Form_Load) on first use; the query fills it before it is shown.
frmTimeStockResult *resultWindow();
frmTimeStockResult *loadedResultWindow();
// Releases the result window (after its own unload ran, or without showing it).
void unloadResultWindow();

} // namespace Dovrak::TimeStock
