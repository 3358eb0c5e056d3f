#include "timestock/windows/clstimestock.h"

#include "timestock/core/mdlmain.h"
#include "timestock/core/stockcondition.h"
#include "timestock/core/timestockcall.h"
#include "timestock/core/timestockstate.h"
#include "timestock/windows/frmtimestock2.h"
#include "timestock/windows/frmtimestockfind.h"
#include "timestock/windows/frmtimestockresult.h"
#include "timestock/windows/stockgrid.h"
#include "timestock/windows/timestockwindows.h"

#include "common/platform/callertokens.h"

namespace Dovrak::TimeStock {

clsTimeStock::clsTimeStock()
{
    loadSettings();
}

clsTimeStock::~clsTimeStock()
{
    mdlMain::closeDB();
}

bool clsTimeStock::timeStock3(QStringView strSerial)
{
    if (strSerial != CallerToken::TimeStock_timeStock3)
        return false;
    setIniPath();
    frmTimeStock2 browser{TimeStockCall{}};
    // A browser that could not read the set said why, and does not open empty.
    if (browser.load())
        browser.exec();
    return false;
}

bool clsTimeStock::timeStock()
{
    setIniPath();
    // The component's find dialog, browsing: one that an earlier call left loaded comes back with its
    // criteria and its result window. One that could not read the set said why, and does not open.
    if (frmTimeStockFind *find = findDialog())
        find->exec();
    return false;
}

bool clsTimeStock::timeStock2(const QString &strSql, int IntType)
{
    setIniPath();
    TimeStockCall call;
    call.mode = CallMode::Pick;
    // The pick has a find dialog (loaded, never shown) and a result window of its own, so that it
    // neither takes over nor is taken over by a result window that timeStock left open.
    frmTimeStockFind find(call);
    // A dialog that could not read the set has said why: no query follows, to say it again.
    const bool loaded = find.load();
    // The caller's condition text is read, never run: a text that is not a plain condition on the
    // query's columns is refused like a condition the database would not take.
    const Result<Query::Condition> condition = parseConditionText(strSql);
    bool found = false;
    if (loaded && !condition)
        plainMessage(condition.error());
    else if (loaded)
        found = find.cFind2(*condition, IntType);
    // This call's own answer: nothing pushed unless its result window pushed rows.
    int pushResult = PushedNothing;
    if (frmTimeStockResult *result = found ? find.loadedResultWindow() : nullptr) {
        result->exec();
        pushResult = result->call().pushResult;
    }
    unloadFindDialog(&find);
    m_fItemId = QVariant(pushResult);
    return false;
}

} // namespace Dovrak::TimeStock

#include "moc_clstimestock.cpp"
