#pragma once

#include "basicdata/core/itemclass.h"
#include "basicdata/core/mdlmain.h"

#include "common/db/connectionscope.h"
#include "common/query/condition.h"
#include "common/ui/windowcontext.h"

#include <QString>

#include <utility>

namespace Dovrak::BasicData {

// What one call of the component's public classes hands to the windows it opens: the account set,
// the letter before the component's right codes ("Y" for clsBasicInfo, "Z" for clsJCZL) and the
// word the windows use for "item". Made by the call; nothing of it outlives the call's windows.
struct CallContext
{
    QString connectionString;
    QString rightPrefix = QStringLiteral("Y");
    QString itemWord = QStringLiteral("货品");

    // Runs `work(db)` on the component's connection to this call's account set and returns what it
    // returned; an account set that cannot be opened is a failure and `work` does not run.
    template<typename Work> auto withDatabase(Work &&work) const
    {
        return Db::withConnection(mdlMain::connection(), connectionString, std::forward<Work>(work));
    }
};

// mdlMain.checkUserRight: whether the logged-in user may use the command `command` ("04", after the
// call's right prefix). Administrators always may; others when the database grants it. Shows
// "您无此权限！请与系统管理员联系" when refused, and a database error as an error.
bool checkUserRight(const CallContext &call, const QString &command);

// What the list window of one class works on, and what it keeps while it is open. The editors it
// opens get a RecordContext on it.
struct ListContext
{
    CallContext call;
    ItemClass itemClass;         // the class shown
    bool picking = false;        // a double-click or Enter hands the record back (else: edit it)
    bool gathersForBill = false; // a bill's line grid asks for items: the selection panel shows
    int lineQtyDecimals = -1;    // the decimals of the bill's quantity column (below 0: the set's)
    QString findValue{};         // the caller's text: narrows the list when the window opens

    // Kept while the window is open, and shared with its editors.
    qint64 currentParentId = 0;        // the category last clicked or chosen, 0 for the root
    bool stayAfterSave = false;        // the record window stays on a new record once it is stored
    Query::Condition categoryFilter{}; // the condition of the category last clicked
    Query::Condition lastCondition{};  // the condition the list shows now, applied again after a save
};

// A record or category window opened from a list window.
using RecordContext = EditContext<ListContext>;

// What a picker hands back: the record's id, code and name. All empty when nothing was picked; the
// id "-1" when several items were handed to the bill in tblItemInput.
struct Pick
{
    QString itemId;
    QString number;
    QString name;
};

// What the picker and the entry windows of one simple code list work on.
struct CodeListContext
{
    CallContext call;
    int classId = 0;      // the list (tblItemClass with fItemType 1)
    bool picking = false; // a double-click hands the entry back (else: edit it)
};

// An entry window opened on a code list.
using CodeListEntryContext = EditContext<CodeListContext>;

} // namespace Dovrak::BasicData
