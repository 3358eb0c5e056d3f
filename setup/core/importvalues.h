#pragma once

#include "common/platform/result.h"
#include "setup/core/importfields.h"

#include <QString>
#include <QVariant>

namespace Dovrak::Setup {

inline const QString MsgWrongValueSuffix = QStringLiteral("输入不正确");

// The value a sheet cell gives a typed field (valueKind -1) of the import, as it is stored: a number
// or an amount as a double, a text read as the windows read a typed figure (readFigure: "1,234.5" is a
// figure, "0,75" none; an empty cell 0; |x| ≥ 1e12 and values that are not finite refused), a date
// as YYYY-MM-DD (an empty cell the set's blank date, Db::storedBlankDate; a date cell, or a text as yyyy-M-d or
// yyyy/M/d), anything else the trimmed text. A cell that does not read refuses its row with the
// field's caption and MsgWrongValueSuffix.
Result<QVariant> typedImportValue(const ImportField &field, const QVariant &cell);

} // namespace Dovrak::Setup
