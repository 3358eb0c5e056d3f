/*
 * Derives the entry window's rules from the kind table and reads the layout under them; an unknown
 * type still gets rules, with an empty role list.
 */
#include "bills/core/entrylayout.h"

#include "bills/core/billkind.h"

namespace Dovrak::Bills {

LayoutRules entryLayoutRules(int billType)
{
    const BillKind *kind = findBillKind(billType);
    return {.spareColumns = 5, .nonNegativeRoles = kind ? kind->nonNegativeRoles : QList<int>{}, .amountIsQtyTimesPrice = true};
}

Result<BillLayout> readEntryLayout(const QSqlDatabase &db, int billType)
{
    return BillLayout::read(db, billType, entryLayoutRules(billType));
}

} // namespace Dovrak::Bills
