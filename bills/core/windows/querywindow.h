#pragma once

#include "bills/core/billquery.h"

class QWidget;

namespace Dovrak::Bills {

// How the list window of a query is used.
enum class ListMode {
    Normal,    // the full list: new, modify, delete, check, uncheck, cancel, uncancel, export
    PushDown,  // a selection (下推): the chosen lines' bill ids and line ids go back to the caller
    Append,    // a selection (追加): the chosen bills' ids go back, each bill once
};

// What one query works on: the kind, the use of its list, and a condition of the caller added to
// the list query behind the window's own (bound values, view columns checked like the others).
struct QueryContext
{
    QueryContext() = default;
    QueryContext(int type, ListMode listMode = ListMode::Normal, Query::Condition presetCondition = {})
        : billType(type), mode(listMode), preset(std::move(presetCondition))
    {
    }

    int billType = 0;
    ListMode mode = ListMode::Normal;
    Query::Condition preset;
};

// Shows the query window of the kind (frmMainBillFind) modally and returns when the user has closed
// it, or the list window its OK opened. The component (BillComponent::of(context.billType)) must
// have been initialised, as creating its public class does. A selection leaves the chosen ids in
// the component's selBillIds and selEntryIds (both emptied when the list opens, so that a list
// closed without 下推 or 追加 hands back nothing).
//
//   Bills::BillComponent::of(9).initialise();          // clsSCOut's creation
//   Bills::showQueryWindow({9}, parent);                 // findInfo
//   Bills::showQueryWindow({9, Bills::ListMode::PushDown}, parent);
//   const QString bills = Bills::BillComponent::of(9).selBillIds;
void showQueryWindow(const QueryContext &context, QWidget *parent = nullptr);

} // namespace Dovrak::Bills
