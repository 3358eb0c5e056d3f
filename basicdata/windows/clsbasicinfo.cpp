#include "basicdata/windows/clsbasicinfo.h"

#include "basicdata/windows/frmbasicinfolist.h"

#include "basicdata/core/itemclass.h"
#include "basicdata/core/mdlmain.h"

#include "common/platform/callertokens.h"
#include "common/platform/messages.h"
#include "common/session/session.h"
#include "common/ui/dialogowner.h"

namespace Dovrak::BasicData {

namespace {

// The class of the call, or none after the reason was shown: a class without a row as a warning,
// anything else as an error. The window never goes on with the names of another call.
std::optional<ItemClass> openItemClass(const CallContext &call, int classId)
{
    const Result<ItemClass> read = call.withDatabase([&](const QSqlDatabase &db) { return readItemClass(db, classId); });
    if (!showIfFailed(read))
        return std::nullopt;
    return read.value();
}

} // namespace

bool clsBasicInfo::mainInterface(int intFitemClassId, const QString &, const QString &strFindValue, const QString &strDBConn,
                                 int intIsReturn, QStringView strSerialNo, int intItemCalled, const QString &)
{
    if (strSerialNo != CallerToken::BasicInfo_mainInterface)
        return false;
    // A call that is refused or fails hands back no pick, never the one of an earlier call.
    m_fItemId.clear();
    m_fNumber.clear();
    m_fName.clear();
    m_fitemClassId = intFitemClassId;
    const QString itemWord = session().gItemAllName;
    const CallContext call{strDBConn, QStringLiteral("Y"), itemWord.isEmpty() ? QStringLiteral("货品") : itemWord};
    if (const std::optional<ItemClass> itemClass = openItemClass(call, intFitemClassId)) {
        ListContext context{call, *itemClass};
        context.picking = intIsReturn == 1;
        context.gathersForBill = intItemCalled == 1 && intFitemClassId == 3;
        context.lineQtyDecimals = m_lineQtyDecimals;
        context.findValue = strFindValue;
        frmBasicInfoList window(context, dialogOwner());
        if (window.load()) {
            window.exec();
            m_fNumber = window.pick().number;
            m_fItemId = window.pick().itemId;
            m_fName = window.pick().name;
        }
    }
    mdlMain::closeDB();
    return false;
}

} // namespace Dovrak::BasicData

#include "moc_clsbasicinfo.cpp"
