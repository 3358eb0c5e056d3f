#pragma once

#include "basicdata/core/recordsave.h"

#include "common/platform/messages.h"

namespace Dovrak::BasicData {

// Asked before a window closes with typed work that was not saved.
inline const QString MsgUnsavedWork = QStringLiteral("数据尚未保存,确定要退出吗?");

// Shows why a rule refused or failed (a refusal as a warning, a database error as an error); a
// success or a question answered No shows nothing. Returns whether the rule succeeded.
inline bool showOutcome(const SaveOutcome &outcome)
{
    if (!outcome.ok && !outcome.message.isEmpty())
        showMessage(outcome.message, outcome.icon);
    return outcome.ok;
}

} // namespace Dovrak::BasicData
