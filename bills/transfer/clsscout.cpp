/*
 * Binds the shared selection-remembering base to the transfer bill type, its three caller tokens
 * and one selection memory.
 */
#include "bills/transfer/clsscout.h"

#include "common/platform/callertokens.h"
#include "common/stock/billtypes.h"

namespace Dovrak::Transfer {

Bills::SelectionMemory &selectionMemory()
{
    // Built on the first call, so the base constructor can always bind to it.
    static Bills::SelectionMemory memory;
    return memory;
}

clsSCOut::clsSCOut()
    : SCOutBase(Stock::BillTypeId::Transfer, selectionMemory(),
                {CallerToken::Transfer_newInfo, CallerToken::Transfer_findInfo, CallerToken::Transfer_findInfo1})
{ }

} // namespace Dovrak::Transfer

#include "moc_clsscout.cpp"
