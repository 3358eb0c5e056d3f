/*
 * Decides whether the logged-in user may run a command, opening the database only for
 * non-administrators.
 */
#include "basicdata/windows/windowcontext.h"

#include "common/platform/messages.h"
#include "common/session/session.h"

namespace Dovrak::BasicData {

bool checkUserRight(const CallContext &call, const QString &command)
{
    if (session().isAdmin())
        return true;
    // Prefix "Y" with command "04" looks up "Y04".
    const Result<bool> allowed = call.withDatabase(
        [&](const QSqlDatabase &db) { return mdlMain::userHasRight(db, session().loginUserId, call.rightPrefix + command); });
    // A failed lookup also denies, and must return before allowed is dereferenced.
    if (!showIfFailed(allowed))
        return false;
    if (!*allowed)
        warning(MsgNoRight);
    return *allowed;
}

} // namespace Dovrak::BasicData
