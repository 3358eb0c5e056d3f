#pragma once

#include "common/db/connectionscope.h"

#include <QString>

#include <functional>

namespace Dovrak::Report {

// What a result window takes from the library that shows it: the library's connection (opened for
// one operation at a time, as the library's other windows open it) and the session's settings that
// printing and drill-down use. The report library and the current-stock component each give their own.
struct Context
{
    Db::Connection *connection = nullptr;
    QString connectionString;
    QString loginUserName;
    QString itemAllName = QStringLiteral("货品");
    int intZeroNumber = 0;
    int intPriceNumber = 2;
};

} // namespace Dovrak::Report
