/*
 * Keeps one connection object for the whole program, built on first use.
 */
#include "setup/core/mdlmain.h"

namespace Dovrak::Setup::mdlMain {

Db::Connection &connection()
{
    static Db::Connection shared(ConnectionName);
    return shared;
}

void closeDB()
{
    connection().close();
}

} // namespace Dovrak::Setup::mdlMain
