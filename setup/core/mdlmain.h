#pragma once

#include "common/db/connection.h"

#include <QString>

namespace Dovrak::Setup::mdlMain {

inline const QString ConnectionName = QStringLiteral("DovrakSetup");

// The component's one shared connection (openDB/closeDB). Each operation of the designer opens it on
// the session's account set for the time it needs it (Db::withConnection), so a failed opening
// leaves nothing open behind.
Db::Connection &connection();
void closeDB();

} // namespace Dovrak::Setup::mdlMain
