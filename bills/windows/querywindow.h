#pragma once

#include "bills/core/billquery.h"
#include "bills/core/billselection.h"

#include <optional>

class QWidget;

namespace Dovrak::Bills {

// What one query works on: the kind, the use of its list, and a condition of the caller added to
// the list query behind the window's own (bound values, view columns checked like the others).
struct QueryContext
{
    QueryContext() = default;
    QueryContext(int type, ListMode listMode = ListMode::Normal, Query::Condition presetCondition = {})
        : billType(type), mode(listMode), preset(std::move(presetCondition))
    { }

    int billType = 0;
    ListMode mode = ListMode::Normal;
    Query::Condition preset;
};

// Shows the query window of the kind (frmMainBillFind) modally and returns when the user has closed
// it, or the list window its OK opened. The component (BillComponent::of(context.billType)) must
// have been initialised, as creating its public class does. In a selection (ListMode::PushDown or
// Append) the answer is what the list window chose: empty when its list was closed without 下推 or
// 追加; nothing when no list was opened (the query window was closed first). A normal query answers
// nothing.
//
//   Bills::BillComponent::of(9).initialise();          // clsSCOut's creation
//   Bills::showQueryWindow({9}, parent);                 // findInfo
//   const std::optional<Bills::Selection> chosen = Bills::showQueryWindow({9, Bills::ListMode::PushDown}, parent);
//   if (chosen && !chosen->isEmpty()) pull(chosen->billIds, chosen->entryIds);
std::optional<Selection> showQueryWindow(const QueryContext &context, QWidget *parent = nullptr);

} // namespace Dovrak::Bills
