#include "stock/windows/clstimestock.h"

#include "stock/core/mdlmain.h"
#include "stock/core/stockcondition.h"
#include "stock/core/timestockstate.h"
#include "stock/windows/frmtimestock2.h"
#include "stock/windows/frmtimestockfind.h"
#include "stock/windows/frmtimestockresult.h"
#include "stock/windows/stockgrid.h"
#include "stock/windows/timestockwindows.h"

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
    moduleState().intCallMode = 0;
    setIniPath();
    frmTimeStock2 browser;
    browser.load();
    browser.exec();
    return false;
}

bool clsTimeStock::timeStock()
{
    moduleState().intCallMode = 0;
    setIniPath();
    findDialog()->exec();
    return false;
}

bool clsTimeStock::timeStock2(const QString &strSql, int IntType)
{
    ModuleState &state = moduleState();
    state.intCallMode = 2;
    setIniPath();
    frmTimeStockFind *find = findDialog();
    // The caller's condition text is read, never run: a text that is not a plain condition on the
    // query's columns is refused like a condition the database would not take.
    const Result<Query::Condition> condition = parseConditionText(strSql);
    bool found = false;
    if (!condition)
        plainMessage(condition.error());
    else
        found = find->cFind2(*condition, IntType);
    if (found)
        resultWindow()->exec();
    else
        unloadFindDialog();
    m_fItemId = QVariant(int(state.intPushResult));
    return false;
}

} // namespace Dovrak::TimeStock
