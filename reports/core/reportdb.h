#pragma once

#include "common/db/connectionscope.h"

namespace Dovrak::Reports {

// The report library's one connection to the account set (openDB/closeDB), on the connection string
// of the library's settings. Every database operation of a report window runs in a DbScope: it opens
// the connection when it is closed and closes it at the end only when it opened it, so that an
// operation running inside another uses the same connection and the outer one ends it.
namespace mdlReport {

inline const QString ConnectionName = QStringLiteral("DovrakReport");

Db::Connection &connection();
Status openDB();
void closeDB();

} // namespace mdlReport

class DbScope : public Db::ConnectionScope
{
public:
    DbScope();
};

} // namespace Dovrak::Reports
