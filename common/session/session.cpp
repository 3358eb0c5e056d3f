/*
 * Holds the process's one session and matches right codes against its comma-delimited list.
 */
#include "common/session/session.h"

#include <QStringList>

namespace Dovrak {

bool Session::hasRight(const QString &code) const
{
    if (isAdmin())
        return true;
    // Commas on both sides keep A01 from matching inside A011.
    const QString needle = u',' + code.trimmed() + u',';
    return code.trimmed().size() > 0 && rights.contains(needle, Qt::CaseInsensitive);
}

Session &session()
{
    static Session current;
    return current;
}

QString rightsListOf(const QStringList &codes)
{
    return u',' + codes.join(u',') + u',';
}

} // namespace Dovrak
