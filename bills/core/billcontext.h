#pragma once

#include "bills/core/billkind.h"

#include <QList>
#include <QString>

namespace Dovrak::Bills {

// The modes of an entry window (gBillMode).
enum class BillMode { New = 0, Modify = 1, Split = 2, View = 3 };

// What one entry window works on: its kind, its mode, the bill it shows and the list it came from.
// Each window holds its own, so that bills of several kinds are open at once.
//
//   Bills::BillContext context{9, Bills::BillMode::Modify, billId, listWindow.billIds(), true};
//   model.load(db, context);
//   if (context.hasNext()) context.moveTo(context.listIndex() + 1);
struct BillContext
{
    BillContext() = default;
    explicit BillContext(int type, BillMode openMode = BillMode::New, qint64 id = 0, QList<qint64> ids = {},
                         bool openedFromList = false)
        : billType(type), mode(openMode), billId(id), listIds(std::move(ids)), fromList(openedFromList)
    { }

    int billType = 0;
    BillMode mode = BillMode::New;
    qint64 billId = 0;     // finterid of the bill shown; 0 for a new bill not saved yet
    QList<qint64> listIds; // the bills of the list window it was opened from, in list order
    bool fromList = false; // opened from the list window (which queries again when it closes)
    QString viewName;      // the bill view; empty: the kind's (the print set-up may name another)

    const BillKind &kind() const { return billKind(billType); }
    QString billView() const { return viewName.isEmpty() ? kind().viewName : viewName; }

    // The position of the bill shown in the list: the last position that holds its id, or -1.
    int listIndex() const { return int(listIds.lastIndexOf(billId)); }
    bool hasPrevious() const { return listIndex() > 0; }
    bool hasNext() const
    {
        const int i = listIndex();
        return i >= 0 && i + 1 < listIds.size();
    }
    // Shows the bill at `position` of the list (first, previous, next, last); false when there is none.
    bool moveTo(int position)
    {
        if (position < 0 || position >= listIds.size())
            return false;
        billId = listIds.at(position);
        return true;
    }
};

} // namespace Dovrak::Bills
