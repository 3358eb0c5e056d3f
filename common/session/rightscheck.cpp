/*
 * Wraps the session's silent rights check so that a refused command also warns the user.
 */
#include "common/session/rightscheck.h"

#include "common/platform/messages.h"
#include "common/session/session.h"

namespace Dovrak {

bool isHaveRight(const QString &code)
{
    if (session().hasRight(code))
        return true;
    warning(MsgNoRight);
    return false;
}

} // namespace Dovrak
