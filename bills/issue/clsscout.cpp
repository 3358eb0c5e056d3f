/*
 * Ties the shared bill class to the issue type, its three caller tokens and a selection memory
 * that is built on first use.
 */
#include "bills/issue/clsscout.h"

#include "common/platform/callertokens.h"
#include "common/stock/billtypes.h"

namespace Dovrak::Issue {

Bills::SelectionMemory &selectionMemory()
{
    static Bills::SelectionMemory memory;
    return memory;
}

clsSCOut::clsSCOut()
    : SCOutBase(Stock::BillTypeId::Issue, selectionMemory(),
                {CallerToken::Issue_newInfo, CallerToken::Issue_findInfo, CallerToken::Issue_findInfo1})
{ }

} // namespace Dovrak::Issue

#include "moc_clsscout.cpp"
