/*
 * Runs the two modal windows for simple code lists, each behind its own caller token, and closes
 * the database after either; the picker's choice stays in this object for the caller to read
 * through the getters.
 */
#include "basicdata/windows/clsjczl.h"

#include "basicdata/windows/frmjcbasicinfo.h"
#include "basicdata/windows/frmjczllist.h"

#include "basicdata/core/mdlmain.h"

#include "common/platform/callertokens.h"
#include "common/ui/dialogowner.h"

namespace Dovrak::BasicData {

namespace {

// What every call of this class hands to its windows: the account set and the right prefix "Z".
CallContext callOf(const QString &connection)
{
    CallContext call;
    call.connectionString = connection;
    call.rightPrefix = QStringLiteral("Z");
    return call;
}

} // namespace

bool clsJCZL::mainInterface(const QString &strDBConnection, QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::JCZL_mainInterface)
        return false;
    frmJCBasicInfo window(callOf(strDBConnection), dialogOwner());
    if (window.getListInfo())
        window.exec();
    mdlMain::closeDB();
    return false;
}

bool clsJCZL::mainSingleInterface(int intIsReturn, int intFitemClassId, const QString &strDBConnection, QStringView strSerialNo)
{
    if (strSerialNo != CallerToken::JCZL_mainSingleInterface)
        return false;
    // Only the value 1 sets the third flag; every other intIsReturn passes false.
    frmJCZLList picker({callOf(strDBConnection), intFitemClassId, intIsReturn == 1}, dialogOwner());
    if (picker.load())
        picker.exec();
    // Copied whether or not load() succeeded, so a pick from an earlier call is overwritten; a
    // refused token returns before this and keeps the old values.
    m_fName = picker.pick().name;
    m_fNumber = picker.pick().number;
    m_fItemId = picker.pick().itemId;
    mdlMain::closeDB();
    return false;
}

} // namespace Dovrak::BasicData

#include "moc_clsjczl.cpp"
