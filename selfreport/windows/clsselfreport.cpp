/*
 * Entry to the report catalogue: two silent checks come first, then a modal window runs on state
 * local to the call.
 */
#include "selfreport/windows/clsselfreport.h"

#include "selfreport/windows/frmselfreportmain.h"
#include "selfreport/windows/selfreportcontext.h"

#include "common/platform/callertokens.h"
#include "common/session/rightscheck.h"
#include "common/ui/dialogowner.h"

namespace Dovrak::SelfReport {

bool clsSelfReport::selfReport(const QString &strDBConnStr, const QString &strMsgTitle, QStringView strSerialNo,
                               const QString &strAppPath)
{
    if (strSerialNo != CallerToken::SelfReport_selfReport)
        return false;
    if (!isHaveRight(SelfReportRight))
        return false;
    // Declared before the window that is built on it, so it is destroyed after it; exec() blocks,
    // keeping both alive until the catalogue closes.
    SelfReportContext context(strDBConnStr, strMsgTitle, strAppPath);
    frmSelfReportMain catalogue(context, dialogOwner());
    catalogue.exec();
    return false;
}

} // namespace Dovrak::SelfReport

#include "moc_clsselfreport.cpp"
