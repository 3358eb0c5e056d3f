#pragma once

#include "common/platform/result.h"

#include <QDate>
#include <QString>

namespace Dovrak::Schema {

// Builds the demonstration account set at `path`: a new account set, the business of
// `businessScript` dated in the months up to `today`, current stock posted from it, raised
// counters, and the print templates found in `templateFolder` (bill-<type>.grf, report-<kind>.grf).
Status buildDemoAccountSet(const QString &path, const QString &businessScript, const QString &templateFolder, const QDate &today);

} // namespace Dovrak::Schema
