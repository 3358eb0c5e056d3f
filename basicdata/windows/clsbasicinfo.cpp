#include "basicdata/windows/clsbasicinfo.h"

#include "basicdata/windows/frmbasicinfolist.h"

#include "basicdata/core/basicdatastate.h"
#include "basicdata/core/itemclass.h"
#include "basicdata/core/mdlmain.h"

#include "common/db/connection.h"
#include "common/platform/apppath.h"
#include "common/platform/callertokens.h"
#include "common/platform/messages.h"
#include "common/session/session.h"

#include <QApplication>

namespace Dovrak::BasicData {

namespace {

// Sets the module state of one call from its arguments and the session.
void startCall(int classId, const QString &findValue, const QString &connection, int isReturn, int itemCalled)
{
    ModuleState &state = moduleState();
    if (classId != state.gItemClassId) {
        // The category and the last condition belong to the class they were chosen in.
        state.gCurrentParentId = 0;
        state.gCategoryFilter = SqlCondition();
        state.gLastFindSql = SqlCondition();
    }
    state.gItemAllName = session().gItemAllName.isEmpty() ? QStringLiteral("货品") : session().gItemAllName;
    state.gAppPath = gAppPath();
    state.gRightPrefix = QStringLiteral("Y");
    state.gStayAfterSave = 0;
    state.gItemClassId = classId;
    state.gDBConnectionString = connection;
    state.gFindValue = findValue;
    state.gIsReturn = isReturn;
    state.gCallMode = itemCalled;
    state.gReturnItemId.clear();
    state.gReturnNumber.clear();
    state.gReturnName.clear();
}

// The class of the call, or none after the reason was shown. The window never goes on with the
// names of an earlier call.
std::optional<ItemClass> openItemClass(int classId)
{
    DbScope scope;
    if (!scope.ok()) {
        error(Db::MsgCannotOpen, scope.error());
        return std::nullopt;
    }
    const Result<ItemClass> read = readItemClass(scope.db(), classId);
    if (!read) {
        showMessage(read.error(), read.error() == MsgNoItemClass ? MessageIcon::Warning : MessageIcon::Error);
        return std::nullopt;
    }
    ModuleState &state = moduleState();
    state.gItemClassName = read->name;
    state.gItemTable = read->table;
    state.gViewName = read->view;
    return read.value();
}

} // namespace

bool clsBasicInfo::mainInterface(int intFitemClassId, const QString &, const QString &strFindValue,
                                 const QString &strDBConn, int intIsReturn, QStringView strSerialNo,
                                 int intItemCalled, const QString &)
{
    if (strSerialNo != CallerToken::BasicInfo_mainInterface)
        return false;
    // A call that is refused or fails hands back no pick, never the one of an earlier call.
    m_fItemId.clear();
    m_fNumber.clear();
    m_fName.clear();
    m_fitemClassId = intFitemClassId;
    startCall(intFitemClassId, strFindValue, strDBConn, intIsReturn, intItemCalled);
    const std::optional<ItemClass> itemClass = openItemClass(intFitemClassId);
    if (itemClass) {
        frmBasicInfoList window(*itemClass, QApplication::activeWindow());
        if (window.load()) {
            window.exec();
            const ModuleState &state = moduleState();
            m_fNumber = state.gReturnNumber;
            m_fItemId = state.gReturnItemId;
            m_fName = state.gReturnName;
        }
    }
    mdlMain::closeDB();
    return false;
}

} // namespace Dovrak::BasicData
