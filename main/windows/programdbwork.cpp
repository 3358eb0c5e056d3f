/*
 * Lends the program's connection to a callback, which must not keep the handle afterwards.
 */
#include "main/windows/programdbwork.h"

#include "main/core/programdb.h"

namespace Dovrak {

bool withProgramDB(const std::function<void(const QSqlDatabase &)> &work)
{
    if (!openDB(0))
        return false;
    work(gDBConnection().database());
    closeDB();
    return true;
}

} // namespace Dovrak
