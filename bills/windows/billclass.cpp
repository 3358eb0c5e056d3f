/*
 * Opens the entry and query windows for the bill kinds' public classes and keeps mode and lists in
 * the shared memory.
 */
#include "bills/windows/billclass.h"

#include "bills/core/billcomponent.h"
#include "bills/windows/entrywindow.h"
#include "bills/windows/querywindow.h"
#include "common/ui/dialogowner.h"

namespace Dovrak::Bills {

void RememberedSelections::initialise() const
{
    BillComponent::of(m_billType).initialise();
    m_memory->mode = ListMode::Normal;
}

void RememberedSelections::openNewBill() const
{
    m_memory->mode = ListMode::Normal;
    BillContext context(m_billType, BillMode::New);
    showEntryWindow(context, dialogOwner());
}

void RememberedSelections::openQuery() const
{
    // The window runs in the mode held at the call; take() receives its result after it closes.
    m_memory->take(showQueryWindow(QueryContext(m_billType, m_memory->mode), dialogOwner()));
}

const Selection &RememberedSelections::select() const
{
    // Not set back afterwards, so a later openQuery still selects.
    m_memory->mode = ListMode::PushDown;
    openQuery();
    // Refers to the shared lists, which the next selection can change; callers copy what they
    // need.
    return m_memory->lists;
}

} // namespace Dovrak::Bills
