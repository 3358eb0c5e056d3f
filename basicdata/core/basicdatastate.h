#pragma once

#include "basicdata/core/sqlcondition.h"

#include <QString>
#include <QStringList>

namespace Dovrak::BasicData {

// The module state that the public classes and windows of DovrakJCZL share: one set per process,
// kept from one call to the next until something sets it again. Identity and rights are not here:
// they come from the session (session/session.h).
struct ModuleState
{
    QString gDBConnectionString;   // the open account set, from mainInterface
    QString gItemAllName = QStringLiteral("货品");
    QString gAppPath;
    QString gRightPrefix = QStringLiteral("Y");

    // The class shown by the windows (tblItemClass)
    int gItemClassId = 0;
    QString gItemClassName;
    QString gItemTable;
    QString gViewName;

    // The call
    QString gFindValue;
    int gIsReturn = 0;             // 1 = pick, otherwise maintain
    int gCallMode = 0;             // 1 with class 3 = gather items for a bill

    // The pick, copied into fItemId, fNumber and fName when the list window closes
    QString gReturnItemId;
    QString gReturnNumber;
    QString gReturnName;

    // Record entry
    int gStayAfterSave = 0;        // 1 = stay on a stored new record, 0 = clear for the next
    int gEditMode = 0;             // 0 = new record, 1 = edit gCurrentItemId
    int gCurrentItemId = 0;
    int gCurrentParentId = 0;      // category last clicked in the tree, 0 for the root

    // The list window's conditions
    QStringList gListFields;
    SqlCondition gCategoryFilter;
    SqlCondition gLastFindSql;
};

ModuleState &moduleState();

// Back to the state of a freshly loaded component (tests).
void resetModuleState();

} // namespace Dovrak::BasicData
