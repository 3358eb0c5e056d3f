#include "basicdata/windows/clsjczl.h"

#include "basicdata/windows/frmjcbasicinfo.h"
#include "basicdata/windows/frmjczllist.h"

#include "basicdata/core/basicdatastate.h"
#include "basicdata/core/mdlmain.h"

#include "common/platform/callertokens.h"

#include <QApplication>

namespace Dovrak::BasicData {

namespace {

// The module state every call of this class starts from.
void startCall(const QString &connection)
{
    ModuleState &state = moduleState();
    state.gDBConnectionString = connection;
    state.gRightPrefix = QStringLiteral("Z");
}

} // namespace

bool clsJCZL::mainInterface(const QString &strDBConnection, QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::JCZL_mainInterface)
        return false;
    startCall(strDBConnection);
    frmJCBasicInfo window(QApplication::activeWindow());
    if (window.getListInfo())
        window.exec();
    mdlMain::closeDB();
    return false;
}

bool clsJCZL::mainSingleInterface(int intIsReturn, int intFitemClassId, const QString &strDBConnection,
                                  QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::JCZL_mainSingleInterface)
        return false;
    ModuleState &state = moduleState();
    state.gReturnItemId.clear();
    state.gReturnNumber.clear();
    state.gReturnName.clear();
    state.gIsReturn = intIsReturn;
    state.gCallMode = intIsReturn;
    startCall(strDBConnection);
    state.gItemClassId = intFitemClassId;
    frmJCZLList picker(QApplication::activeWindow());
    if (picker.load())
        picker.exec();
    m_fName = state.gReturnName;
    m_fNumber = state.gReturnNumber;
    m_fItemId = state.gReturnItemId;
    mdlMain::closeDB();
    return false;
}

} // namespace Dovrak::BasicData
