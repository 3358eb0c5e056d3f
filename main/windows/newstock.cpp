/*
 * Lets the user name a new account set, builds it from the template file and reports the outcome
 * in one message box. A caller can test the returned text alone, since a path comes back only
 * after the Ok outcome.
 */
#include "main/windows/newstock.h"

#include "common/platform/apppath.h"
#include "common/platform/clock.h"
#include "common/platform/messages.h"
#include "common/ui/filedialogs.h"
#include "common/ui/waitcursor.h"
#include "main/core/accountsets/newaccountset.h"

namespace Dovrak {

using namespace AccountSets;

static QString chooseNewFile(QWidget *parent)
{
    FileDialogs::Request request;
    request.kind = FileDialogs::Request::Save;
    request.title = QStringLiteral("Velno仓库管理新建账套");
    request.folder = gAppPath();
    request.fileName = proposedNewFileName(Clock::today());
    request.filter = QStringLiteral("(Velno仓库管理新建账套)*.kx (*.kx)");
    // A new account set never takes the place of a file: the creation refuses one that is there.
    request.existingFile = FileDialogs::Request::CallerDecides;
    return FileDialogs::choose(parent, request);
}

QString cmdNewStock_Click(QWidget *parent)
{
    const QString target = chooseNewFile(parent);
    if (target.isEmpty())
        return QString();
    NewAccountSetResult result;
    {
        // The block ends the wait cursor's life before any message box opens, while the result
        // declared outside it survives for the switch.
        const WaitCursor wait;
        result = createNewAccountSet(templatePath(), target);
    }
    switch (result.kind) {
    case NewAccountSetResult::Ok:
        information(MsgNewAccountSetDone);
        return target;
    case NewAccountSetResult::ClearFailed:
        error(result.message, result.details);
        return QString();
    // Every kind other than Ok and ClearFailed lands here and is shown as a warning instead of an
    // error.
    default:
        showMessage(result.message, MessageIcon::Warning, MessageButtons::Ok, result.details);
        return QString();
    }
}

} // namespace Dovrak
